/*
 * Keeps downloaded content as blobs named by their SHA-256 and brings them in line with a
 * manifest. iniciar must run first: it sets the configuration and restores the stored state.
 * procurar fetches a manifest, baixar starts a run, laco asks for sessions and shares their
 * addresses among workers, and concluir removes blobs the manifest no longer lists. What is
 * missing is derived from presentes_, which a downloaded blob enters after its hash has matched.
 * The coroutines interleave at each co_await, so state tested before one may have changed after
 * it.
 */
#include "src/pacotes/conteudo_baixavel.h"

#include "plataforma/conclusao.h"
#include "plataforma/json.h"
#include "plataforma/tarefa_solta.h"
#include "src/pacotes/cripto/cripto.h"
#include "src/pacotes/espera_rede.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <deque>

#include <unistd.h>

Q_LOGGING_CATEGORY(logPacotes, "tarvix.pacotes")

namespace {

// Signals inside a run; never shown.
struct SinalPausado { };
// Unlike the other signals this is a std::exception, so terminar reports it as an ordinary failure
// with a message and the worker tries the blob again.
struct SinalHashErrado : std::runtime_error {
    SinalHashErrado()
        : std::runtime_error("hash errado")
    {
    }
};
// Raised on status 429. The worker waits and asks again without counting an attempt.
struct SinalOcupado { };
// Raised when a blob address is no longer honoured (403, 409 or 410). It ends the pass, and laco
// asks for a new session.
struct SinalSessaoVencida { };

constexpr qint64 tetoResposta = 8 * 1024 * 1024; // manifest and session replies
// Bounds the size of one session request. With 9000 blobs missing, the first request names 4000;
// the rest are named in later rounds, once earlier ones have arrived.
constexpr int maxShasPorSessao = 4000;

// Not owned. While it is null, instancia() falls back to a default engine.
ConteudoBaixavel* instalada = nullptr;

// How one step of a run ended: the run's own signals apart, any other failure with its message.
enum class Desfecho { feito,
    pausado,
    vencida,
    ocupado,
    falhou };
struct Fim {
    Desfecho desfecho = Desfecho::feito;
    std::string erro;
};
// Turns an exception into a value. C++ forbids co_await inside a catch block, and the callers have
// to wait or start other work after a failure, so they inspect a Fim instead of catching.
QCoro::Task<Fim> terminar(QCoro::Task<> passo)
{
    Fim f;
    try {
        co_await std::move(passo);
    } catch (const SinalPausado&) {
        f.desfecho = Desfecho::pausado;
    } catch (const SinalSessaoVencida&) {
        f.desfecho = Desfecho::vencida;
    } catch (const SinalOcupado&) {
        f.desfecho = Desfecho::ocupado;
    } catch (const std::exception& e) {
        f = { Desfecho::falhou, e.what() };
    } catch (...) {
        f = { Desfecho::falhou, "falha" };
    }
    co_return f;
}

// Zero means that no HTTP status is known: the headers haven't arrived yet, or the connection
// failed before them.
int statusDe(QNetworkReply* r)
{
    const QVariant v = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return v.isValid() ? v.toInt() : 0;
}

// Errors of the connection itself, not of an HTTP status.
bool erroDeTransporte(QNetworkReply* r)
{
    // Qt numbers connection and proxy errors below 200 and content errors from 201. A 404 is
    // reported as error 203, so it isn't a transport error here and the caller judges it by its
    // status.
    const int e = r->error();
    return (e > 0 && e < 200) || e == QNetworkReply::ProtocolFailure;
}

QCoro::Task<> esperarCabecalhos(QNetworkReply* r, Relogio::ms limite)
{
    // A fixed deadline, so news on the reply that brings no status doesn't extend the wait.
    const std::int64_t ate = Relogio::atual().monotonoMs() + limite.count();
    while (statusDe(r) == 0 && !r->isFinished()) {
        auto espera = novidadeAte(r, ate);
        if (!co_await std::move(espera)) {
            r->abort();
            throw ErroHttpPacotes("tempo esgotado esperando a resposta");
        }
    }
    // Covers a reply that finished without a status as well as one whose connection broke after
    // the headers.
    if (statusDe(r) == 0 || erroDeTransporte(r)) {
        const std::string msg = r->errorString().toStdString();
        throw ErroHttpPacotes(msg.empty() ? "sem resposta" : msg);
    }
}

bool valorDeCabecalhoSeguro(const QByteArray& v)
{
    // A line break would end the header early. Bytes from 0x80 up pass, so UTF-8 text is accepted;
    // a tab is refused with the other control characters.
    return std::none_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// A value that isn't a string is written as JSON, so the number 12 gives "12". The replace handler
// keeps invalid UTF-8 from throwing.
QString textoDe(const Json& v)
{
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    return QString::fromStdString(v.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Guards a client: closes it however the exchange ends.
struct Fechamento {
    // Being a local of the coroutine, it also closes the client when an exception leaves the
    // exchange.
    std::shared_ptr<ClienteHttpPacotes> c;
    ~Fechamento()
    {
        if (c)
            c->fechar(false);
    }
};

} // namespace

// --- client ---------------------------------------------------------------------------------

ClienteHttpPacotes::ClienteHttpPacotes(QNetworkAccessManager* rede, std::function<void(ClienteHttpPacotes*)> aoFechar)
    : rede_(rede)
    , aoFechar_(std::move(aoFechar))
{
}

ClienteHttpPacotes::~ClienteHttpPacotes()
{
    // deleteLater rather than delete, since a reply may still be delivering a signal when its
    // client goes.
    for (const auto& r : respostas_)
        if (r)
            r->deleteLater();
}

QNetworkReply* ClienteHttpPacotes::abrir(const QByteArray& metodo, const QNetworkRequest& pedido, const QByteArray& corpo)
{
    if (fechado_ || !rede_)
        throw ErroHttpPacotes("cliente fechado");
    // A GET is sent without the body argument; any other method goes out as a custom request with
    // it.
    QNetworkReply* r = metodo == "GET" ? rede_->get(pedido) : rede_->sendCustomRequest(pedido, metodo, corpo);
    respostas_.append(r);
    return r;
}

void ClienteHttpPacotes::fechar(bool forcar)
{
    if (fechado_)
        return;
    // Set before the loop, because abort() emits signals at once and a handler that calls fechar
    // again must find it closed.
    fechado_ = true;
    // Aborting only when forced: an abort racing the network thread's own error of a dropped
    // connection makes Qt report the error twice. Otherwise the reply is just let go.
    for (const auto& r : respostas_) {
        if (!r)
            continue;
        if (forcar && !r->isFinished() && r->error() == QNetworkReply::NoError)
            r->abort();
    }
    if (aoFechar_) {
        // Moved out before the call, so the callback runs once and stays alive even if it releases
        // this client.
        auto f = std::move(aoFechar_);
        f(this);
    }
}

// --- engine ---------------------------------------------------------------------------------

ConteudoBaixavel::ConteudoBaixavel() = default;
ConteudoBaixavel::~ConteudoBaixavel() = default;

ConteudoBaixavel& ConteudoBaixavel::instancia()
{
    if (instalada)
        return *instalada;
    static auto* padrao = new ConteudoBaixavel;
    return *padrao;
}

void ConteudoBaixavel::definirInstancia(ConteudoBaixavel* c) { instalada = c; }

QString ConteudoBaixavel::idioma() const
{
    return cfg_.idioma ? cfg_.idioma() : QStringLiteral("pt");
}

QNetworkAccessManager* ConteudoBaixavel::redePropria()
{
    if (!redePropria_) {
        redePropria_ = new QNetworkAccessManager(this);
        // No cookies: the pack service's requests carry none.
        auto* pote = new QNetworkCookieJar(redePropria_);
        redePropria_->setCookieJar(pote);
        // The client frees its replies in its destructor, so the network manager must not delete
        // one that is still being read.
        redePropria_->setAutoDeleteReplies(false);
    }
    return redePropria_;
}

std::shared_ptr<ClienteHttpPacotes> ConteudoBaixavel::novoCliente()
{
    if (cfg_.criarHttp)
        return cfg_.criarHttp();
    return criarHttpPadrao();
}

std::shared_ptr<ClienteHttpPacotes> ConteudoBaixavel::criarHttpPadrao()
{
    return std::make_shared<ClienteHttpPacotes>(redePropria());
}

// Returns the number of bytes written. Callers treat any count other than the one asked for as a
// failure.
qint64 ConteudoBaixavel::escrever(QFile& f, const char* d, qint64 n)
{
    return cfg_.escrever ? cfg_.escrever(f, d, n) : f.write(d, n);
}

// Builds a path only from a valid digest and the one known suffix, and otherwise returns an empty
// string. Text from a manifest therefore can't name a file outside the blob folder; callers must
// test for empty before using the path.
QString ConteudoBaixavel::caminhoBlob(const QString& pastaBlobs, const QString& sha, const QString& sufixo)
{
    if (pastaBlobs.isEmpty() || !cripto::ehDigesto(sha) || (!sufixo.isEmpty() && sufixo != QLatin1String(".parte")))
        return {};
    return pastaBlobs + u'/' + sha + sufixo;
}

const QByteArray& ConteudoBaixavel::pngVazio()
{
    // 1 x 1, 8-bit RGBA, one pixel (0, 0, 255, 127).
    static const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYPhfDwACggF/FjslngAAAABJRU5ErkJggg==");
    return png;
}

QCoro::Task<> ConteudoBaixavel::esperar(Relogio::ms d)
{
    Conclusao<> c(Retomada::agora);
    Temporizador t = Relogio::atual().depois(this, d, [c]() mutable { c.concluir(); });
    co_await c;
}

void ConteudoBaixavel::definir(FaseDoConteudo f)
{
    // Listeners are told even when the phase stays the same, and they already see the new one.
    fase_ = f;
    notificar();
}

void ConteudoBaixavel::mudouConteudo()
{
    // Raised before the callback and the notification, so both see the new generation number.
    ++geracao_;
    if (aoMudarConteudo)
        aoMudarConteudo();
    notificar();
}

// --- start-up -------------------------------------------------------------------------------

QCoro::Task<> ConteudoBaixavel::iniciar(ConfiguracaoPacotes cfg)
{
    cfg_ = std::move(cfg);
    // QUrl::resolved replaces whatever follows the last slash. Without this, a base path
    // "/pacotes" joined with "manifesto" would give "/manifesto" instead of "/pacotes/manifesto".
    if (!cfg_.base.isEmpty() && !cfg_.base.path().endsWith(u'/'))
        cfg_.base.setPath(cfg_.base.path() + u'/');

    // If the listing throws, the engine starts as if nothing were embedded.
    try {
        if (cfg_.embutidos) {
            const QStringList l = cfg_.embutidos();
            embutidos_ = QSet<QString>(l.begin(), l.end());
        }
    } catch (...) {
        embutidos_.clear();
    }

    if (cfg_.lerEmbutido) {
        const auto bytes = cfg_.lerEmbutido(QStringLiteral("assets/pacotes/remotos.json"));
        const auto j = bytes ? json::lerExterno(*bytes) : std::nullopt;
        const Json& arq = j ? json::em(*j, "arquivos") : Json();
        if (arq.is_object()) {
            for (auto it = arq.begin(); it != arq.end(); ++it) {
                const Json& v = it.value();
                // An entry is an array of hash and size; any other shape is skipped and the rest
                // of the list is still read.
                if (!v.is_array() || v.size() < 2 || !v[1].is_number())
                    continue;
                const double d = v[1].get<double>();
                // The size is bounded before the cast, because converting a double outside the
                // integer's range is undefined. A negative or non-finite size becomes 0: the file
                // still counts as missing but adds no bytes to the total.
                const qint64 n = std::isfinite(d) && d > 0 ? static_cast<qint64>(std::min(d, 9007199254740992.0)) : 0;
                remotos_.insert(QString::fromStdString(it.key()), { textoDe(v[0]), n });
            }
        }
    }

    const QString apoio = cfg_.pastaDeApoio ? cfg_.pastaDeApoio() : QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString p = apoio + QStringLiteral("/conteudo");
    if (!apoio.isEmpty() && QDir().mkpath(p + QStringLiteral("/blobs"))) {
        pasta_ = p;
        QDir blobs(pastaBlobs());
        // Presence goes by file name alone: hashing every blob here would hold up the start.
        // Partial downloads fail the digest test because of their suffix and stay on disk for a
        // later resume.
        for (const QString& n : blobs.entryList(QDir::Files | QDir::Hidden))
            if (cripto::ehDigesto(n))
                presentes_.insert(n);
        manifesto_ = lerManifesto(QStringLiteral("manifesto.json"));
        anterior_ = lerManifesto(QStringLiteral("anterior.json"));
        usarDadosMoveis_ = json::verdade(lerPrefs(), "movel");
        // Lets the first search ask for changes only, and accept a 304 instead of the whole
        // manifest.
        if (manifesto_)
            etag_ = manifesto_->etagDaVersao();
    } else {
        qCInfo(logPacotes) << "sem pasta de conteúdo em" << p;
    }

    // Depends on the blobs and manifest read above. Nothing required missing gives pronto;
    // otherwise a stored manifest gives pendente, and none gives embutido.
    if (!precisaBaixar())
        fase_ = FaseDoConteudo::pronto;
    else
        fase_ = manifesto_ ? FaseDoConteudo::pendente : FaseDoConteudo::embutido;
    notificar();

    // "conferido" holds the version whose blobs last passed a full hash check. If it names another
    // version, the check runs in the background, so the start doesn't wait for it.
    if (manifesto_ && !precisaBaixar() && json::texto(lerPrefs(), "conferido") != manifesto_->versao().toStdString())
        soltarTarefa(conferirSozinho());
    co_return;
}

// --- derived values -------------------------------------------------------------------------

bool ConteudoBaixavel::precisaBaixar() const
{
    // With no manifest yet, the list shipped with the application decides what is needed.
    if (!manifesto_) {
        for (auto it = remotos_.begin(); it != remotos_.end(); ++it)
            if (!presentes_.contains(it.value().first))
                return true;
        return false;
    }
    // Only required packs count here. A missing optional blob leaves the answer false, although
    // faltamEmOrdem still lists it and a run will fetch it.
    QSet<QString> obrigatorios;
    for (const PacoteDescrito& p : manifesto_->pacotes())
        if (p.obrigatorio)
            obrigatorios.insert(p.id);
    for (const auto& [caminho, a] : manifesto_->arquivos())
        if (obrigatorios.contains(a.pacote) && !presentes_.contains(a.sha256))
            return true;
    return false;
}

// Counts each blob once, however many paths use it. Without a manifest, two paths sharing one
// missing hash of 100 bytes add 100, not 200.
qint64 ConteudoBaixavel::tamanhoQueFalta() const
{
    qint64 t = 0;
    if (!manifesto_) {
        QSet<QString> vistos;
        for (auto it = remotos_.begin(); it != remotos_.end(); ++it) {
            const auto& [sha, n] = it.value();
            if (!presentes_.contains(sha) && !vistos.contains(sha)) {
                vistos.insert(sha);
                t += n;
            }
        }
        return t;
    }
    for (const auto& [sha, n] : manifesto_->blobs())
        if (!presentes_.contains(sha))
            t += n;
    return t;
}

// Held at zero or above, since the two counters are updated at different moments and the
// difference could dip below it.
qint64 ConteudoBaixavel::faltamBytes() const
{
    return std::clamp<qint64>(bytesTotal_ - bytesBaixados_, 0, qint64(1) << 53);
}

std::optional<qint64> ConteudoBaixavel::segundosRestantes() const
{
    // At 1024 bytes per second or less no estimate is given, which also rules out a division by
    // zero. With 3,000,000 bytes left at 2,000,000 per second, 1.5 is rounded up to 2 seconds.
    if (velocidade_ <= 1024)
        return std::nullopt;
    return static_cast<qint64>(std::ceil(static_cast<double>(faltamBytes()) / velocidade_));
}

double ConteudoBaixavel::progresso() const
{
    // The total stays zero until a run sets it; before that the answer is simply all or nothing.
    if (bytesTotal_ != 0)
        return std::clamp(static_cast<double>(bytesBaixados_) / static_cast<double>(bytesTotal_), 0.0, 1.0);
    return precisaBaixar() ? 0.0 : 1.0;
}

// Keeps the manifest's order, which is the order the blobs are requested in, and includes optional
// packs. It is also empty when there is no manifest, so an empty list alone doesn't mean that the
// content is complete.
QList<QPair<QString, qint64>> ConteudoBaixavel::faltamEmOrdem() const
{
    QList<QPair<QString, qint64>> r;
    if (!manifesto_)
        return r;
    for (const auto& [sha, n] : manifesto_->blobs())
        if (!presentes_.contains(sha))
            r.append({ sha, n });
    return r;
}

QHash<QString, qint64> ConteudoBaixavel::faltam() const
{
    QHash<QString, qint64> r;
    for (const auto& [sha, n] : faltamEmOrdem())
        r.insert(sha, n);
    return r;
}

// --- requests -------------------------------------------------------------------------------

QCoro::Task<ConteudoBaixavel::Resposta> ConteudoBaixavel::pedir(QByteArray metodo, QString caminho,
    QHash<QByteArray, QByteArray> cabecalhos, std::optional<QByteArray> corpo)
{
    // Declared before anything that can throw, so the client is closed on every way out.
    Fechamento guarda { novoCliente() };
    QNetworkRequest req(cfg_.base.resolved(QUrl(caminho)));
    // Redirects aren't followed: a 3xx comes back as the reply's own status.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    const QByteArray versao = (cfg_.versaoApp ? cfg_.versaoApp() : QString()).toUtf8();
    // An unsuitable version is left out and the request still goes, whereas a bad value among the
    // caller's headers below stops it.
    if (valorDeCabecalhoSeguro(versao))
        req.setRawHeader(cfg_.cabecalhoVersao, versao);
    for (auto it = cabecalhos.begin(); it != cabecalhos.end(); ++it) {
        if (!valorDeCabecalhoSeguro(it.value()))
            throw ErroHttpPacotes("cabeçalho com caractere de controle");
        req.setRawHeader(it.key(), it.value());
    }
    if (corpo)
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=utf-8"));
    QNetworkReply* r = guarda.c->abrir(metodo, req, corpo.value_or(QByteArray()));
    // The reply can be destroyed while this coroutine is suspended, so the loop tests this pointer
    // before touching r again.
    QPointer<QNetworkReply> vivo(r);

    auto cab = esperarCabecalhos(r, cfg_.tempos.cabecalhos);
    co_await std::move(cab);

    Resposta resp;
    resp.status = statusDe(r);
    for (const auto& [n, v] : r->rawHeaderPairs()) {
        const QByteArray nome = n.toLower();
        // Names are lower-cased so that a lookup such as "etag" works whatever the server's
        // spelling. Repeated headers are joined with a comma.
        resp.cabecalhos[nome] = resp.cabecalhos.contains(nome) ? resp.cabecalhos[nome] + ',' + v : v;
    }
    // Refuses early when the server announces too much. A missing length reads as 0 and passes, so
    // the loop below counts the real bytes as well.
    if (r->header(QNetworkRequest::ContentLengthHeader).toLongLong() > tetoResposta)
        throw ErroHttpPacotes("resposta grande demais");

    // One deadline for the whole body: a reply that trickles in doesn't gain time with each piece.
    const std::int64_t ate = Relogio::atual().monotonoMs() + cfg_.tempos.corpo.count();
    for (;;) {
        if (!vivo)
            throw ErroHttpPacotes("cliente fechado");
        if (r->bytesAvailable() > 0) {
            // Asks for at most one byte beyond the ceiling, enough to tell that it was passed.
            // With 8 bytes of room left it reads up to 9.
            resp.corpo += r->read(tetoResposta + 1 - resp.corpo.size());
            if (resp.corpo.size() > tetoResposta) {
                r->abort();
                throw ErroHttpPacotes("resposta grande demais");
            }
            continue;
        }
        // Tested after the buffer is drained, because a finished reply may still hold unread
        // bytes.
        if (r->isFinished())
            break;
        auto espera = novidadeAte(r, ate);
        if (!co_await std::move(espera)) {
            if (vivo)
                r->abort();
            throw ErroHttpPacotes("tempo esgotado lendo a resposta");
        }
    }
    // An HTTP error status isn't a failure here; it is returned for the caller to judge.
    if (erroDeTransporte(r))
        throw ErroHttpPacotes(r->errorString().toStdString());
    co_return resp;
}

void ConteudoBaixavel::encerrarSessao()
{
    if (!ticket_)
        return;
    Json fim = Json::object();
    fim["ticket"] = ticket_->toStdString();
    // Cleared before the request goes out, so a new session can't send the ticket that is being
    // ended.
    ticket_.reset();
    QPointer<ConteudoBaixavel> self(this);
    // The values are parameters, not captures: a coroutine copies its parameters into its frame,
    // while the lambda object and its captures die at the end of this statement.
    soltarTarefa([](QPointer<ConteudoBaixavel> self, QByteArray corpo) -> QCoro::Task<> {
        if (!self)
            co_return;
        auto t = self->pedir("POST", QStringLiteral("sessao/fim"), {}, corpo);
        co_await std::move(t);
    }(self, QByteArray::fromStdString(fim.dump())));
}

// --- search ---------------------------------------------------------------------------------

QCoro::Task<> ConteudoBaixavel::procurar(bool baixarSePuder)
{
    // Does nothing without a folder, during a run or during another search. No co_await lies
    // between this test and the flag, so two calls can't both pass.
    if (pasta_.isEmpty() || emAndamento_ || buscando_)
        co_return;
    buscando_ = true;
    try {
        auto t = procurarInterno(baixarSePuder);
        co_await std::move(t);
    } catch (const std::exception& e) {
        qCInfo(logPacotes) << "busca falhou:" << e.what();
    }
    buscando_ = false;
}

QCoro::Task<> ConteudoBaixavel::procurarInterno(bool baixarSePuder)
{
    // A pause or a file check keeps its own phase on show while the search goes on behind it.
    if (fase_ != FaseDoConteudo::pausado && fase_ != FaseDoConteudo::conferindo)
        definir(FaseDoConteudo::procurando);

    QHash<QByteArray, QByteArray> cab;
    if (etag_)
        cab.insert("if-none-match", etag_->toUtf8());
    Resposta r;
    std::optional<ManifestoDePacotes> novo;
    std::string erro;
    try {
        auto t = pedir("GET", QStringLiteral("manifesto"), cab, std::nullopt);
        r = co_await std::move(t);
        // conferir reports a manifest it refuses by throwing, so that ends in the same error path
        // as a lost connection and the current manifest stays in use.
        if (r.status == 200)
            novo = ManifestoDePacotes::conferir(r.corpo, cfg_.chavePublica);
    } catch (const std::exception& e) {
        erro = e.what();
        if (erro.empty())
            erro = "falha";
    }
    if (!erro.empty()) {
        qCInfo(logPacotes) << "manifesto:" << erro.c_str();
        // With a manifest the engine shows semRede; without one it falls back to the embedded
        // content. Both try again in 30 seconds.
        definir(manifesto_ ? FaseDoConteudo::semRede : FaseDoConteudo::embutido);
        tentarDeNovoEm(Relogio::ms(30'000));
        co_return;
    }
    if (r.status == 200) {
        if (!manifesto_ || manifesto_->versao() != novo->versao()) {
            // The outgoing manifest is kept as the previous one only when its required files are
            // all here. shaDe can then go on serving them while the new version downloads; an
            // incomplete version doesn't displace the last usable one.
            if (manifesto_ && !precisaBaixar()) {
                anterior_ = manifesto_;
                gravar(QStringLiteral("anterior.json"), anterior_->texto());
            }
            manifesto_ = std::move(novo);
            gravar(QStringLiteral("manifesto.json"), manifesto_->texto());
            const auto tag = r.cabecalhos.value("etag");
            etag_ = tag.isEmpty() ? manifesto_->etagDaVersao() : QString::fromUtf8(tag);
            mudouConteudo();
        } else {
            const auto tag = r.cabecalhos.value("etag");
            // The same version again: only the tag is refreshed, and no content change is
            // announced.
            etag_ = tag.isEmpty() ? novo->etagDaVersao() : QString::fromUtf8(tag);
        }
    } else if (r.status != 304 && !manifesto_) {
        // Any other status with no manifest leaves nothing to download. With a manifest, a 304 or
        // a server error goes on below with the stored one.
        definir(FaseDoConteudo::embutido);
        co_return;
    }

    // The second test brings in optional packs, which precisaBaixar leaves out.
    if (precisaBaixar() || !faltamEmOrdem().isEmpty()) {
        if (fase_ != FaseDoConteudo::pausado)
            definir(FaseDoConteudo::pendente);
        if (baixarSePuder) {
            auto t = baixar(true, false);
            co_await std::move(t);
        }
    } else {
        // Nothing is missing, but concluir still has to drop the blobs of older versions and
        // settle the phase.
        auto t = concluir();
        co_await std::move(t);
    }
}

// --- download run ---------------------------------------------------------------------------

QCoro::Task<> ConteudoBaixavel::baixar(bool automatico, bool aceitarDadosMoveis)
{
    // Stays set for later runs, so an automatic retry after a dropped connection doesn't stop to
    // wait for Wi-Fi again.
    if (aceitarDadosMoveis)
        dadosMoveisAceitos_ = true;
    // A pause outranks automatic runs; a call that isn't automatic lifts it.
    if (automatico && pausaAtiva_)
        co_return;
    if (!automatico)
        pausaAtiva_ = false;
    // Without a manifest there is nothing to list, so one is searched for first, with false so
    // that the search doesn't start a download itself. The state is tested again afterwards,
    // because another run may have begun during the wait.
    if (emAndamento_ || !manifesto_) {
        if (!manifesto_) {
            auto t = procurar(false);
            co_await std::move(t);
        }
        if (emAndamento_ || !manifesto_)
            co_return;
    }
    if (faltamEmOrdem().isEmpty()) {
        auto t = concluir();
        co_await std::move(t);
        co_return;
    }
    // Asked just before a run begins. A probe that throws counts as not mobile, so a broken probe
    // can't block downloads.
    if (!usarDadosMoveis_ && !dadosMoveisAceitos_ && cfg_.emDadosMoveis) {
        bool movel = false;
        try {
            auto t = cfg_.emDadosMoveis();
            movel = co_await std::move(t);
        } catch (...) {
            movel = false;
        }
        if (movel) {
            definir(FaseDoConteudo::aguardandoWifi);
            co_return;
        }
    }
    parar_ = false;
    emAndamento_ = true;
    // This run takes the place of any retry still waiting.
    timerNovaTentativa_.cancelar();

    auto passo = terminar(laco());
    const Fim fim = co_await std::move(passo);
    // A pause is kept apart from a failure: it schedules no retry, while any other unfinished
    // ending tries again in 20 seconds.
    if (fim.desfecho == Desfecho::pausado) {
        definir(FaseDoConteudo::pausado);
    } else if (fim.desfecho != Desfecho::feito) {
        qCInfo(logPacotes) << "download falhou:" << (fim.erro.empty() ? "falha" : fim.erro.c_str());
        definir(FaseDoConteudo::semRede);
        tentarDeNovoEm(Relogio::ms(20'000));
    }
    // Cleared after the phase is settled; limparEBaixarTudo polls this flag to know when the files
    // are no longer in use.
    emAndamento_ = false;
    // The run is over, so its ticket is handed back instead of being left to hold a place on the
    // server.
    if (ticket_ && fase_ != FaseDoConteudo::baixando && fase_ != FaseDoConteudo::naFila && fase_ != FaseDoConteudo::conferindo)
        encerrarSessao();
}

RespostaSessao RespostaSessao::ler(const QByteArray& corpo)
{
    const auto j = json::lerExterno(corpo);
    if (!j || !j->is_object())
        throw ErroHttpPacotes("sessao ilegível");
    RespostaSessao r;
    const Json& tk = json::em(*j, "ticket");
    if (tk.is_string())
        r.ticket = QString::fromStdString(tk.get<std::string>());
    // Any state other than "ativo", or none at all, is handled as waiting in the queue.
    r.ativo = json::texto(*j, "estado") == "ativo";
    const Json& urls = json::em(*j, "urls");
    if (urls.is_object())
        for (auto it = urls.begin(); it != urls.end(); ++it)
            r.urls.append({ QString::fromStdString(it.key()), textoDe(it.value()) });
    // Three connections when the reply gives no usable number. The lower bound matters: with no
    // workers, laco would go round without downloading anything.
    r.conexoes = static_cast<int>(json::truncado(*j, "conexoes", 1, 6).value_or(3));
    // Left unset when absent, so the interface can tell an unknown position from position 0.
    if (json::em(*j, "posicao").is_number())
        r.posicao = json::truncado(*j, "posicao", 0, 1'000'000'000);
    if (json::em(*j, "espera_s").is_number())
        r.esperaSegundos = json::truncado(*j, "espera_s", 0, 1'000'000'000);
    r.perguntarEm = json::truncado(*j, "perguntar_em_s", 1, 30).value_or(3);
    return r;
}

// State of one pass, shared by its workers. It needs no lock, since the workers are coroutines
// that give way to each other only at a co_await.
struct ConteudoBaixavel::Passe {
    QHash<QString, QString> urls;
    QHash<QString, qint64> tamanhos;
    std::deque<QString> fila;
    bool vencida = false;
    std::optional<std::string> erro;
};

// Repeats until nothing is missing: ask for a session, then either download a pass or wait in the
// queue. It leaves by throwing on a pause or after three failed passes in a row; baixar turns that
// into a phase.
QCoro::Task<> ConteudoBaixavel::laco()
{
    auto falt = faltamEmOrdem();
    bytesTotal_ = manifesto_->tamanho();
    arquivosTotal_ = static_cast<int>(manifesto_->blobs().size());
    // Blobs already on disk count as done, so the progress of a resumed run doesn't start from
    // zero.
    arquivosProntos_ = arquivosTotal_ - static_cast<int>(falt.size());
    qint64 soma = 0;
    qint64 parciais = 0;
    for (const auto& [sha, n] : falt) {
        soma += n;
        const QFileInfo fi(caminhoBlob(pastaBlobs(), sha, QStringLiteral(".parte")));
        if (fi.exists())
            parciais += fi.size();
    }
    // Counts complete blobs plus the partial files. With a total of 100, 30 missing and 10 of
    // those already in partial files, it starts at 80.
    bytesBaixados_ = bytesTotal_ - soma + parciais;

    // Counts failed passes in a row; a pass that ends without an error sets it back to zero.
    int falhas = 0;
    for (;;) {
        if (falt.isEmpty()) {
            auto t = concluir();
            co_await std::move(t);
            co_return;
        }
        if (parar_)
            throw SinalPausado {};

        // Sending the ticket again continues the session or queue place already held instead of
        // opening another.
        Json pedido = Json::object();
        if (ticket_)
            pedido["ticket"] = ticket_->toStdString();
        Json shas = Json::array();
        for (int i = 0; i < falt.size() && i < maxShasPorSessao; ++i)
            shas.push_back(falt[i].first.toStdString());
        pedido["shas"] = std::move(shas);
        auto tp = pedir("POST", QStringLiteral("sessao"), {}, QByteArray::fromStdString(pedido.dump()));
        const Resposta r = co_await std::move(tp);
        // A 503 is read like a 200, since its body can still carry a queue reply. A 503 without a
        // readable object fails in RespostaSessao::ler.
        if (r.status != 200 && r.status != 503)
            throw ErroHttpPacotes("sessao " + std::to_string(r.status));
        const RespostaSessao rs = RespostaSessao::ler(r.corpo);
        // A reply that omits the ticket leaves the earlier one in use.
        if (rs.ticket)
            ticket_ = rs.ticket;
        const qint64 perguntarEm = rs.perguntarEm;

        if (rs.ativo) {
            posicaoNaFila_.reset();
            fase_ = FaseDoConteudo::baixando;
            notificar();
            auto passe = std::make_shared<Passe>();
            for (const auto& [sha, url] : rs.urls)
                passe->urls.insert(sha, url);
            const int conexoes = rs.conexoes;
            for (const auto& [sha, n] : falt) {
                passe->tamanhos.insert(sha, n);
                // A missing blob with no address in this reply isn't queued; it is asked for again
                // in the next round.
                if (passe->urls.contains(sha))
                    passe->fila.push_back(sha);
            }
            if (passe->fila.empty()) {
                // Admitted without an address for anything missing: ask again later, not at once.
                for (qint64 i = 0; i < perguntarEm * 4; ++i) {
                    if (parar_)
                        throw SinalPausado {};
                    auto e = esperar(Relogio::ms(250));
                    co_await std::move(e);
                }
                // Without this limit, a server that admits the client but gives no addresses would
                // keep the loop going without end.
                if (++falhas >= 3)
                    throw ErroHttpPacotes("sessao sem endereços");
                mudouConteudo();
                continue;
            }
            timerVelocidade_.cancelar();
            timerVelocidade_ = Relogio::atual().aCada(this, Relogio::ms(500), [this] { medirVelocidade(); });
            std::vector<QCoro::Task<>> trabalhadores;
            // A QCoro task starts running when it is created, so all workers are under way before
            // the first one is awaited. The awaits below only collect them.
            for (int i = 0; i < conexoes; ++i)
                trabalhadores.push_back(trabalhador(passe));
            for (auto& t : trabalhadores)
                co_await std::move(t);
            // Checked once all workers have stopped, so no blob file is still open when the run
            // reports the pause.
            if (parar_)
                throw SinalPausado {};
            if (passe->erro) {
                if (++falhas >= 3)
                    throw ErroHttpPacotes(*passe->erro);
            } else {
                // A pass cut short by an expired session also lands here: it isn't a failure, and
                // the next round gets fresh addresses.
                falhas = 0;
            }
            // Taken afresh from presentes_, so whatever was left over, expired or had no address
            // goes into the next request.
            falt = faltamEmOrdem();
            // Announced after each pass, so the application can use the files that have arrived
            // before the run is complete.
            mudouConteudo();
        } else {
            posicaoNaFila_ = rs.posicao;
            esperaSegundos_ = rs.esperaSegundos;
            fase_ = FaseDoConteudo::naFila;
            notificar();
            // Waits in slices of 250 ms so that a pause is noticed quickly. For 3 seconds that
            // makes 12 slices.
            for (qint64 i = 0; i < perguntarEm * 4; ++i) {
                if (parar_)
                    throw SinalPausado {};
                auto e = esperar(Relogio::ms(250));
                co_await std::move(e);
            }
        }
    }
}

// Takes blobs from the shared queue until it is empty, the session expires or a pause is asked
// for. A failure ends only this worker; the others carry on with the queue.
QCoro::Task<> ConteudoBaixavel::trabalhador(std::shared_ptr<Passe> passe)
{
    for (;;) {
        if (passe->fila.empty() || passe->vencida || parar_)
            co_return;
        const QString sha = passe->fila.front();
        passe->fila.pop_front();
        int tentativas = 0;
        for (;;) {
            auto passo = terminar(baixarUm(sha, passe->tamanhos.value(sha), passe->urls.value(sha)));
            const Fim fim = co_await std::move(passo);
            const Desfecho r = fim.desfecho;
            const std::string& msg = fim.erro;
            if (r == Desfecho::feito) {
                ++arquivosProntos_;
                break;
            }
            if (r == Desfecho::vencida) {
                // Tells the other workers to stop before their next blob, since their addresses
                // come from the same session.
                passe->vencida = true;
                passe->fila.push_front(sha);
                co_return;
            }
            if (r == Desfecho::pausado)
                co_return;
            if (r == Desfecho::ocupado) {
                // The server is busy, not failing, so the same blob is tried again after 800 ms
                // with no limit on the count.
                auto e = esperar(Relogio::ms(800));
                co_await std::move(e);
                if (parar_)
                    co_return;
                continue;
            }
            if (parar_)
                co_return;
            qCInfo(logPacotes) << "blob" << sha << "falhou:" << msg.c_str();
            // The third failure gives the blob up for this pass. Its message is stored for laco,
            // which counts the whole pass as failed.
            if (++tentativas >= 3) {
                passe->erro = msg;
                co_return;
            }
            // Waits 2000 ms after the first failure and 4000 ms after the second.
            auto e = esperar(Relogio::ms(1000 << tentativas));
            co_await std::move(e);
            if (parar_)
                co_return;
        }
    }
}

// Downloads one blob into its ".parte" file, going on from what is already there, and gives it its
// final name once the hash matches. bytesBaixados_ already includes the partial bytes, so every
// path that throws them away subtracts them again.
QCoro::Task<> ConteudoBaixavel::baixarUm(QString sha, qint64 tamanho, QString endereco)
{
    const QString parte = caminhoBlob(pastaBlobs(), sha, QStringLiteral(".parte"));
    const QString final = caminhoBlob(pastaBlobs(), sha);
    if (parte.isEmpty())
        throw ErroHttpPacotes("nome de blob inválido");
    qint64 tenho = QFileInfo::exists(parte) ? QFileInfo(parte).size() : 0;
    // A partial file at or beyond the full size has nothing left to ask for and didn't become a
    // blob, so it is dropped and the download starts over.
    if (tenho >= tamanho && tenho > 0) {
        QFile::remove(parte);
        bytesBaixados_ -= tenho;
        tenho = 0;
    }

    // Blob addresses: http(s) only, and https unless on the pack service's own origin.
    const QUrl url = cfg_.base.resolved(QUrl(endereco));
    // Ports are compared with the scheme's default filled in, so an https address without a port
    // equals one that states 443.
    const bool mesmaOrigem = url.scheme() == cfg_.base.scheme() && url.host() == cfg_.base.host()
        && url.port(url.scheme() == QLatin1String("https") ? 443 : 80) == cfg_.base.port(cfg_.base.scheme() == QLatin1String("https") ? 443 : 80);
    if (!url.isValid() || url.host().isEmpty() || !(url.scheme() == QLatin1String("https") || (url.scheme() == QLatin1String("http") && mesmaOrigem)))
        throw ErroHttpPacotes("endereço de blob recusado");

    Fechamento guarda { novoCliente() };
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // With 500 bytes on disk this asks for "bytes=500-", the rest of the blob from offset 500.
    if (tenho > 0)
        req.setRawHeader("range", "bytes=" + QByteArray::number(tenho) + '-');
    QNetworkReply* r = guarda.c->abrir("GET", req);
    QPointer<QNetworkReply> vivo(r);
    auto cab = esperarCabecalhos(r, cfg_.tempos.cabecalhosBlob);
    co_await std::move(cab);
    const int status = statusDe(r);

    // Must be told apart from other errors: trying the same address again wouldn't help, while a
    // new session brings new ones.
    if (status == 403 || status == 409 || status == 410)
        throw SinalSessaoVencida {};
    if (status == 429)
        throw SinalOcupado {};
    // The server can't continue from this offset. Without removing the partial file, each attempt
    // would ask for the same range again.
    if (status == 416) {
        QFile::remove(parte);
        bytesBaixados_ -= tenho;
        throw ErroHttpPacotes("416");
    }
    if (status != 200 && status != 206)
        throw ErroHttpPacotes("blob " + std::to_string(status));
    // The server ignored the range and sends the whole blob. The count goes back to zero, and the
    // file is opened below with Truncate, so the full body isn't added to the old part.
    if (status == 200 && tenho > 0) {
        bytesBaixados_ -= tenho;
        tenho = 0;
    }

    // The hash covers the whole blob, and its state isn't kept between runs, so the bytes already
    // on disk are read back into it first.
    cripto::Sha256 h;
    QFile f(parte);
    if (tenho > 0) {
        if (!f.open(QIODevice::ReadOnly))
            throw ErroHttpPacotes("parte ilegível");
        QByteArray buf(65536, Qt::Uninitialized);
        qint64 lidos = 0;
        while (lidos < tenho) {
            // Stops at exactly tenho bytes, the offset the server was asked to continue from.
            const qint64 n = f.read(buf.data(), std::min<qint64>(buf.size(), tenho - lidos));
            if (n <= 0)
                throw ErroHttpPacotes("parte ilegível");
            h.adicionar(buf.constData(), n);
            lidos += n;
        }
        f.close();
    }
    if (!f.open(tenho > 0 ? (QIODevice::WriteOnly | QIODevice::Append) : (QIODevice::WriteOnly | QIODevice::Truncate)))
        throw ErroHttpPacotes("parte não abre para escrita");

    // Old and new bytes together; it matches both the length of the file and what was added to the
    // progress.
    qint64 recebidos = tenho;
    bool pausou = false;
    std::string erro;
    // Used when the bytes themselves are wrong. Other failures keep the partial file for the next
    // attempt.
    const auto descartar = [&] {
        f.close();
        QFile::remove(parte);
        bytesBaixados_ -= recebidos;
    };
    for (;;) {
        // The reply may have been destroyed during the wait below, so this comes before any use of
        // r.
        if (!vivo) {
            erro = "cliente fechado";
            break;
        }
        if (r->bytesAvailable() > 0) {
            const QByteArray pedaco = r->read(65536);
            if (recebidos + pedaco.size() > tamanho) {
                // The body may not outgrow its manifest entry.
                r->abort();
                descartar();
                throw ErroHttpPacotes("blob maior que o manifesto");
            }
            if (escrever(f, pedaco.constData(), pedaco.size()) != pedaco.size()) {
                // Cuts off a half-written piece. If 1000 bytes were stored and only 300 of the
                // next piece went in, the file returns to 1000 and can be resumed from there.
                f.resize(recebidos);
                erro = "falha ao gravar: " + f.errorString().toStdString();
                r->abort();
                break;
            }
            h.adicionar(pedaco);
            recebidos += pedaco.size();
            bytesBaixados_ += pedaco.size();
            bytesDaJanela_ += pedaco.size();
            const std::int64_t agora = Relogio::atual().monotonoMs();
            // The time of the last notice is shared by all workers, so listeners hear of progress
            // at most every 200 ms however many connections are open.
            if (agora - ultimoAviso_ >= 200) {
                ultimoAviso_ = agora;
                notificar();
            }
            // Checked after the piece is stored and counted, so a pause loses nothing that was
            // received.
            if (parar_) {
                pausou = true;
                break;
            }
            continue;
        }
        if (r->isFinished())
            break;
        // This limit starts anew with each wait, unlike the fixed deadline in pedir: a large blob
        // may take as long as it needs while data keeps coming.
        auto espera = novidade(r, cfg_.tempos.semPedaco);
        if (!(co_await std::move(espera))) {
            if (vivo)
                r->abort();
            erro = "tempo esgotado no corpo do blob";
            break;
        }
    }
    // Done before every exit below, so the partial file holds what a resumed download will count
    // on.
    f.flush();
    if (pausou) {
        f.close();
        throw SinalPausado {};
    }
    // A dropped connection also finishes the reply. Without this test, the incomplete body would
    // go on to the hash check and be thrown away instead of resumed.
    if (erro.empty() && vivo && erroDeTransporte(r))
        erro = r->errorString().toStdString();
    if (!erro.empty()) {
        f.close();
        throw ErroHttpPacotes(erro);
    }
    // On disk before the rename, so a crash never leaves a named blob with missing bytes.
    ::fsync(f.handle());
    f.close();
    // Also catches a body that ended short without any error. The bad part can't be located, so
    // the whole file goes and the next attempt starts from zero.
    if (h.hex() != sha) {
        descartar();
        throw SinalHashErrado {};
    }
    // Both names are in the same folder, so the blob appears whole or not at all. If this fails,
    // the full-sized partial file is dropped at the next attempt.
    if (std::rename(QFile::encodeName(parte).constData(), QFile::encodeName(final).constData()) != 0)
        throw ErroHttpPacotes("falha ao renomear o blob");
    presentes_.insert(sha);
    // Just hashed, so a later read doesn't put it in line for another check.
    conferidos_.insert(sha);
}

void ConteudoBaixavel::medirVelocidade()
{
    // The timer fires every half second, so doubling gives bytes per second. From 1,000,000, a
    // window of 600,000 bytes gives a sample of 1,200,000 and a new speed of 1,060,000.
    const double amostra = static_cast<double>(bytesDaJanela_) * 2;
    bytesDaJanela_ = 0;
    velocidade_ = velocidade_ == 0 ? amostra : 0.7 * velocidade_ + 0.3 * amostra;
    // The timer repeats, so it stops itself at the first tick after the run has ended.
    if (!emAndamento_)
        timerVelocidade_.cancelar();
}

void ConteudoBaixavel::tentarDeNovoEm(Relogio::ms d)
{
    // One retry waits at a time; a later call replaces the earlier one.
    timerNovaTentativa_.cancelar();
    timerNovaTentativa_ = Relogio::atual().depois(this, d, [this] {
        // A pause may have been asked for since the retry was set.
        if (parar_)
            return;
        if (!manifesto_)
            soltarTarefa(procurar(true));
        else
            soltarTarefa(baixar(true, false));
    });
}

// --- control --------------------------------------------------------------------------------

void ConteudoBaixavel::pausar()
{
    // Only raises flags. A run in progress sees parar_ at its next check and ends by itself, and
    // baixar then sets the phase; with no run, the phase is set here.
    parar_ = true;
    pausaAtiva_ = true;
    timerNovaTentativa_.cancelar();
    if (!emAndamento_)
        definir(FaseDoConteudo::pausado);
}

QCoro::Task<> ConteudoBaixavel::retomar()
{
    parar_ = false;
    pausaAtiva_ = false;
    // Resuming while the engine waits for Wi-Fi is taken as consent to use mobile data.
    auto t = baixar(false, fase_ == FaseDoConteudo::aguardandoWifi);
    co_await std::move(t);
}

QCoro::Task<> ConteudoBaixavel::reparar()
{
    // Searches without downloading, so that the one download below starts with mobile data
    // accepted.
    auto p = procurar(false);
    co_await std::move(p);
    auto b = baixar(false, true);
    co_await std::move(b);
}

QCoro::Task<> ConteudoBaixavel::limparEBaixarTudo()
{
    // The qualified name calls this class's pausar even where a derived class has its own.
    ConteudoBaixavel::pausar();
    // Workers may still have partial files open, so the folder isn't removed until the run has
    // ended.
    while (emAndamento_) {
        auto e = esperar(Relogio::ms(100));
        co_await std::move(e);
    }
    if (!pasta_.isEmpty() && QDir(pastaBlobs()).exists()) {
        QDir(pastaBlobs()).removeRecursively();
        QDir().mkpath(pastaBlobs());
    }
    presentes_.clear();
    conferidos_.clear();
    mudouConteudo();
    Json c = Json::object();
    // Forgets the last full check, so the freshly downloaded files are checked again.
    c["conferido"] = nullptr;
    gravarPrefs(c);
    // Lifts the pause set above; left in place, it would also stop later automatic runs.
    parar_ = false;
    pausaAtiva_ = false;
    limparPausas();
    auto t = reparar();
    co_await std::move(t);
}

QCoro::Task<> ConteudoBaixavel::definirDadosMoveis(bool valor)
{
    usarDadosMoveis_ = valor;
    Json c = Json::object();
    c["movel"] = valor;
    gravarPrefs(c);
    notificar();
    // Goes on at once if the setting was the only thing the download was waiting for.
    if (valor && fase_ == FaseDoConteudo::aguardandoWifi)
        soltarTarefa(baixar(false, false));
    co_return;
}

// --- store ----------------------------------------------------------------------------------

bool ConteudoBaixavel::gravar(const QString& nome, const QByteArray& texto)
{
    if (pasta_.isEmpty())
        return false;
    const QString alvo = pasta_ + u'/' + nome;
    // Written under a temporary name and then renamed, so a reader finds the old file or the
    // complete new one. The counter gives each write its own temporary name.
    const QString tmp = alvo + u'.' + QString::number(++contadorTmp_) + QStringLiteral(".tmp");
    QFile f(tmp);
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && escrever(f, texto.constData(), texto.size()) == texto.size() && f.flush();
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (ok)
        ok = ::fsync(f.handle()) == 0;
    f.close();
    if (ok)
        ok = std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(alvo).constData()) == 0;
    if (!ok) {
        qCInfo(logPacotes) << "falha ao gravar" << nome;
        QFile::remove(tmp);
    }
    return ok;
}

Json ConteudoBaixavel::lerPrefs() const
{
    if (pasta_.isEmpty())
        return Json::object();
    QFile f(pasta_ + QStringLiteral("/prefs.json"));
    // An unreadable or oversized file counts as having no preferences; the same goes for one that
    // isn't a JSON object.
    if (!f.open(QIODevice::ReadOnly) || f.size() > tetoResposta)
        return Json::object();
    auto j = json::lerExterno(f.readAll());
    return j && j->is_object() ? *j : Json::object();
}

// Keys not named in `chaves` keep their values. A null is stored as null and doesn't remove the
// key.
bool ConteudoBaixavel::gravarPrefs(const Json& chaves)
{
    if (pasta_.isEmpty())
        return false;
    // Read, merge and write in one step, so overlapping merges keep every key.
    Json p = lerPrefs();
    for (auto it = chaves.begin(); it != chaves.end(); ++it)
        p[it.key()] = it.value();
    return gravar(QStringLiteral("prefs.json"), QByteArray::fromStdString(p.dump()));
}

std::optional<ManifestoDePacotes> ConteudoBaixavel::lerManifesto(const QString& nome)
{
    QFile f(pasta_ + u'/' + nome);
    if (!f.exists())
        return std::nullopt;
    try {
        if (!f.open(QIODevice::ReadOnly) || f.size() > tetoResposta)
            throw ErroFormato("cópia ilegível");
        // The stored copy goes through the same check as a downloaded one. If it fails, the file
        // is removed and the engine starts without it.
        return ManifestoDePacotes::conferir(f.readAll(), cfg_.chavePublica);
    } catch (const std::exception& e) {
        qCInfo(logPacotes) << nome << "descartado:" << e.what();
        f.close();
        QFile::remove(f.fileName());
        return std::nullopt;
    }
}

QCoro::Task<> ConteudoBaixavel::concluir()
{
    // Every blob must be here, optional ones included. The clean-up below relies on it, since it
    // removes what older versions were still using.
    if (!manifesto_ || !faltamEmOrdem().isEmpty())
        co_return;
    // The finished version becomes the fallback for the next one. Until then, the previous
    // manifest still resolved files.
    anterior_ = manifesto_;
    gravar(QStringLiteral("anterior.json"), anterior_->texto());
    // A copy, because the loop removes entries from presentes_.
    const QSet<QString> copia = presentes_;
    for (const QString& sha : copia) {
        if (!manifesto_->blobs().contem(sha)) {
            QFile::remove(caminhoBlob(pastaBlobs(), sha));
            presentes_.remove(sha);
        }
    }
    bytesBaixados_ = bytesTotal_;
    fase_ = FaseDoConteudo::pronto;
    mudouConteudo();
    // Checks each version once; the null written by limparEBaixarTudo counts as unchecked.
    if (json::texto(lerPrefs(), "conferido") != manifesto_->versao().toStdString() || !json::em(lerPrefs(), "conferido").is_string())
        soltarTarefa(conferirSozinho());
}

// Blocks the calling thread until every hash is done; hashesRuins does the same work without
// blocking. A good blob maps to an empty string and a bad one to its own name, so filtering out
// the empty ones leaves the bad.
QStringList ConteudoBaixavel::ruinsEm(const QString& pastaBlobs, const QStringList& shas)
{
    const QList<QString> r = QtConcurrent::blockingMapped(shas, [pastaBlobs](const QString& sha) {
        // Each pool thread reuses one buffer from file to file instead of allocating one per blob.
        thread_local QByteArray buffer;
        const QString c = caminhoBlob(pastaBlobs, sha);
        return !c.isEmpty() && cripto::sha256Arquivo(c, buffer) == sha ? QString() : sha;
    });
    QStringList ruins;
    for (const QString& s : r)
        if (!s.isEmpty())
            ruins.append(s);
    return ruins;
}

QCoro::Task<QStringList> ConteudoBaixavel::hashesRuins(QStringList shas)
{
    if (shas.isEmpty() || pasta_.isEmpty())
        co_return QStringList {};
    Conclusao<QStringList> c(Retomada::agora);
    auto* w = new QFutureWatcher<QString>(this);
    // Connected before setFuture, so even a very short job can't finish unnoticed. The handler
    // runs on this object's thread, where the waiting coroutine may safely resume.
    connect(w, &QFutureWatcherBase::finished, this, [w, c]() mutable {
        QStringList ruins;
        for (const QString& s : w->future().results())
            if (!s.isEmpty())
                ruins.append(s);
        w->deleteLater();
        c.concluir(ruins);
    });
    // The pool threads get their own copy of the path and don't touch the engine.
    const QString pb = pastaBlobs();
    w->setFuture(QtConcurrent::mapped(shas, [pb](const QString& sha) {
        thread_local QByteArray buffer;
        const QString caminho = caminhoBlob(pb, sha);
        return !caminho.isEmpty() && cripto::sha256Arquivo(caminho, buffer) == sha ? QString() : sha;
    }));
    co_return co_await c;
}

QCoro::Task<RelatorioDeArquivos> ConteudoBaixavel::verificarArquivos()
{
    RelatorioDeArquivos rel;
    if (!manifesto_ || pasta_.isEmpty())
        co_return rel;
    // Files are changing during a run, so nothing is hashed and only the number of missing blobs
    // is reported.
    if (emAndamento_) {
        rel.ausentes = static_cast<int>(faltamEmOrdem().size());
        co_return rel;
    }
    definir(FaseDoConteudo::conferindo);
    // Kept from before the wait, since a new manifest may arrive while the files are being hashed.
    const QString versao = manifesto_->versao();
    QStringList candidatos;
    QStringList todos;
    for (const auto& [sha, n] : manifesto_->blobs()) {
        todos.append(sha);
        if (presentes_.contains(sha))
            candidatos.append(sha);
    }
    auto t = hashesRuins(candidatos);
    const QStringList ruins = co_await std::move(t);
    // Deletes each bad blob and marks it missing, so the next run fetches it again.
    for (const QString& s : ruins)
        arquivoRuim(s);
    const QSet<QString> ruinsSet(ruins.begin(), ruins.end());
    for (const QString& s : candidatos)
        if (!ruinsSet.contains(s))
            conferidos_.insert(s);
    // Bad blobs are missing by now too, but they are reported on their own. Of 10 blobs with 8
    // present and 1 of those bad, the report says 7 good, 1 bad and 2 missing.
    for (const QString& s : todos)
        if (!presentes_.contains(s) && !ruinsSet.contains(s))
            ++rel.ausentes;
    // Recorded only for a complete and correct set; otherwise the next start checks again.
    if (ruins.isEmpty() && rel.ausentes == 0) {
        Json c = Json::object();
        c["conferido"] = versao.toStdString();
        gravarPrefs(c);
    }
    definir(faltamEmOrdem().isEmpty() ? FaseDoConteudo::pronto : FaseDoConteudo::pendente);
    rel.bons = static_cast<int>(candidatos.size() - ruins.size());
    rel.ruins = ruins;
    co_return rel;
}

QCoro::Task<> ConteudoBaixavel::conferirSozinho()
{
    auto t = verificarArquivos();
    const RelatorioDeArquivos r = co_await std::move(t);
    // Starts an automatic run, which still respects a pause and the mobile-data setting.
    if (r.comProblema() > 0) {
        auto b = baixar(true, false);
        co_await std::move(b);
    }
}

// Takes its own copy of the name, so removing the entry from a set can't destroy the string in
// use.
void ConteudoBaixavel::arquivoRuim(QString sha)
{
    presentes_.remove(sha);
    conferidos_.remove(sha);
    const QString c = caminhoBlob(pastaBlobs(), sha);
    if (!c.isEmpty())
        QFile::remove(c);
    mudouConteudo();
}

QCoro::Task<qint64> ConteudoBaixavel::espacoOcupado()
{
    qint64 t = 0;
    if (pasta_.isEmpty() || !QDir(pastaBlobs()).exists())
        co_return 0;
    // Counts partial downloads and blobs of older versions too, not only what the manifest lists.
    QDirIterator it(pastaBlobs(), QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        t += it.fileInfo().size();
    }
    co_return t;
}

std::optional<QString> ConteudoBaixavel::shaDe(const QString& caminho) const
{
    // The current manifest comes first, then the previous one. If a file changed and its new blob
    // hasn't arrived, the old blob is served; with neither present, there is no answer.
    for (const auto* m : { manifesto(), anterior() }) {
        if (!m)
            continue;
        if (const ArquivoDoPacote* a = m->arquivos().achar(caminho); a && presentes_.contains(a->sha256))
            return a->sha256;
    }
    return std::nullopt;
}

bool ConteudoBaixavel::ehDoPacote(const QString& caminho) const
{
    // True for a path the packs know of, whether or not its blob has been downloaded.
    return remotos_.contains(caminho) || (manifesto_ && manifesto_->arquivos().contem(caminho))
        || (anterior_ && anterior_->arquivos().contem(caminho));
}

QCoro::Task<std::optional<QByteArray>> ConteudoBaixavel::lerBaixado(QString caminho)
{
    const auto sha = shaDe(caminho);
    if (!sha)
        co_return std::nullopt;
    QFile f(caminhoBlob(pastaBlobs(), *sha));
    // The size comes from whichever manifest lists the blob, the current one first.
    std::optional<qint64> esperado;
    for (const auto* m : { manifesto(), anterior() })
        if (m && !esperado)
            if (const qint64* n = m->blobs().achar(*sha))
                esperado = *n;
    // Reading compares only the size, which costs little; the hash is left for later. A blob that
    // fails here is deleted and marked missing, and the caller gets nothing.
    if (!f.open(QIODevice::ReadOnly) || (esperado && f.size() != *esperado)) {
        f.close();
        arquivoRuim(*sha);
        co_return std::nullopt;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError || (esperado && bytes.size() != *esperado)) {
        f.close();
        arquivoRuim(*sha);
        co_return std::nullopt;
    }
    // First read of a blob not hashed since the start: it is served now and checked in the
    // background.
    if (!conferidos_.contains(*sha)) {
        lidosAConferir_.insert(*sha);
        agendarConferenciaDosLidos();
    }
    co_return bytes;
}

void ConteudoBaixavel::agendarConferenciaDosLidos()
{
    // Blobs read while the timer runs join the same batch, so reading many files leads to one
    // check.
    if (timerConferencia_.ativo())
        return;
    timerConferencia_ = Relogio::atual().depois(this, Relogio::ms(8000), [this] {
        // Cleared first, so blobs read while this batch is being hashed can start a new timer.
        timerConferencia_ = Temporizador();
        const QStringList lidos(lidosAConferir_.begin(), lidosAConferir_.end());
        lidosAConferir_.clear();
        // Passed as parameters because the lambda's captures would be gone by the time the
        // coroutine resumes.
        soltarTarefa([](ConteudoBaixavel* self, QStringList lidos) -> QCoro::Task<> {
            auto t = self->hashesRuins(lidos);
            const QStringList ruins = co_await std::move(t);
            for (const QString& s : lidos)
                if (!ruins.contains(s))
                    self->conferidos_.insert(s);
            for (const QString& s : ruins)
                self->arquivoRuim(s);
            // A single download replaces all the bad blobs of the batch, one second later.
            if (!ruins.isEmpty())
                self->timerFaltou_ = Relogio::atual().depois(self, Relogio::ms(1000), [self] { soltarTarefa(self->baixar(true, false)); });
        }(this, lidos));
    });
}

std::optional<QByteArray> ConteudoBaixavel::substituto(const QString& caminho)
{
    if (!ehDoPacote(caminho))
        return std::nullopt;
    // Even when a blank image is returned, the missing file is noted, so a download follows.
    faltouArquivo();
    const QString l = caminho.toLower();
    if (l.endsWith(QLatin1String(".png")) || l.endsWith(QLatin1String(".webp")) || l.endsWith(QLatin1String(".jpg")) || l.endsWith(QLatin1String(".jpeg")))
        return pngVazio();
    // An empty picture can be drawn, but other kinds of file have no neutral content to offer.
    return std::nullopt;
}

void ConteudoBaixavel::faltouArquivo()
{
    // A run or a check already under way deals with missing files, and without a manifest there is
    // nothing to ask for.
    if (!manifesto_ || fase_ == FaseDoConteudo::baixando || fase_ == FaseDoConteudo::naFila || fase_ == FaseDoConteudo::conferindo)
        return;
    // Each missing file restarts the delay, so a screen that lacks twenty images leads to one run,
    // two seconds after the last.
    timerFaltou_.cancelar();
    timerFaltou_ = Relogio::atual().depois(this, Relogio::ms(2000), [this] { soltarTarefa(baixar(true, false)); });
}

// --- texts ----------------------------------------------------------------------------------

QString tPacote(const QString& idioma, const QString& pt, const QString& en, const QString& ja)
{
    if (idioma == QLatin1String("ja"))
        return ja;
    if (idioma == QLatin1String("en"))
        return en;
    // Any other language code, an empty one included, gets the Portuguese text.
    return pt;
}

QString tempoLegivel(const QString& idioma, qint64 s)
{
    // Negative times count as zero. 125 seconds gives "2 min 5 s", or "2分5秒" in Japanese; an exact
    // 120 leaves the seconds out.
    s = std::max<qint64>(s, 0);
    const bool ja = idioma == QLatin1String("ja");
    if (s < 60)
        return QString::number(s) + (ja ? QStringLiteral("秒") : QStringLiteral(" s"));
    const qint64 m = s / 60;
    const qint64 r = s % 60;
    if (ja)
        return r == 0 ? QString::number(m) + QStringLiteral("分") : QString::number(m) + QStringLiteral("分") + QString::number(r) + QStringLiteral("秒");
    return r == 0 ? QString::number(m) + QStringLiteral(" min") : QString::number(m) + QStringLiteral(" min ") + QString::number(r) + QStringLiteral(" s");
}

QString tamanhoLegivel(const QString& idioma, qint64 b)
{
    // Below 1 MB the size is rounded up to whole KB, so 1536 bytes gives "2 KB" and a single byte
    // "1 KB". From there on it has one decimal.
    b = std::max<qint64>(b, 0);
    QString t;
    if (b >= (qint64(1) << 30))
        t = QString::number(static_cast<double>(b) / double(qint64(1) << 30), 'f', 1) + QStringLiteral(" GB");
    else if (b < (qint64(1) << 20))
        return QString::number((b + 1023) / 1024) + QStringLiteral(" KB");
    else
        t = QString::number(static_cast<double>(b) / double(qint64(1) << 20), 'f', 1) + QStringLiteral(" MB");
    // Portuguese writes the decimal with a comma: "1,5 GB". The KB branch has already returned,
    // having no decimals.
    if (idioma == QLatin1String("pt"))
        t.replace(u'.', u',');
    return t;
}
