/*
 * Carries method calls and events between parts of the process by channel name, through one shared
 * registry of handlers and emitters. Arguments, replies and events are encoded to CBOR and decoded
 * again, so the receiver works on plain data. invocar reports failure by exception; chamar wraps
 * it and turns exceptions into fields of the reply. Channel objects with the same name reach the
 * same registry entry, so short-lived ones are enough.
 */
#include "plataforma/canais.h"

#include <QCborValue>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

// The base is built before the members move the strings away, so what() gets both: "a" and "b"
// give "a: b".
ErroCanal::ErroCanal(QString codigo, QString mensagem, QVariant detalhes)
    : std::runtime_error((codigo + QStringLiteral(": ") + mensagem).toStdString())
    , codigo_(std::move(codigo))
    , mensagem_(std::move(mensagem))
    , detalhes_(std::move(detalhes))
{
}

CanalNaoImplementado::CanalNaoImplementado(const QString& canal, const QString& metodo)
    : std::runtime_error(("no handler for " + canal + "/" + metodo).toStdString())
    , canal_(canal)
    , metodo_(metodo)
{
}

namespace codec {
QByteArray codificar(const QVariant& valor) { return QCborValue::fromVariant(valor).toCbor(); }
QVariant decodificar(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    // A value whose decoding failed is not safe to convert: check the parse first.
    QCborParserError erro;
    const QCborValue valor = QCborValue::fromCbor(bytes, &erro);
    if (erro.error != QCborError::NoError)
        throw ErroCanal(QStringLiteral("cbor_invalido"), erro.errorString());
    // The parser stops after one value. The two bytes 01 02 hold two integers, so the offset is 1
    // against a size of 2 and the input is refused.
    if (erro.offset != bytes.size())
        throw ErroCanal(QStringLiteral("cbor_invalido"), QStringLiteral("bytes after the value"));
    return valor.toVariant();
}
} // namespace codec

namespace {

class EmissorEventos : public QObject {
    Q_OBJECT
public:
    int contar() const { return receivers(SIGNAL(evento(QByteArray))); }
signals:
    void evento(const QByteArray& bytes);
};

struct Registro {
    QHash<QString, ManipuladorMetodo> metodos;
    QStringList ordem;
    QHash<QString, EmissorEventos*> eventos;

    static Registro& instancia()
    {
        static Registro r;
        return r;
    }

    EmissorEventos* emissor(const QString& nome)
    {
        // The reference points into the hash: a new name gets a null entry, which the assignment
        // below fills in place. Emitting, listening and counting may therefore come in any order.
        auto*& e = eventos[nome];
        if (!e)
            e = new EmissorEventos; // lives for the whole run, like the channel name
        return e;
    }
};

} // namespace

CanalMetodo::CanalMetodo(QString nome)
    : nome_(std::move(nome))
{
}

QCoro::Task<QVariant> CanalMetodo::invocar(QString metodo, QVariant argumentos) const
{
    const QString nome = nome_; // `this` may be a temporary
    auto it = Registro::instancia().metodos.constFind(nome);
    if (it == Registro::instancia().metodos.constEnd() || !*it)
        throw CanalNaoImplementado(nome, metodo);
    ManipuladorMetodo manipulador = *it; // survives a re-registration mid-call
    // The handler sees the arguments as they come out of CBOR, and the reply takes the same trip,
    // so a type CBOR cannot represent may arrive changed.
    const QVariant recebido = codec::decodificar(codec::codificar(argumentos));
    const QVariant resposta = co_await manipulador(metodo, recebido);
    co_return codec::decodificar(codec::codificar(resposta));
}

QCoro::Task<RespostaCanal> CanalMetodo::chamar(QString metodo, QVariant argumentos) const
{
    // This copy lives in the coroutine's frame, so the call can resume after the original channel
    // object is gone.
    const CanalMetodo canal(nome_);
    RespostaCanal r;
    try {
        r.valor = co_await canal.invocar(metodo, argumentos);
    } catch (const CanalNaoImplementado&) {
        // Covers both a channel without a handler and a handler that rejects the method name;
        // mensagem is not set.
        r.erro = QStringLiteral("unavailable");
    } catch (const ErroCanal& e) {
        // An empty code is replaced, so a failure always leaves some text in erro.
        r.erro = e.codigo().isEmpty() ? QStringLiteral("erro") : e.codigo();
        r.mensagem = e.mensagem();
    } catch (const std::exception& e) {
        r.erro = QStringLiteral("erro");
        r.mensagem = QString::fromUtf8(e.what());
    }
    co_return r;
}

void CanalMetodo::definirManipulador(ManipuladorMetodo manipulador) const
{
    auto& reg = Registro::instancia();
    if (manipulador) {
        // Replacing a handler keeps the channel's place: registering A, B and A again lists A, B.
        // Removing A first and then registering it lists B, A.
        if (!reg.metodos.contains(nome_))
            reg.ordem.append(nome_);
        reg.metodos.insert(nome_, std::move(manipulador));
    } else {
        reg.metodos.remove(nome_);
        reg.ordem.removeAll(nome_);
    }
}

bool CanalMetodo::temManipulador() const { return Registro::instancia().metodos.contains(nome_); }

CanalEventos::CanalEventos(QString nome)
    : nome_(std::move(nome))
{
}

void CanalEventos::emitir(const QVariant& evento) const
{
    // The event is encoded once, and each listener decodes its own value from those bytes.
    emit Registro::instancia().emissor(nome_)->evento(codec::codificar(evento));
}

QMetaObject::Connection CanalEventos::escutar(QObject* contexto, std::function<void(const QVariant&)> f) const
{
    // Tied to contexto, the connection ends when that object is destroyed, and f with it.
    return QObject::connect(Registro::instancia().emissor(nome_), &EmissorEventos::evento, contexto,
        [f = std::move(f)](const QByteArray& bytes) {
            QVariant evento;
            try {
                evento = codec::decodificar(bytes);
            } catch (const ErroCanal&) {
                return; // a malformed event from a bridge is dropped, never thrown into the event loop
            }
            // Outside the try, so an ErroCanal thrown by f is not taken for a malformed event.
            f(evento);
        });
}

int CanalEventos::ouvintes() const
{
    auto* e = Registro::instancia().emissor(nome_);
    return e->contar();
}

QStringList canaisRegistrados() { return Registro::instancia().ordem; }

#include "canais.moc"
