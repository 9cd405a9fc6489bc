#include "src/estado/amigos.h"

#include "plataforma/consulta.h"
#include "plataforma/json_listas.h"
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

Json Amigos::aparar(Json r)
{
    json::aparar(r, "amigos", maximoAmigos);
    json::aparar(r, "pedidos", maximoPedidos);
    json::aparar(r, "enviados", maximoPedidos);
    json::aparar(r, "sugestoes", maximoSugestoes);
    return r;
}

QCoro::Task<Json> Amigos::carregar()
{
    QPointer<Amigos> eu(this);
    ++lendo_;
    const auto fim = qScopeGuard([eu] {
        if (eu)
            --eu->lendo_;
    });
    // The client refuses a reply of an older session.
    auto t = api_.get(QStringLiteral("/amigos"));
    Json r = aparar(co_await std::move(t));
    if (!eu)
        co_return r;
    std::vector<Json> lista;
    for (const Json& a : json::lista(r, "amigos"))
        if (a.is_object())
            lista.push_back(a);
    lista_ = std::move(lista);
    const Json& c = json::em(r, "codigo");
    QString codigo;
    if (c.is_string())
        codigo = qs(c.get<std::string>());
    else if (c.is_number_integer())
        codigo = QString::number(c.get<qint64>());
    codigo_ = codigo.isEmpty() ? std::nullopt : std::optional<QString>(codigo);
    geracao_ = api_.geracao();
    notificar();
    co_return r;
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

QCoro::Task<std::vector<Json>> Amigos::buscar(QString texto)
{
    auto t = api_.get(QStringLiteral("/amigos/buscar?q=") + codificarComponenteConsulta(texto));
    Json r = co_await std::move(t);
    json::aparar(r, "resultados", maximoSugestoes);
    std::vector<Json> lista;
    for (const Json& j : json::lista(r, "resultados"))
        if (j.is_object())
            lista.push_back(j);
    co_return lista;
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
    geracao_ = -1;
    notificar();
}
