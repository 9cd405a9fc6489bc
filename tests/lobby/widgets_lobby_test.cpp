// The small rules of the lobby views: league label and stars, last seen, unread badge,
// presence, the match result read back, and the preferred lanes.
#include "plataforma/preferencias.h"
#include "src/l10n/textos.h"
#include "src/partida/sessao/fim_partida.h"
#include "src/telas/lobby/lobby.h"
#include "src/telas/lobby/rotas_preferidas.h"
#include "src/telas/lobby/widgets_lobby.h"
#include "src/widgets/grupo_social.h"
#include "tests/lobby/apoio_lobby.h"

namespace {

// The league is kept as raw JSON so that the table can hold null, missing and mistyped values
// beside good ones.
struct CasoLiga {
    Json liga;
    QString esperado;
};

} // namespace

TEST(TextoLiga, Tabela)
{
    const Textos tx(QStringLiteral("en"));
    // League names come from the text table, so rewording a league does not break the cases; only
    // what follows the name is fixed here.
    const QString brasa = tx.t(QStringLiteral("liga_brasa"));
    const QString conv = tx.t(QStringLiteral("liga_convergente"));
    const QString ouro = tx.t(QStringLiteral("liga_solar"));
    // Without a usable league the label is the brasa name alone. For convergente, missing points
    // read as 0 and huge ones stop at 999,999,999. Divisions are cut to a whole number and held
    // between 1 and 3, so 0 gives I, 2.9 gives II and 7 gives III, while a missing or text
    // division adds no numeral.
    const CasoLiga casos[] = {
        { Json::object(), brasa },
        { nullptr, brasa },
        { { { "id", "convergente" } }, conv + QStringLiteral(" \u00b7 0") },
        { { { "id", "convergente" }, { "pontos", 1250 } }, conv + QStringLiteral(" \u00b7 1,250") },
        { { { "id", "convergente" }, { "pontos", 1e300 } }, conv + QStringLiteral(" \u00b7 999,999,999") },
        { { { "id", "solar" }, { "divisao", 2 } }, ouro + QStringLiteral(" II") },
        { { { "id", "solar" }, { "divisao", 0 } }, ouro + QStringLiteral(" I") },
        { { { "id", "solar" }, { "divisao", 7 } }, ouro + QStringLiteral(" III") },
        { { { "id", "solar" }, { "divisao", 2.9 } }, ouro + QStringLiteral(" II") },
        { { { "id", "solar" }, { "divisao", "x" } }, ouro },
        { { { "id", "solar" } }, ouro },
    };
    for (const auto& c : casos)
        EXPECT_EQ(textoLiga(tx, c.liga), c.esperado) << c.liga.dump();
}

TEST(Estrelas, Tabela)
{
    struct Caso {
        Json liga;
        // `por` is the number of stars in a row, and 0 in the compact form; `cheias` is how many
        // are filled.
        int por, cheias;
        bool compacta, protegida;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A row is drawn for 1 to 10 stars per division; missing, 0, NaN, or 11 and more turn compact.
    // In a row the filled stars stop at its length, so 9 of 3 becomes 3. In compact form the count
    // stands by itself, so 3 stays 3 with no row length at all, and a negative count becomes 0.
    const Caso casos[] = {
        { { { "estrelas_div", 3 } }, 0, 3, true, false },
        { { { "por_div", 0 }, { "estrelas_div", 3 } }, 0, 3, true, false },
        { { { "por_div", 5 }, { "estrelas_div", 5 } }, 5, 5, false, false },
        { { { "por_div", 5 }, { "estrelas_div", 2 }, { "protegida", true } }, 5, 2, false, true },
        { { { "por_div", 3 }, { "estrelas_div", 9 } }, 3, 3, false, false },
        { { { "por_div", 10 }, { "estrelas_div", 1 } }, 10, 1, false, false },
        // A row of hundreds of stars goes compact.
        { { { "por_div", 11 }, { "estrelas_div", 4 } }, 0, 4, true, false },
        { { { "por_div", 1e12 }, { "estrelas_div", 4 } }, 0, 4, true, false },
        { { { "por_div", nan }, { "estrelas_div", -2 } }, 0, 0, true, false },
    };
    for (const auto& c : casos) {
        const ModeloEstrelas m = modeloEstrelas(c.liga);
        EXPECT_EQ(m.compacta, c.compacta) << c.liga.dump();
        EXPECT_EQ(m.por, c.por) << c.liga.dump();
        EXPECT_EQ(m.cheias, c.cheias) << c.liga.dump();
        EXPECT_EQ(m.protegida, c.protegida) << c.liga.dump();
    }
    // The widget is checked as well as its model: 500 stars in a row would be far wider than the
    // 220 allowed here.
    Estrelas muitas({ { "por_div", 500 }, { "estrelas_div", 2 } }, 20);
    EXPECT_LT(muitas.sizeHint().width(), 11 * 20) << "never wider than the compact form";
}

TEST(Visto, MinutosHorasDiasEFuturo)
{
    const Textos tx(QStringLiteral("en"));
    const QDateTime agora = QDateTime::fromString(QStringLiteral("2026-05-10T12:00:00Z"), Qt::ISODate);
    // Builds a timestamp the given number of minutes before the fixed `agora`. A negative number
    // puts it in the future, as when the server's clock runs ahead.
    auto visto = [&](qint64 minutos) {
        return textoVisto(tx, Json(agora.addSecs(-minutos * 60).toString(Qt::ISODate).toStdString()), agora);
    };
    auto com = [&](const char* x) { return tx.t(QStringLiteral("status_offline_x"), { { QStringLiteral("x"), QString::fromUtf8(x) } }); };
    // Units are cut, never rounded up. Minutes last until 59 and hours until 47: 2879 minutes are
    // 47 h 59 min and show as 47 h, while 2880 are exactly 48 hours and become 2 d.
    EXPECT_EQ(visto(59), com("59 min"));
    EXPECT_EQ(visto(60), com("1 h"));
    EXPECT_EQ(visto(2879), com("47 h"));
    EXPECT_EQ(visto(2880), com("2 d"));
    EXPECT_EQ(visto(-30), com("0 min")) << "a time ahead of ours is never negative";
    // Text that is no date, a number and null all fall back to the plain offline label, with no
    // time in it.
    EXPECT_EQ(textoVisto(tx, Json("ontem"), agora), tx.t(QStringLiteral("grupo_offline")));
    EXPECT_EQ(textoVisto(tx, Json(12), agora), tx.t(QStringLiteral("grupo_offline")));
    EXPECT_EQ(textoVisto(tx, Json(), agora), tx.t(QStringLiteral("grupo_offline")));
}

TEST(SeloChat, NaoLidos)
{
    EXPECT_EQ(naoLidos(7, 3), 4);
    // The badge stops at 99, and a seen count above the total gives 0 and not a negative number.
    EXPECT_EQ(naoLidos(150, 0), 99);
    EXPECT_EQ(naoLidos(2, 5), 0) << "a shrunk chat shows no badge";
    EXPECT_EQ(naoLidos(0, 0), 0);
}

TEST(Presenca, Tabela)
{
    struct Caso {
        Json m;
        const char* presenca;
        QRgb cor;
    };
    // A known `presenca` decides by itself. An unknown one, such as "dormindo", falls through to
    // the flags, where `em_partida` is looked at before `online`. The flags must be real booleans,
    // so the text "sim" counts as offline.
    const Caso casos[] = {
        { { { "presenca", "online" } }, "online", 0xFF58E08F },
        { { { "presenca", "procurando" } }, "procurando", 0xFFFFC65C },
        { { { "presenca", "ausente" } }, "ausente", 0xFFD9A441 },
        { { { "presenca", "dormindo" }, { "em_partida", true } }, "em_partida", 0xFFFFC65C },
        { { { "em_partida", true }, { "online", true } }, "em_partida", 0xFFFFC65C },
        { { { "online", true } }, "online", 0xFF58E08F },
        { { { "online", "sim" } }, "offline", 0xFF9DB3C6 },
        { Json::object(), "offline", 0xFF9DB3C6 },
    };
    for (const auto& c : casos) {
        EXPECT_EQ(presencaDe(c.m), QLatin1String(c.presenca)) << c.m.dump();
        EXPECT_EQ(corPresenca(c.m).rgba(), c.cor) << c.m.dump();
    }
    // Rank of the room's list.
    EXPECT_LT(ordemPresencaSala(QStringLiteral("procurando")), ordemPresencaSala(QStringLiteral("em_partida")));
    // A lower rank comes earlier, so someone away is still listed before someone offline.
    EXPECT_LT(ordemPresencaSala(QStringLiteral("ausente")), ordemPresencaSala(QStringLiteral("offline")));
}

TEST(ResultadoPartida, LeFimPartidaEMapa)
{
    const FimPartida fim { QStringLiteral("p9"), true, false, false };
    const auto r = lerResultadoPartida(QVariant::fromValue(fim));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->partidaId, QStringLiteral("p9"));
    EXPECT_TRUE(r->online);
    // Compared with a filled optional on purpose: a known defeat must stay apart from an unknown
    // result, and a plain false check would accept both.
    EXPECT_EQ(r->venceu, std::optional<bool>(false));
    const auto saiu = lerResultadoPartida(QVariant::fromValue(FimPartida { QStringLiteral("p1"), true, std::nullopt, true }));
    ASSERT_TRUE(saiu);
    // This tests that the optional is empty, not that the match was lost.
    EXPECT_FALSE(saiu->venceu) << "left early or never started: nothing to conclude";
    // Only a `FimPartida` inside the variant gives a result; a bare match id or an empty variant
    // gives none.
    EXPECT_FALSE(lerResultadoPartida(QVariant(QStringLiteral("p1"))));
    EXPECT_FALSE(lerResultadoPartida(QVariant()));
}

// The stored preferences and the current pair are shared by the whole process. Both are reset
// before each test, and the preferences are forgotten again afterwards, so no saved lane leaks
// into another test.
class RotasTeste : public LobbyBase {
protected:
    RotasTeste()
    {
        Preferencias::instancia().esquecer();
        RotasPreferidas::atual() = { QStringLiteral("qualquer"), QStringLiteral("qualquer") };
    }
    ~RotasTeste() override { Preferencias::instancia().esquecer(); }
};

TEST_F(RotasTeste, CarregarLocalDepoisServidor)
{
    // With the server failing, the loads that follow show what is accepted from the local store
    // alone.
    srv.responder("GET", "/rotas", ServidorHttpFalso::json(500, Json::object()));
    esperar(Preferencias::instancia().definirListaTextos(RotasPreferidas::chave, { QStringLiteral("meio") }));
    EXPECT_EQ(esperar(RotasPreferidas::carregar(jogo)), ParRotas(QStringLiteral("qualquer"), QStringLiteral("qualquer"))) << "one entry is ignored";
    esperar(Preferencias::instancia().definirListaTextos(RotasPreferidas::chave, { QStringLiteral("meio"), QStringLiteral("base"), QStringLiteral("topo") }));
    EXPECT_EQ(esperar(RotasPreferidas::carregar(jogo)).first, QStringLiteral("qualquer")) << "three entries are ignored";
    // Exactly two entries form a pair. Shorter and longer lists are ignored whole, not filled up
    // or cut.
    esperar(Preferencias::instancia().definirListaTextos(RotasPreferidas::chave, { QStringLiteral("meio"), QStringLiteral("base") }));
    EXPECT_EQ(esperar(RotasPreferidas::carregar(jogo)), ParRotas(QStringLiteral("meio"), QStringLiteral("base"))) << "the API failed: the local pair stands";
    srv.responder("GET", "/rotas", ServidorHttpFalso::json(200, { { "preferidas", { { "principal", "selva" } } } }));
    // A good answer replaces the local pair as a whole: the missing second lane becomes "qualquer"
    // and is not filled with the stored "base".
    EXPECT_EQ(esperar(RotasPreferidas::carregar(jogo)), ParRotas(QStringLiteral("selva"), QStringLiteral("qualquer")));
    srv.responder("GET", "/rotas", ServidorHttpFalso::json(200, { { "preferidas", { { "principal", "../x" }, { "secundaria", 3 } } } }));
    // The first value is not a known lane and the second is not text, so each falls back to
    // "qualquer" instead of keeping selva from the load before.
    EXPECT_EQ(esperar(RotasPreferidas::carregar(jogo)), ParRotas(QStringLiteral("qualquer"), QStringLiteral("qualquer"))) << "unknown lanes are not taken";
}

TEST_F(RotasTeste, SalvarIgualViraQualquerEFalhaMantemOPar)
{
    srv.responder("POST", "/rotas/preferidas", ServidorHttpFalso::json(200, Json::object()));
    // The same lane twice would say nothing as a second choice, so it becomes "qualquer". Memory,
    // the request body and the stored list must all agree on that corrected pair.
    esperar(RotasPreferidas::salvar(jogo, QStringLiteral("topo"), QStringLiteral("topo")));
    EXPECT_EQ(RotasPreferidas::atual(), ParRotas(QStringLiteral("topo"), QStringLiteral("qualquer")));
    const auto enviado = json::ler(srv.pedidosPara("POST", QStringLiteral("/rotas/preferidas")).last().corpo);
    ASSERT_TRUE(enviado);
    EXPECT_EQ(json::texto(*enviado, "secundaria"), "qualquer");
    EXPECT_EQ(Preferencias::instancia().listaTextos(RotasPreferidas::chave), QStringList({ QStringLiteral("topo"), QStringLiteral("qualquer") }));

    srv.responder("POST", "/rotas/preferidas", ServidorHttpFalso::json(500, { { "codigo", "falhou" } }));
    // The error reaches the caller, who can report it, but the pair was already changed and is not
    // rolled back. A caller must not take the exception to mean that the old lanes are still in
    // use.
    EXPECT_THROW(esperar(RotasPreferidas::salvar(jogo, QStringLiteral("meio"), QStringLiteral("suporte"))), ApiErro);
    EXPECT_EQ(RotasPreferidas::atual(), ParRotas(QStringLiteral("meio"), QStringLiteral("suporte"))) << "the local pair stays changed";
}
