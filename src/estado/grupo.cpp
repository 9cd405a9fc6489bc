#include "src/estado/grupo.h"

#include "src/rede/api.h"

#include <QPointer>
#include <QScopeGuard>

namespace {

std::vector<Json> mapasDoGrupo(const Json& m, std::string_view k)
{
    std::vector<Json> r;
    for (const Json& e : json::lista(m, k))
        if (e.is_object())
            r.push_back(e);
    return r;
}

// A text or an integer member as text; empty otherwise.
QString textoDoGrupo(const Json& m, std::string_view k)
{
    const Json& v = json::em(m, k);
    if (v.is_string())
        return qs(v.get<std::string>());
    if (v.is_number_integer())
        return QString::number(v.get<qint64>());
    return {};
}

Json corpoRespostaGrupo(const QString& id, bool aceitar, bool sairDoAtual)
{
    Json j = Json::object();
    j["id"] = ss(id);
    j["aceitar"] = aceitar;
    if (sairDoAtual)
        j["sair_do_atual"] = true;
    return j;
}

Json umCampoGrupo(const char* chave, Json valor)
{
    Json j = Json::object();
    j[chave] = std::move(valor);
    return j;
}

Json corpoChatGrupo(const QString& texto)
{
    Json j = Json::object();
    j["texto"] = ss(texto);
    return j;
}

} // namespace

Grupo::Grupo(Api& api, QObject* pai)
    : Notificador(pai)
    , api_(api)
{
}

Grupo::~Grupo() = default;

const Json& Grupo::grupo() const
{
    static const Json nenhum;
    const Json& g = json::em(resposta_, "grupo");
    return g.is_object() ? g : nenhum;
}

std::optional<QString> Grupo::modoDaBusca() const
{
    const Json& f = json::em(resposta_, "fila");
    if (!f.is_object())
        return std::nullopt;
    const QString estado = textoDoGrupo(f, "estado");
    if (estado.isEmpty() || estado == QLatin1String("nenhuma"))
        return std::nullopt;
    return textoDoGrupo(f, "modo");
}

QCoro::Task<bool> Grupo::carregar()
{
    if (lendo_ > 0)
        co_return false;
    QPointer<Grupo> eu(this);
    const qint64 g = api_.geracao();
    std::optional<QString> erro;
    try {
        auto t = ler();
        co_await std::move(t);
    } catch (const ApiErro& e) {
        erro = e.codigo;
    }
    // A refusal of another session says nothing of this one.
    if (!eu || api_.geracao() != g)
        co_return false;
    if (erro) {
        erro_ = std::move(erro);
        notificar();
        co_return false;
    }
    co_return true;
}

QCoro::Task<Json> Grupo::ler()
{
    QPointer<Grupo> eu(this);
    ++lendo_;
    const auto fim = qScopeGuard([eu] {
        if (eu)
            --eu->lendo_;
    });
    // The client refuses a reply of an older session.
    auto t = api_.get(QStringLiteral("/grupo"));
    Json r = co_await std::move(t);
    if (eu)
        eu->guardar(r);
    co_return r;
}

void Grupo::guardar(Json r)
{
    resposta_ = r.is_object() ? std::move(r) : Json::object();
    erro_.reset();
    convites_.definir(mapasDoGrupo(resposta_, "convites"));
    notificar();
}

// Named locals around every co_await: g++ 12 mishandles temporaries built inside one.
QCoro::Task<Json> Grupo::postar(QString acao, Json corpo)
{
    auto t = api_.post(QStringLiteral("/grupo/") + acao, std::move(corpo));
    co_return co_await std::move(t);
}

QCoro::Task<> Grupo::criar(std::optional<QString> modo)
{
    Json corpo = modo ? umCampoGrupo("modo", ss(*modo)) : Json::object();
    auto t = postar(QStringLiteral("criar"), std::move(corpo));
    co_await std::move(t);
}

QCoro::Task<QString> Grupo::convidar(QString id)
{
    auto t = postar(QStringLiteral("convidar"), umCampoGrupo("id", ss(id)));
    const Json r = co_await std::move(t);
    co_return textoDoGrupo(r, "presenca");
}

QCoro::Task<> Grupo::escolherModo(QString modo)
{
    auto t = postar(QStringLiteral("modo"), umCampoGrupo("modo", ss(modo)));
    co_await std::move(t);
}

QCoro::Task<> Grupo::marcarPronto(bool pronto)
{
    auto t = postar(QStringLiteral("pronto"), umCampoGrupo("pronto", pronto));
    co_await std::move(t);
}

QCoro::Task<> Grupo::jogar()
{
    auto t = postar(QStringLiteral("jogar"), Json::object());
    co_await std::move(t);
}

QCoro::Task<> Grupo::sair()
{
    auto t = postar(QStringLiteral("sair"), Json::object());
    co_await std::move(t);
}

QCoro::Task<> Grupo::responder(QString id, bool aceitar, bool sairDoAtual)
{
    auto t = postar(QStringLiteral("responder"), corpoRespostaGrupo(id, aceitar, sairDoAtual));
    co_await std::move(t);
}

QCoro::Task<> Grupo::enviarChat(QString texto)
{
    QPointer<Grupo> eu(this);
    auto t = api_.post(QStringLiteral("/grupo/chat"), corpoChatGrupo(texto));
    const Json r = co_await std::move(t);
    if (!eu)
        co_return;
    Json chat = Json::array();
    for (Json& m : mapasDoGrupo(r, "chat"))
        chat.push_back(std::move(m));
    Json g = grupo().is_object() ? grupo() : Json::object();
    g["chat"] = std::move(chat);
    if (!resposta_.is_object())
        resposta_ = Json::object();
    resposta_["grupo"] = std::move(g);
    notificar();
}

void Grupo::esquecer()
{
    resposta_ = Json();
    erro_.reset();
    convites_.definir({});
    notificar();
}
