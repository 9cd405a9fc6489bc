/*
 * Turns chat turns, attachments and app details into JSON requests, and turns the replies into
 * checked records. The public requests in ZyrApi first confirm that the player is unchanged, then
 * go through pedir, which sends by trocarZyr, confirms the player again and rejects unusable
 * replies. Listing and creating reports take one of two routes: an account uses the game API with
 * its bearer token, a guest uses the assistant host with the capability in the body. ZyrSessao
 * supplies the shared validity state; once it turns invalid, requests through that ZyrApi fail, so
 * a new session and client are needed.
 */
#include "src/suporte/zyr_api.h"

#include "src/rede/troca_http.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrlQuery>

#include <openssl/rand.h>

#include <set>

namespace {

// Compared as exact text: a type in upper case or with parameters, such as "video/mp4; codecs=x",
// is refused.
const std::set<QString>& mimesAceitos()
{
    static const std::set<QString> m { QStringLiteral("image/jpeg"), QStringLiteral("image/png"),
        QStringLiteral("image/webp"), QStringLiteral("video/mp4"), QStringLiteral("video/webm"),
        QStringLiteral("video/quicktime") };
    return m;
}

// A closed list: a state missing here makes ZyrRelato::fromJson throw, and with it the whole
// report list fails. A new service state must be added here first.
const QStringList& estadosRelato()
{
    static const QStringList e { QStringLiteral("recebido"), QStringLiteral("corrigindo"), QStringLiteral("publicado"),
        QStringLiteral("concluido"), QStringLiteral("rejeitado") };
    return e;
}

// The text of a value: a text as it is, null or absent as empty, anything else as JSON.
QString textoDoValor(const Json& j, std::string_view k)
{
    const Json* v = json::campo(j, k);
    if (!v || v->is_null())
        return {};
    // A number 7 becomes "7" and an object its compact JSON, so a field of another type still
    // gives text.
    return v->is_string() ? qs(v->get<std::string>()) : qs(v->dump());
}

Json listaAnexos(const QList<ZyrAnexo>& anexos)
{
    // Starts as an array, so an empty list is sent as [] and not as null.
    Json l = Json::array();
    for (const ZyrAnexo& a : anexos)
        l.push_back(a.toJson());
    return l;
}

Json listaTurnos(const QList<Json>& turnos)
{
    Json l = Json::array();
    for (const Json& t : turnos)
        l.push_back(t);
    return l;
}

} // namespace

ZyrAnexo ZyrAnexo::criar(QByteArray bytes, QString mime, QString nome)
{
    // The limit is inclusive: 8,388,608 bytes pass and one more fails.
    if (!mimesAceitos().contains(mime) || bytes.isEmpty() || bytes.size() > maximo)
        throw ErroFormatoZyr("anexo_invalido");
    // The values follow the order of the struct's fields, not of the parameters. Swapping nome and
    // mime would still compile, as both are QString.
    return ZyrAnexo { std::move(nome), std::move(mime), std::move(bytes) };
}

QString ZyrAnexo::dados() const
{
    // Base64 writes 4 characters for every 3 bytes, so an attachment of the full 8,388,608 bytes
    // becomes 11,184,812 characters plus the prefix. The size limits count the raw bytes, not this
    // text.
    return QStringLiteral("data:") + mime + QStringLiteral(";base64,") + QString::fromLatin1(bytes.toBase64());
}

Json ZyrAnexo::toJson() const
{
    Json j = Json::object();
    j["nome"] = ss(nome);
    j["mime"] = ss(mime);
    j["dados"] = ss(dados());
    return j;
}

bool ZyrAnexo::cabe(const QList<ZyrAnexo>& tidos, const ZyrAnexo& novo)
{
    if (tidos.size() >= quantosNoMaximo)
        return false;
    // Two held attachments of 4,194,304 bytes and a new one of the same size make exactly
    // 12,582,912 and fit; one byte more does not. ZyrApi::criar applies the same two limits to the
    // finished list.
    qint64 total = novo.bytes.size();
    for (const ZyrAnexo& a : tidos)
        total += a.bytes.size();
    return total <= maximoTotal;
}

// ZyrApi::criar copies these keys to the top level of its request, so a key added here must differ
// from those set there, such as "produto" or "ticket".
Json ZyrAmbiente::toJson() const
{
    Json j = Json::object();
    j["versao"] = ss(versao);
    j["plataforma"] = ss(plataforma);
    j["aparelho"] = ss(aparelho);
    j["idioma"] = ss(idioma);
    return j;
}

ZyrRelato ZyrRelato::fromJson(const Json& j)
{
    const Json* id = json::campo(j, "id");
    if (!id || !id->is_string() || !ZyrRecibo::idValido(qs(id->get<std::string>())))
        throw ErroFormatoZyr("relato_invalido");
    ZyrRelato r;
    r.id = qs(id->get<std::string>());
    r.estado = textoDoValor(j, "estado");
    r.titulo = textoDoValor(j, "titulo");
    r.retorno = textoDoValor(j, "retorno");
    // The state is tested after the text conversion, so an absent or null state arrives as empty
    // text and is refused too.
    if (!estadosRelato().contains(r.estado))
        throw ErroFormatoZyr("relato_invalido");
    const Json* v = json::campo(j, "versao");
    // A published report without a text version is still accepted, with versao left empty.
    if (r.estado == QLatin1String("publicado") && v && v->is_string())
        r.versao = qs(v->get<std::string>());
    return r;
}

bool ZyrRecibo::idValido(const QString& id)
{
    // Empty text fails, and so does an id with a slash, a point or a space in it.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,100}$"));
    return re.match(id).hasMatch();
}

ZyrRecibo ZyrRecibo::fromJson(const Json& j)
{
    const Json* id = nullptr;
    // The first key present decides, even if its value is unusable: {"ok": true, "id": 5, "task":
    // "a1"} is refused rather than falling back to "task".
    for (const char* k : { "id", "task", "task_id" })
        if ((id = json::campo(j, k)))
            break;
    const Json* ok = json::campo(j, "ok");
    // Stricter than pedir, which lets a reply without "ok" through: a receipt needs "ok" to be the
    // boolean true, so a report is not taken as registered on a vague reply.
    if (!ok || !ok->is_boolean() || !ok->get<bool>() || !id || !id->is_string() || !idValido(qs(id->get<std::string>())))
        throw ErroFormatoZyr("recibo_invalido");
    return ZyrRecibo { qs(id->get<std::string>()), textoDoValor(j, "resumo") };
}

ZyrSessao::ZyrSessao(std::function<bool()> atual, QList<Notificador*> vigiados, QObject* pai)
    : Notificador(pai)
    , atual_(std::move(atual))
{
    for (Notificador* n : vigiados) {
        vigiados_.append(n);
        connect(n, &Notificador::mudou, this, &ZyrSessao::conferir);
    }
    // Catches a player who changed before the watching began. Nobody can be connected to mudou
    // yet, so whoever creates the session must read valida() instead of waiting for the signal.
    conferir();
}

void ZyrSessao::conferir()
{
    if (!valida_ || atual_())
        return;
    // Set before the signal, so a slot that reads valida() or calls conferir() again sees the
    // final state and causes no second signal. Nothing sets it back to true.
    valida_ = false;
    emit mudou();
}

void ZyrSessao::dispose()
{
    // Watched objects may already be destroyed, and their pointers are then null. valida() keeps
    // its last value, and a second call finds an empty list.
    for (const auto& n : vigiados_)
        if (n)
            disconnect(n, nullptr, this, nullptr);
    vigiados_.clear();
}

QByteArray TrocaZyr::cabecalho(const QByteArray& nome) const
{
    // HTTP header names ignore case. The first match wins, and a missing header gives the same
    // empty result as an empty one.
    for (const auto& [n, v] : cabecalhos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

QCoro::Task<TrocaZyr> trocarZyr(QNetworkAccessManager& cliente, QByteArray metodo, QUrl url, CabecalhosHttp cab,
    QByteArray corpo, std::chrono::milliseconds prazo, qint64 maximo)
{
    // Refused headers end the exchange before anything is sent; the status 0 then reads to pedir
    // as no reply.
    if (!trocaHttp::cabecalhosSeguros(cab))
        co_return TrocaZyr {};
    QNetworkRequest req = trocaHttp::montarPedido(url, cab);
    // A 3xx is an unusable reply like any other: nothing follows it anywhere.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* r = trocaHttp::enviarUmaVez(cliente, req, metodo, corpo);
    // Ends at the time limit or the size cap as well as at a normal finish.
    auto espera = trocaHttp::concluir(r, prazo, maximo);
    trocaHttp::Troca t = co_await std::move(espera);
    co_return TrocaZyr { t.status, std::move(t.corpo), std::move(t.cabecalhos) };
}

ZyrApi::ZyrApi(QNetworkAccessManager* cliente, std::optional<ZyrConta> conta, ZyrSessao* sessao,
    std::optional<QString> capacidade, QUrl host)
    : cliente_(cliente)
    , conta_(std::move(conta))
    , sessao_(sessao)
    , capacidade_(std::move(capacidade))
    , host_(std::move(host))
{
}

QString ZyrApi::novaChaveIdempotencia()
{
    unsigned char b[24];
    if (RAND_bytes(b, sizeof b) != 1)
        qFatal("secure random source failed");
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), sizeof b).toHex());
}

void ZyrApi::conferirConta() const
{
    // A deleted session counts as a changed account. An account is also asked directly, so a
    // change is caught even if no watched signal has announced it; a guest depends on the session
    // alone.
    if (!sessao_ || !sessao_->valida() || (conta_ && !conta_->atual()))
        throw ZyrFalha(QStringLiteral("conta_alterada"));
}

// Puts the assistant's path beside the game API's version part. Base paths "/jogo/v1/", "/jogo/v1"
// and "/jogo/" all become "/jogo/v1/qv/relato" for "relato". criar and meusRelatos call it only
// when conta_ is set; without an account there is no host to build on.
QUrl ZyrApi::conta(const QString& nome) const
{
    QUrl u = conta_ ? conta_->base : QUrl();
    QString p = u.path();
    if (p.endsWith(QLatin1String("/v1/")))
        p.chop(4);
    else if (p.endsWith(QLatin1String("/v1")))
        p.chop(3);
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    u.setPath(p + QStringLiteral("/v1/qv/") + nome);
    // Drops the query and fragment of the base address, so a caller that needs a query must set it
    // on the result.
    u.setQuery(QString());
    u.setFragment(QString());
    return u;
}

CabecalhosHttp ZyrApi::cabecalhos() const
{
    CabecalhosHttp c;
    // The fixed headers come first and the token last; a guest sends only the content type.
    if (conta_)
        c = conta_->fixos;
    c.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    if (conta_)
        c.append(qMakePair(QByteArray("Authorization"), "Bearer " + conta_->token.toUtf8()));
    return c;
}

// Parameters are taken by value so that the coroutine keeps them across the wait. Each public
// request relies on this method for the status, JSON and "ok" checks, and then reads only its own
// fields.
QCoro::Task<Json> ZyrApi::pedir(QByteArray metodo, QUrl url, CabecalhosHttp cab, std::optional<Json> corpo, std::chrono::milliseconds prazo)
{
    if (!cliente_)
        throw ZyrSemResposta();
    const QByteArray dados = corpo ? QByteArray::fromStdString(corpo->dump()) : QByteArray();
    auto t = trocarZyr(*cliente_, metodo, url, std::move(cab), dados, prazo, maximoResposta);
    const TrocaZyr r = co_await std::move(t);
    // A change of sign-in while the request was out outranks whatever came back.
    conferirConta();
    // No reply is kept apart from a bad one: here the service may still have acted on the request,
    // while the failures below come from an answer that did arrive.
    if (r.status == 0)
        throw ZyrSemResposta();
    if (r.status < 200 || r.status > 299)
        throw ZyrFalha(QStringLiteral("rede"));
    std::optional<Json> j = json::lerExterno(r.corpo);
    if (!j || !j->is_object())
        throw ZyrFalha(QStringLiteral("rede"));
    // A 2xx reply can still carry a refusal: {"ok": false} fails, while an object without "ok"
    // passes.
    const Json* ok = json::campo(*j, "ok");
    if (ok && ok->is_boolean() && !ok->get<bool>())
        throw ZyrFalha(QStringLiteral("rede"));
    co_return std::move(*j);
}

QCoro::Task<ZyrConversa> ZyrApi::conversar(QList<Json> turnos, QList<ZyrAnexo> anexos, QString lingua)
{
    conferirConta();
    Json corpo = Json::object();
    corpo["produto"] = produto;
    corpo["messages"] = listaTurnos(turnos);
    corpo["idioma"] = ss(lingua);
    corpo["anexos"] = listaAnexos(anexos);
    // Intake goes to the assistant host for accounts and guests alike, with the content type as
    // its only header here, so neither the token nor the capability is sent.
    auto t = pedir("POST", host_.resolved(QUrl(QStringLiteral("/relato-intake"))),
        CabecalhosHttp { qMakePair(QByteArray("Content-Type"), QByteArray("application/json")) }, std::move(corpo), prazos_.intake);
    const Json r = co_await std::move(t);
    const Json* resposta = json::campo(r, "reply");
    // A reply of nothing but white space would show as an empty chat bubble, so it counts as a
    // failure.
    if (!resposta || !resposta->is_string() || qs(resposta->get<std::string>()).trimmed().isEmpty())
        throw ZyrFalha(QStringLiteral("rede"));
    ZyrConversa c { qs(resposta->get<std::string>()), std::nullopt };
    const Json* ticket = json::campo(r, "ticket");
    // Without both a true "ready" and an object, the ticket stays empty and the answer is an
    // ordinary turn of the talk.
    if (json::verdade(r, "ready") && ticket && ticket->is_object())
        c.ticket = *ticket;
    co_return c;
}

QCoro::Task<QList<ZyrRelato>> ZyrApi::meusRelatos()
{
    conferirConta();
    // Fails before any request, since there would be nothing to tell whose reports to list.
    if (!conta_ && !capacidade_)
        throw ZyrFalha(QStringLiteral("entrar"));
    Json r;
    if (!conta_) {
        const QUrl criar = host_.resolved(QUrl(QStringLiteral("/relato-criar")));
        // The guest route first asks which protocol the host speaks, with no headers or body from
        // here. The capability goes out only after the answer is the number 2; the text "2" is
        // refused.
        auto sonda = pedir("GET", criar, {}, std::nullopt, prazos_.sonda);
        const Json p = co_await std::move(sonda);
        const Json* protocolo = json::campo(p, "protocolo");
        if (!protocolo || !protocolo->is_number() || protocolo->get<double>() != 2)
            throw ZyrFalha(QStringLiteral("rede"));
        conferirConta();
        Json corpo = Json::object();
        corpo["acao"] = "listar";
        corpo["produto"] = produto;
        corpo["capacidade"] = ss(*capacidade_);
        auto t = pedir("POST", criar, cabecalhos(), std::move(corpo), prazos_.lista);
        r = co_await std::move(t);
    } else {
        QUrl u = conta(QStringLiteral("meus-relatos"));
        // Set after conta(), which clears the query.
        u.setQuery(QStringLiteral("produto=") + QString::fromLatin1(produto));
        auto t = pedir("GET", u, cabecalhos(), std::nullopt, prazos_.lista);
        r = co_await std::move(t);
    }
    const Json* lista = json::campo(r, "relatos");
    if (!lista || !lista->is_array())
        throw ZyrFalha(QStringLiteral("rede"));
    QList<ZyrRelato> relatos;
    // One bad entry fails the whole list: a non-object gives "rede", and a bad id or state gives
    // ErroFormatoZyr "relato_invalido". An empty array is a valid empty list.
    for (const Json& e : *lista) {
        if (!e.is_object())
            throw ZyrFalha(QStringLiteral("rede"));
        relatos.append(ZyrRelato::fromJson(e));
    }
    co_return relatos;
}

// Registers the report once per key: the caller supplies chave, so a repeat after a lost reply can
// carry the same key and be recognised as the same report.
QCoro::Task<ZyrRecibo> ZyrApi::criar(ZyrAmbiente ambiente, QList<ZyrAnexo> anexos, QString chave, QList<Json> turnos, Json ticket)
{
    conferirConta();
    qint64 total = 0;
    for (const ZyrAnexo& a : anexos)
        total += a.bytes.size();
    // Checked again for the whole list before anything is encoded, because the caller may have
    // built it without ZyrAnexo::cabe.
    if (anexos.size() > ZyrAnexo::quantosNoMaximo || total > ZyrAnexo::maximoTotal)
        throw ZyrFalha(QStringLiteral("anexo_invalido"));
    // Only the player's own words form the description: user "A", assistant "B", user "C" gives
    // "A" and "C" on two lines.
    QStringList descricao;
    for (const Json& t : turnos)
        if (json::texto(t, "role") == "user")
            descricao << json::qtexto(t, "content");
    Json corpo = Json::object();
    corpo["produto"] = produto;
    corpo["ticket"] = ticket;
    corpo["descricao"] = ss(descricao.join(QLatin1Char('\n')));
    corpo["solicitante"] = "usuário do aplicativo";
    // Kept in a named variable because items() refers to it during the loop; a temporary would be
    // gone by then.
    const Json amb = ambiente.toJson();
    for (const auto& [k, v] : amb.items())
        corpo[k] = v;
    corpo["chave_idempotencia"] = ss(chave);
    // An account is identified by its token, so the capability is added for a guest only.
    if (!conta_ && capacidade_)
        corpo["capacidade"] = ss(*capacidade_);
    corpo["anexos"] = listaAnexos(anexos);
    CabecalhosHttp cab = cabecalhos();
    // The same key as in the body, so header and body must keep agreeing.
    cab.append(qMakePair(QByteArray("Idempotency-Key"), chave.toUtf8()));
    const QUrl url = conta_ ? conta(QStringLiteral("relato")) : host_.resolved(QUrl(QStringLiteral("/relato-criar")));
    auto t = pedir("POST", url, std::move(cab), std::move(corpo), prazos_.criar);
    const Json r = co_await std::move(t);
    // A reply that pedir accepted can still fail here with "recibo_invalido" when it lacks a
    // usable id or a true "ok".
    co_return ZyrRecibo::fromJson(r);
}

#include "moc_zyr_api.cpp"
