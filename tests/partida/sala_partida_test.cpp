// The room, its players and the scoreboard as the match screens read them: hostile maps read
// to their defaults, numbers clamped, lists capped.
#include "src/partida/sessao/protocolo_partida.h"
#include "src/partida/sessao/sala_partida.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

Json lido(const char* texto) { return Json::parse(texto); }

// Repeats one entry n times, to build lists that run well past a reader's cap.
Json longa(std::size_t n, const Json& entrada)
{
    Json l = Json::array();
    for (std::size_t i = 0; i < n; ++i)
        l.push_back(entrada);
    return l;
}

TEST(DocumentosSessao, LeiturasDeRespostasHostis)
{
    struct Caso {
        const char* nome;
        Json mapa;
        JogadorSala esperado;
    };
    // Starts from a default JogadorSala and changes just the fields a case names. As the
    // comparison below is on the whole object, every field left out is checked against its default
    // too.
    const auto com = [](auto f) {
        JogadorSala e;
        f(e);
        return e;
    };
    // Slot must be a whole number: 2.5 and 1e300 leave it unset, while -1 is kept. Team is more
    // lenient: 0.9 is truncated to 0, 7 is clamped to 1 and -1e300 to -1. A heroi of 42 becomes
    // the text "42", null leaves it unset, and empty text counts as set, which the optional keeps
    // apart from unset.
    const std::vector<Caso> casos {
        { "empty", Json::object(), {} },
        { "full", lido(R"({"slot":3,"time":1,"nome":"Ana","conta":"c1","avatar":"a","moldura":"m","liga":"ambar","bot":true,
                        "rota":"meio","preenchimento":true,"heroi":"mirel","sugestao":"vex","travado":true,"skin":"mirel_coral",
                        "croma":"c","spell":"salto","quarta":"q","ress":"assalto","talento":"t","pronto":true})"),
            com([](JogadorSala& e) {
                e.slot = 3; e.time = 1; e.nome = "Ana"; e.conta = "c1"; e.avatar = "a"; e.moldura = "m"; e.liga = "ambar";
                e.bot = true; e.rota = "meio"; e.preenchimento = true; e.heroi = "mirel"; e.sugestao = "vex"; e.travado = true;
                e.skin = "mirel_coral"; e.croma = "c"; e.spell = "salto"; e.quarta = "q"; e.ress = "assalto"; e.talento = "t";
                e.pronto = true;
            }) },
        { "wrong types", lido(R"({"slot":"2","time":"1","nome":7,"liga":false,"bot":"true","heroi":null,"spell":7,"travado":1})"), {} },
        { "a hero id of another kind in its text form", lido(R"({"heroi":42})"), com([](JogadorSala& e) { e.heroi = "42"; }) },
        { "fractional slot names none, team truncated", lido(R"({"slot":2.5,"time":0.9})"), com([](JogadorSala& e) { e.time = 0; }) },
        { "huge numbers", lido(R"({"slot":1e300,"time":-1e300})"), com([](JogadorSala& e) { e.time = -1; }) },
        { "team clamped", lido(R"({"slot":-1,"time":7})"), com([](JogadorSala& e) { e.slot = -1; e.time = 1; }) },
        { "an empty hero is still chosen", lido(R"({"heroi":""})"), com([](JogadorSala& e) { e.heroi = QString(); }) },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(JogadorSala::ler(c.mapa), c.esperado) << c.nome;

    // The list: maps only, capped at both teams' slots; anything but a list is empty.
    const Json misturada = lido(R"([{"slot":0},7,null,"x",[1],{"slot":1}])");
    // Of the six entries only the two maps survive, so the second player sits at index 1 although
    // it came last in the source list.
    const auto r = JogadorSala::lerLista(misturada);
    // Fatal on a mismatch, since r[1] is read right after and would be out of bounds in a shorter
    // list.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].slot, 1);
    EXPECT_EQ(JogadorSala::lerLista(longa(5000, lido(R"({"slot":0})"))).size(), JogadorSala::maxJogadores);
    EXPECT_TRUE(JogadorSala::lerLista(lido(R"({"slot":0})")).empty());
    // The result points into the list that was passed in, so it holds only while that vector lives
    // and is not reallocated. A slot nobody has gives a null pointer.
    EXPECT_EQ(JogadorSala::doSlot(r, 1), &r[1]);
    EXPECT_EQ(JogadorSala::doSlot(r, 2), nullptr);

    // The room's own keys: flags count only when exactly true.
    const SalaPartida s = SalaPartida::ler(lido(R"({"roster":"x","arena":7,"tema":"neve","semente":1e300,"mapa_vivo":"true",
        "base_ampla":true,"regras_201":1,"chat_livre":true,"piloto_auto":null,"laboratorio_treino":true})"));
    // Text where a list is expected gives an empty roster and does not stop the other keys from
    // being read.
    EXPECT_TRUE(s.roster.empty());
    EXPECT_FALSE(s.arena);
    EXPECT_EQ(s.tema, "neve");
    // Clamping has to come before the conversion: turning a double as large as 1e300 straight into
    // an int is undefined in C++.
    EXPECT_EQ(s.semente, INT_MAX);
    EXPECT_FALSE(s.mapaVivo);
    EXPECT_TRUE(s.baseAmpla);
    EXPECT_FALSE(s.regras201);
    EXPECT_TRUE(s.chatLivre);
    EXPECT_FALSE(s.pilotoAuto);
    EXPECT_TRUE(s.laboratorioTreino);
    // A document that is not a map at all still gives a room, with its defaults.
    const SalaPartida vazia = SalaPartida::ler(Json("lixo"));
    EXPECT_TRUE(vazia.roster.empty());
    EXPECT_EQ(vazia.semente, 0);
}

TEST(DocumentosSessao, PlacarHostil)
{
    struct Caso {
        const char* nome;
        const char* k;
        // Empty when no pair can be read, which stays distinct from a real score of 0 to 0.
        std::optional<std::pair<int, int>> esperado;
    };
    // Each side is truncated and held between 0 and 1,000,000, so 2.9 reads as 2 and -4 as 0. Two
    // numbers are the least accepted; further entries are ignored.
    for (const Caso& c : std::vector<Caso> {
             { "pair", "[3,7]", std::pair(3, 7) },
             { "clamped", "[-4,1e300]", std::pair(0, 1'000'000) },
             { "truncated", "[2.9,0.5]", std::pair(2, 0) },
             { "longer keeps the first two", "[1,2,3]", std::pair(1, 2) },
             { "short", "[1]", std::nullopt },
             { "not numbers", R"(["1",2])", std::nullopt },
             { "not a list", R"({"a":1})", std::nullopt },
         })
        EXPECT_EQ(protocolo::Placar::de(Json { { "k", lido(c.k) } }).k, c.esperado) << c.nome;

    Json jogador = lido(R"({"slot":5000,"time":1,"nome":"B","heroi":7,"nv":-3,"k":1e300,"d":"2","a":4.7,"vivo":1,
                        "it":["a",7,null,"b","c","d","e","f"]})");
    const protocolo::Placar p = protocolo::Placar::de(Json { { "jogadores", longa(500, jogador) } });
    ASSERT_EQ(p.jogadores.size(), protocolo::Placar::maxJogadores);
    const protocolo::JogadorPlacar& l = p.jogadores[0];
    // Numbers past a limit are pulled to it and the player is kept: slot 5000 becomes 1000, level
    // -3 becomes 0 and 1e300 kills become 9999.
    EXPECT_EQ(l.slot, 1000);
    EXPECT_EQ(l.time, 1);
    // Unlike JogadorSala::ler, which turns a numeric hero into text, the scoreboard leaves it
    // empty.
    EXPECT_TRUE(l.heroi.isEmpty());
    EXPECT_EQ(l.nv, 0);
    EXPECT_EQ(l.k, 9999);
    // A number in text form is not converted; it counts as 0.
    EXPECT_EQ(l.d, 0);
    EXPECT_EQ(l.a, 4);
    EXPECT_FALSE(l.vivo);
    // Wrong types turn into empty text instead of being dropped, so later items keep their
    // positions. The list stops at six, which loses "e" and "f" from the eight given.
    EXPECT_EQ(l.itens, (std::vector<QString> { "a", "", "", "b", "c", "d" }));
    EXPECT_TRUE(protocolo::Placar::de(Json { { "jogadores", "x" } }).jogadores.empty());
}

} // namespace
