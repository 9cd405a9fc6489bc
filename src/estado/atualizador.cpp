/*
 * Finds, downloads and checks a newer desktop build, then shows it to the player in its folder.
 * verificar() fetches the feed, tests its signature, and compares its build number with the
 * running one; baixar() writes the file under a partial name, which becomes the final name only
 * after size and hash match. `etapa` tells observers where the work stands and also keeps a second
 * check from starting. instalar() needs the `arquivo` and `sha256` that a finished check leaves
 * behind.
 */
#include "src/estado/atualizador.h"

#include "plataforma/caminhos.h"
#include "plataforma/canais.h"
#include "plataforma/endereco_seguro.h"
#include "plataforma/json.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/relogio.h"
#include "src/pacotes/cripto/cripto.h"
#include "src/rede/ajustes_build.h"
#include "src/rede/config.h"
#include "src/rede/resposta_rede.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <qcoro/qcoronetworkreply.h>


#include <memory>


namespace {

// The feed has 20 seconds for the whole reply, since its Vigia is not renewed; the download has 30
// seconds of silence, since baixar() renews on each wake-up.
constexpr Atualizador::ms prazoManifesto { 20'000 };
constexpr Atualizador::ms prazoDownload { 30'000 };
constexpr Atualizador::ms intervaloProgresso { 100 };
// The feed is a small document; anything larger is refused before it is parsed.
constexpr qint64 limiteManifesto = 1 << 20;

// Malformed text gives an empty array, the same as empty input, so callers cannot tell the two
// apart.
QByteArray base64Estrito(const QByteArray& texto)
{
    auto r = QByteArray::fromBase64Encoding(texto.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return r ? *r : QByteArray();
}

// Aborts `r` when `prazo` passes without `renovar` being called again.
class Vigia {
public:
    Vigia(QNetworkReply* r, Atualizador::ms prazo)
        : reply_(r)
        , prazo_(prazo)
    {
        renovar();
    }
    // Without this, a timer still pending could abort the reply after the reading has ended.
    ~Vigia() { t_.cancelar(); }
    void renovar()
    {
        t_.cancelar();
        QPointer<QNetworkReply> r = reply_;
        t_ = Relogio::atual().depois(reply_, prazo_, [r] { abortarResposta(r); });
    }

private:
    QNetworkReply* reply_;
    Atualizador::ms prazo_;
    Temporizador t_;
};

QVariantMap argumentosUrl(const QUrl& url)
{
    QVariantMap m;
    m.insert(QStringLiteral("url"), url.toString());
    return m;
}

QCoro::Task<bool> abrirPeloCanal(QUrl url)
{
    // True needs both a call that went through and a true answer from the channel.
    const auto r = co_await CanalMetodo(canais::abrirUrl).chamar(QStringLiteral("abrir"), argumentosUrl(url));
    co_return r.ok() && r.valor.toBool();
}

} // namespace

Atualizador& Atualizador::i()
{
    // Built on first use from the build's settings and not deleted afterwards, so references to it
    // hold until the process ends.
    static Atualizador* unico = [] {
        Opcoes o;
        o.manifesto = Config::manifestoDesktop();
        o.origemSite = QUrl(Config::baseSite());
        o.chavePublica = QString::fromUtf8(ajustesBuild::chavePublicaAtualizacao());
        o.build = lerBuild(QString::fromUtf8(ajustesBuild::numeroBuild()));
        o.pasta = diretorioSuporte() + QStringLiteral("/atualizacoes");
        return new Atualizador(std::move(o));
    }();
    return *unico;
}

Atualizador::Atualizador(Opcoes opcoes, QObject* pai)
    : Notificador(pai)
    , opcoes_(std::move(opcoes))
{
    // With a default in place, abrirPasta() can call `abrir` without testing for an empty
    // function.
    if (!opcoes_.abrir)
        opcoes_.abrir = abrirPeloCanal;
    // A malformed or weak key is no key: nothing is ever offered.
    if (cripto::chaveDeConfiguracao(opcoes_.chavePublica, "update feed").isEmpty())
        opcoes_.chavePublica.clear();
}

Atualizador::~Atualizador() = default;

bool Atualizador::ocupado() const
{
    // A running check passes through these stages, and verificar() refuses to start during them.
    return etapa == EtapaUpdate::conferindo || etapa == EtapaUpdate::baixando || etapa == EtapaUpdate::conferindoArquivo;
}

std::optional<double> Atualizador::progresso() const
{
    // No known size means no fraction; otherwise 30 of 120 bytes gives 0.25.
    if (tamanho < 1)
        return std::nullopt;
    return std::clamp(double(recebidos) / double(tamanho), 0.0, 1.0);
}

void Atualizador::definirEtapa(EtapaUpdate e)
{
    // Observers are told on every call, even for the same stage. Set the fields that go with a
    // stage before calling this, since they may be read during the notification.
    etapa = e;
    notificar();
}

qint64 Atualizador::lerBuild(const QString& texto)
{
    // "412" reads as 412 directly; "1.8.412" fails as a whole number, so its last part gives 412;
    // "1.8.x" gives 0, which makes any positive build in the feed count as newer.
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (ok)
        return n;
    const qint64 fim = texto.section(QLatin1Char('.'), -1).trimmed().toLongLong(&ok);
    return ok ? fim : 0;
}

bool Atualizador::assinaturaValida(const QByteArray& corpo, const QByteArray& cabecalho, const QString& chaveBase64)
{
    const QByteArray prefixo("ed25519=");
    const QByteArray h = cabecalho.trimmed();
    if (!h.startsWith(prefixo))
        return false;
    return cripto::verificarEd25519(base64Estrito(chaveBase64.toLatin1()), base64Estrito(h.mid(prefixo.size())), corpo);
}

QString Atualizador::sha256De(const QString& caminho)
{
    // The file is hashed through the device instead of being loaded whole. The result is
    // lower-case hex, the form lerOferta() gives the feed's hash; a file that cannot be read gives
    // an empty text, which matches no real hash.
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return {};
    return QString::fromLatin1(h.result().toHex());
}

std::optional<Atualizador::Oferta> Atualizador::lerOferta(const QByteArray& corpo)
{
    const auto doc = json::lerExterno(corpo);
    if (!doc || !doc->is_object())
        return std::nullopt;
    // Only a body that is not a JSON object gives no offer. Missing or unsuitable fields are left
    // for verificarSemCaptura() to refuse.
    Oferta o;
    if (const auto v = json::numero(*doc, "versionCode"); v && std::isfinite(*v))
        o.versionCode = qint64(std::clamp(std::trunc(*v), -9.0e15, 9.0e15));
    o.url = QUrl(json::qtexto(*doc, "url"), QUrl::StrictMode);
    o.sha256 = json::qtexto(*doc, "sha256").toLower();
    o.versao = json::qtexto(*doc, "versao");
    if (o.versao.isEmpty())
        o.versao = json::qtexto(*doc, "version");
    const Json notas = json::mapa(*doc, "notas");
    for (auto it = notas.begin(); it != notas.end(); ++it)
        if (it.value().is_string())
            o.notas.insert(qs(it.key()), qs(it.value().get<std::string>()));
    if (const auto t = json::numero(*doc, "tamanho"); t && std::isfinite(*t) && *t > 0)
        o.tamanho = qint64(std::min(std::trunc(*t), 9.0e15));
    return o;
}

bool Atualizador::enderecoAceito(const QUrl& u) const
{
    const QUrl& site = opcoes_.origemSite;
    // Plain http passes only when the site itself is on this machine. The file must then share the
    // site's scheme, host and port; port(443) makes an address without a port equal to one that
    // spells out 443.
    const bool esquemaSeguro = site.scheme() == QLatin1String("https") || (site.scheme() == QLatin1String("http") && enderecoSeguro::loopback(site.host()));
    return esquemaSeguro && u.isValid() && u.scheme() == site.scheme() && u.host().compare(site.host(), Qt::CaseInsensitive) == 0
        && u.port(443) == site.port(443) && u.userInfo().isEmpty() && u.path().endsWith(QLatin1String(".dmg"));
}

QCoro::Task<> Atualizador::conferirSeVelho(std::chrono::seconds intervalo)
{
    if (etapa == EtapaUpdate::pronto || etapa == EtapaUpdate::loja)
        co_return;
    // An interval of 3600 seconds is 3,600,000 ms, and a call before that has passed does nothing.
    // verificar() stamps the time as it starts, so a failed check counts too.
    if (ultimaConferencia && ultimaConferencia->msecsTo(Relogio::atual().agora()) < qint64(intervalo.count()) * 1000)
        co_return;
    co_await verificar();
}

QCoro::Task<> Atualizador::verificar()
{
    if (ocupado())
        co_return;
    ultimaConferencia = Relogio::atual().agora();
    falhaDeRede = false;
    definirEtapa(EtapaUpdate::conferindo);
    // An exception must still end in a resting stage: left at `conferindo`, ocupado() would stay
    // true and block later checks.
    try {
        co_await verificarSemCaptura();
    } catch (...) {
        arquivo.reset();
        definirEtapa(EtapaUpdate::erro);
    }
}

QCoro::Task<> Atualizador::verificarSemCaptura()
{
    QPointer<Atualizador> eu(this);
    const auto falhar = [this] {
        arquivo.reset();
        definirEtapa(EtapaUpdate::erro);
    };
    // Without the signing key no feed can be trusted, so nothing is ever offered.
    if (opcoes_.chavePublica.isEmpty()) {
        falhar();
        co_return;
    }

    auto rede = std::make_unique<QNetworkAccessManager>();
    rede->setCookieJar(nullptr);
    QNetworkRequest pedido { QUrl(opcoes_.manifesto) };
    // A redirect is not followed; it arrives as a status other than 200 and is refused below.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* r = rede->get(pedido);
    QByteArray corpo;
    int status = 0;
    QByteArray assinatura;
    {
        Vigia vigia(r, prazoManifesto);
        bool grande = false;
        // A finished reply may still hold unread bytes, so the loop runs until both conditions are
        // met. The wait has no timeout of its own; `vigia` ends it by aborting the reply.
        while (!r->isFinished() || r->bytesAvailable() > 0) {
            if (r->bytesAvailable() == 0)
                co_await qCoro(r).waitForReadyRead(std::chrono::milliseconds(-1));
            if (!eu)
                co_return;
            if (corpo.size() + r->bytesAvailable() > limiteManifesto) {
                grande = true;
                r->abort();
                break;
            }
            corpo += r->readAll();
        }
        status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        assinatura = r->rawHeader("x-atualizacao-assinatura");
        // Our own abort also leaves an error on the reply; `grande` keeps it from being taken for
        // a network failure.
        if (!grande && r->error() != QNetworkReply::NoError)
            falhaDeRede = true;
        if (grande || r->error() != QNetworkReply::NoError)
            status = 0;
    }
    r->deleteLater();
    // The signature covers the exact bytes received, before anything in them is read.
    if (status != 200 || !assinaturaValida(corpo, assinatura, opcoes_.chavePublica)) {
        falhar();
        co_return;
    }
    const auto oferta = lerOferta(corpo);
    if (!oferta) {
        falhar();
        co_return;
    }
    // An equal or lower number counts as up to date, so a feed with an older build never leads to
    // a downgrade.
    if (oferta->versionCode <= opcoes_.build) {
        arquivo.reset();
        versao.reset();
        definirEtapa(EtapaUpdate::atualizado);
        co_return;
    }
    // The platform is not part of Oferta, so the body is parsed again; lerOferta() has already
    // accepted these bytes, so there is a value to take.
    const Json doc = *json::lerExterno(corpo);
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-f]{64}$"));
    const bool valida = enderecoAceito(oferta->url) && hex64.match(oferta->sha256).hasMatch() && json::texto(doc, "plataforma") == "macos";
    if (!valida) {
        falhar();
        co_return;
    }
    versao = oferta->versao;
    notas = oferta->notas;

    if (!QDir().mkpath(opcoes_.pasta)) {
        falhar();
        co_return;
    }
    const QString final = QDir(opcoes_.pasta).filePath(QStringLiteral("tarvix-%1.dmg").arg(oferta->versionCode));
    const QString parcial = final + QStringLiteral(".parcial");
    // A file left by an earlier check is used again only if its hash matches this feed; otherwise
    // it is downloaded anew.
    if (!(QFileInfo::exists(final) && sha256De(final) == oferta->sha256)) {
        const bool ok = co_await baixar(*oferta, parcial);
        if (!eu)
            co_return;
        if (ok) {
            definirEtapa(EtapaUpdate::conferindoArquivo);
            // Each size that is known must equal the bytes received; an unknown one is skipped.
            const bool tamanhoCerto = (tamanho < 1 || tamanho == recebidos) && (oferta->tamanho < 1 || oferta->tamanho == recebidos);
            // QFile::rename does not overwrite, so an old file has to go first. The rename comes
            // last in the condition and runs only after size and hash have matched.
            QFile::remove(final);
            if (!tamanhoCerto || sha256De(parcial) != oferta->sha256 || !QFile::rename(parcial, final)) {
                QFile::remove(parcial);
                falhar();
                co_return;
            }
        } else {
            QFile::remove(parcial);
            falhar();
            co_return;
        }
    }
    arquivo = final;
    sha256 = oferta->sha256;
    definirEtapa(EtapaUpdate::pronto);
}

QCoro::Task<bool> Atualizador::baixar(const Oferta& oferta, const QString& parcial)
{
    // The arguments are references used across awaits, so the caller must keep both alive until
    // the task ends.
    QPointer<Atualizador> eu(this);
    QFile arq(parcial);
    if (!arq.open(QIODevice::WriteOnly | QIODevice::Truncate))
        co_return false;
    auto rede = std::make_unique<QNetworkAccessManager>();
    rede->setCookieJar(nullptr);
    QNetworkRequest pedido { oferta.url };
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* r = rede->get(pedido);
    Vigia vigia(r, prazoDownload);
    bool iniciado = false;
    bool ok = true;
    qint64 limite = 0;
    qint64 ultimoAviso = 0;
    while (!r->isFinished() || r->bytesAvailable() > 0) {
        if (r->bytesAvailable() == 0)
            co_await qCoro(r).waitForReadyRead(std::chrono::milliseconds(-1));
        if (!eu)
            co_return false;
        vigia.renovar();
        if (!iniciado && (r->bytesAvailable() > 0 || r->isFinished())) {
            if (r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
                ok = false;
                break;
            }
            iniciado = true;
            recebidos = 0;
            const QVariant anunciado = r->header(QNetworkRequest::ContentLengthHeader);
            const qint64 daResposta = anunciado.isValid() ? std::max<qint64>(0, anunciado.toLongLong()) : 0;
            // If the feed says 80 bytes and the reply announces 100, `tamanho` becomes 100 for the
            // progress, but `limite` is at most 80 and the download stops before writing past it.
            tamanho = daResposta > 0 ? daResposta : oferta.tamanho;
            // Never more than announced (the signed feed's size first), and never without a bound.
            limite = opcoes_.limiteSemTamanho;
            for (const qint64 t : { oferta.tamanho, daResposta })
                if (t > 0)
                    limite = std::min(limite, t);
            ultimoAviso = Relogio::atual().monotonoMs();
            definirEtapa(EtapaUpdate::baixando);
        }
        const QByteArray pedaco = r->read(std::min<qint64>(r->bytesAvailable(), 1 << 20));
        if (pedaco.isEmpty())
            continue;
        if (recebidos + pedaco.size() > limite || arq.write(pedaco) != pedaco.size()) {
            ok = false;
            break;
        }
        recebidos += pedaco.size();
        const qint64 agora = Relogio::atual().monotonoMs();
        // Progress is announced at most about every 100 ms, not for every piece.
        if (agora - ultimoAviso > intervaloProgresso.count()) {
            ultimoAviso = agora;
            notificar();
        }
    }
    // A stop by status, bound or disk has already cleared `ok`, so it is not put down to the
    // network.
    if (ok && r->error() != QNetworkReply::NoError)
        falhaDeRede = true;
    if (r->error() != QNetworkReply::NoError || !iniciado)
        ok = false;
    if (!ok)
        r->abort();
    r->deleteLater();
    // Closing flushes what is still buffered; the caller hashes the file by name right after this.
    arq.close();
    co_return ok;
}

QCoro::Task<bool> Atualizador::instalar()
{
    if (!arquivo)
        co_return false;
    // The file may have changed on disk since the check, so it is hashed again. On a mismatch
    // `arquivo` is dropped, and another verificar() is needed before anything can be opened.
    if (!QFileInfo::exists(*arquivo) || !sha256 || sha256De(*arquivo) != *sha256) {
        arquivo.reset();
        definirEtapa(EtapaUpdate::erro);
        co_return false;
    }
    // Installing is left to the player: the verified build is shown in its folder.
    co_return co_await abrirPasta();
}

QCoro::Task<bool> Atualizador::abrirPasta()
{
    if (!arquivo)
        co_return false;
    const QUrl pasta = QUrl::fromLocalFile(QFileInfo(*arquivo).absolutePath());
    // The copy lives in this coroutine, so the function outlasts the await even if the object does
    // not.
    auto abrir = opcoes_.abrir;
    co_return co_await abrir(pasta);
}

#include "moc_atualizador.cpp"
