#pragma once
// The local service's state file: what a restart keeps of the accounts and sessions, progress,
// store and loadouts, as one document over those parts. The file is outside input like any other;
// each part checks what it reads back (persistencia_local.cpp). No server here, so the document
// can be read and written without one.
#include <QByteArray>
#include <QString>

#include <functional>

class EstadoLocal;
class LoadoutsLocal;
class LojaLocal;
class ProgressoLocal;

class ArquivoEstadoLocal {
public:
    // The file is read at most this large.
    static constexpr qint64 maxBytes = 64 * 1024 * 1024;

    ArquivoEstadoLocal(EstadoLocal& estado, ProgressoLocal& progresso, LojaLocal& loja, LoadoutsLocal& loadouts);

    // The document's bytes, and reading them back: false when they are not a state document
    // (the parts then keep what they had).
    QByteArray bytes() const;
    bool carregar(const QByteArray& bytes);

    // Reads `caminho` when it exists. A file that cannot be read back is moved aside to
    // "<caminho>.ruim" rather than written over later; `aviso` gets the line to log.
    void ler(const QString& caminho, const std::function<void(const QByteArray&)>& aviso);
    // Writes the document whole (a temporary renamed over the old file), readable by its owner
    // only; false when it could not be written.
    bool gravar(const QString& caminho) const;

private:
    EstadoLocal& estado_;
    ProgressoLocal& progresso_;
    LojaLocal& loja_;
    LoadoutsLocal& loadouts_;
};
