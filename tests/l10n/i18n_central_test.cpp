/*
 * Exercises I18nCentral against a fake HTTP server, a fake preference store and a test signing
 * key. The free helpers build language packs and lists as raw bytes; signatures and SHA-256 hashes
 * cover exactly those bytes, so a test must hand over the same array it signed or hashed. Some
 * tests call aceitarLista and then aceitarPacote directly, in that order, because a pack is
 * checked against its list entry. The others wait on the coroutines that start, refresh or switch
 * the language, then look at the resolved language, the requests made and the stored values.
 */
#include "src/l10n/i18n_central.h"
#include "src/l10n/textos.h"

#include "plataforma/json.h"
#include "plataforma/preferencias.h"
#include "tests/apoio/chave_teste.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/servidor_http_falso.h"

#include <QCryptographicHash>
#include <QNetworkProxy>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

namespace {

QByteArray bytes(const Json& j) { return QByteArray::fromStdString(j.dump()); }
// Lowercase hex, 64 characters, the form the list's "hash" field carries.
QString sha(const QByteArray& b) { return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex()); }

// The version is a Json value so that tests can pass the number 1 or a string such as "2.0".
Json pacote(const std::string& idioma, const Json& chaves, const Json& versao = 1)
{
    return Json { { "produto", "tarvix" }, { "idioma", idioma }, { "versao", versao }, { "chaves", chaves } };
}

// The hash is taken from the pack bytes given here, so the pack must be final before its entry is
// built. The version is passed separately, which lets a test make hash and version disagree.
Json entrada(const std::string& codigo, const std::string& nome, const QByteArray& pac, const std::string& url,
    const Json& versao = 1, const std::string& status = "completo")
{
    return Json { { "codigo", codigo }, { "nome", nome }, { "status", status }, { "url", url },
        { "hash", sha(pac).toStdString() }, { "versao", versao } };
}

// The languages sit under "nucleo"; the sibling "extra" shows that an unknown top-level field does
// not get a list refused.
QByteArray lista(const Json& entradas, const std::string& produto = "tarvix")
{
    return bytes(Json { { "nucleo", { { "produto", produto }, { "idiomas", entradas } } }, { "extra", true } });
}

const Json kChavesFr = {
    { "fechar", "Fermer" },
    { "faltam_prismas", "Il manque {n} Prismes." },
    { "dica_5_online", "Astuce en ligne" },
};

class I18nTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeps a proxy configured on the machine from coming between the client and the fake
        // server.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        Preferencias::instancia().esquecer();
        Textos::central = nullptr;
    }
    void TearDown() override
    {
        // The service belongs to a local unique_ptr in the test body and is already destroyed when
        // TearDown runs, so the raw pointer must be cleared before another lookup uses it.
        Textos::central = nullptr;
        Preferencias::instancia().esquecer();
    }

    // Builds a service on the built-in tables that trusts this fixture's key. Each call gives a
    // fresh instance, which is how a test imitates restarting the application.
    std::unique_ptr<I18nCentral> criar()
    {
        OpcoesI18n o;
        o.chavePublica = chave.publica();
        o.base = QUrl(srv.base() + QStringLiteral("/i18n/v1"));
        // Reads the member at call time, so a test changes the device language by assigning
        // aparelho, without rebuilding the service.
        o.localeDoAparelho = [this] { return QLocale(aparelho); };
        auto c = std::make_unique<I18nCentral>(I18nCentral::tabelasEmbutidas(), o);
        // The counter belongs to the fixture, not to the instance: notices from a second service
        // add to those of the first.
        QObject::connect(c.get(), &Notificador::mudou, [this] { ++avisos; });
        return c;
    }

    // Serves a signed list and the French pack under "/i18n/v1/tarvix/".
    void servirFrances(const Json& chaves = kChavesFr)
    {
        // The pack comes first because the list entry needs its hash, and the list must be
        // complete before it is signed.
        pacFr = bytes(pacote("fr", chaves));
        corpoLista = lista(Json::array({ entrada("fr", "Français", pacFr, "tarvix/fr.json") }));
        // The signature is surrounded by other header fields, so the client has to pick out the
        // ed25519 part rather than use the whole value.
        srv.responder("GET", QStringLiteral("/i18n/v1/tarvix/idiomas"),
            ServidorHttpFalso::bruta(200, corpoLista, "application/json")
                .com("x-i18n-assinatura", "v=1; ed25519=" + chave.assinar(corpoLista).toLatin1() + "; x=y"));
        srv.responder("GET", QStringLiteral("/i18n/v1/tarvix/fr.json"), ServidorHttpFalso::bruta(200, pacFr, "application/json"));
    }

    int pedidosDe(const QString& caminho) const { return srv.pedidosPara("GET", caminho).size(); }

    PreferenciasFalsas prefs;
    ServidorHttpFalso srv;
    ChaveTeste chave;
    QString aparelho = QStringLiteral("en_US");
    QByteArray pacFr;
    QByteArray corpoLista;
    int avisos = 0;
};

TEST(I18nNormalizar, TagsECodigos)
{
    // Region and letter case are dropped and "_" counts as "-". Every Chinese tag here ends as
    // zh-Hans, even the Traditional one, and fil becomes tl.
    const std::pair<const char*, const char*> casos[] = {
        { "pt-BR", "pt" },
        { "ja-JP", "ja" },
        { "fr-FR", "fr" },
        { "zh-Hant-TW", "zh-Hans" },
        { "zh_CN", "zh-Hans" },
        { "fil-PH", "tl" },
        { "tl", "tl" },
        { "EN_us", "en" },
        { "de", "de" },
    };
    for (const auto& [tag, codigo] : casos)
        EXPECT_EQ(I18nCentral::normalizar(QString::fromUtf8(tag)), QString::fromUtf8(codigo)) << tag;

    // The way back from code to locale: tl must give Filipino, matching fil-PH above, and zh-Hans
    // must keep its script.
    const QLocale zh = I18nCentral::localeDe(QStringLiteral("zh-Hans"));
    EXPECT_EQ(zh.language(), QLocale::Chinese);
    EXPECT_EQ(zh.script(), QLocale::SimplifiedHanScript);
    EXPECT_EQ(I18nCentral::localeDe(QStringLiteral("tl")).language(), QLocale::Filipino);
    EXPECT_EQ(I18nCentral::localeDe(QStringLiteral("ja")).language(), QLocale::Japanese);

    // The value is found between other fields and without the surrounding blanks; a header with no
    // ed25519 field gives an empty string.
    EXPECT_EQ(I18nCentral::assinaturaDoCabecalho(QStringLiteral("k=1; ed25519=QUJD; x")), QStringLiteral("QUJD"));
    EXPECT_EQ(I18nCentral::assinaturaDoCabecalho(QStringLiteral("rsa=QUJD")), QString());
}

TEST_F(I18nTeste, ListaAssinadaAceitaEAlteradaRecusada)
{
    auto c = criar();
    const QByteArray pac = bytes(pacote("fr", kChavesFr));
    const QByteArray boa = lista(Json::array({ entrada("fr", "Français", pac, "tarvix/fr.json") }));
    const QString sig = chave.assinar(boa);

    QByteArray alterada = boa;
    // Turns "Français" into "Grançais": still valid JSON of the same length, so only the signature
    // can tell it apart. Writing through the index detaches the copy, and boa keeps its bytes.
    alterada[alterada.indexOf("Fran")] = 'G';
    EXPECT_FALSE(c->aceitarLista(alterada, sig));
    EXPECT_FALSE(c->aceitarLista(boa, QString()));
    // A well-formed signature over the right bytes, but made with another key.
    EXPECT_FALSE(c->aceitarLista(boa, ChaveTeste().assinar(boa)));
    // Only the three built-in languages remain on offer, so the refused lists left nothing behind.
    EXPECT_EQ(c->disponiveis().size(), 3);

    ASSERT_TRUE(c->aceitarLista(boa, sig));
    ASSERT_EQ(c->disponiveis().size(), 4);
    EXPECT_EQ(c->disponiveis().last(), (IdiomaOferecido { QStringLiteral("fr"), QStringLiteral("Français") }));

    // Lists that verify but break a rule are refused whole; the accepted one stays.
    const Json e = entrada("de", "Deutsch", pac, "tarvix/de.json");
    Json nomeNumerico = e;
    nomeNumerico["nome"] = 7;
    Json codigoMaiusculo = e;
    codigoMaiusculo["codigo"] = "EN";
    // In order: another product, an uppercase code beside a good entry, a repeated code, a name
    // that is a number, an entry that is not an object, languages given as an object instead of an
    // array, and a byte that is not valid UTF-8.
    const QByteArray ruins[] = {
        lista(Json::array({ e }), "outro"),
        lista(Json::array({ e, codigoMaiusculo })),
        lista(Json::array({ e, e })),
        lista(Json::array({ nomeNumerico })),
        lista(Json::array({ e, 3 })),
        bytes(Json { { "nucleo", { { "produto", "tarvix" }, { "idiomas", Json::object() } } } }),
        QByteArray("{\"nucleo\": {\"produto\": \"tarvix\", \"idiomas\": [\xff]}}"),
    };
    // Each list is signed with the right key, so its content is the only ground for refusal.
    for (const QByteArray& r : ruins)
        EXPECT_FALSE(c->aceitarLista(r, chave.assinar(r))) << r.toStdString();
    EXPECT_EQ(c->disponiveis().last().codigo, QStringLiteral("fr"));
}

TEST_F(I18nTeste, PacoteConferidoPorHashVersaoEMarcas)
{
    auto c = criar();
    // Five keys go in and two come out: the one with a different mark, the blank one and the one
    // English does not know are dropped singly, while the pack itself is still accepted.
    const Json chaves = {
        { "fechar", "Fermer" },
        { "faltam_prismas", "Il manque {nome} Prismes." }, // English carries {n}
        { "voltar", "   " },
        { "chave_desconhecida", "x" },
        { "cancelar", "Annuler" },
    };
    const QByteArray pac = bytes(pacote("fr", chaves, "2.0"));
    const QByteArray l = lista(Json::array({ entrada("fr", "Français", pac, "tarvix/fr.json", "2.0") }));
    ASSERT_TRUE(c->aceitarLista(l, chave.assinar(l)));

    QByteArray mudado = pac;
    mudado[mudado.indexOf("Fermer")] = 'f';
    EXPECT_FALSE(c->aceitarPacote(QStringLiteral("fr"), mudado)); // another SHA-256
    EXPECT_FALSE(c->aceitarPacote(QStringLiteral("de"), pac)); // no entry
    EXPECT_TRUE(c->pacotes().isEmpty());

    // Same hash in the list but another version inside the pack.
    const QByteArray outraVersao = bytes(pacote("fr", chaves, "3.0"));
    // The entry hashes the very pack that is offered, so the hash check passes and "2.0" against
    // "3.0" is what refuses it.
    const QByteArray l2 = lista(Json::array({ entrada("fr", "Français", outraVersao, "tarvix/fr.json", "2.0") }));
    ASSERT_TRUE(c->aceitarLista(l2, chave.assinar(l2)));
    EXPECT_FALSE(c->aceitarPacote(QStringLiteral("fr"), outraVersao));

    // The second list replaced the first, so the first must be accepted again before its pack can
    // match.
    ASSERT_TRUE(c->aceitarLista(l, chave.assinar(l)));
    ASSERT_TRUE(c->aceitarPacote(QStringLiteral("fr"), pac));
    const I18nCentral::Tabela& fr = c->pacotes().value(QStringLiteral("fr"));
    EXPECT_EQ(fr.size(), 2);
    EXPECT_EQ(fr.value(QStringLiteral("fechar")), QStringLiteral("Fermer"));
    EXPECT_EQ(fr.value(QStringLiteral("cancelar")), QStringLiteral("Annuler"));

    // Lookups: the pack, then English; a dropped key falls back to English.
    Textos::central = c.get();
    const Textos t(QStringLiteral("fr"));
    EXPECT_EQ(t.t(QStringLiteral("fechar")), QStringLiteral("Fermer"));
    // The French text asked for {nome}, which the caller never supplies; the English text takes
    // over and fills {n} with 3.
    EXPECT_EQ(t.t(QStringLiteral("faltam_prismas"), { { "n", "3" } }), QStringLiteral("You need 3 more Prisms."));
    EXPECT_EQ(t.t(QStringLiteral("voltar")), QStringLiteral("Back"));
    // A key found nowhere comes back as itself, both through Textos and from the service directly.
    EXPECT_EQ(t.t(QStringLiteral("sem_chave")), QStringLiteral("sem_chave"));
    EXPECT_EQ(c->texto(QStringLiteral("sem_chave"), QStringLiteral("fr")), QStringLiteral("sem_chave"));
    // Japanese has no pack here, yet its built-in text answers before English does.
    EXPECT_EQ(Textos(QStringLiteral("ja")).t(QStringLiteral("fechar")), QStringLiteral("閉じる"));
}

TEST_F(I18nTeste, GemeaOnlineETextoIgualAChave)
{
    auto c = criar();
    const Json chaves = {
        { "dica_5_online", "Consejo en línea" },
        { "fechar", "fechar" }, // identical to its key: no answer
    };
    const QByteArray pac = bytes(pacote("es", chaves));
    const QByteArray l = lista(Json::array({ entrada("es", "Español", pac, "tarvix/es.json") }));
    ASSERT_TRUE(c->aceitarLista(l, chave.assinar(l)));
    ASSERT_TRUE(c->aceitarPacote(QStringLiteral("es"), pac));
    Textos::central = c.get();
    const Textos es(QStringLiteral("es"));
    // The caller asks for dica_5, but the service is asked under the twin key dica_5_online, the
    // only one this pack holds.
    EXPECT_EQ(es.t(QStringLiteral("dica_5")), QStringLiteral("Consejo en línea"));
    EXPECT_EQ(es.t(QStringLiteral("fechar")), QStringLiteral("Close"));
    EXPECT_EQ(es.t(QStringLiteral("sem_rede_treino")), Textos(QStringLiteral("en")).t(QStringLiteral("sem_rede_treino")));
}

TEST_F(I18nTeste, EnderecoForaDaPastaNuncaEPedido)
{
    aparelho = QStringLiteral("fr_FR");
    const QByteArray pac = bytes(pacote("fr", kChavesFr));
    // A neighbouring folder, a climb with "..", the same climb percent-encoded, and the folder
    // itself with no file name.
    const std::string urls[] = {
        "outro/fr.json",
        "tarvix/../outro/fr.json",
        "tarvix/%2e%2e/outro/fr.json",
        "tarvix",
    };
    for (const std::string& url : urls) {
        // Clears the record so that a request is blamed on the address that caused it.
        srv.esquecerPedidos();
        auto c = criar();
        const QByteArray l = lista(Json::array({ entrada("fr", "Français", pac, url) }));
        // The list is accepted despite the address; the folder rule acts later, when the pack
        // would be fetched.
        ASSERT_TRUE(c->aceitarLista(l, chave.assinar(l)));
        QCoro::waitFor(c->seguirAparelho());
        EXPECT_TRUE(srv.pedidos().isEmpty()) << url << " -> " << srv.pedidos().value(0).caminho.toStdString();
        EXPECT_EQ(c->idioma(), QStringLiteral("en")) << url;
    }
}

TEST_F(I18nTeste, AtualizarBaixaECacheiaEPartidaOfflineUsaOCache)
{
    aparelho = QStringLiteral("fr_FR");
    servirFrances();
    {
        auto c = criar();
        QCoro::waitFor(c->iniciar());
        // Nothing is cached yet, so iniciar settles on English and gives the first notice;
        // atualizar then fetches list and pack and gives the second.
        EXPECT_EQ(c->idioma(), QStringLiteral("en"));
        EXPECT_EQ(avisos, 1);
        QCoro::waitFor(c->atualizar());
        EXPECT_EQ(c->idioma(), QStringLiteral("fr"));
        EXPECT_EQ(avisos, 2);
        EXPECT_EQ(pedidosDe(QStringLiteral("/i18n/v1/tarvix/fr.json")), 1);
        // The list is kept byte for byte beside its signature; reformatting the JSON would leave a
        // signature that no longer matches.
        EXPECT_EQ(prefs.valores.value(QStringLiteral("i18n:tarvix:lista")).toString().toUtf8(), corpoLista);
        EXPECT_EQ(prefs.valores.value(QStringLiteral("i18n:tarvix:lista:sig")).toString(), chave.assinar(corpoLista));
        EXPECT_EQ(prefs.valores.value(QStringLiteral("i18n:tarvix:pac:fr")).toString().toUtf8(), pacFr);

        // A second round reuses the cached pack.
        QCoro::waitFor(c->seguirAparelho());
        EXPECT_EQ(pedidosDe(QStringLiteral("/i18n/v1/tarvix/fr.json")), 1);
    }

    // Next start, no network: the cached list and pack resolve French.
    srv.limparRoteiro();
    srv.esquecerPedidos();
    // Makes the singleton let go of what it holds while prefs.valores stays, as on a real restart.
    Preferencias::instancia().esquecer();
    auto c = criar();
    QCoro::waitFor(c->iniciar());
    // iniciar works from the cache alone; network traffic begins with atualizar.
    EXPECT_TRUE(srv.pedidos().isEmpty());
    EXPECT_EQ(c->idioma(), QStringLiteral("fr"));
    Textos::central = c.get();
    EXPECT_EQ(Textos(c->idioma()).t(QStringLiteral("faltam_prismas"), { { "n", "5" } }), QStringLiteral("Il manque 5 Prismes."));
    QCoro::waitFor(c->atualizar()); // 404 everywhere: the cached list stays
    EXPECT_EQ(c->idioma(), QStringLiteral("fr"));
}

TEST_F(I18nTeste, PacoteEmCacheDeOutraVersaoEBaixadoDeNovo)
{
    aparelho = QStringLiteral("fr_FR");
    servirFrances();
    // This pack has the same version as the list entry, 1, so the hash of its bytes is what marks
    // it as stale.
    const QByteArray velho = bytes(pacote("fr", { { "fechar", "Vieux" } }));
    prefs.valores.insert(QStringLiteral("i18n:tarvix:pac:fr"), QString::fromUtf8(velho));
    auto c = criar();
    QCoro::waitFor(c->iniciar());
    QCoro::waitFor(c->atualizar());
    EXPECT_EQ(pedidosDe(QStringLiteral("/i18n/v1/tarvix/fr.json")), 1);
    EXPECT_EQ(c->texto(QStringLiteral("fechar"), QStringLiteral("fr")), QStringLiteral("Fermer"));
    // The download also overwrites the stale copy, so the next start does not meet it again.
    EXPECT_EQ(prefs.valores.value(QStringLiteral("i18n:tarvix:pac:fr")).toString().toUtf8(), pacFr);
}

TEST_F(I18nTeste, MudancaDoIdiomaDoAparelhoMesmoSemRede)
{
    auto c = criar();
    QCoro::waitFor(c->iniciar());
    EXPECT_EQ(c->idioma(), QStringLiteral("en"));
    aparelho = QStringLiteral("ja_JP");
    srv.responder("GET", QStringLiteral("/i18n/v1/tarvix/idiomas"), ServidorHttpFalso::queda());
    // The list request is dropped, yet atualizar still follows the device from English to
    // Japanese, which is built in.
    QCoro::waitFor(c->atualizar());
    EXPECT_EQ(c->idioma(), QStringLiteral("ja"));
    aparelho = QStringLiteral("pt_BR");
    QCoro::waitFor(c->seguirAparelho());
    EXPECT_EQ(c->idioma(), QStringLiteral("pt"));
    aparelho = QStringLiteral("de_DE"); // not offered
    QCoro::waitFor(c->seguirAparelho());
    EXPECT_EQ(c->idioma(), QStringLiteral("en"));
    // One notice per change: en at the start, then ja, pt and en again.
    EXPECT_EQ(avisos, 4);
}

TEST_F(I18nTeste, EscolherSoIdiomasOferecidos)
{
    aparelho = QStringLiteral("ja_JP");
    // The stored choice is normalised from pt_BR to pt and wins over the Japanese device.
    prefs.valores.insert(QStringLiteral("tx_lingua"), QStringLiteral("pt_BR"));
    auto c = criar();
    QCoro::waitFor(c->iniciar());
    EXPECT_EQ(c->escolhido(), QStringLiteral("pt"));
    EXPECT_EQ(c->idioma(), QStringLiteral("pt"));

    const int antes = avisos;
    // Forgets earlier writes, so the check below sees only what escolher does with a language that
    // is not offered: no notice, no write, no change.
    prefs.gravacoes.clear();
    QCoro::waitFor(c->escolher(QStringLiteral("de")));
    EXPECT_EQ(avisos, antes);
    EXPECT_TRUE(prefs.gravacoes.isEmpty());
    EXPECT_EQ(c->idioma(), QStringLiteral("pt"));

    QCoro::waitFor(c->escolher(QStringLiteral("en")));
    EXPECT_EQ(c->idioma(), QStringLiteral("en"));
    EXPECT_EQ(prefs.valores.value(QStringLiteral("tx_lingua")).toString(), QStringLiteral("en"));

    // Choosing nothing removes the stored key instead of writing an empty value, and the device
    // language decides again.
    QCoro::waitFor(c->escolher(std::nullopt));
    EXPECT_FALSE(prefs.valores.contains(QStringLiteral("tx_lingua")));
    EXPECT_EQ(c->escolhido(), std::nullopt);
    EXPECT_EQ(c->idioma(), QStringLiteral("ja"));
}

TEST_F(I18nTeste, SoARodadaMaisNovaResolve)
{
    aparelho = QStringLiteral("fr_FR");
    servirFrances();
    // The pack response is held back until liberar, which keeps the first round suspended in the
    // middle of its download.
    srv.responder("GET", QStringLiteral("/i18n/v1/tarvix/fr.json"), ServidorHttpFalso::bruta(200, pacFr).reter());
    auto c = criar();
    // Feeding the list directly leaves the pack as the only request that can be held.
    ASSERT_TRUE(c->aceitarLista(corpoLista, chave.assinar(corpoLista)));
    // A QCoro task starts running when called, so the request goes out before anything waits on
    // it.
    QCoro::Task<> velha = c->seguirAparelho();
    ASSERT_TRUE(srv.esperarRetidas(1));
    aparelho = QStringLiteral("ja_JP");
    // The newer round needs no download and finishes first, with one notice.
    QCoro::waitFor(c->seguirAparelho());
    EXPECT_EQ(c->idioma(), QStringLiteral("ja"));
    EXPECT_EQ(avisos, 1);
    srv.liberar();
    // The older round now completes, but it must neither bring French back nor give a second
    // notice.
    QCoro::waitFor(std::move(velha));
    EXPECT_EQ(c->idioma(), QStringLiteral("ja"));
    EXPECT_EQ(avisos, 1);
    EXPECT_TRUE(c->pacotes().contains(QStringLiteral("fr"))); // the older fetch still stored its pack
}

} // namespace
