/*
 * Runs the updater against a fake server that plays both the signed feed and the download, with a
 * manual clock and a temporary folder. Cenario wires the options, serves a correctly signed feed
 * and records which folders were asked to be opened; each test changes one thing and calls
 * verificar(), then reads etapa, arquivo and the requests the server counted. The reply must be
 * scripted before verificar() runs, and a feed must be complete before it is signed, since the
 * signature covers its exact bytes.
 */
#include "src/estado/atualizador.h"

#include "plataforma/relogio.h"
#include "tests/apoio/chave_teste.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/servidor_http_falso.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

using Resposta = ServidorHttpFalso::Resposta;

// 5003 bytes. The size tests depend on this being above both 1000 and 4000.
const QByteArray imagem = QByteArray(5000, 'x') + "fim";
// Lower-case hex, the form the updater keeps its digest in.
QString hexDe(const QByteArray& b) { return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex()); }

// Member order matters: the clock is in place before the updater is built, and the updater,
// declared last, is destroyed first, while the key, server and folder it was set up with still
// exist.
struct Cenario {
    RelogioManualEscopo relogio;
    ChaveTeste chave;
    ServidorHttpFalso srv;
    QTemporaryDir pasta;
    QList<QUrl> abertos;
    std::unique_ptr<Atualizador> a;

    // The default of 40 is one below the feed's 41, so the feed counts as newer unless a test says
    // otherwise.
    explicit Cenario(qint64 build = 40)
    {
        Atualizador::Opcoes o;
        o.manifesto = srv.base() + QStringLiteral("/tarvix/download/update-mac.json");
        // The site origin is the fake server itself, so the download address in feed() passes the
        // host check although it is a local one.
        o.origemSite = QUrl(srv.base());
        o.chavePublica = chave.publica();
        o.build = build;
        o.pasta = pasta.path() + QStringLiteral("/atualizacoes");
        // Records the address instead of opening anything. It captures this, so a Cenario must
        // stay where it was built.
        o.abrir = [this](QUrl u) -> QCoro::Task<bool> {
            abertos.append(u);
            co_return true;
        };
        a = std::make_unique<Atualizador>(o);
    }
    // A feed that is accepted as it stands, so a test that alters one field knows what caused the
    // refusal. Two values are odd on purpose: the digest is in upper case, to show it is
    // normalised, and the English note is a number, to show that an entry that is not text is
    // dropped while the rest is kept.
    Json feed(qint64 versionCode = 41) const
    {
        return {
            { "versionCode", versionCode },
            { "url", ss(srv.base()) + "/dl/tarvix-41.dmg" },
            { "sha256", ss(hexDe(imagem).toUpper()) },
            { "plataforma", "macos" },
            { "version", "2.1.0" },
            { "notas", { { "pt", "Correções" }, { "en", 7 } } },
        };
    }
    // The feed served with a signature over its exact bytes.
    void servir(const Json& f)
    {
        // Serialised once: the bytes that are signed are the very bytes that are sent.
        const QByteArray corpo = QByteArray::fromStdString(f.dump());
        srv.responder("GET", "/tarvix/download/update-mac.json",
            ServidorHttpFalso::bruta(200, corpo, "application/json").com("x-atualizacao-assinatura", chave.cabecalho(corpo)));
    }
    // The file keeps the last part of the feed's address as its name.
    QString final() const { return pasta.path() + QStringLiteral("/atualizacoes/tarvix-41.dmg"); }
    // Counts requests, not finished downloads, so 0 means that the updater never even asked.
    int downloads() const { return int(srv.pedidosPara("GET", QStringLiteral("/dl/tarvix-41.dmg")).size()); }
};

// Follows one update through its life: downloaded and verified, shown in its folder, found again
// by a later check, then refused once the file has changed.
TEST(Atualizador, BaixaVerificaEMostraAPasta)
{
    Cenario c;
    c.servir(c.feed());
    c.srv.responder("GET", "/dl/tarvix-41.dmg", ServidorHttpFalso::bruta(200, imagem, "application/octet-stream"));
    esperar(c.a->verificar());
    ASSERT_EQ(c.a->etapa, EtapaUpdate::pronto);
    EXPECT_EQ(c.a->arquivo, c.final());
    EXPECT_EQ(c.a->sha256, hexDe(imagem)); // stored lower-cased
    EXPECT_EQ(c.a->versao, QStringLiteral("2.1.0"));
    EXPECT_EQ(c.a->notas.keys(), QStringList { QStringLiteral("pt") });
    EXPECT_EQ(c.a->progresso(), 1.0);
    // The partial name is used only while downloading; nothing may remain under it once the file
    // is ready.
    EXPECT_FALSE(QFile::exists(c.final() + QStringLiteral(".parcial")));

    // Installing only shows the folder; the file itself is never opened.
    EXPECT_TRUE(esperar(c.a->instalar()));
    ASSERT_EQ(c.abertos.size(), 1);
    EXPECT_EQ(c.abertos[0], QUrl::fromLocalFile(QFileInfo(c.final()).absolutePath()));

    // A second check finds the verified file and downloads nothing.
    esperar(c.a->verificar());
    EXPECT_EQ(c.a->etapa, EtapaUpdate::pronto);
    // Still the one request from the first check.
    EXPECT_EQ(c.downloads(), 1);

    // Changed on disk after it was verified: not offered any more.
    QFile f(c.final());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("!");
    f.close();
    // One added byte changes the digest. instalar() therefore has to hash the file again instead
    // of relying on the earlier pronto, and it fails before abrir is called: abertos stays at 1.
    EXPECT_FALSE(esperar(c.a->instalar()));
    EXPECT_EQ(c.a->etapa, EtapaUpdate::erro);
    EXPECT_FALSE(c.a->arquivo);
    EXPECT_EQ(c.abertos.size(), 1);
}

// Each row prepares one bad feed on a fresh Cenario. All must end in erro with no file and no
// download request.
TEST(Atualizador, FeedsRecusadosAntesDeQualquerDownload)
{
    struct Caso {
        const char* nome;
        std::function<void(Cenario&)> preparar;
    };
    // Changes one field and signs the result again, so the signature is valid and only the field
    // can cause the refusal. k and v are captured by value because the returned function runs
    // after comCampo has returned.
    const auto comCampo = [](const char* k, Json v) {
        return [k, v](Cenario& c) {
            Json f = c.feed();
            f[k] = v;
            c.servir(f);
        };
    };
    const std::vector<Caso> casos {
        { "unsigned", [](Cenario& c) { c.srv.responder("GET", "/tarvix/download/update-mac.json", ServidorHttpFalso::json(200, c.feed())); } },
        { "altered after signing", [](Cenario& c) {
             // The signature belongs to the original bytes, while the reply carries the altered
             // ones, which are still well-formed JSON.
             const QByteArray assinado = QByteArray::fromStdString(c.feed().dump());
             QByteArray alterado = assinado;
             alterado.replace("tarvix-41", "tarvix-66");
             c.srv.responder("GET", "/tarvix/download/update-mac.json",
                 ServidorHttpFalso::bruta(200, alterado, "application/json").com("x-atualizacao-assinatura", c.chave.cabecalho(assinado)));
         } },
        { "signed by another key", [](Cenario& c) {
             // The signature does match the bytes, but not under the public key the updater was
             // given.
             ChaveTeste outra;
             const QByteArray corpo = QByteArray::fromStdString(c.feed().dump());
             c.srv.responder("GET", "/tarvix/download/update-mac.json",
                 ServidorHttpFalso::bruta(200, corpo, "application/json").com("x-atualizacao-assinatura", outra.cabecalho(corpo)));
         } },
        { "not an object", [](Cenario& c) { c.servir(Json::array({ 1, 2 })); } },
        { "status 500", [](Cenario& c) { c.srv.responder("GET", "/tarvix/download/update-mac.json", ServidorHttpFalso::json(500, c.feed())); } },
        { "redirect", [](Cenario& c) {
             c.srv.responder("GET", "/tarvix/download/update-mac.json", ServidorHttpFalso::bruta(301, "").com("location", "/outro.json"));
         } },
        { "plain http", comCampo("url", "http://tarvix.gg/dl/tarvix-41.dmg") },
        { "another host", comCampo("url", "https://outro.example/dl/tarvix-41.dmg") },
        { "zip", [](Cenario& c) {
             // Not done with comCampo, since the server's address is known only once the Cenario
             // exists. Host and signature are right here, leaving the extension as the only
             // difference.
             Json f = c.feed();
             f["url"] = ss(c.srv.base()) + "/dl/tarvix-41.zip";
             c.servir(f);
         } },
        { "short digest", comCampo("sha256", "abc") },
        { "other platform", comCampo("plataforma", "windows") },
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Cenario c;
        caso.preparar(c);
        // The download would succeed if asked for, so erro cannot come from a missing file.
        c.srv.responder("GET", "/dl/tarvix-41.dmg", ServidorHttpFalso::bruta(200, imagem));
        esperar(c.a->verificar());
        EXPECT_EQ(c.a->etapa, EtapaUpdate::erro);
        EXPECT_FALSE(c.a->arquivo);
        EXPECT_EQ(c.downloads(), 0);
    }
}

// With chavePublica left unset the updater gives up before any request, so not even the feed is
// fetched.
TEST(Atualizador, SemChaveNadaEOferecido)
{
    Cenario c;
    c.servir(c.feed());
    Atualizador::Opcoes o;
    o.manifesto = c.srv.base() + QStringLiteral("/tarvix/download/update-mac.json");
    o.origemSite = QUrl(c.srv.base());
    // Older than the feed's 41, so being up to date cannot explain the result.
    o.build = 1;
    o.pasta = c.pasta.path();
    Atualizador semChave(o);
    esperar(semChave.verificar());
    EXPECT_EQ(semChave.etapa, EtapaUpdate::erro);
    EXPECT_EQ(c.srv.pedidos().size(), 0);
}

// A feed with the installed build number, 41 against 41, is no update: neither file nor version is
// offered.
TEST(Atualizador, MesmaVersaoFicaAtualizado)
{
    Cenario c(41);
    c.servir(c.feed(41));
    esperar(c.a->verificar());
    EXPECT_EQ(c.a->etapa, EtapaUpdate::atualizado);
    EXPECT_FALSE(c.a->arquivo);
    EXPECT_FALSE(c.a->versao);
    EXPECT_EQ(c.downloads(), 0);
}

// Checks the two limits on a download: the size announced in the signed feed or, without one,
// limiteSemTamanho. In the two middle rows the body is the whole image and its digest matches, so
// only the size can stop it: 5003 is above 1000, and above 4000. The last row passes the same 5003
// bytes under a cap of 2 GiB.
TEST(Atualizador, TamanhoDoDownload)
{
    struct Caso {
        const char* nome;
        QByteArray corpo;
        std::optional<qint64> tamanhoFeed;
        qint64 limite;
        EtapaUpdate esperado;
    };
    const std::vector<Caso> casos {
        // The signed feed announces 1000; the reply brings 999.
        { "short", imagem.left(999), 1000, qint64(2) << 30, EtapaUpdate::erro },
        // Past the feed's size: stopped, never read to the end.
        { "past announced size", imagem, 1000, qint64(2) << 30, EtapaUpdate::erro },
        // The feed gives no size: the cap holds even over the reply's own announcement.
        { "past the cap", imagem, std::nullopt, 4000, EtapaUpdate::erro },
        { "no size, under the cap", imagem, std::nullopt, qint64(2) << 30, EtapaUpdate::pronto },
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Cenario c;
        // The size goes in before servir(), because a field added after signing would break the
        // signature.
        Json f = c.feed();
        if (caso.tamanhoFeed)
            f["tamanho"] = *caso.tamanhoFeed;
        c.servir(f);
        // Options built again, as Cenario offers no way to set the cap.
        Atualizador::Opcoes o;
        o.manifesto = c.srv.base() + QStringLiteral("/tarvix/download/update-mac.json");
        o.origemSite = QUrl(c.srv.base());
        o.chavePublica = c.chave.publica();
        o.build = 40;
        o.pasta = c.pasta.path() + QStringLiteral("/atualizacoes");
        o.limiteSemTamanho = caso.limite;
        o.abrir = [](QUrl) -> QCoro::Task<bool> { co_return true; };
        Atualizador a(o);
        // Answers only the download. Returning nullopt leaves the feed request to the reply
        // scripted by servir().
        c.srv.aoPedir([&](const ServidorHttpFalso::Pedido& p) -> std::optional<Resposta> {
            if (p.caminho != QLatin1String("/dl/tarvix-41.dmg"))
                return std::nullopt;
            return ServidorHttpFalso::bruta(200, caso.corpo, "application/octet-stream");
        });
        esperar(a.verificar());
        EXPECT_EQ(a.etapa, caso.esperado);
        // Holds for the successful row as well, where the partial file has become the final one.
        EXPECT_FALSE(QFile::exists(o.pasta + QStringLiteral("/tarvix-41.dmg.parcial")));
        if (caso.esperado == EtapaUpdate::erro)
            EXPECT_FALSE(QFile::exists(o.pasta + QStringLiteral("/tarvix-41.dmg")));
    }
}

// The feed has the installed build, so each check costs exactly one request and the request count
// equals the number of checks. The second call comes at age 0 and is skipped; at 601 seconds, past
// the 600 asked for, the feed is fetched again.
TEST(Atualizador, ConferirSeVelhoRespeitaOIntervaloEOPronto)
{
    Cenario c(41);
    c.servir(c.feed(41));
    esperar(c.a->conferirSeVelho(std::chrono::seconds(600)));
    esperar(c.a->conferirSeVelho(std::chrono::seconds(600)));
    EXPECT_EQ(c.srv.pedidos().size(), 1);
    c.relogio.relogio.avancar(std::chrono::seconds(601));
    esperar(c.a->conferirSeVelho(std::chrono::seconds(600)));
    EXPECT_EQ(c.srv.pedidos().size(), 2);

    // Set by hand to stand for an update already waiting: in this stage even two hours of age
    // start no new check.
    c.a->etapa = EtapaUpdate::pronto;
    c.relogio.relogio.avancar(std::chrono::hours(2));
    esperar(c.a->conferirSeVelho());
    EXPECT_EQ(c.srv.pedidos().size(), 2);
}

// A plain number is read as it is, a dotted version by its last part (2.0.7 gives 7), and text
// without a number gives 0.
TEST(Atualizador, NumeroDoBuild)
{
    EXPECT_EQ(Atualizador::lerBuild(QStringLiteral("41")), 41);
    EXPECT_EQ(Atualizador::lerBuild(QStringLiteral("2.0.7")), 7);
    EXPECT_EQ(Atualizador::lerBuild(QStringLiteral("beta")), 0);
}

} // namespace
