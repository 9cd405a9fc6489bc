// The readers of the match room (hero select, the spectator's "ola") and of the pre-match build:
// what a hostile message turns into.
#include "src/estado/documentos_escolha.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

Json lerJson(const std::string& texto) { return Json::parse(texto); }

// `n` copies of `item` as a JSON list.
std::string lista(int n, const std::string& item)
{
    std::string r = "[";
    for (int i = 0; i < n; ++i)
        r += (i ? "," : "") + item;
    return r + "]";
}

TEST(DocumentosEscolha, LeiturasDeRespostasHostis)
{
    struct Caso {
        std::string sala;
        std::size_t roster;
        QString escolha;
        bool draft;
        std::vector<int> slotsDaVez;
        std::optional<int> trocas;
        std::int64_t ateMs;
        qsizetype bans;
    };
    const Caso casos[] = {
        { R"({"roster":[{"slot":0}],"escolha":"draft","draft":{"slots":[0,1.9,"x",null]},"trocas_restantes":3,"ate_ms":2500,"bans":["a",7]})", 1,
            QStringLiteral("draft"), true, { 0, 1 }, 3, 2500, 2 },
        { R"({"roster":[1,"x",null,{"slot":1e300}],"escolha":3,"draft":[],"trocas_restantes":-1e300,"ate_ms":1e300,"bans":"aegis"})", 1,
            QStringLiteral("livre"), false, {}, 0, 1'000'000'000, 0 },
        { R"({"roster":)" + lista(40, R"({"slot":2})") + R"(,"draft":{"slots":)" + lista(40, "1") + R"(},"trocas_restantes":"2","ate_ms":-1e300,"bans":)"
                + lista(500, R"("x")") + "}",
            DocumentoSalaPartida::maxRoster, QStringLiteral("livre"), true, std::vector<int>(DraftEscolha::maxSlots, 1), std::nullopt, -1'000'000'000,
            DocumentoSalaPartida::maxLista },
        { "[]", 0, QStringLiteral("livre"), false, {}, std::nullopt, 0, 0 },
    };
    for (const Caso& c : casos) {
        const DocumentoSalaPartida d = DocumentoSalaPartida::ler(lerJson(c.sala));
        EXPECT_EQ(d.roster.size(), c.roster) << c.sala;
        EXPECT_EQ(d.escolha, c.escolha) << c.sala;
        ASSERT_EQ(d.draft.has_value(), c.draft) << c.sala;
        if (d.draft)
            EXPECT_EQ(d.draft->vez, c.slotsDaVez) << c.sala;
        EXPECT_EQ(d.trocasRestantes, c.trocas) << c.sala;
        EXPECT_EQ(d.ateMs, c.ateMs) << c.sala;
        EXPECT_EQ(d.bans.size(), c.bans) << c.sala;
    }

    // An entry: slots saturate, flags count only when true, a loadout key sent with no text
    // still counts as sent (a cleared choice beats the saved set), long texts are cut.
    const DocumentoSalaPartida d = DocumentoSalaPartida::ler(lerJson(
        R"({"roster":[{"slot":-1e300,"time":1,"travado":"true","ress":null,"nome":")" + std::string(500, 'n') + R"("},{"slot":3,"pronto":true,"quarta":"s3"}],"tema":5})"));
    ASSERT_EQ(d.roster.size(), 2u);
    const EntradaRoster& a = d.roster[0];
    EXPECT_EQ(a.slot, INT_MIN);
    EXPECT_EQ(a.time, 1);
    EXPECT_FALSE(a.travado);
    EXPECT_EQ(a.ress, std::optional<QString>(QString()));
    EXPECT_FALSE(a.talento);
    EXPECT_EQ(a.nome->size(), EntradaRoster::maxTexto);
    EXPECT_FALSE(a.conta);
    ASSERT_TRUE(d.entrada(3));
    EXPECT_TRUE(d.entrada(3)->pronto);
    EXPECT_EQ(d.entrada(3)->quarta, std::optional<QString>(QStringLiteral("s3")));
    EXPECT_FALSE(d.entrada(4));
    EXPECT_FALSE(d.tema) << "a theme that is no text is none";
    EXPECT_EQ(d.ressonancias, (QStringList { QStringLiteral("assalto"), QStringLiteral("arcana") })) << "absent: the two of every match";

    // The spectator's "ola": an observer only when exactly true; the raw roster kept for the match
    // state holds maps only, capped like the room's.
    const OlaObservador o = OlaObservador::ler(lerJson(R"({"observador":1,"slot":2.7,"roster":)" + lista(30, R"({"slot":2,"heroi":"aegis"},7)") + "}"));
    EXPECT_FALSE(o.observador);
    EXPECT_EQ(o.slot, 2);
    EXPECT_EQ(o.roster.size(), DocumentoSalaPartida::maxRoster);
    for (const Json& e : o.roster)
        EXPECT_TRUE(e.is_object());
    EXPECT_TRUE(OlaObservador::ler(lerJson(R"({"observador":true})")).observador);
}

TEST(DocumentosEscolha, LeituraDoPreparo)
{
    // Ids as text or whole numbers, a later entry wins, levels clamped, an unknown id locked.
    const DocumentoPreparo d = DocumentoPreparo::ler(lerJson(R"({
        "pre":{"spell":"salto","ress":7,"heroi":"aegis"},
        "centelhas":[{"id":"salto","liberada":true},{"id":5,"liberada":true,"nivel":1e300},"lixo",{"id":"salto","liberada":1,"nivel":6}],
        "ressonancias":{"id":"assalto"}})"));
    EXPECT_FALSE(DocumentoPreparo::de(d.centelhas, QStringLiteral("salto")).liberada);
    EXPECT_EQ(DocumentoPreparo::de(d.centelhas, QStringLiteral("salto")).nivel, 6);
    EXPECT_TRUE(DocumentoPreparo::de(d.centelhas, QStringLiteral("5")).liberada);
    EXPECT_EQ(DocumentoPreparo::de(d.centelhas, QStringLiteral("5")).nivel, INT_MAX);
    EXPECT_FALSE(DocumentoPreparo::de(d.centelhas, QStringLiteral("ceifa")).liberada);
    EXPECT_TRUE(d.ressonancias.empty());
    ASSERT_TRUE(d.pre);
    EXPECT_EQ(d.pre->spell, QStringLiteral("salto"));
    EXPECT_TRUE(d.pre->ress.isEmpty());
    EXPECT_EQ(d.pre->mapa["heroi"], "aegis") << "keys other screens read stay in the map";

    const DocumentoPreparo muitas = DocumentoPreparo::ler(lerJson(R"({"pre":[],"centelhas":[)" + [] {
        std::string r;
        for (int i = 0; i < 200; ++i)
            r += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + "}";
        return r;
    }() + "]}"));
    EXPECT_EQ(muitas.centelhas.size(), DocumentoPreparo::maxEntradas);
    EXPECT_FALSE(muitas.pre);
    EXPECT_TRUE(PrePartida::ler(Json("x")).mapa.is_object());
}

} // namespace
