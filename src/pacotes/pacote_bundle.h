#pragma once
// The application-wide asset bundle every screen reads assets through. Until the content packs
// are linked it serves only the assets shipped with the application (Qt resources under ":/",
// then the application's asset folder).
#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <stdexcept>

class ErroAtivo : public std::runtime_error {
public:
    explicit ErroAtivo(const QString& chave);
    const QString& chave() const { return chave_; }

private:
    QString chave_;
};

class PacoteBundle {
public:
    static PacoteBundle& instancia();

    // The bytes of an asset; throws ErroAtivo when nobody has it.
    QCoro::Task<QByteArray> load(QString chave);
    // The same bytes, for image decoding.
    QCoro::Task<QByteArray> loadBuffer(QString chave);
    // Forgets cached reads.
    void clear();
};
