/*
 * Carries the calls to the game's HTTP API. The mapped calls go through mapeado() or getBruto() to
 * enviar(), which builds the headers, sends once and reads the reply; conferir() then runs the
 * hooks and throws the error, if there is one. cru() stops after enviar() and hands back the plain
 * outcome. The session generation ties these steps together: it is noted before sending and
 * compared after each wait, so a reply to an old token does not reach the new session. The photo
 * upload has its own sending path but keeps the same generation rule.
 */
#include "src/rede/api.h"
#include "src/rede/resposta_rede.h"
#include "src/rede/troca_http.h"

#include "plataforma/conclusao.h"
#include "plataforma/leitura_segura.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "src/rede/config.h"

#include <QIODevice>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>

#include <openssl/rand.h>

#include <algorithm>
#include <coroutine>
#include <memory>

using namespace trocaHttp;

namespace {

const QString chaveToken = QStringLiteral("tx_token");
const QString chaveDispositivo = QStringLiteral("tx_device");
// A body of 150,000 bytes therefore leaves as 65,536, 65,536 and 18,928 bytes.
constexpr qint64 tamanhoPedaco = 65'536;
constexpr std::chrono::milliseconds prazoFoto { 75'000 };
const QString codigoRecusado = QStringLiteral("cabecalho_invalido");

// The text form of a JSON value: a text as it is, anything else as JSON.
QString textoDe(const Json& v) { return v.is_string() ? qs(v.get<std::string>()) : qs(v.dump()); }

bool okFalso(const Json& corpo)
{
    // Only a boolean false counts. A missing "ok", or one of another type, does not turn a reply
    // into an error.
    const auto it = corpo.find("ok");
    return it != corpo.end() && it->is_boolean() && !it->get<bool>();
}

Json corpoRecusado()
{
    Json j = Json::object();
    j["ok"] = false;
    j["codigo"] = ss(codigoRecusado);
    return j;
}

Json erroSessaoAlterada()
{
    Json j = Json::object();
    j["ok"] = false;
    j["codigo"] = "sessao_alterada";
    return j;
}

// The code of an error reply: the first of its code keys that is present, else "erro_<status>".
// An empty text names nothing, so it counts as absent: an error always has a code to show.
QString codigoDe(const Json& corpo, int status)
{
    // The order decides when several keys are present: {"code": "", "error": "cheio"} gives
    // "cheio", a number 7 under "codigo" gives "7", and an empty object with status 500 gives
    // "erro_500".
    for (const char* k : { "codigo", "code", "error", "status" }) {
        const auto it = corpo.find(k);
        if (it == corpo.end() || it->is_null())
            continue;
        if (QString t = textoDe(*it); !t.isEmpty())
            return t;
    }
    return QStringLiteral("erro_") + QString::number(status);
}

} // namespace

// A body nested too deep counts as not JSON.
Json corpoDaResposta(const QByteArray& bytes)
{
    // An empty body, broken JSON and a JSON list all end as an empty object, so callers can look
    // up keys without checking the type first.
    if (bytes.isEmpty())
        return Json::object();
    auto j = json::lerExterno(bytes);
    return j && j->is_object() ? std::move(*j) : Json::object();
}

std::optional<ApiErro> erroDaResposta(const RespostaApi& r)
{
    // Status 0 means that no reply came, so it must be tested first; it would otherwise pass the
    // "below 400" test and count as a success.
    if (r.status == 0)
        return ApiErro(QStringLiteral("sem_rede"), 0);
    // The status alone does not decide: a 200 whose body says "ok": false is an error too.
    if (r.status < 400 && !okFalso(r.corpo))
        return std::nullopt;
    return ApiErro(codigoDe(r.corpo, r.status), r.status, r.corpo);
}

Q_LOGGING_CATEGORY(lcChaveiro, "tarvix.chaveiro")


// ---- ApiErro

ApiErro::ApiErro(QString codigo_, int status_, Json corpo_)
    : codigo(std::move(codigo_))
    , status(status_)
    , corpo(corpo_.is_object() ? std::move(corpo_) : Json::object())
    , texto_(ss(texto()))
{
}

// The constructor calls this to fill texto_, so codigo and status must be initialised before that
// member. The code is inserted last, so a "%1" inside it stays as it is. Example: "ApiErro(409
// sessao_alterada)".
QString ApiErro::texto() const { return QStringLiteral("ApiErro(%1 %2)").arg(status).arg(codigo); }

// ---- Api

Api::Api(QObject* pai)
    : QObject(pai)
    , base_(Config::baseApi())
    , geracao_(0)
    , cliente_(new QNetworkAccessManager(this))
{
    cliente_->setCookieJar(new SemCookies(cliente_));
}

Api::~Api()
{
    // Outstanding calls end now, while this object is whole, instead of during its teardown.
    const auto abertos = cliente_->findChildren<QNetworkReply*>();
    for (QNetworkReply* r : abertos)
        abortarResposta(r);
}

void Api::definirToken(std::optional<QString> valor)
{
    // Setting the same token again must not raise the generation, or requests under way would be
    // discarded although their session is still valid.
    if (valor == token_)
        return;
    // The token is replaced before the generation is announced, so whoever reacts to the
    // announcement reads the new one.
    token_ = std::move(valor);
    geracao_.definir(geracao_.valor() + 1);
}

QCoro::Task<> Api::carregar()
{
    // This object may be destroyed while the coroutine is suspended, so the pointer is tested
    // after each wait before a member is touched again.
    QPointer<Api> eu(this);
    // Named tasks: g++ 12 destroys temporaries built inside co_await twice.
    // The keychain answers within its time limit, or the read counts as absent.
    auto leitura = armazenamentoSeguro::consultar(chaveToken);
    const armazenamentoSeguro::Leitura lido = co_await std::move(leitura);
    if (!eu)
        co_return;
    if (lido.semResposta)
        qCInfo(lcChaveiro) << "the keychain did not answer in time: no stored session is read";
    std::optional<QString> token = lido.valor;
    if (token && !token->isEmpty() && !tokenUtilizavel(*token)) {
        // Every request would be refused before leaving: the session is gone, not locked.
        token.reset();
        auto remocao = armazenamentoSeguro::remover(chaveToken);
        co_await std::move(remocao);
        if (!eu)
            co_return;
    }
    // An empty stored text counts as no session, so no bare "Bearer " header is built from it.
    definirToken(token && !token->isEmpty() ? token : std::nullopt);

    auto& prefs = Preferencias::instancia();
    if (!prefs.carregada())
        co_await prefs.carregar();
    if (!eu)
        co_return;
    dispositivo_ = prefs.texto(chaveDispositivo).value_or(QString());
    if (dispositivo_.isEmpty()) {
        // A new id is "tx" plus ten random characters, twelve in all. It is set in memory before
        // the write, so it serves this run whatever becomes of the write.
        dispositivo_ = QStringLiteral("tx") + novoRequestId();
        co_await prefs.definirTexto(chaveDispositivo, dispositivo_);
    }
}

bool Api::tokenUtilizavel(const QString& token) { return !token.isEmpty() && valorSeguro(token.toUtf8()); }

QCoro::Task<> Api::salvarToken(std::optional<QString> valor)
{
    // Memory comes first: requests made while the keychain is still working already use the new
    // token, and those begun with another one end as "sessao_alterada".
    definirToken(valor);
    // The keychain alone holds it: without one the session simply does not outlive the run.
    QCoro::Task<bool> escrita = valor ? armazenamentoSeguro::gravar(chaveToken, *valor) : armazenamentoSeguro::remover(chaveToken);
    // After this wait no member is used, only the coroutine's own copies, so no guard on the
    // object's lifetime is needed.
    const bool feito = co_await std::move(escrita);
    if (valor && !feito)
        qCInfo(lcChaveiro) << "the keychain did not store the session (no answer in time, or refused): it is kept in memory for this run only";
}

bool Api::mesmaOrigem(const QUrl& url) const
{
    const QUrl minha(base_);
    // A relative address such as "/fotos/1.png" takes its scheme, host and port from the base and
    // so counts as the same origin.
    const QUrl alvo = minha.resolved(url);
    return alvo.scheme().compare(minha.scheme(), Qt::CaseInsensitive) == 0
        && alvo.host().compare(minha.host(), Qt::CaseInsensitive) == 0
        && alvo.port(-1) == minha.port(-1) && alvo.userInfo().isEmpty();
}

CabecalhosHttp Api::cabecalhos(const QUrl& url) const
{
    const bool nossa = mesmaOrigem(url);
    CabecalhosHttp c;
    c.append(qMakePair(QByteArray("content-type"), QByteArray("application/json")));
    c.append(qMakePair(QByteArray("accept"), QByteArray("application/json")));
    // The device id and, further down, the bearer token identify the player, so they are added
    // only for the API's own origin.
    if (nossa)
        c.append({ "x-device-id", dispositivo_.toUtf8() });
    c.append(qMakePair(QByteArray("x-session-protocol"), QByteArray("1")));
    c.append(qMakePair(QByteArray("x-device-platform"), QByteArray("macos")));
    c.append({ "x-canal", Config::nomeCanal().toUtf8() });
    c.append({ "x-lingua", lingua_.toUtf8() });
    c.append(qMakePair(QByteArray("x-tarvix-j6"), QByteArray("1")));
    c.append(qMakePair(QByteArray("x-tarvix-j11"), QByteArray("1")));
    c.append(qMakePair(QByteArray("x-tarvix-j9"), QByteArray("1")));
    if (!versaoApp_.isEmpty())
        c.append({ "x-app-versao", versaoApp_.toUtf8() });
    if (ticketFila_)
        c.append({ "x-fila-ticket", ticketFila_->toUtf8() });
    if (token_ && nossa)
        c.append({ "authorization", "Bearer " + token_->toUtf8() });
    return c;
}

CabecalhosHttp Api::cabecalhosFoto(const QUrl& url) const
{
    if (!mesmaOrigem(url))
        return {};
    // A token or device id with control characters is never put on the wire.
    if (!valorSeguro(dispositivo_.toUtf8()) || (token_ && !valorSeguro(token_->toUtf8())))
        return {};
    CabecalhosHttp c;
    if (token_)
        c.append({ "authorization", "Bearer " + token_->toUtf8() });
    c.append({ "x-device-id", dispositivo_.toUtf8() });
    c.append(qMakePair(QByteArray("x-session-protocol"), QByteArray("1")));
    return c;
}

QString Api::novoRequestId()
{
    static constexpr char alfabeto[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString id;
    id.reserve(10);
    while (id.size() < 10) {
        // Ten characters are needed and a few bytes may be dropped, so 16 are drawn at a time and
        // the outer loop draws again if they did not suffice. Example: byte 250 gives 250 % 36 =
        // 34, the letter "y".
        unsigned char bytes[16];
        // A failed draw ends the program, because an id built from unfilled bytes could repeat or
        // be guessed.
        if (RAND_bytes(bytes, sizeof bytes) != 1)
            qFatal("secure random source failed");
        for (unsigned char b : bytes) {
            // 252 = 7 x 36: dropping the rest keeps every character equally likely.
            if (b < 252 && id.size() < 10)
                id.append(QLatin1Char(alfabeto[b % 36]));
        }
    }
    return id;
}

QCoro::Task<Api::Saida> Api::enviar(QString metodo, QString caminho, std::optional<Json> corpo, ms prazo, qint64 tamanhoMaximo, bool bruto)
{
    QPointer<Api> eu(this);
    // Noted before anything is sent; the comparison after the wait shows whether the token changed
    // meanwhile.
    const qint64 g = geracao_.valor();
    const QUrl url(base_ + caminho);
    const CabecalhosHttp cab = cabecalhos(url);
    // The refusal has status 0, like a lost connection, so the second field is set to let
    // conferir() tell the two apart.
    if (!cabecalhosSeguros(cab))
        co_return Saida { RespostaApi { 0, corpoRecusado() }, true };
    const QNetworkRequest req = montarPedido(url, cab);

    // Every request leaves at most once, a GET included: no call is ever retried behind the
    // caller's back.
    QNetworkReply* resposta = nullptr;
    // GET and DELETE leave without a body; one passed along with them is ignored.
    if (metodo == QLatin1String("GET"))
        resposta = enviarUmaVez(*cliente_, req, "GET", {});
    else if (metodo == QLatin1String("DELETE"))
        resposta = enviarUmaVez(*cliente_, req, "DELETE", {});
    else {
        // A missing body is sent as "{}", so the server still gets a JSON object.
        const QByteArray dados = QByteArray::fromStdString((corpo ? *corpo : Json::object()).dump());
        resposta = enviarUmaVez(*cliente_, req, metodo == QLatin1String("PUT") ? "PUT" : "POST", dados);
    }
    Troca t = co_await concluir(resposta, prazo, tamanhoMaximo);
    // This 409 is made here, not by the server. The server may have carried out the request, but
    // its answer belongs to the previous session and is dropped.
    if (!eu || eu->geracao() != g)
        co_return Saida { RespostaApi { 409, erroSessaoAlterada() } };
    Saida s { RespostaApi { t.status, Json::object() } };
    // Only a successful body is handed over unparsed. An error body is still read as JSON, because
    // the error code is taken from it.
    if (bruto && t.status >= 200 && t.status < 400)
        s.bruto = std::move(t.corpo);
    else if (t.status != 0 && t.corpo.size() <= tamanhoMaximoResposta)
        // An error body beyond the usual cap names nothing worth a tree of its size.
        s.resposta.corpo = corpoDaResposta(t.corpo);
    co_return s;
}

QCoro::Task<RespostaApi> Api::cru(QString metodo, QString caminho, std::optional<Json> corpo, ms prazo)
{
    // conferir() is not called on this path, so the hooks do not run and errors come back as plain
    // statuses.
    const Saida s = co_await enviar(std::move(metodo), std::move(caminho), std::move(corpo), prazo);
    co_return s.resposta;
}

QCoro::Task<Json> Api::mapeado(QString metodo, QString caminho, std::optional<Json> corpo, ms prazo)
{
    QPointer<Api> eu(this);
    const qint64 g = geracao_.valor();
    // Method and path are copied, not moved, because conferir() needs them after the wait.
    Saida s = co_await enviar(metodo, caminho, std::move(corpo), prazo);
    // Tested before conferir(), which would otherwise run the hooks for a session that is over, or
    // on an object that no longer exists.
    if (!eu || eu->geracao() != g)
        throw ApiErro(QStringLiteral("sessao_alterada"), 409);
    conferir(metodo, caminho, s.resposta, s.recusado);
    co_return std::move(s.resposta.corpo);
}

QCoro::Task<QByteArray> Api::getBruto(QString caminho, qint64 tamanhoMaximo, ms prazo)
{
    QPointer<Api> eu(this);
    const qint64 g = geracao_.valor();
    const QString metodo = QStringLiteral("GET");
    Saida s = co_await enviar(metodo, caminho, std::nullopt, prazo, tamanhoMaximo, true);
    if (!eu || eu->geracao() != g)
        throw ApiErro(QStringLiteral("sessao_alterada"), 409);
    conferir(metodo, caminho, s.resposta, s.recusado);
    co_return std::move(s.bruto);
}

void Api::conferir(const QString& metodo, const QString& caminho, const RespostaApi& r, bool recusado)
{
    QPointer<Api> eu(this);
    // The hooks run before anything is thrown, so the central state has already reacted when the
    // caller catches the error. This one is also told of status 0.
    if (aoResponder)
        aoResponder(metodo, caminho, r.status);
    // Must come before the test for status 0: a refused request has that status too and would be
    // reported as "sem_rede".
    if (recusado)
        throw ApiErro(codigoRecusado, 0);
    if (r.status == 0)
        throw ApiErro(QStringLiteral("sem_rede"), 0);
    // A 401 reports a lost session only if a token was held and the reply names one of these three
    // codes. Any other 401, such as one during sign-in, is just an error for the caller.
    if (r.status == 401 && token_) {
        const bool perdida = json::texto(r.corpo, "code") == "session_replaced"
            || json::texto(r.corpo, "code") == "session_ended" || json::texto(r.corpo, "codigo") == "sessao_invalida";
        if (perdida && aoPerderSessao)
            aoPerderSessao(r.corpo);
    }
    if (r.status == 423 && eu && aoBloquear)
        aoBloquear(r.corpo);
    if (auto erro = erroDaResposta(r))
        throw *erro;
}

QCoro::Task<Json> Api::get(QString caminho, ms prazo)
{
    return mapeado(QStringLiteral("GET"), std::move(caminho), std::nullopt, prazo);
}

QCoro::Task<Json> Api::put(QString caminho, Json corpo)
{
    return mapeado(QStringLiteral("PUT"), std::move(caminho), std::move(corpo), prazoPadrao);
}

QCoro::Task<Json> Api::deletar(QString caminho)
{
    return mapeado(QStringLiteral("DELETE"), std::move(caminho), std::nullopt, prazoPadrao);
}

// Both references must stay valid across the wait below; post() sees to that by keeping path and
// body in its own frame until the gate is done.
QCoro::Task<> Api::portaoFila(const QString& caminho, const Json& corpo, ms prazo)
{
    const Json treino = json::em(corpo, "treino");
    // A lab entry is a training entry marked "laboratorio" or one without bots.
    // TreinoConfig::paraServidor() sets that mark on all its setups, so they count as lab entries.
    const bool laboratorio = caminho == QLatin1String("/fila/entrar") && json::texto(corpo, "modo") == "treino"
        && treino.is_object() && (json::verdade(treino, "laboratorio") || json::booleano(treino, "bots") == false);
    const bool entrada = caminho == QLatin1String("/fila/entrar") || caminho == QLatin1String("/grupo/jogar")
        || caminho == QLatin1String("/arena-tatica/fila");
    if (!entrada && !laboratorio)
        co_return;

    QPointer<Api> eu(this);
    const qint64 g = geracao_.valor();
    // If this request fails, its error passes through post() and the queue entry is not sent.
    const Json modos = co_await get(QStringLiteral("/modos"), prazo);
    if (!eu || eu->geracao() != g)
        throw ApiErro(QStringLiteral("sessao_alterada"), 409);
    const bool porEntrada = json::verdade(modos, "fila_por_entrada");
    // A lab entry needs both flags and is tested first, to get its own code. With
    // "fila_por_entrada" true and "laboratorio_treino" missing, a normal entry passes and a lab
    // entry ends with "treino_atualizando".
    if (laboratorio && !(porEntrada && json::verdade(json::em(modos, "servidores"), "laboratorio_treino")))
        throw ApiErro(QStringLiteral("treino_atualizando"), 503);
    if (!porEntrada)
        throw ApiErro(QStringLiteral("desktop_fila_atualizando"), 503);
}

QCoro::Task<Json> Api::post(QString caminho, std::optional<Json> corpo, ms prazo)
{
    QPointer<Api> eu(this);
    Json c = corpo ? std::move(*corpo) : Json::object();
    // The gate's request and the entry itself each get the full time limit, so a queue entry may
    // take up to twice `prazo`.
    co_await portaoFila(caminho, c, prazo);
    if (!eu)
        throw ApiErro(QStringLiteral("sem_rede"), 0);
    co_return co_await mapeado(QStringLiteral("POST"), std::move(caminho), std::move(c), prazo);
}

// The upload does not pass through enviar() or conferir(): the hooks do not run here, and a 401 or
// 423 reaches the caller only as an exception.
QCoro::Task<Json> Api::enviarFoto(QByteArray bytes, std::function<void(double)> progresso)
{
    QPointer<Api> eu(this);
    const qint64 g = geracao_.valor();
    const auto alterada = [&eu, g] { return !eu || eu->geracao() != g; };

    Json j = Json::object();
    // Base64 turns 3 bytes into 4 characters, so a picture of 300,000 bytes makes a body of a
    // little over 400,000.
    j["imagem"] = bytes.toBase64().toStdString();
    const QByteArray corpo = QByteArray::fromStdString(j.dump());
    bytes = {};

    const QUrl url(base_ + QStringLiteral("/perfil/foto"));
    const CabecalhosHttp cab = cabecalhos(url);
    if (!cabecalhosSeguros(cab))
        throw ApiErro(codigoRecusado, 0);
    QNetworkRequest req = montarPedido(url, cab);
    // The stream does not hold the whole body at the start, so the length is given here. Together
    // with the next attribute this keeps Qt from collecting the full body before sending.
    req.setHeader(QNetworkRequest::ContentLengthHeader, corpo.size());
    req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto* fluxo = new CorpoEmPedacos(nullptr);
    QNetworkReply* resposta = cliente_->post(req, fluxo);
    // The stream is created before the reply exists and is then given to it, so it lasts as long
    // as the transfer reads from it and is deleted with it.
    fluxo->setParent(resposta);
    QPointer<QNetworkReply> r(resposta);

    for (qint64 enviado = 0; enviado < corpo.size();) {
        const qint64 n = qMin(tamanhoPedaco, corpo.size() - enviado);
        // The reply can disappear during the wait at the end of each turn, and the stream goes
        // with it, so this is tested before each chunk.
        if (!r)
            break;
        fluxo->acrescentar(corpo.mid(enviado, n));
        enviado += n;
        // Counts the bytes handed to the stream: after the first chunk of a 150,000-byte body it
        // reports about 0.44, and after the last one 1.0.
        if (progresso)
            progresso(double(enviado) / double(corpo.size()));
        // Lets the progress be drawn and the bytes leave before the next chunk.
        const ProximaVolta volta;
        co_await volta;
    }
    Troca t;
    if (r) {
        fluxo->encerrar();
        t = co_await concluir(resposta, prazoFoto, tamanhoMaximoResposta);
    }
    int status = t.status;
    std::optional<Json> lido;
    if (status != 0) {
        auto v = json::lerExterno(t.corpo);
        if (v && v->is_object())
            lido = std::move(*v);
    }
    // Comes before the other outcomes, so that a change of session is not reported as a network
    // failure or as a success.
    if (alterada())
        throw ApiErro(QStringLiteral("sessao_alterada"), 409);
    // A reply that is not a JSON object, such as an HTML error page, counts as no reply, and its
    // status is not passed on.
    if (status == 0 || !lido)
        throw ApiErro(QStringLiteral("sem_rede"), 0);
    if (status < 400 && !okFalso(*lido))
        co_return *lido;
    // Only "codigo" is read here, without the other keys codigoDe() tries; when it is missing the
    // error is "erro_interno".
    const Json& cod = json::em(*lido, "codigo");
    throw ApiErro(cod.is_null() ? QStringLiteral("erro_interno") : textoDe(cod), status, *lido);
}

#include "moc_api.cpp"
