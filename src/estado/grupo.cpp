/*
 * Keeps the player's party by reading "/grupo" and storing the parsed reply. `carregar` wraps
 * `ler`, which counts running reads in `lendo_` and stores through `guardar`. The party actions
 * only post: they leave the stored document alone, so their effect shows after the next read. Chat
 * is the exception, as its reply replaces the stored chat at once. Coroutines that use the object
 * after a wait hold a QPointer, because it can be destroyed meanwhile.
 */
#include "src/estado/grupo.h"

#include "src/rede/api.h"

#include <QPointer>
#include <QScopeGuard>

namespace {

Json corpoRespostaGrupo(const QString& id, bool aceitar, bool sairDoAtual)
{
    Json j = Json::object();
    j["id"] = ss(id);
    j["aceitar"] = aceitar;
    // Sent only when true: accepting "7" without it posts just {"id":"7","aceitar":true}.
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

QCoro::Task<bool> Grupo::carregar()
{
    // Only this entry skips when a read is running; direct calls of `ler` can overlap, which is
    // why `lendo_` is a count and not a flag.
    if (lendo_ > 0)
        co_return false;
    QPointer<Grupo> eu(this);
    // Taken before the wait, so that a different number afterwards shows that the session changed
    // while the read ran.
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

QCoro::Task<DocumentoGrupo> Grupo::ler()
{
    QPointer<Grupo> eu(this);
    ++lendo_;
    // Runs on a throw as well as on a return; otherwise one failed read would make `carregar` skip
    // from then on.
    const auto fim = qScopeGuard([eu] {
        if (eu)
            --eu->lendo_;
    });
    // The client refuses a reply of an older session.
    auto t = api_.get(QStringLiteral("/grupo"));
    const Json r = co_await std::move(t);
    DocumentoGrupo d = DocumentoGrupo::ler(r);
    // The caller still gets the document when the object is gone; only the storing is left out.
    if (eu)
        eu->guardar(d);
    co_return d;
}

void Grupo::guardar(DocumentoGrupo d)
{
    // Copied out before `d` is moved away. The invitations are set after the document and the
    // error, so whoever reacts to them already finds the new state.
    std::vector<ConviteGrupo> convites = d.convites;
    doc_ = std::move(d);
    erro_.reset();
    convites_.definir(std::move(convites));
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
    co_return idSocial(json::em(r, "presenca"));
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
    // A chat reply can come before any document or party is stored, so empty ones are made to hold
    // it; `grupo()` is not null from then on.
    if (!doc_)
        doc_.emplace();
    if (!doc_->grupo)
        doc_->grupo.emplace();
    doc_->grupo->chat = DocumentoGrupo::lerChat(r);
    notificar();
}

void Grupo::esquecer()
{
    doc_.reset();
    erro_.reset();
    // An empty list, so that those who watch only the invitations also drop the last session's.
    convites_.definir({});
    notificar();
}

#include "moc_grupo.cpp"
