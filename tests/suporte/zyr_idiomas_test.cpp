/*
 * Checks the built-in text table, the downloaded language packs laid over it, and the rules for a
 * pack's address. The fixture signs with a key of its own: a test publishes a signed list and the
 * pack it names, runs atualizar, and reads the outcome through texto. The parameterised cases each
 * script one bad publication and share one expectation: built-in text, no version, no stored
 * preference. Publishing has to come before atualizar, and the preferences singleton is reset
 * around each test because it outlives the fixture.
 */
#include "src/suporte/zyr_idiomas.h"

#include "plataforma/preferencias.h"
#include "src/l10n/zyr_textos.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/servico_zyr_falso.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace {

using Resp = ServidorHttpFalso;

// The table is chosen by the part before the separator, be it a hyphen or an underscore: "pt-BR"
// reads Portuguese and "ja_JP" Japanese. "fr" has no table and falls back to English, and an
// unknown key comes back as itself.
TEST(ZyrTextos, TabelaPelaPrimeiraParteDoCodigo)
{
    EXPECT_EQ(ZyrTextos(QStringLiteral("pt-BR")).t(QStringLiteral("enviar")), "Enviar");
    EXPECT_EQ(ZyrTextos(QStringLiteral("ja_JP")).t(QStringLiteral("enviar")), "送信");
    EXPECT_EQ(ZyrTextos(QStringLiteral("fr")).t(QStringLiteral("enviar")), "Send");
    EXPECT_EQ(ZyrTextos(QStringLiteral("en")).t(QStringLiteral("nao_existe")), "nao_existe");
    // The override is asked key by key before the table. It answers only "enviar", so "fechar"
    // returns nullopt and still reads "Close" from English.
    const ZyrTextos sobreposto(QStringLiteral("en"), [](const QString& k) -> std::optional<QString> {
        return k == QLatin1String("enviar") ? std::optional<QString>(QStringLiteral("Go")) : std::nullopt;
    });
    EXPECT_EQ(sobreposto.t(QStringLiteral("enviar")), "Go");
    EXPECT_EQ(sobreposto.t(QStringLiteral("fechar")), "Close");
    // Adding or removing a text key must change this number too.
    EXPECT_EQ(ZyrTextos::chaves().size(), 40);
}

// Every language names the three outside providers of the consent.
TEST(ZyrTextos, ConsentimentoNomeiaOsTresProvedores)
{
    for (const char* l : { "pt", "en", "ja" }) {
        const QString t = ZyrTextos(QString::fromLatin1(l)).t(QStringLiteral("consentimento_texto"));
        // The names are searched for in this exact spelling in the Japanese text as well, so a
        // translation may not transliterate them.
        for (const char* p : { "GLM", "Qwen", "Alibaba Cloud", "Claude", "Anthropic", "Zembra/Morlen" })
            EXPECT_TRUE(t.contains(QString::fromLatin1(p))) << l << " " << p;
    }
}

// Fixture for the packs. Members are destroyed in reverse order, so idiomas goes before the
// network manager and the service it was built with; keep it declared last.
class ZyrIdiomasTeste : public testing::Test {
protected:
    PreferenciasFalsas prefs;
    ServicoZyrFalso servico;
    QNetworkAccessManager nam;
    std::unique_ptr<ZyrIdiomas> idiomas;

    void SetUp() override
    {
        // The singleton is shared by the whole process; resetting it before and after keeps one
        // test's preferences out of the next.
        Preferencias::instancia().esquecer();
        // The public key comes from this test's own service, so a list signed with another key
        // must fail.
        idiomas = std::make_unique<ZyrIdiomas>(servico.chave.publica(), servico.host(), &nam);
    }
    void TearDown() override { Preferencias::instancia().esquecer(); }

    // Publishes one pack of `lingua` at "/i18n/v1/zyr-relatos/<lingua>.json".
    QByteArray publicar(const QString& lingua, qint64 versao, const Json& chaves, const char* status = "completo")
    {
        // The list entry is built from these same bytes, so the pack has to be served unchanged to
        // be accepted.
        const QByteArray p = ServicoZyrFalso::pacote(lingua, versao, chaves);
        const QByteArray l = ServicoZyrFalso::lista(Json::array({ ServicoZyrFalso::entrada(lingua, versao, p, "zyr-relatos/" + lingua.toStdString() + ".json", status) }));
        servico.publicar(l, { { QStringLiteral("/i18n/v1/zyr-relatos/") + lingua + QStringLiteral(".json"), p } });
        return p;
    }
    QString enviar(const QString& l) const { return idiomas->texto(QStringLiteral("enviar"), l); }
};

TEST_F(ZyrIdiomasTeste, PacoteAceitoSubstituiTextosEFicaEmCache)
{
    // The consent text travels in a version 1 pack on purpose: the pack is accepted and "enviar"
    // changes, yet "x" must not appear.
    publicar(QStringLiteral("fr"), 1, { { "zyr.enviar", "Envoyer" }, { "zyr.consentimento_texto", "x" } });
    esperar(idiomas->atualizar(QStringLiteral("fr")));
    EXPECT_EQ(enviar(QStringLiteral("fr")), "Envoyer");
    EXPECT_EQ(idiomas->texto(QStringLiteral("fechar"), QStringLiteral("fr")), "Close");
    // Below version 3 the consent stays the built-in one.
    EXPECT_EQ(idiomas->texto(QStringLiteral("consentimento_texto"), QStringLiteral("fr")), ZyrTextos(QStringLiteral("fr")).t(QStringLiteral("consentimento_texto")));
    // Only the last three writes are compared, in order: the list, its signature, then the pack
    // itself.
    EXPECT_EQ(prefs.gravacoes.mid(prefs.gravacoes.size() - 3), (QStringList { "zyr:i18n:lista", "zyr:i18n:sig", "zyr:i18n:fr" }));

    // A new run reads the cache without the network.
    ZyrIdiomas outro(servico.chave.publica(), servico.host(), &nam);
    // With the scripted answers cleared, and nothing loaded yet in this second object, "Envoyer"
    // can only come from the stored preferences.
    servico.srv.limparRoteiro();
    esperar(outro.carregarCache(QStringLiteral("fr")));
    EXPECT_EQ(outro.texto(QStringLiteral("enviar"), QStringLiteral("fr")), "Envoyer");
}

TEST_F(ZyrIdiomasTeste, ConsentimentoSoDaVersao3)
{
    // The limit is inclusive: version 3 itself may replace the consent.
    publicar(QStringLiteral("pt"), 3, { { "zyr.consentimento_texto", "Novo consentimento" } });
    esperar(idiomas->atualizar(QStringLiteral("pt")));
    EXPECT_EQ(idiomas->texto(QStringLiteral("consentimento_texto"), QStringLiteral("pt")), "Novo consentimento");
}

// One refused publication. The name becomes the suffix of the generated test name, so it must be
// unique and hold only letters, digits and underscores.
struct CasoPacote {
    const char* nome;
    // Scripts the service; the download of "fr" must then leave the built-in texts.
    std::function<void(ServicoZyrFalso&)> roteiro;
};

// Apart from the last case, each publishes a French pack that would replace "Send" with "Envoyer"
// but for a single deviation, so a failure points to one rule.
const CasoPacote casosRecusados[] = {
    { "assinatura_ausente", [](ServicoZyrFalso& s) {
         const QByteArray p = ServicoZyrFalso::pacote("fr", 1, { { "zyr.enviar", "Envoyer" } });
         // The third argument takes the place of the signature the service would otherwise make
         // for the list.
         s.publicar(ServicoZyrFalso::lista(Json::array({ ServicoZyrFalso::entrada("fr", 1, p, "zyr-relatos/fr.json") })), { { "/i18n/v1/zyr-relatos/fr.json", p } }, QByteArray());
     } },
    { "outra_chave", [](ServicoZyrFalso& s) {
         ChaveTeste outra;
         const QByteArray p = ServicoZyrFalso::pacote("fr", 1, { { "zyr.enviar", "Envoyer" } });
         const QByteArray l = ServicoZyrFalso::lista(Json::array({ ServicoZyrFalso::entrada("fr", 1, p, "zyr-relatos/fr.json") }));
         // The signature is well formed and covers the right list, but was made with another key.
         s.publicar(l, { { "/i18n/v1/zyr-relatos/fr.json", p } }, outra.cabecalho(l));
     } },
    { "um_byte_mudado", [](ServicoZyrFalso& s) {
         QByteArray p = ServicoZyrFalso::pacote("fr", 1, { { "zyr.enviar", "Envoyer" } });
         const QByteArray l = ServicoZyrFalso::lista(Json::array({ ServicoZyrFalso::entrada("fr", 1, p, "zyr-relatos/fr.json") }));
         // The change comes after the list entry was made and keeps the length at seven letters,
         // so comparing sizes would not notice it; the list and its signature still match each
         // other.
         p.replace("Envoyer", "Envoyes");
         s.publicar(l, { { "/i18n/v1/zyr-relatos/fr.json", p } });
     } },
    { "ponto_ponto_codificado", [](ServicoZyrFalso& s) {
         const QByteArray p = ServicoZyrFalso::pacote("fr", 1, { { "zyr.enviar", "Envoyer" } });
         // The pack is served at both the resolved and the literal path, so a refusal cannot be
         // mistaken for a missing file.
         s.publicar(ServicoZyrFalso::lista(Json::array({ ServicoZyrFalso::entrada("fr", 1, p, "zyr-relatos/%2e%2e/fr.json") })), { { "/i18n/v1/fr.json", p }, { "/i18n/v1/zyr-relatos/%2e%2e/fr.json", p } });
     } },
    { "fora_da_pasta", [](ServicoZyrFalso& s) {
         const QByteArray p = ServicoZyrFalso::pacote("fr", 1, { { "zyr.enviar", "Envoyer" } });
         // The path resolves to "/i18n/v1/fr.json", on the right host but one folder too high. The
         // pack does exist there, so only the folder rule can refuse it.
         s.publicar(ServicoZyrFalso::lista(Json::array({ ServicoZyrFalso::entrada("fr", 1, p, "zyr-relatos/../fr.json") })), { { "/i18n/v1/fr.json", p } });
     } },
    { "outra_origem", [](ServicoZyrFalso& s) {
         const QByteArray p = ServicoZyrFalso::pacote("fr", 1, { { "zyr.enviar", "Envoyer" } });
         // Port and path are those of the service; only the host differs.
         s.publicar(ServicoZyrFalso::lista(Json::array({ ServicoZyrFalso::entrada("fr", 1, p, "http://127.0.0.2:" + std::to_string(s.srv.porta()) + "/i18n/v1/zyr-relatos/fr.json") })), { { "/i18n/v1/zyr-relatos/fr.json", p } });
     } },
    { "nao_completo", [](ServicoZyrFalso& s) {
         const QByteArray p = ServicoZyrFalso::pacote("fr", 1, { { "zyr.enviar", "Envoyer" } });
         s.publicar(ServicoZyrFalso::lista(Json::array({ ServicoZyrFalso::entrada("fr", 1, p, "zyr-relatos/fr.json", "parcial") })), { { "/i18n/v1/zyr-relatos/fr.json", p } });
     } },
    { "versao_diferente_da_lista", [](ServicoZyrFalso& s) {
         const QByteArray p = ServicoZyrFalso::pacote("fr", 2, { { "zyr.enviar", "Envoyer" } });
         // The entry is made from the version 2 bytes, so the pack matches it in everything except
         // the version number, 1 in the list.
         s.publicar(ServicoZyrFalso::lista(Json::array({ ServicoZyrFalso::entrada("fr", 1, p, "zyr-relatos/fr.json") })), { { "/i18n/v1/zyr-relatos/fr.json", p } });
     } },
    { "chave_nao_texto", [](ServicoZyrFalso& s) {
         const QByteArray p = ServicoZyrFalso::pacote("fr", 1, { { "zyr.enviar", "Envoyer" }, { "zyr.fechar", 3 } });
         // One value that is not a string refuses the whole pack: the valid "zyr.enviar" beside it
         // must not be applied either.
         s.publicar(ServicoZyrFalso::lista(Json::array({ ServicoZyrFalso::entrada("fr", 1, p, "zyr-relatos/fr.json") })), { { "/i18n/v1/zyr-relatos/fr.json", p } });
     } },
    { "sem_rede", [](ServicoZyrFalso& s) { s.srv.responder("GET", "/i18n/v1/zyr-relatos/idiomas", Resp::queda()); } },
};

class PacotesRecusados : public ZyrIdiomasTeste, public testing::WithParamInterface<CasoPacote> { };

TEST_P(PacotesRecusados, DeixamOsTextosEmbutidosENadaGravam)
{
    GetParam().roteiro(servico);
    esperar(idiomas->atualizar(QStringLiteral("fr")));
    EXPECT_EQ(enviar(QStringLiteral("fr")), "Send");
    EXPECT_FALSE(idiomas->versao(QStringLiteral("fr")));
    // Nothing may be written, not even the list or its signature, or a later run could load from
    // the cache what was refused here.
    EXPECT_TRUE(prefs.gravacoes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Casos, PacotesRecusados, testing::ValuesIn(casosRecusados),
    [](const auto& i) { return std::string(i.param.nome); });

// The version held sets the floor. After 5, version 4 is refused and "V5" stays; a second 5 with
// other content is accepted, so only a strictly lower number is turned away.
TEST_F(ZyrIdiomasTeste, VersaoMaisAntigaRecusadaAMesmaAceitaDeNovo)
{
    publicar(QStringLiteral("fr"), 5, { { "zyr.enviar", "V5" } });
    esperar(idiomas->atualizar(QStringLiteral("fr")));
    publicar(QStringLiteral("fr"), 4, { { "zyr.enviar", "V4" } });
    esperar(idiomas->atualizar(QStringLiteral("fr")));
    EXPECT_EQ(enviar(QStringLiteral("fr")), "V5");
    publicar(QStringLiteral("fr"), 5, { { "zyr.enviar", "V5b" } });
    esperar(idiomas->atualizar(QStringLiteral("fr")));
    EXPECT_EQ(enviar(QStringLiteral("fr")), "V5b");
}

TEST_F(ZyrIdiomasTeste, EntradaNaoCompletaPulaParaAProxima)
{
    const QByteArray p = ServicoZyrFalso::pacote(QStringLiteral("fr"), 1, { { "zyr.enviar", "Envoyer" } });
    // The scan has to get past two items: a draft, and the bare number 7, which is not even an
    // object.
    const QByteArray l = ServicoZyrFalso::lista(Json::array({ ServicoZyrFalso::entrada("fr", 1, "outro", "zyr-relatos/x.json", "rascunho"), 7,
        ServicoZyrFalso::entrada("fr", 1, p, "zyr-relatos/fr.json") }));
    servico.publicar(l, { { QStringLiteral("/i18n/v1/zyr-relatos/fr.json"), p } });
    esperar(idiomas->atualizar(QStringLiteral("fr")));
    EXPECT_EQ(enviar(QStringLiteral("fr")), "Envoyer");
    // The status is judged before any download, so the draft's file is never requested.
    EXPECT_TRUE(servico.srv.pedidosPara("GET", QStringLiteral("/i18n/v1/zyr-relatos/x.json")).isEmpty());
}

// A second language asked during a download shares the running one: nothing more is fetched,
// and both callers go on when it ends.
TEST_F(ZyrIdiomasTeste, SegundoIdiomaDuranteDownloadCompartilhaOEmCurso)
{
    const QByteArray pFr = ServicoZyrFalso::pacote(QStringLiteral("fr"), 1, { { "zyr.enviar", "Envoyer" } });
    const QByteArray pDe = ServicoZyrFalso::pacote(QStringLiteral("de"), 1, { { "zyr.enviar", "Senden" } });
    const QByteArray l = ServicoZyrFalso::lista(Json::array({ ServicoZyrFalso::entrada("fr", 1, pFr, "zyr-relatos/fr.json"),
        ServicoZyrFalso::entrada("de", 1, pDe, "zyr-relatos/de.json") }));
    // The French pack is left out here because its answer is queued separately below.
    servico.publicar(l, { { QStringLiteral("/i18n/v1/zyr-relatos/de.json"), pDe } });
    // The held answer stops the first download between the list and the pack until liberar is
    // called.
    servico.srv.enfileirar("GET", QStringLiteral("/i18n/v1/zyr-relatos/fr.json"), Resp::bruta(200, pFr, "application/json").reter());
    std::optional<bool> frPronto, dePronto;
    // The pointers are passed as parameters because a coroutine copies those into its frame;
    // captures would stay in the closure object.
    auto a = [](ZyrIdiomas* i, std::optional<bool>* fim) -> QCoro::Task<> { co_await i->atualizar(QStringLiteral("fr")); *fim = true; };
    auto b = [](ZyrIdiomas* i, std::optional<bool>* fim) -> QCoro::Task<> { co_await i->atualizar(QStringLiteral("de")); *fim = true; };
    auto ta = a(idiomas.get(), &frPronto);
    // The second language must be asked only once the first download has reached its pack,
    // otherwise there would be nothing running to share.
    ASSERT_TRUE(servico.srv.esperarRetidas(1));
    auto tb = b(idiomas.get(), &dePronto);
    processar();
    // The second caller is still waiting, although its own language is not being fetched.
    EXPECT_FALSE(dePronto);
    servico.srv.liberar();
    ASSERT_TRUE(ate([&] { return frPronto && dePronto; }));
    processar();
    EXPECT_EQ(enviar(QStringLiteral("fr")), "Envoyer");
    EXPECT_EQ(enviar(QStringLiteral("de")), "Send") << "the shared download fetched French only";
    EXPECT_EQ(servico.srv.pedidosPara("GET", QStringLiteral("/i18n/v1/zyr-relatos/idiomas")).size(), 1);
    EXPECT_TRUE(servico.srv.pedidosPara("GET", QStringLiteral("/i18n/v1/zyr-relatos/de.json")).isEmpty());
    // Once it has ended, German gets a download of its own.
    esperar(idiomas->atualizar(QStringLiteral("de")));
    EXPECT_EQ(enviar(QStringLiteral("de")), "Senden");
}

// An address is resolved against the host and then judged by its result: same scheme, host and
// port, no user name, and a path still inside zyr-relatos. So "a/../b.json" passes, while
// "../tarvix/fr.json" lands in "/i18n/v1/tarvix/" and is refused. Encoded dots and backslashes are
// refused outright, even a lone "%2E" that would stay in the folder. The address without a port
// means 443 and not 8443.
TEST(ZyrIdiomasEndereco, SoNaPastaDoHost)
{
    const QUrl host(QStringLiteral("https://zyr.exemplo:8443"));
    const struct {
        const char* url;
        const char* esperado; // "" when refused
    } casos[] = {
        { "zyr-relatos/fr.json", "https://zyr.exemplo:8443/i18n/v1/zyr-relatos/fr.json" },
        { "/i18n/v1/zyr-relatos/a/./b.json", "https://zyr.exemplo:8443/i18n/v1/zyr-relatos/a/b.json" },
        { "zyr-relatos/a/../b.json", "https://zyr.exemplo:8443/i18n/v1/zyr-relatos/b.json" },
        { "zyr-relatos/../tarvix/fr.json", "" },
        { "zyr-relatos/%2e%2e/fr.json", "" },
        { "zyr-relatos/%2E/fr.json", "" },
        { "zyr-relatos\\..\\fr.json", "" },
        { "https://u:p@zyr.exemplo:8443/i18n/v1/zyr-relatos/fr.json", "" },
        { "https://zyr.exemplo/i18n/v1/zyr-relatos/fr.json", "" },
        { "http://zyr.exemplo:8443/i18n/v1/zyr-relatos/fr.json", "" },
        { "//outro.exemplo:8443/i18n/v1/zyr-relatos/fr.json", "" },
    };
    for (const auto& c : casos) {
        const auto u = ZyrIdiomas::enderecoPacote(host, QString::fromUtf8(c.url));
        // A refusal is an empty optional, turned into an empty string here so that one comparison
        // serves both kinds of row.
        EXPECT_EQ(u ? u->toString() : QString(), QString::fromUtf8(c.esperado)) << c.url;
    }
    // The value is cut out between "ed25519=" and the semicolon and returned still encoded; a
    // header without that name gives an empty result.
    EXPECT_EQ(ZyrIdiomas::assinaturaDe("ed25519=QUJD;outra=1"), "QUJD");
    EXPECT_EQ(ZyrIdiomas::assinaturaDe("rsa=1"), "");
}

} // namespace
