#pragma once
// The asset reader every screen and service reads assets through. The one in use can be
// replaced (the content packs put theirs in front of the shipped assets; tests put fakes).
#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <stdexcept>

class ErroAtivo : public std::runtime_error {
public:
    explicit ErroAtivo(const QString& chave);
    const QString& chave() const { return chave_; }

private:
    QString chave_;
};

class LeitorAtivos {
public:
    virtual ~LeitorAtivos() = default;
    // The bytes of an asset; throws ErroAtivo when nobody has it.
    virtual QCoro::Task<QByteArray> load(QString chave) = 0;
    // The same bytes, for image decoding.
    virtual QCoro::Task<QByteArray> loadBuffer(QString chave) { return load(std::move(chave)); }
    // Forgets cached reads.
    virtual void clear() { }
};

// The reader in use: the shipped assets until another is put in.
LeitorAtivos& leitorAtivos();
// Puts `leitor` in use; null goes back to the shipped assets. Done at start, before any read.
void definirLeitorAtivos(std::unique_ptr<LeitorAtivos> leitor);
