#pragma once
// An asset reader that serves a fixed set of keys from memory; any other key is missing.
#include "src/pacotes/leitor_ativos.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>

// The bytes of a PNG of one colour, for the reader to serve.
inline QByteArray bytesPng(QSize tamanho, QColor cor)
{
    QImage img(tamanho, QImage::Format_ARGB32);
    img.fill(cor);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

class LeitorEmMemoria : public LeitorAtivos {
public:
    QHash<QString, QByteArray> arquivos;
    QCoro::Task<QByteArray> load(QString chave) override
    {
        if (!arquivos.contains(chave))
            throw ErroAtivo(chave);
        co_return arquivos.value(chave);
    }
};
