/*
 * Sends the client's HTTP calls to its API server and turns each reply into a JSON object or an
 * ApiErro. A call passes from get, put, deletar or post through mapeado, which judges the reply,
 * to cru, which sends it; post first waits at portaoFila, and enviarFoto streams its own body.
 * What the calls share is the session token and geracao, a counter that moves when the token
 * changes. A call notes the counter before it suspends and compares it afterwards, so a reply to
 * an old session ends as "sessao_alterada". Coroutines also hold a QPointer to the object, since
 * it may be destroyed while they wait.
 */
#include "src/api.h"

#include "plataforma/preferencias.h"
#include "src/config.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>

#include <openssl/rand.h>

#include <coroutine>

namespace {

const QString chaveToken = QStringLiteral("tx_token");
const QString chaveDispositivo = QStringLiteral("tx_device");
constexpr qint64 tamanhoPedaco = 65'536;
constexpr std::chrono::milliseconds prazoFoto { 75'000 };

// The text form of a JSON value: a text as it is, anything else as JSON.
QString textoDe(const Json& v) { return v.is_string() ? qs(v.get<std::string>()) : qs(v.dump()); }

// A reply body: a JSON object, or an empty map for anything else.
Json lerCorpo(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return Json::object();
    // An HTML error page or a bare array ends up as {} too, so callers can look keys up without
    // checking the type.
    auto j = json::ler(bytes);
    return j && j->is_object() ? *j : Json::object();
}

bool okFalso(const Json& corpo)
{
    // A missing "ok", or one that is not a boolean, does not count as a failure: {} and {"ok": 0}
    // both give false here.
    const auto it = corpo.find("ok");
    return it != corpo.end() && it->is_boolean() && !it->get<bool>();
}

Json erroSessaoAlterada()
{
    Json j = Json::object();
    j["ok"] = false;
    j["codigo"] = "sessao_alterada";
    return j;
}

// The code of an error reply: the first of its code keys that is present, else "erro_<status>".
QString codigoDe(const Json& corpo, int status)
{
    // A null value is skipped like a missing key: {"codigo": null, "error": "x"} gives "x", and {}
    // with status 502 gives "erro_502".
    for (const char* k : { "codigo", "code", "error", "status" }) {
        const auto it = corpo.find(k);
        if (it != corpo.end() && !it->is_null())
            return textoDe(*it);
    }
    return QStringLiteral("erro_") + QString::number(status);
}

// Resumes the coroutine on a later turn of the event loop (not a wait: a 0-ms turn).
struct CederAoLaco {
    bool await_ready() const noexcept { return false; }
    // The timer has no context object, so the coroutine resumes even if the Api or the reply died
    // meanwhile; the code after the wait must check its pointers again.
    void await_suspend(std::coroutine_handle<> h) const { QTimer::singleShot(0, [h] { h.resume(); }); }
    void await_resume() const noexcept { }
};

// An upload body written chunk by chunk while the request is already under way.
class CorpoEmPedacos : public QIODevice {
public:
    explicit CorpoEmPedacos(QObject* pai)
        : QIODevice(pai)
    {
        open(QIODevice::ReadOnly);
    }
    void acrescentar(const QByteArray& dados)
    {
        // Bytes wait here until the network code reads them; readyRead tells it to come back after
        // an earlier read returned 0.
        pendente_ += dados;
        emit readyRead();
    }
    void encerrar()
    {
        // The signal is needed even though no bytes were added: it makes the reader ask again and
        // find the end.
        fechado_ = true;
        emit readyRead();
    }
    bool isSequential() const override { return true; }
    // What was sent is gone: a resend cannot rewind it (the upload then fails as "sem_rede").
    bool reset() override { return false; }
    // The base class may hold bytes in its own buffer, so they are counted too; atEnd relies on
    // this sum.
    qint64 bytesAvailable() const override { return pendente_.size() + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return fechado_ && bytesAvailable() == 0; }

protected:
    qint64 readData(char* dados, qint64 max) override
    {
        // 0 means nothing yet, come back later; -1 means the end. Returning -1 before encerrar()
        // would cut the body short between two chunks.
        if (pendente_.isEmpty())
            return fechado_ ? -1 : 0;
        const qint64 n = qMin<qint64>(max, pendente_.size());
        memcpy(dados, pendente_.constData(), size_t(n));
        pendente_.remove(0, n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray pendente_;
    bool fechado_ = false;
};

// The status of a reply, or 0 when none usable came (time-out, transport, refused redirect).
int statusDe(QNetworkReply* r)
{
    // The range from NoError to ContentAccessDenied holds the connection and proxy errors,
    // including the cancellation a time-out causes. They win over a status already received, so a
    // 200 whose body broke off gives 0. HTTP errors lie above the range: a 404 reports
    // ContentNotFoundError and keeps its 404.
    const auto e = r->error();
    if ((e > QNetworkReply::NoError && e < QNetworkReply::ContentAccessDenied) || e == QNetworkReply::TooManyRedirectsError
        || e == QNetworkReply::InsecureRedirectError)
        return 0;
    const QVariant s = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return s.isValid() ? s.toInt() : 0;
}

QNetworkRequest montarPedido(const QUrl& url, const CabecalhosHttp& cabecalhos, std::chrono::milliseconds prazo)
{
    QNetworkRequest req(url);
    for (const auto& [nome, valor] : cabecalhos)
        req.setRawHeader(nome, valor);
    // Qt's transfer time-out limits the time without any bytes moving, not the whole length of the
    // call.
    req.setTransferTimeout(int(prazo.count()));
    // A redirect must never carry the session to another origin.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return req;
}

} // namespace

// ---- ApiErro

ApiErro::ApiErro(QString codigo_, int status_, Json corpo_)
    : codigo(std::move(codigo_))
    , status(status_)
    , corpo(corpo_.is_object() ? std::move(corpo_) : Json::object())
    , texto_(ss(texto()))
{
}

// The constructor calls this to fill texto_, so codigo and status must be initialised before that
// field. Example: "ApiErro(503 treino_atualizando)".
QString ApiErro::texto() const { return QStringLiteral("ApiErro(%1 %2)").arg(status).arg(codigo); }

// ---- Api

Api::Api(QObject* pai)
    : QObject(pai)
    , base(Config::baseApi())
    , geracao(0)
    , cliente_(new QNetworkAccessManager(this))
{
}

Api::~Api()
{
    // Outstanding calls end now, while this object is whole, instead of during its teardown.
    const auto abertos = cliente_->findChildren<QNetworkReply*>();
    // An aborted reply finishes with a cancellation error, which statusDe turns into status 0.
    for (QNetworkReply* r : abertos)
        r->abort();
}

void Api::definirToken(std::optional<QString> valor)
{
    // Setting the same token again must not move the counter, or calls under way would be dropped
    // as belonging to another session.
    if (valor == token_)
        return;
    token_ = std::move(valor);
    geracao.definir(geracao.valor() + 1);
}

// Restores the session and then the device id. Requests read dispositivo when they are built, so
// this should finish before the first one.
QCoro::Task<> Api::carregar()
{
    QPointer<Api> eu(this);
    auto token = co_await armazenamentoSeguro::ler(chaveToken);
    if (!eu)
        co_return;
    // An empty stored text counts as no session.
    definirToken(token && !token->isEmpty() ? token : std::nullopt);

    auto& prefs = Preferencias::instancia();
    if (!prefs.carregada())
        co_await prefs.carregar();
    if (!eu)
        co_return;
    dispositivo = prefs.texto(chaveDispositivo).value_or(QString());
    // The first run makes an id of 12 characters, "tx" plus ten random ones, and stores it so that
    // later runs send the same one.
    if (dispositivo.isEmpty()) {
        dispositivo = QStringLiteral("tx") + novoRequestId();
        co_await prefs.definirTexto(chaveDispositivo, dispositivo);
    }
}

QCoro::Task<> Api::salvarToken(std::optional<QString> valor)
{
    // Memory changes before the keychain is touched, so the next request already uses the new
    // token while the write is pending.
    definirToken(valor);
    // The keychain alone holds it: without one the session simply does not outlive the run.
    if (valor)
        co_await armazenamentoSeguro::gravar(chaveToken, *valor);
    else
        co_await armazenamentoSeguro::remover(chaveToken);
}

bool Api::mesmaOrigem(const QUrl& url) const
{
    const QUrl minha(base);
    // A relative address takes the base's scheme, host and port, and so counts as the same origin.
    // Ports are compared as written: with a base that names none, an address with an explicit :443
    // does not match. An address carrying user info is refused as well.
    const QUrl alvo = minha.resolved(url);
    return alvo.scheme().compare(minha.scheme(), Qt::CaseInsensitive) == 0
        && alvo.host().compare(minha.host(), Qt::CaseInsensitive) == 0
        && alvo.port(-1) == minha.port(-1) && alvo.userInfo().isEmpty();
}

CabecalhosHttp Api::cabecalhos(const QUrl& url) const
{
    // The device id and the bearer token are added just for the API's own origin.
    const bool nossa = mesmaOrigem(url);
    CabecalhosHttp c;
    c.append(qMakePair(QByteArray("content-type"), QByteArray("application/json")));
    c.append(qMakePair(QByteArray("accept"), QByteArray("application/json")));
    if (nossa)
        c.append({ "x-device-id", dispositivo.toUtf8() });
    c.append(qMakePair(QByteArray("x-session-protocol"), QByteArray("1")));
    c.append(qMakePair(QByteArray("x-device-platform"), QByteArray("macos")));
    c.append({ "x-canal", Config::nomeCanal().toUtf8() });
    c.append({ "x-lingua", lingua.toUtf8() });
    c.append(qMakePair(QByteArray("x-tarvix-j6"), QByteArray("1")));
    c.append(qMakePair(QByteArray("x-tarvix-j11"), QByteArray("1")));
    c.append(qMakePair(QByteArray("x-tarvix-j9"), QByteArray("1")));
    if (!versaoApp.isEmpty())
        c.append({ "x-app-versao", versaoApp.toUtf8() });
    if (ticketFila)
        c.append({ "x-fila-ticket", ticketFila->toUtf8() });
    if (token_ && nossa)
        c.append({ "authorization", "Bearer " + token_->toUtf8() });
    return c;
}

CabecalhosHttp Api::cabecalhosFoto(const QUrl& url) const
{
    // A picture hosted elsewhere is fetched with no added headers, so neither token nor device id
    // leaves the API's origin.
    if (!mesmaOrigem(url))
        return {};
    CabecalhosHttp c;
    if (token_)
        c.append({ "authorization", "Bearer " + token_->toUtf8() });
    c.append({ "x-device-id", dispositivo.toUtf8() });
    c.append(qMakePair(QByteArray("x-session-protocol"), QByteArray("1")));
    return c;
}

QString Api::novoRequestId()
{
    static constexpr char alfabeto[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString id;
    id.reserve(10);
    // One round of 16 bytes nearly always fills the ten places, but dropped bytes can leave it
    // short, hence the loop. Byte 251 gives 251 % 36 = 35, "z"; bytes 252 to 255 would otherwise
    // favour "0" to "3".
    while (id.size() < 10) {
        unsigned char bytes[16];
        // Ends the process rather than build an id from bytes that are not random.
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

QCoro::Task<RespostaApi> Api::cru(QString metodo, QString caminho, std::optional<Json> corpo, ms prazo)
{
    QPointer<Api> eu(this);
    // Counter and headers are taken with no suspension between them, so g matches the token that
    // is sent.
    const qint64 g = geracao.valor();
    const QUrl url(base + caminho);
    const QNetworkRequest req = montarPedido(url, cabecalhos(url), prazo);

    QNetworkReply* resposta = nullptr;
    if (metodo == QLatin1String("GET"))
        resposta = cliente_->get(req);
    else if (metodo == QLatin1String("DELETE"))
        resposta = cliente_->deleteResource(req);
    else {
        // PUT and POST always carry a JSON body, {} when none was given. Any method name other
        // than GET, DELETE and PUT is sent as POST.
        const QByteArray dados = QByteArray::fromStdString((corpo ? *corpo : Json::object()).dump());
        resposta = metodo == QLatin1String("PUT") ? cliente_->put(req, dados) : cliente_->post(req, dados);
    }
    // The reply can be deleted during the wait, so it is read afterwards through this pointer.
    QPointer<QNetworkReply> r(resposta);
    co_await resposta;

    RespostaApi saida;
    if (r) {
        saida.status = statusDe(r);
        if (saida.status != 0)
            saida.corpo = lerCorpo(r->readAll());
        r->deleteLater();
    }
    // Even a successful reply is discarded once the session has changed.
    if (!eu || eu->geracao.valor() != g)
        co_return RespostaApi { 409, erroSessaoAlterada() };
    co_return saida;
}

QCoro::Task<Json> Api::mapeado(QString metodo, QString caminho, std::optional<Json> corpo, ms prazo)
{
    QPointer<Api> eu(this);
    const qint64 g = geracao.valor();
    // metodo and caminho are copied, not moved, because aoResponder needs them after the wait.
    const RespostaApi r = co_await cru(metodo, caminho, std::move(corpo), prazo);
    // Comes before the callbacks, so a late 401 from the old session cannot end the new one.
    if (!eu || eu->geracao.valor() != g)
        throw ApiErro(QStringLiteral("sessao_alterada"), 409);
    if (aoResponder)
        aoResponder(metodo, caminho, r.status);
    // Must precede the success test below, where status 0 would pass as less than 400.
    if (r.status == 0)
        throw ApiErro(QStringLiteral("sem_rede"), 0);
    // Only these codes report a lost session; another 401 simply throws. The error is thrown after
    // the callback too.
    if (r.status == 401 && token_) {
        const bool perdida = json::texto(r.corpo, "code") == "session_replaced"
            || json::texto(r.corpo, "code") == "session_ended" || json::texto(r.corpo, "codigo") == "sessao_invalida";
        if (perdida && aoPerderSessao)
            aoPerderSessao(r.corpo);
    }
    if (r.status == 423 && eu && aoBloquear)
        aoBloquear(r.corpo);
    // A 200 with {"ok": false, "codigo": "x"} is a failure and throws ApiErro("x", 200).
    if (r.status < 400 && !okFalso(r.corpo))
        co_return r.corpo;
    throw ApiErro(codigoDe(r.corpo, r.status), r.status, r.corpo);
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

QCoro::Task<> Api::portaoFila(const QString& caminho, const Json& corpo, ms prazo)
{
    // Lets other paths through at once; queue entries first read "/modos", and a failure of that
    // read also stops the entry. The 503 errors below are raised here, not by the server: with
    // fila_por_entrada false, a laboratory training gets "treino_atualizando" and any other entry
    // "desktop_fila_atualizando".
    const Json treino = json::em(corpo, "treino");
    const bool laboratorio = caminho == QLatin1String("/fila/entrar") && json::texto(corpo, "modo") == "treino"
        && treino.is_object() && (json::verdade(treino, "laboratorio") || json::booleano(treino, "bots") == false);
    const bool entrada = caminho == QLatin1String("/fila/entrar") || caminho == QLatin1String("/grupo/jogar")
        || caminho == QLatin1String("/arena-tatica/fila");
    if (!entrada && !laboratorio)
        co_return;

    QPointer<Api> eu(this);
    const qint64 g = geracao.valor();
    const Json modos = co_await get(QStringLiteral("/modos"), prazo);
    if (!eu || eu->geracao.valor() != g)
        throw ApiErro(QStringLiteral("sessao_alterada"), 409);
    const bool porEntrada = json::verdade(modos, "fila_por_entrada");
    if (laboratorio && !(porEntrada && json::verdade(json::em(modos, "servidores"), "laboratorio_treino")))
        throw ApiErro(QStringLiteral("treino_atualizando"), 503);
    if (!porEntrada)
        throw ApiErro(QStringLiteral("desktop_fila_atualizando"), 503);
}

QCoro::Task<Json> Api::post(QString caminho, std::optional<Json> corpo, ms prazo)
{
    QPointer<Api> eu(this);
    Json c = corpo ? std::move(*corpo) : Json::object();
    // portaoFila takes references, which stay valid because caminho and c live in this coroutine's
    // frame until it ends.
    co_await portaoFila(caminho, c, prazo);
    if (!eu)
        throw ApiErro(QStringLiteral("sem_rede"), 0);
    co_return co_await mapeado(QStringLiteral("POST"), std::move(caminho), std::move(c), prazo);
}

QCoro::Task<Json> Api::enviarFoto(QByteArray bytes, std::function<void(double)> progresso)
{
    QPointer<Api> eu(this);
    const qint64 g = geracao.valor();
    const auto alterada = [&eu, g] { return !eu || eu->geracao.valor() != g; };

    Json j = Json::object();
    j["imagem"] = bytes.toBase64().toStdString();
    const QByteArray corpo = QByteArray::fromStdString(j.dump());
    bytes = {};

    const QUrl url(base + QStringLiteral("/perfil/foto"));
    QNetworkRequest req = montarPedido(url, cabecalhos(url), prazoFoto);
    req.setHeader(QNetworkRequest::ContentLengthHeader, corpo.size());
    // Without this Qt would collect a sequential body in full before sending; with it, the length
    // has to be given in advance, as above.
    req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto* fluxo = new CorpoEmPedacos(nullptr);
    QNetworkReply* resposta = cliente_->post(req, fluxo);
    // The reply exists only after post(), so ownership is handed over now. From here the stream
    // dies with the reply, which is why the loop checks r before touching fluxo.
    fluxo->setParent(resposta);
    QPointer<QNetworkReply> r(resposta);

    for (qint64 enviado = 0; enviado < corpo.size();) {
        // A body of 150,000 bytes goes as 65,536, 65,536 and 18,928, reporting about 0.44, 0.87
        // and 1.0. Progress counts bytes handed to the stream, not bytes the server has received.
        const qint64 n = qMin(tamanhoPedaco, corpo.size() - enviado);
        if (!r)
            break;
        fluxo->acrescentar(corpo.mid(enviado, n));
        enviado += n;
        if (progresso)
            progresso(double(enviado) / double(corpo.size()));
        // Lets the progress be drawn and the bytes leave before the next chunk.
        co_await CederAoLaco {};
    }
    if (r) {
        fluxo->encerrar();
        // The reply may have finished during the loop, through an early answer or a time-out.
        if (!r->isFinished())
            co_await resposta;
    }

    int status = 0;
    std::optional<Json> lido;
    if (r) {
        status = statusDe(r);
        if (status != 0) {
            auto v = json::ler(r->readAll());
            if (v && v->is_object())
                lido = std::move(*v);
        }
        r->deleteLater();
    }
    if (alterada())
        throw ApiErro(QStringLiteral("sessao_alterada"), 409);
    // Unlike mapeado, a reply whose body is not a JSON object counts as "sem_rede" here, whatever
    // its status.
    if (status == 0 || !lido)
        throw ApiErro(QStringLiteral("sem_rede"), 0);
    if (status < 400 && !okFalso(*lido))
        co_return *lido;
    const Json& cod = json::em(*lido, "codigo");
    throw ApiErro(cod.is_null() ? QStringLiteral("erro_interno") : textoDe(cod), status, *lido);
}
