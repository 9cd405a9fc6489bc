// Mode names, formats, event rules and what the mode selection says of each mode.
#include "sim/src/balanceamento.h"
#include "src/l10n/textos.h"
#include "src/telas/lobby/modos_texto.h"

#include <gtest/gtest.h>

// Checks the functions that turn a mode id, the server's mode document and the account into the
// texts of the mode selection. Ids and event multipliers are tried directly. The document reader
// is then fed malformed entries, and its result goes, together with the account, into infoModo(),
// which decides whether a mode is open and what it says. Most expected strings come from the text
// table, so rewording a text does not break these tests.
TEST(ModosTexto, FormatoPorModo)
{
    const std::pair<const char*, const char*> casos[] = {
        { "ponte", "3v3" },
        { "gelo", "3v3" },
        { "captura", "3v3" },
        { "treino", "1v1\u20135v5" },
        { "caos", "5v5" },
        { "ranqueada", "5v5" },
        { "ia", "5v5" },
        { "nenhum", "5v5" },
    };
    for (const auto& [modo, esperado] : casos)
        EXPECT_EQ(formatoModo(QString::fromUtf8(modo)), QString::fromUtf8(esperado)) << modo;
}

TEST(ModosTexto, RegrasDoEventoSoMostramOQueMuda)
{
    struct Caso {
        Json regras;
        const char* lingua;
        const char* esperado;
    } casos[] = {
        { { { "evento_ouro", 1.25 }, { "evento_recarga", 0.8 } }, "en", "Gold +25% \u00b7 Cooldown \u221220%" },
        { Json::object(), "pt", "" },
        // Out of range reads as 1 and drops out of the line.
        { { { "evento_ouro", 9.0 }, { "evento_xp", 1.5 } }, "pt", "XP +50%" },
        { { { "evento_vida", 0.8 }, { "evento_xp", 0.7 } }, "ja", "経験値 \u221230% \u00b7 建造物 \u221220%" },
        { { { "evento_ouro", 1.125 } }, "es", "Ouro +13%" },
    };
    for (const auto& c : casos)
        EXPECT_EQ(regrasEvento(sim::Balanceamento::deJson(c.regras), QString::fromUtf8(c.lingua)), QString::fromUtf8(c.esperado))
            << c.regras.dump();
}

TEST(ModosTexto, NomeEAba)
{
    // Spanish has no mode name of its own here and shows the Portuguese one, while Japanese
    // differs.
    EXPECT_EQ(nomeModo(QStringLiteral("classica"), QStringLiteral("es")), nomeModo(QStringLiteral("classica"), QStringLiteral("pt")));
    EXPECT_NE(nomeModo(QStringLiteral("classica"), QStringLiteral("ja")), nomeModo(QStringLiteral("classica"), QStringLiteral("pt")));
    EXPECT_EQ(abaDoModo(QStringLiteral("ranqueada")), 0);
    EXPECT_EQ(abaDoModo(QStringLiteral("treino")), 2);
    EXPECT_EQ(abaDoModo(QStringLiteral("personalizada")), 3);
    // Tab 1 also takes ids that have no place elsewhere, such as qualquer.
    for (const char* m : { "ponte_caos", "tatica", "qualquer" })
        EXPECT_EQ(abaDoModo(QString::fromLatin1(m)), 1) << m;
}

TEST(ModosTexto, MapaDeModosIgnoraLixo)
{
    // Six entries, of which three ids remain: the bare 3 is skipped, the two caos entries share
    // one key, and the numbers 7 and 2.0 become the ids 7 and 2.
    const Json r = { { "modos", Json::array({ 3, { { "id", "caos" }, { "aberto", false } }, { { "id", 7 } }, { { "id", "caos" }, { "aberto", true } },
                                    { { "id", 2.0 }, { "aberto", 1 }, { "motivo", 5 }, { "nivel_min", "3" }, { "regras", "x" } } }) },
        { "servidores", { { "lotado", true } } }, { "arena_tatica", "sim" } };
    const DocumentoModos d = DocumentoModos::ler(r);
    const auto& m = d.modos;
    ASSERT_EQ(m.size(), 3);
    EXPECT_TRUE(m.contains(QStringLiteral("7")));
    EXPECT_TRUE(d.aberto(QStringLiteral("caos"))) << "a later id wins";
    // The entry has the number 1 for `aberto`, which does not count as true.
    EXPECT_FALSE(d.aberto(QStringLiteral("2"))) << "only true opens";
    // A field of the wrong type reads as absent and does not discard the entry, so mode 2 stays in
    // the map with its defaults.
    EXPECT_EQ(m.value(QStringLiteral("2")).motivo, QString());
    EXPECT_FALSE(m.value(QStringLiteral("2")).nivelMin);
    EXPECT_FALSE(m.value(QStringLiteral("2")).regras);
    EXPECT_TRUE(d.lotado);
    // The text "sim" is not the boolean true either.
    EXPECT_FALSE(d.tatica);
    // A document that is not an object gives an empty map.
    EXPECT_TRUE(DocumentoModos::ler(Json::array()).modos.isEmpty());
    Json muitos { { "modos", Json::array() } };
    // 500 different ids, so the size is cut by the limit and not by duplicates. The limit may not
    // go above 500 without a longer list here.
    for (int i = 0; i < 500; ++i)
        muitos["modos"].push_back({ { "id", i } });
    EXPECT_EQ(DocumentoModos::ler(muitos).modos.size(), DocumentoModos::maxModos);
    // Figures are kept as text: 12.0 loses its decimals and a boolean is written out.
    const RequisitosRanqueada q = RequisitosRanqueada::ler({ { "ranqueada", { { "nivel", 12.0 }, { "herois", true } } } });
    EXPECT_EQ(q.nivel, QStringLiteral("12"));
    EXPECT_EQ(q.herois, QStringLiteral("true"));
}

TEST(ModosTexto, InfoModo)
{
    const Textos tx(QStringLiteral("pt"));
    const ContaModo conta { true, false, false, RequisitosRanqueada::ler({ { "ranqueada", { { "nivel", 10 }, { "herois", 8 } } } }) };
    // The guest has no ranked requirements of its own.
    const ContaModo convidado { true, true, false, {} };
    // Captura, personalizada and treino are left out on purpose of this list, so the cases below
    // also cover modes that the document does not name.
    const auto modos = DocumentoModos::ler({ { "modos",
        { { { "id", "classica" }, { "aberto", true } },
            { { "id", "caos" }, { "aberto", true }, { "nivel_min", 5 } },
            { { "id", "gelo" }, { "aberto", true }, { "nivel_min", 1 } },
            { { "id", "ranqueada" }, { "aberto", false }, { "motivo", "nivel" } },
            { { "id", "ponte" }, { "aberto", false } },
            { { "id", "evento" }, { "aberto", true }, { "regras", { { "evento_xp", 1.2 } } } },
            { { "id", "ia" }, { "aberto", true } } } } });
    const QString ponto = QStringLiteral(" \u00b7 ");
    // A null `resumo` or `aviso` means that the text is not compared. Treino is the exception, as
    // both of its texts must be empty.
    struct Caso {
        ContaModo conta;
        const char* modo;
        bool aberto;
        QString resumo;
        QString aviso;
    } casos[] = {
        { conta, "classica", true, QStringLiteral("5v5") + ponto + tx.t(QStringLiteral("escolha200_livre")), {} },
        { conta, "caos", true, {}, {} },
        { conta, "ranqueada", false, tx.t(QStringLiteral("modo_motivo_nivel"), { { "nivel", "10" }, { "herois", "8" } }),
            tx.t(QStringLiteral("modo200_req_nivel"), { { "nivel", "10" }, { "herois", "8" } }) },
        { conta, "ponte", false, tx.t(QStringLiteral("modo_motivo_fechado"), { { "nivel", "10" }, { "herois", "8" } }), {} },
        { conta, "captura", false, tx.t(QStringLiteral("modo_motivo_fechado"), { { "nivel", "10" }, { "herois", "8" } }), {} },
        { convidado, "ia", false, tx.t(QStringLiteral("treino_exige_conta")), tx.t(QStringLiteral("treino_exige_conta")) },
        { convidado, "personalizada", false, tx.t(QStringLiteral("modo200_personalizada_req")), {} },
        { conta, "personalizada", true, tx.t(QStringLiteral("modo200_personalizada_req")), {} },
        { convidado, "treino", true, QString(), QString() },
    };
    for (const auto& c : casos) {
        const InfoModo i = infoModo(c.conta, tx, QString::fromLatin1(c.modo), modos);
        EXPECT_EQ(i.aberto, c.aberto) << c.modo;
        // QString() is null too, so treino has to be named here or its empty texts would go
        // unchecked. In the comparison a null string equals an empty one.
        if (!c.resumo.isNull() || QLatin1String(c.modo) == QLatin1String("treino"))
            EXPECT_EQ(i.resumo, c.resumo) << c.modo;
        if (!c.aviso.isNull() || QLatin1String(c.modo) == QLatin1String("treino"))
            EXPECT_EQ(i.aviso, c.aviso) << c.modo;
    }
    // A level requirement shows only above level 1; the bot match warns of its rewards.
    EXPECT_TRUE(infoModo(conta, tx, QStringLiteral("caos"), modos).resumo.endsWith(tx.t(QStringLiteral("modo200_req_nivel"), { { "nivel", "5" }, { "herois", "8" } })));
    // A single separator means two parts, so the minimum level 1 added no third one.
    EXPECT_EQ(infoModo(conta, tx, QStringLiteral("gelo"), modos).resumo.count(ponto), 1);
    EXPECT_TRUE(infoModo(conta, tx, QStringLiteral("ia"), modos).resumo.endsWith(tx.t(QStringLiteral("modo200_recompensa_reduzida"))));
    // The event's description is built from its rules: 1.2 becomes +20%.
    EXPECT_EQ(infoModo(conta, tx, QStringLiteral("evento"), modos).descricao, QStringLiteral("XP +20%"));
    // Without requirements the ranked figures are 6 and 6.
    EXPECT_EQ(varsRequisito(RequisitosRanqueada::ler(Json::object()))[0].second, QStringLiteral("6"));
    // A `ranqueada` that is not an object counts as having no requirements.
    EXPECT_EQ(varsRequisito(RequisitosRanqueada::ler({ { "ranqueada", 3 } }))[1].second, QStringLiteral("6"));
}
