/*
 * Holds the friend list last read from the server and sends the friend actions. carregar() alone
 * fills the list, and it notifies observers once list, code and session number are all set. The
 * other requests go through `api_` and leave those fields untouched, so what they change shows up
 * here only after another carregar(). Nothing here catches a failed request: it reaches whoever
 * awaits the task.
 */
#include "src/estado/amigos.h"

#include "plataforma/consulta.h"
#include "src/rede/api.h"

#include <QPointer>
#include <QScopeGuard>

namespace {

Json corpoAmigo(const char* chave, const QString& valor)
{
    Json j = Json::object();
    j[chave] = ss(valor);
    return j;
}

} // namespace

Amigos::Amigos(Api& api, QObject* pai)
    : Notificador(pai)
    , api_(api)
{
}

Amigos::~Amigos() = default;

QCoro::Task<DocumentoAmigos> Amigos::carregar()
{
    // This object may be destroyed while the request is under way, so `eu` is tested before
    // members are touched after the await.
    QPointer<Amigos> eu(this);
    // A count, not a flag: with two reads running, the first to end takes it from 2 to 1 and
    // lendo() stays true. The guard also runs when the await throws.
    ++lendo_;
    const auto fim = qScopeGuard([eu] {
        if (eu)
            --eu->lendo_;
    });
    // The client refuses a reply of an older session.
    auto t = api_.get(QStringLiteral("/amigos"));
    const Json r = co_await std::move(t);
    DocumentoAmigos d = DocumentoAmigos::ler(r);
    if (!eu)
        co_return d;
    lista_ = d.amigos;
    codigo_ = d.codigo;
    geracao_ = api_.geracao();
    notificar();
    co_return d;
}

QCoro::Task<bool> Amigos::adicionarCodigo(QString codigo)
{
    auto t = api_.post(QStringLiteral("/amigos/adicionar"), corpoAmigo("codigo", codigo.trimmed().toUpper()));
    const Json r = co_await std::move(t);
    co_return json::texto(r, "status") == "amigos";
}

QCoro::Task<bool> Amigos::adicionarJogador(QString id)
{
    auto t = api_.post(QStringLiteral("/amigos/adicionar"), corpoAmigo("id", id));
    const Json r = co_await std::move(t);
    co_return json::texto(r, "status") == "amigos";
}

QCoro::Task<> Amigos::bloquear(QString id)
{
    auto t = api_.post(QStringLiteral("/amigos/bloquear"), corpoAmigo("id", id));
    co_await std::move(t);
}

QCoro::Task<std::vector<JogadorSocial>> Amigos::buscar(QString texto)
{
    auto t = api_.get(QStringLiteral("/amigos/buscar?q=") + codificarComponenteConsulta(texto));
    const Json r = co_await std::move(t);
    co_return DocumentoAmigos::lerBusca(r);
}

QCoro::Task<> Amigos::responderPedido(QString id, bool aceitar)
{
    Json corpo = corpoAmigo("id", id);
    corpo["aceitar"] = aceitar;
    auto t = api_.post(QStringLiteral("/amigos/responder"), std::move(corpo));
    co_await std::move(t);
}

QCoro::Task<> Amigos::remover(QString id)
{
    auto t = api_.post(QStringLiteral("/amigos/remover"), corpoAmigo("id", id));
    co_await std::move(t);
}

QCoro::Task<> Amigos::presentear(QString id)
{
    auto t = api_.post(QStringLiteral("/amigos/presente"), corpoAmigo("id", id));
    co_await std::move(t);
}

QCoro::Task<Json> Amigos::jogador(QString id)
{
    auto t = api_.get(QStringLiteral("/jogadores/") + codificarSegmento(id));
    Json r = co_await std::move(t);
    co_return r;
}

void Amigos::esquecer()
{
    lista_.clear();
    codigo_.reset();
    // `lendo_` is left as it is: a read still running takes back its own count when it ends.
    geracao_ = -1;
    notificar();
}

#include "moc_amigos.cpp"
