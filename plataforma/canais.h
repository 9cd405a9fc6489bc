#pragma once
// Named channels between App and the host's native bridges. Every message crosses in one
// standard codec (CBOR), so neither side shares memory or types with the other.
#include <QMetaObject>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

class QObject;

// An error a bridge reports: a code ("unavailable", "erro_io", ...), a message and details.
class ErroCanal : public std::runtime_error {
public:
    explicit ErroCanal(QString codigo, QString mensagem = {}, QVariant detalhes = {});
    const QString& codigo() const { return codigo_; }
    const QString& mensagem() const { return mensagem_; }
    const QVariant& detalhes() const { return detalhes_; }

private:
    QString codigo_;
    QString mensagem_;
    QVariant detalhes_;
};

// Nobody on this host answers the channel (or the method): callers treat it as unavailable.
class CanalNaoImplementado : public std::runtime_error {
public:
    CanalNaoImplementado(const QString& canal, const QString& metodo);
    const QString& canal() const { return canal_; }
    const QString& metodo() const { return metodo_; }

private:
    QString canal_;
    QString metodo_;
};

namespace codec {
QByteArray codificar(const QVariant& valor);
// Throws ErroCanal ("cbor_invalido") for bytes that are not one well-formed CBOR value.
QVariant decodificar(const QByteArray& bytes);
} // namespace codec

// A bridge's handler. It may throw ErroCanal, or CanalNaoImplementado for a method it lacks.
using ManipuladorMetodo = std::function<QCoro::Task<QVariant>(QString metodo, QVariant argumentos)>;

// The outcome of `chamar`: never an exception.
struct RespostaCanal {
    QVariant valor;
    QString erro; // empty on success; "unavailable" when the channel or method has no handler
    QString mensagem;
    bool ok() const { return erro.isEmpty(); }
    bool indisponivel() const { return erro == QLatin1String("unavailable"); }
};

class CanalMetodo {
public:
    explicit CanalMetodo(QString nome);
    const QString& nome() const { return nome_; }

    // Sends the call through the codec; throws ErroCanal or CanalNaoImplementado.
    QCoro::Task<QVariant> invocar(QString metodo, QVariant argumentos = {}) const;
    // The same, with every failure folded into the answer; a missing handler is "unavailable".
    QCoro::Task<RespostaCanal> chamar(QString metodo, QVariant argumentos = {}) const;

    // Host side: serve this channel (an empty handler removes it).
    void definirManipulador(ManipuladorMetodo manipulador) const;
    bool temManipulador() const;

private:
    QString nome_;
};

class CanalEventos {
public:
    explicit CanalEventos(QString nome);
    const QString& nome() const { return nome_; }

    // Host side: sends one event to every listener (through the codec, on this thread).
    void emitir(const QVariant& evento) const;
    // App side: `f` runs for each event while `contexto` lives.
    QMetaObject::Connection escutar(QObject* contexto, std::function<void(const QVariant&)> f) const;
    int ouvintes() const;

private:
    QString nome_;
};

// Every channel name that has a handler, in the order they were registered.
QStringList canaisRegistrados();
