/*
 * Exercises the services around the game screens: the community invite lookup, the news notice,
 * the guide document, push topics and the age range. Network replies come from a scripted local
 * server, stored values from fake preferences and platform answers from handlers installed on the
 * method channels. The news and guide caches and the preferences are shared by the whole process,
 * so the tests that fill them clear them before and after. Handlers capture locals by reference
 * and are removed before those locals go. Where a time limit matters, a manual clock is moved
 * forward instead of waiting.
 */
#include "src/estado/comunidade.h"
#include "src/estado/novidades.h"
#include "src/estado/push.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "src/rede/api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/apoio/servidor_http_falso.h"

#include <QWidget>

#include <gmock/gmock.h>

namespace {

// Turns the outcome of a call into text that a table can compare: the code of a community error,
// or "ok" when nothing is thrown. Exceptions of other types pass through and fail the test.
QString codigoDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErroComunidade& e) {
        return e.codigo();
    }
    return QStringLiteral("ok");
}

// Both arguments are JSON values and not a string and an integer, so a case can supply the wrong
// type: 42 as the invite, or 1.0 as the schema version.
QByteArray lista(const Json& convite, const Json& versao = 1)
{
    return QByteArray::fromStdString(Json { { "schema_version", versao }, { "servers", { { "tarvix", { { "invite_url", convite } } } } } }.dump());
}

TEST(Comunidade, FormaDoConvite)
{
    struct Caso {
        QByteArray doc;
        const char* esperado;
    };
    // Only the first row is accepted: https, the exact host, and one name after /i/. A port, user
    // info, a query, an extra path segment or a longer host that merely begins with the right one
    // is refused. The version must be the integer 1, so 1.0 fails although it is numerically
    // equal. Text that does not parse has its own code, while valid JSON of the wrong shape, such
    // as "[1]", is a schema error.
    const std::vector<Caso> casos {
        { lista("https://drevik.gg/i/Tarvix_br-1"), "ok" },
        { lista("https://drevik.gg/i/Tarvix", 1.0), "schema_drevik_invalido" },
        { lista("https://drevik.gg/i/Tarvix", 2), "schema_drevik_invalido" },
        { "[1]", "schema_drevik_invalido" },
        { lista("https://drevik.gg/i/Tarvix/mais"), "convite_drevik_invalido" },
        { lista("https://drevik.gg/i/Tarvix?x=1"), "convite_drevik_invalido" },
        { lista("https://drevik.gg:8443/i/Tarvix"), "convite_drevik_invalido" },
        { lista("https://eu@drevik.gg/i/Tarvix"), "convite_drevik_invalido" },
        { lista("https://drevik.gg/j/Tarvix"), "convite_drevik_invalido" },
        { lista("http://drevik.gg/i/Tarvix"), "convite_drevik_invalido" },
        { lista("https://drevik.gg.mal.example/i/Tarvix"), "convite_drevik_invalido" },
        { lista(42), "convite_drevik_invalido" },
        { "{\"schema_version\":", "formato_invalido" },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.doc.toStdString());
        EXPECT_EQ(codigoDe([&] { ComunidadeDrevik::lerConvite(c.doc); }), QString::fromLatin1(c.esperado));
    }
}

// Runs a lookup in the background, keeping its failure.
QCoro::Task<> consultarGuardando(const ComunidadeDrevik* d, std::exception_ptr* erro, bool* fim)
{
    // The failure is stored instead of leaving the coroutine, so the test can start the lookup,
    // move the clock and inspect the error afterwards. The flag is set on success and failure
    // alike. All three pointers are used after the first suspension, so what they point to must
    // outlive the task.
    try {
        co_await d->consultar();
    } catch (...) {
        *erro = std::current_exception();
    }
    *fim = true;
}

TEST(Comunidade, ConsultaNaRede)
{
    // The clock is replaced before any lookup starts, so the time limit at the end of the test
    // runs on manual time.
    RelogioManualEscopo relogio;
    ServidorHttpFalso srv;
    const ComunidadeDrevik d(QUrl(srv.base() + QStringLiteral("/drevik/servidores.json")));
    // Each call makes a fresh lookup: the successful answer above does not hide the failures
    // scripted after it.
    const auto consultar = [&] { return codigoDe([&] { esperar(d.consultar()); }); };

    srv.enfileirar("GET", "/drevik/servidores.json", ServidorHttpFalso::bruta(200, lista("https://drevik.gg/i/Tarvix"), "application/json"));
    EXPECT_EQ(esperar(d.consultar()), QUrl(QStringLiteral("https://drevik.gg/i/Tarvix")));
    EXPECT_EQ(srv.pedidos().last().cabecalho("accept"), "application/json");

    // A redirect is not followed.
    srv.enfileirar("GET", "/drevik/servidores.json", ServidorHttpFalso::bruta(301, "").com("location", "/outra"));
    EXPECT_EQ(consultar(), QStringLiteral("mapa_drevik_indisponivel"));
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/outra")).size(), 0);

    // The long name is made of an ordinary letter, so size is what sets this reply apart. The
    // expected code is the one for an unavailable map, not the one for an invalid invite.
    srv.enfileirar("GET", "/drevik/servidores.json", ServidorHttpFalso::bruta(200, lista("https://drevik.gg/i/" + std::string(300'000, 'a'))));
    EXPECT_EQ(consultar(), QStringLiteral("mapa_drevik_indisponivel")); // announced too large

    // Held past the bound of the whole lookup.
    srv.enfileirar("GET", "/drevik/servidores.json", ServidorHttpFalso::bruta(200, lista("https://drevik.gg/i/Tarvix")).reter());
    std::exception_ptr erro;
    bool fim = false;
    auto t = consultarGuardando(&d, &erro, &fim);
    // The server must be holding the request before the clock moves; otherwise the time could pass
    // before the lookup is in flight.
    ASSERT_TRUE(srv.esperarRetidas(1));
    relogio.relogio.avancar(std::chrono::seconds(8));
    ASSERT_TRUE(ate([&] { return fim; }));
    EXPECT_EQ(codigoDe([&] { std::rethrow_exception(erro); }), QStringLiteral("tempo_esgotado"));
}

TEST(Novidades, ComparaVersoes)
{
    // Parts are compared as numbers: 10 is greater than 9, where a text comparison would put
    // "2.10" before "2.9". A missing part counts as 0, so "2.1" equals "2.1.0".
    EXPECT_GT(Novidades::cmp(QStringLiteral("2.10"), QStringLiteral("2.9")), 0);
    EXPECT_EQ(Novidades::cmp(QStringLiteral("2.1"), QStringLiteral("2.1.0")), 0);
    // A part that is not a number counts as 0 and does not make the version invalid.
    EXPECT_EQ(Novidades::cmp(QStringLiteral("2.x.1"), QStringLiteral("2.0.1")), 0);
    EXPECT_LT(Novidades::cmp(QStringLiteral("1.9.9"), QStringLiteral("2")), 0);
}

// Shared setup for the news tests. The server is a member, so it is already running when the
// constructor body points the static address at it.
struct AmbienteNovidades {
    PreferenciasFalsas prefs;
    ServidorHttpFalso srv;
    QString versao = QStringLiteral("2.3.0");
    std::vector<EntradaNovidade> mostradas;
    int vezes = 0;
    AmbienteNovidades()
    {
        Preferencias::instancia().esquecer();
        Novidades::esquecer();
        Novidades::endereco = QUrl(srv.base() + QStringLiteral("/novidades/tarvix/novidades.json"));
    }
    Novidades::VersaoAtual versaoAtual()
    {
        // The version is read when the coroutine runs, not when this function is called. The
        // lambda holds only a pointer to this object, so both the lambda and the environment must
        // live until the task is done.
        return [this]() -> QCoro::Task<QString> { co_return QString(versao); };
    }
    // The notice as the lobby passes it in: counted, never drawn.
    AvisoNovidades aviso()
    {
        return [this](QWidget*, std::vector<EntradaNovidade> v) -> QCoro::Task<> {
            ++vezes;
            // Keeps the entries of the latest notice only, while the counter above adds up over
            // all calls.
            mostradas = std::move(v);
            co_return;
        };
    }
    ~AmbienteNovidades()
    {
        Novidades::esquecer();
        Preferencias::instancia().esquecer();
    }
    // Entries carry a version and no texts, which is enough to test selection. An empty list gives
    // a valid document whose "versoes" array has no elements.
    static Json doc(std::initializer_list<const char*> versoes)
    {
        Json d = { { "versoes", Json::array() } };
        for (const char* v : versoes)
            d["versoes"].push_back({ { "versao", v } });
        return d;
    }
};

TEST(Novidades, MostraAsVersoesEntreAsDuas)
{
    AmbienteNovidades a;
    QWidget tela;
    a.srv.responder("GET", "/novidades/tarvix/novidades.json", ServidorHttpFalso::json(200, AmbienteNovidades::doc({ "2.0.0", "2.1.0", "2.1.5", "2.2.0", "2.3.0", "2.4.0" })));

    // First run: remembered, nothing shown.
    esperar(Novidades::avisoSeVersaoNova(&tela, a.aviso(), a.versaoAtual()));
    EXPECT_EQ(a.vezes, 0);
    // The first run stores the running version, 2.3.0, so a new player is not shown the news of
    // versions they never used.
    EXPECT_EQ(Preferencias::instancia().texto(QStringLiteral("tx_novidade_vista")), a.versao);

    // Moves the remembered version back to 2.1.0, as if the game had just been updated from it.
    esperar(Preferencias::instancia().definirTexto(QStringLiteral("tx_novidade_vista"), QStringLiteral("2.1.0")));
    esperar(Novidades::avisoSeVersaoNova(&tela, a.aviso(), a.versaoAtual()));
    ASSERT_EQ(a.vezes, 1);
    QStringList vistas;
    for (const EntradaNovidade& e : a.mostradas)
        vistas << e.versao;
    // The lower end is excluded and the upper end included: 2.1.0 was already seen, 2.3.0 is the
    // one running, and 2.4.0 is listed by the server but not installed yet.
    EXPECT_EQ(vistas, QStringList({ "2.1.5", "2.2.0", "2.3.0" }));

    // Same version again: nothing more.
    esperar(Novidades::avisoSeVersaoNova(&tela, a.aviso(), a.versaoAtual()));
    // The count stays at 1 only if the previous call stored 2.3.0 after showing its notice, which
    // leaves no version between the two ends.
    EXPECT_EQ(a.vezes, 1);
}

TEST(Novidades, FontesEmOrdem)
{
    AmbienteNovidades a;
    // An empty remote list falls back to the cached one.
    a.srv.responder("GET", "/novidades/tarvix/novidades.json", ServidorHttpFalso::json(200, AmbienteNovidades::doc({})));
    // The cache is the whole document kept as JSON text in a preference, so the test can plant one
    // without an earlier download.
    esperar(Preferencias::instancia().definirTexto(QStringLiteral("tx_novidades"), qs(AmbienteNovidades::doc({ "1.5.0" }).dump())));
    auto v = esperar(Novidades::carregar());
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].versao, QStringLiteral("1.5.0"));

    // Nothing remote or cached: the shipped document, in three languages.
    Novidades::esquecer();
    // Both copies have to go: forgetting clears what is held in memory, and removing the key
    // clears the stored text. With either left, 1.5.0 could come back and hide the shipped
    // document.
    esperar(Preferencias::instancia().remover(QStringLiteral("tx_novidades")));
    // Valid JSON with status 200, but the list is a number. It has to count as no news at all, not
    // as an error for the caller.
    a.srv.responder("GET", "/novidades/tarvix/novidades.json", ServidorHttpFalso::bruta(200, "{\"versoes\": 7}"));
    v = esperar(Novidades::carregar());
    ASSERT_FALSE(v.empty());
    for (const char* l : { "pt", "en", "ja" })
        EXPECT_FALSE(v[0].em(QString::fromLatin1(l)).titulo.isEmpty()) << l;
    // A language without a text of its own gets the Portuguese one.
    EXPECT_EQ(v[0].em(QStringLiteral("de")), v[0].em(QStringLiteral("pt")));
}

TEST(Guia, DocumentoLinksEBlocos)
{
    RelogioManualEscopo relogio;
    PreferenciasFalsas prefs;
    ServidorHttpFalso srv;
    srv.definirPrefixo(QStringLiteral("/tarvix/api/v1"));
    Preferencias::instancia().esquecer();
    GuiaConteudo::esquecer();
    Api api;
    api.definirBase(srv.base() + QStringLiteral("/tarvix/api/v1"));
    api.definirDispositivo(QStringLiteral("txteste00001"));

    // A stored document older than the shipped one: the shipped one is used.
    esperar(Preferencias::instancia().definirTexto(QStringLiteral("tx_guia_json"), QStringLiteral("{\"versao\":0,\"secoes\":{}}")));
    // The server's document mixes good and bad entries. Of the four links, one has no id and only
    // a Portuguese label, one uses plain http and one is a bare string. Of the three blocks, the
    // middle one has an empty title and a number where its text should be.
    Json servidor = { { "versao", 9 }, { "secoes", { { "politicas", { { "links", Json::array({ { { "id", "termos" }, { "rotulo", { { "pt", "Termos" }, { "en", "Terms" } } }, { "url", "https://tarvix.gg/t" } }, { { "id", "velho" }, { "rotulo", { { "ja", "古い" } } }, { "url", "http://tarvix.gg/v" } }, { { "rotulo", { { "pt", "Só pt" } } }, { "url", "https://tarvix.gg/p" } }, "lixo" }) }, { "blocos", Json::array({ { { "t", { { "pt", "Título" } } } }, { { "t", { { "pt", "" } } }, { "x", 5 } }, { { "t", { { "en", "Title" } } }, { "x", { { "ja", "本文" } } } } }) } } } } } };
    srv.responder("GET", "/guia", ServidorHttpFalso::json(200, servidor));
    const auto doc = esperar(GuiaConteudo::carregar(&api));
    ASSERT_TRUE(doc);
    // The first load answers with the shipped document, version 2, without waiting for the server;
    // this number has to follow the shipped file. Version 9 arrives in the background and replaces
    // the current value, hence the wait below.
    EXPECT_EQ(json::inteiroOu(*doc, "versao", -1), 2);
    ASSERT_TRUE(ate([&] { return json::inteiroOu(GuiaConteudo::atual().valor(), "versao", -1) == 9; }));

    const auto links = GuiaConteudo::links(QStringLiteral("pt"));
    ASSERT_EQ(links.size(), 2); // the plain-http link is not offered
    EXPECT_EQ(links[0].rotulo, QStringLiteral("Termos"));
    // A link without an id is kept, with an empty one.
    EXPECT_EQ(links[1].id, QString());
    EXPECT_EQ(links[1].rotulo, QStringLiteral("Só pt"));
    // Labels fall back to English only, never to Portuguese.
    EXPECT_EQ(GuiaConteudo::links(QStringLiteral("ja"))[0].rotulo, QStringLiteral("Terms"));
    // This link has only a Portuguese label, so in Japanese the label is empty, yet the link stays
    // in the list. Callers must be ready for an empty label.
    EXPECT_EQ(GuiaConteudo::links(QStringLiteral("ja"))[1].rotulo, QString());

    const auto blocos = GuiaConteudo::blocos(QStringLiteral("politicas"), QStringLiteral("ja"));
    ASSERT_EQ(blocos.size(), 2); // the empty one is skipped
    // Blocks fall back differently from link labels: this title exists only in Portuguese and is
    // still returned when Japanese is asked for.
    EXPECT_EQ(blocos[0].titulo, QStringLiteral("Título"));
    EXPECT_EQ(blocos[0].texto, QString());
    EXPECT_EQ(blocos[1].texto, QStringLiteral("本文"));

    // Asked again within 600 s: no new request.
    esperar(GuiaConteudo::carregar(&api));
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/guia")).size(), 1);
    // One second past the 600 s limit, so the next load asks the server again. That request runs
    // in the background, so it is waited for and not merely counted.
    relogio.relogio.avancar(std::chrono::seconds(601));
    esperar(GuiaConteudo::carregar(&api));
    EXPECT_TRUE(srv.esperarPedidos(2));
    GuiaConteudo::esquecer();
    Preferencias::instancia().esquecer();
}

TEST(Push, TopicosSeguemAsPreferencias)
{
    PreferenciasFalsas prefs;
    ServidorHttpFalso srv;
    srv.definirPrefixo(QStringLiteral("/tarvix/api/v1"));
    Api api;
    api.definirBase(srv.base() + QStringLiteral("/tarvix/api/v1"));
    api.definirDispositivo(QStringLiteral("txteste00001"));
    QStringList chamadas;
    // Records each call as "method:topic", so one list comparison checks the methods, the topics
    // and their order.
    CanalMetodo(canais::pushTopicos).definirManipulador([&](QString metodo, QVariant a) -> QCoro::Task<QVariant> {
        chamadas << metodo + QLatin1Char(':') + a.toMap().value(QStringLiteral("topico")).toString();
        co_return true;
    });
    struct Caso {
        Json conta;
        const char* esperado;
    };
    // The general switch wins over a category that is on, and a category that is off cancels by
    // itself. Missing preferences mean subscribed. The flag in the last row cancels even though no
    // preferences are present.
    const std::vector<Caso> casos {
        { { { "prefs", { { "notificacoes", false }, { "push_categorias", { { "novidades", true } } } } } }, "cancelar" },
        { { { "prefs", Json::object() } }, "assinar" },
        { { { "prefs", { { "push_categorias", { { "novidades", false } } } } } }, "cancelar" },
        { { { "pushMenorDesligado", true } }, "cancelar" },
    };
    for (const Caso& c : casos) {
        chamadas.clear();
        srv.responder("GET", "/conta", ServidorHttpFalso::json(200, c.conta));
        esperar(Push::sincronizarPreferencias(&api));
        // Two calls are expected per sync, in this order: the first topic is cancelled in all four
        // cases, and only the second follows the account's preferences.
        EXPECT_EQ(chamadas, (QStringList { QStringLiteral("cancelar:atualizacoes-tarvix-play"), QString::fromLatin1(c.esperado) + QStringLiteral(":atualizacoes-tarvix-site") }))
            << c.conta.dump();
    }
    // Removing the handler drops its reference to the local list and also sets up the next step,
    // where the channel has nobody to answer.
    CanalMetodo(canais::pushTopicos).definirManipulador({});
    // Without the push service nothing fails for the caller.
    esperar(Push::desligarTopico());

    using M = QMap<QString, QString>;
    // A missing product is accepted, and so is the game's own; only another product's name turns
    // the tap away.
    EXPECT_TRUE(Push::destinoRelatos(M { { QStringLiteral("link"), QStringLiteral("relatos") } }));
    EXPECT_TRUE(Push::destinoRelatos(M { { QStringLiteral("link"), QStringLiteral("relatos") }, { QStringLiteral("produto"), QStringLiteral("tarvix") } }));
    EXPECT_FALSE(Push::destinoRelatos(M { { QStringLiteral("link"), QStringLiteral("relatos") }, { QStringLiteral("produto"), QStringLiteral("outro") } }));
}

TEST(Idade, SoFaixaConhecidaEEnviada)
{
    PreferenciasFalsas prefs;
    ServidorHttpFalso srv;
    srv.definirPrefixo(QStringLiteral("/tarvix/api/v1"));
    srv.responder("POST", "/conta/faixa-etaria", ServidorHttpFalso::json(200, Json::object()));
    Api api;
    api.definirBase(srv.base() + QStringLiteral("/tarvix/api/v1"));
    api.definirDispositivo(QStringLiteral("txteste00001"));
    esperar(Idade::conferir(&api)); // no channel handler: nothing
    // The handler reads this variable by reference at each call, so assigning a new value below
    // changes the next answer without installing another handler.
    QString faixa = QStringLiteral("desconhecida");
    CanalMetodo(canais::sinalIdade).definirManipulador([&](QString, QVariant) -> QCoro::Task<QVariant> {
        co_return QVariantMap { { QStringLiteral("faixa"), faixa } };
    });
    esperar(Idade::conferir(&api));
    // Counts requests to any path, so it covers both the call made without a handler and the one
    // that got an unknown range.
    EXPECT_EQ(srv.pedidos().size(), 0);
    faixa = QStringLiteral("13-15");
    esperar(Idade::conferir(&api));
    ASSERT_EQ(srv.pedidos().size(), 1);
    // The whole body is compared, so an additional field would fail the test: just the source name
    // and the range may leave the device.
    EXPECT_EQ(srv.pedidos()[0].json(), (Json { { "fonte", "play_age_signals" }, { "faixa", "13-15" } }));
    CanalMetodo(canais::sinalIdade).definirManipulador({});
}

} // namespace
