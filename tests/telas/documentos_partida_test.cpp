// The reader of the match result reply: what a hostile reply turns into.
#include "src/estado/documentos_partida.h"

#include <gtest/gtest.h>

namespace {

Json ler(const char* texto) { return Json::parse(texto); }

} // namespace

TEST(DocumentosPartida, LeiturasDeRespostasHostis)
{
    // The reply: a result only with "pronto" and a map; anything else under "resultado" is an
    // error, not an empty board.
    struct CasoResposta {
        const char* texto;
        bool pronto, comResultado, invalido, reiniciada;
    } respostas[] = {
        { R"({"estado":"pronto","resultado":{}})", true, true, false, false },
        { R"({"estado":"pronto"})", true, false, false, false },
        { R"({"estado":"pronto","resultado":[1],"contaReiniciada":true})", true, false, true, true },
        { R"({"estado":"pendente","resultado":{}})", false, false, false, false },
        { R"({"estado":7,"contaReiniciada":1})", false, false, false, false },
        { "[]", false, false, false, false },
    };
    for (const CasoResposta& c : respostas) {
        const RespostaResultado r = RespostaResultado::ler(ler(c.texto));
        EXPECT_EQ(r.pronto(), c.pronto) << c.texto;
        EXPECT_EQ(r.resultado.has_value(), c.comResultado) << c.texto;
        EXPECT_EQ(r.resultadoInvalido, c.invalido) << c.texto;
        EXPECT_EQ(r.contaReiniciada, c.reiniciada) << c.texto;
    }

    // Wrong types fall back to the defaults; huge numbers are clamped, never cast.
    const DocumentoResultado tipos = DocumentoResultado::ler(ler(R"({"vitoria":1,"refeita":"sim","eu_slot":1e300,"eu_time":"1",
        "vencedor":true,"placar":[1e300,-1e300],"duracao_s":1e300,"modo":3,"eu":"aegis","recompensas":{"tipo":"x"},
        "maestria_pontos":-1e300,"missoes_feitas":"m1","liga_antes":{"id":4},"liga_depois":[],"estrela_delta":1e300,"jogo_limpo":null})"));
    EXPECT_FALSE(tipos.vitoria);
    EXPECT_FALSE(tipos.refeita);
    EXPECT_FALSE(tipos.euSlot);
    EXPECT_FALSE(tipos.euTime);
    EXPECT_FALSE(tipos.vencedor);
    EXPECT_EQ(tipos.pontos(), std::make_pair(qint64(1'000'000'000), qint64(-1'000'000'000)));
    EXPECT_EQ(tipos.duracaoS, 1e7);
    EXPECT_TRUE(tipos.modo.isEmpty());
    EXPECT_FALSE(tipos.eu);
    EXPECT_TRUE(tipos.recompensas.empty());
    EXPECT_EQ(tipos.maestriaPontos, -1'000'000'000'000LL);
    EXPECT_EQ(tipos.missoesFeitas, 0);
    ASSERT_TRUE(tipos.ligaAntes);
    EXPECT_EQ(tipos.ligaAntes->id, QStringLiteral("brasa"));
    EXPECT_FALSE(tipos.ligaDepois);
    EXPECT_EQ(tipos.estrelaDelta, 1'000'000);
    EXPECT_FALSE(tipos.jogoLimpo);
    EXPECT_EQ(tipos.desfecho(), QStringLiteral("derrota"));

    // An entry: defaults when missing, the item slots capped and kept in place.
    const EntradaResultado vazia = EntradaResultado::ler(Json::object());
    EXPECT_EQ(vazia.heroi, QStringLiteral("aegis"));
    EXPECT_FALSE(vazia.slot);
    EXPECT_FALSE(vazia.danoHerois);
    const EntradaResultado cheia = EntradaResultado::ler(ler(R"({"slot":2.9,"heroi":"","k":1e300,"dano_herois":"9",
        "itens":["a",3,"b","c","d","e","f","g"],"nota_letra":5,"selo":"svp","humano":"true"})"));
    EXPECT_EQ(cheia.slot, 2);
    EXPECT_EQ(cheia.heroi, QStringLiteral("aegis"));
    EXPECT_EQ(cheia.k, 1'000'000'000'000LL);
    EXPECT_FALSE(cheia.danoHerois);
    EXPECT_EQ(cheia.itens.join(QLatin1Char(',')), QStringLiteral("a,,b,c,d,e"));
    EXPECT_FALSE(cheia.notaLetra);
    EXPECT_EQ(cheia.selo, QStringLiteral("svp"));
    EXPECT_FALSE(cheia.humano);

    // Long lists: two teams at most, each capped, entries that are not maps skipped; the teams
    // keep their index among the lists, so a stray value does not shift them.
    Json longa = ler(R"({"eu_slot":0,"times":[[],"x",[]],"recompensas":[]})");
    for (int i = 0; i < 500; ++i) {
        longa["times"][0].push_back(i == 1 ? Json(7) : Json { { "slot", i }, { "humano", true } });
        longa["times"][2].push_back({ { "slot", 1000 + i }, { "humano", i % 2 == 0 } });
        longa["recompensas"].push_back(i % 2 ? Json("x") : Json { { "tipo", "lumens" }, { "qtd", 1e300 } });
    }
    longa["times"].push_back(Json::array({ { { "slot", 0 } } }));
    const DocumentoResultado r = DocumentoResultado::ler(longa);
    ASSERT_EQ(r.times.size(), DocumentoResultado::maxTimes);
    EXPECT_EQ(r.entradas(0).size(), DocumentoResultado::maxPorTime);
    EXPECT_EQ(r.entradas(0)[1].slot, 2);
    EXPECT_EQ(r.entradas(1).size(), DocumentoResultado::maxPorTime);
    EXPECT_EQ(r.entradas(1).front().time, 1);
    EXPECT_TRUE(r.entradas(5).empty());
    ASSERT_EQ(r.recompensas.size(), DocumentoResultado::maxRecompensas);
    EXPECT_EQ(r.recompensas[0].qtd, 1e15);
    EXPECT_EQ(r.recompensas[0].semQuantidade()["qtd"], 0);
    // The own slot is not a candidate; allies are the own team.
    const auto humanos = r.humanos();
    EXPECT_EQ(humanos.size(), DocumentoResultado::maxPorTime - 1 + DocumentoResultado::maxPorTime / 2);
    EXPECT_TRUE(humanos.front().aliado);
    EXPECT_FALSE(humanos.back().aliado);
    const Json candidatos = candidatosHonra(humanos);
    EXPECT_EQ(candidatos.back()["time"], 1);
    EXPECT_EQ(candidatos.back()["slot"], 1048);

    // The tactics lists: cosmetics maps only, a price sent back only when it is a value; the
    // leaderboard keeps every place, as text forms.
    Json taticos = ler(R"({"itens":[{"id":"a","possui":1,"preco":{"x":1}},7,{"id":"b","possui":true,"equipado":true,"preco":"300"}],
        "ranking":[{"id":7,"nome":["x"],"pontos":1200,"liga":3},null]})");
    for (int i = 0; i < 300; ++i)
        taticos["itens"].push_back({ { "id", "x" } });
    const auto itens = DocumentosTaticos::lerCosmeticos(taticos);
    ASSERT_EQ(itens.size(), DocumentosTaticos::maxCosmeticos);
    EXPECT_FALSE(itens[0].possui);
    EXPECT_TRUE(itens[0].preco.is_null());
    EXPECT_TRUE(itens[1].equipado);
    EXPECT_EQ(itens[1].precoTexto(), QStringLiteral("300"));
    const auto ranking = DocumentosTaticos::lerRanking(taticos);
    ASSERT_EQ(ranking.size(), 2u);
    EXPECT_EQ(ranking[0].id, QStringLiteral("7"));
    EXPECT_EQ(ranking[0].nome, QStringLiteral("[\"x\"]"));
    EXPECT_EQ(ranking[0].pontos, QStringLiteral("1200"));
    EXPECT_TRUE(ranking[0].liga.isEmpty());
    EXPECT_TRUE(ranking[1].nome.isEmpty());

    // A replay reply: players named by slot, a huge slot saturated, the record handed on whole.
    const ReplayBaixado replay = ReplayBaixado::de(sim::ReplayLido { ler(R"({"replay":{"arena":"gelo","jogadores":[
        {"slot":0,"time":1,"heroi":"vex","skin":2.7,"bot":true},{"slot":1e300},"x"]},"nomes":[{"slot":0,"nome":"Ana"},{"slot":"1","nome":"B"},3]})"), {} });
    EXPECT_EQ(replay.arena, QStringLiteral("gelo"));
    ASSERT_EQ(replay.jogadores.size(), 2u);
    EXPECT_EQ(replay.jogadores[0].nome, QStringLiteral("Ana"));
    EXPECT_EQ(replay.jogadores[0].skin, 2);
    EXPECT_EQ(replay.jogadores[0].time, 1);
    EXPECT_TRUE(replay.jogadores[0].bot);
    EXPECT_EQ(replay.jogadores[1].slot, INT_MAX);
    EXPECT_EQ(replay.jogadores[1].nome, QStringLiteral("\u2014"));
    EXPECT_EQ(replay.roster[0]["nome"], "Ana");
    EXPECT_EQ(replay.nomes.size(), 1u);
    EXPECT_EQ(replay.registro.documento["arena"], "gelo");
}
