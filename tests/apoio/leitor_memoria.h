#pragma once
// An asset reader that serves a fixed set of keys from memory; any other key is missing.
#include "src/pacotes/leitor_ativos.h"

#include <QByteArray>
#include <QHash>
#include <QString>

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
