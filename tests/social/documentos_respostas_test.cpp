// The readers of the clubs, mail, ranking and account replies: what a hostile reply turns into.
#include "src/estado/documentos_clubes.h"
#include "src/estado/documentos_correio.h"
#include "src/estado/documentos_perfil.h"
#include "src/estado/documentos_ranking.h"

#include <gtest/gtest.h>

namespace {

// Malformed text makes the parser throw, so a typing slip in a case stops the test instead of
// passing as an empty reply.
Json lerJson(const char* texto) { return Json::parse(texto); }

TEST(DocumentosClubes, LeiturasDeRespostasHostis)
{
    // Counts clamped; ids as texts or whole numbers; "mostrar_tag" false only when exactly false.
    struct Caso {
        const char* resposta;
        bool comClube;
        int tamanho;
        QString papel;
        bool mostrarTag;
    };
    // 1e300 does not fit an int and ends at the upper bound, -5 ends at 0, and the text "30" is no
    // number and also gives 0. For "mostrar_tag", 0 and the text "false" leave the tag shown. A
    // null or a list under "clube", or a reply that is itself a list, means no club at all.
    const Caso casos[] = {
        { R"({"clube":{"id":9,"tamanho":1e300,"papel":"lider"},"mostrar_tag":false})", true, 1'000'000'000, QStringLiteral("lider"), false },
        { R"({"clube":{"tamanho":-5,"papel":7},"mostrar_tag":0})", true, 0, QString(), true },
        { R"({"clube":{"tamanho":"30"},"mostrar_tag":"false"})", true, 0, QString(), true },
        { R"({"clube":null})", false, 0, QString(), true },
        { R"({"clube":[1,2]})", false, 0, QString(), true },
        { R"([])", false, 0, QString(), true },
    };
    for (const Caso& c : casos) {
        const DocumentoClubes d = DocumentoClubes::ler(lerJson(c.resposta));
        ASSERT_EQ(d.clube.has_value(), c.comClube) << c.resposta;
        EXPECT_EQ(d.mostrarTag, c.mostrarTag) << c.resposta;
        // Without a club the role is an empty text, so callers may ask for it without checking the
        // club first.
        EXPECT_EQ(d.meuPapel(), c.papel) << c.resposta;
        if (d.clube)
            EXPECT_EQ(d.clube->tamanho, c.tamanho) << c.resposta;
    }

    // Every list capped and maps only; members keep role and presence.
    Json grande = lerJson(R"({"clube":{"id":"c1","tag":"TVX","nome":"Vanguarda","membros":[]},"lista":[],"entradas":[]})");
    // 3,000 rounds go past every cap. Half of the members are plain texts, which leaves 1,500
    // maps, still enough to fill the member list.
    for (int i = 0; i < 3'000; ++i) {
        grande["clube"]["membros"].push_back(i % 2 ? Json("x") : Json { { "id", i }, { "papel", "oficial" }, { "em_partida", true } });
        grande["lista"].push_back({ { "id", i }, { "tag", "T" }, { "nome", "N" }, { "tamanho", 5 }, { "vitorias", -1 } });
        grande["entradas"].push_back({ { "id", "c1" }, { "jogador", i }, { "jogador_nome", "P" }, { "tipo", "pedido" } });
    }
    const DocumentoClubes d = DocumentoClubes::ler(grande);
    ASSERT_TRUE(d.clube);
    EXPECT_EQ(d.clube->rotulo(), QStringLiteral("[TVX] Vanguarda"));
    ASSERT_EQ(d.clube->membros.size(), DocumentoClubes::maxMembros);
    // Rounds 0, 1 and 2 give a map, a text and a map, so the second member kept is the one with id
    // 2. The number comes out as a text.
    EXPECT_EQ(d.clube->membros[1].id, QStringLiteral("2")) << "entries that are not maps are skipped";
    EXPECT_EQ(d.clube->membros[0].papel, QStringLiteral("oficial"));
    // The presence is derived: the flag "em_partida" set to true becomes the text of the same
    // name.
    EXPECT_EQ(d.clube->membros[0].presenca, QStringLiteral("em_partida"));
    EXPECT_FALSE(d.clube->gestor()) << "the player's role is the club's \"papel\", not a member's";
    EXPECT_EQ(d.lista.size(), DocumentoClubes::maxClubes);
    EXPECT_EQ(d.entradas.size(), DocumentoClubes::maxEntradas);
    // These entries are all maps, so position and player number agree here, unlike in the member
    // list.
    EXPECT_EQ(d.entradas[3].jogador, QStringLiteral("3"));
    // The same reply goes through two more readers. The ranking shares the cap of the club list,
    // while the staff list has a cap of its own. The -1 victories sent for each club come out as
    // 0.
    EXPECT_EQ(DocumentoClubes::lerRanking(grande).size(), DocumentoClubes::maxClubes);
    EXPECT_EQ(DocumentoClubes::lerRanking(grande)[0].vitorias, 0);
    EXPECT_EQ(DocumentoClubes::lerListaAdmin(grande).size(), DocumentoClubes::maxClubesAdmin);
    // A map where the list should be gives an empty ranking and not one row made from its values.
    EXPECT_TRUE(DocumentoClubes::lerRanking(lerJson(R"({"lista":{"a":1}})")).empty());

    // Staff rights only when exactly true.
    const DireitosClubes r = DireitosClubes::ler(lerJson(R"({"pode":{"clubes":true,"clubes_editar":"sim"}})"));
    // The value must be the boolean true: "sim" grants nothing, and neither does a list in the
    // place of the "pode" map.
    EXPECT_TRUE(r.ver);
    EXPECT_FALSE(r.editar);
    EXPECT_FALSE(DireitosClubes::ler(lerJson(R"({"pode":[]})")).ver);
}

TEST(DocumentosCorreio, LeiturasDeRespostasHostis)
{
    // Ids as texts or numbers (a fraction cut); a gift counts when "presente" is there, even empty.
    struct Caso {
        const char* carta;
        QString id;
        bool comPresente, pendente, historico;
        int recompensas;
    };
    // The gift and its rewards are separate facts. An empty list or a map under "presente" still
    // marks a gift but gives no rewards, and null marks none. Of the three entries in the first
    // row only the map survives. The number 1e300 stops at the largest 64-bit integer, and an id
    // that is a list or a boolean becomes empty.
    const Caso casos[] = {
        { R"({"id":"a/1","presente":[{"tipo":"lumens","qtd":5},7,"x"]})", QStringLiteral("a/1"), true, true, false, 1 },
        { R"({"id":5.9,"estado":"resgatada","presente":[]})", QStringLiteral("5"), true, false, true, 0 },
        { R"({"id":1e300,"presente":null,"comprovante":1})", QStringLiteral("9223372036854775807"), false, false, false, 0 },
        { R"({"id":[1],"presente":{"tipo":"lumens"},"expirada":true})", QString(), true, false, false, 0 },
        { R"({"id":true,"comprovante":true,"estado":7})", QString(), false, false, true, 0 },
    };
    for (const Caso& c : casos) {
        const Carta k = Carta::ler(lerJson(c.carta));
        EXPECT_EQ(k.id, c.id) << c.carta;
        EXPECT_EQ(k.comPresente, c.comPresente) << c.carta;
        // Pending and history are not opposites: the expired letter is in neither, and so is the
        // letter with no gift whose "comprovante" is 1 and not true.
        EXPECT_EQ(k.pendente(), c.pendente) << c.carta;
        EXPECT_EQ(k.noHistorico(), c.historico) << c.carta;
        EXPECT_EQ(int(k.presente.size()), c.recompensas) << c.carta;
    }
    const Carta datas = Carta::ler(lerJson(R"({"criadaEm":"2026-03-05T17:07:00Z","expiraEm":"amanhã"})"));
    EXPECT_TRUE(datas.criadaEm);
    EXPECT_FALSE(datas.expiraEm) << "a date that does not read is none";

    // Letters and rewards capped; the unread count clamped.
    Json grande = lerJson(R"({"cartas":[],"naoLidas":-4})");
    // Each letter that is a map carries all 1,000 rewards, so the cap on rewards is tried inside a
    // letter while the 2,000 entries try the cap on letters.
    Json premios = Json::array();
    for (int i = 0; i < 1'000; ++i)
        premios.push_back({ { "tipo", "lumens" }, { "qtd", 1 } });
    for (int i = 0; i < 2'000; ++i)
        grande["cartas"].push_back(i % 2 ? Json(i) : Json { { "id", i }, { "presente", premios } });
    const DocumentoCorreio d = DocumentoCorreio::ler(grande);
    ASSERT_EQ(d.cartas.size(), DocumentoCorreio::maxCartas);
    // The odd entries are bare numbers and are skipped, so the second letter kept has id 2.
    EXPECT_EQ(d.cartas[1].id, QStringLiteral("2"));
    EXPECT_EQ(d.cartas[0].presente.size(), DocumentoCorreio::maxRecompensas);
    EXPECT_EQ(d.naoLidas, 0);
    EXPECT_EQ(DocumentoCorreio::ler(lerJson(R"({"naoLidas":1e300})")).naoLidas, 1'000'000);

    // Claims: a reward list only when it is one; wallets only when they are maps.
    const ResgateCarta um = ResgateCarta::ler(lerJson(R"({"status":"ok","entrou":"muito","antes":[1],"depois":{"lumens":150}})"));
    EXPECT_FALSE(um.entrou) << "the letter's own gift is shown instead";
    EXPECT_TRUE(um.antes.is_null());
    EXPECT_EQ(um.depois, lerJson(R"({"lumens":150})"));
    // An empty list is still a list and comes back as one. It must stay distinct from no value,
    // which is what the text "muito" gave above.
    EXPECT_EQ(ResgateCarta::ler(lerJson(R"({"status":3,"entrou":[]})")).entrou, Json::array());
    const ResgateTudo tudo = ResgateTudo::ler(lerJson(R"({"cartas":-3,"entrou":[{"tipo":"lumens","qtd":2},{"tipo":"lumens","qtd":3}]})"));
    EXPECT_EQ(tudo.cartas, 0);
    // Entries of the same kind are added up: 2 and 3 lumens become a single entry of 5.
    EXPECT_EQ(tudo.entrou, lerJson(R"([{"tipo":"lumens","qtd":5}])"));
    // This reply has no "entrou", and its "cartas" is a list instead of a count. The sum is then
    // an empty list, never null.
    EXPECT_EQ(ResgateTudo::ler(grande).entrou, Json::array());
    Json muitos = lerJson(R"({"entrou":[]})");
    // Odd rounds add 1 lumen each, 1,500 in all, and even rounds add 1,500 skins with different
    // ids, which cannot be merged.
    for (int i = 0; i < 3'000; ++i)
        muitos["entrou"].push_back(i % 2 ? Json { { "tipo", "lumens" }, { "qtd", 1 } } : Json { { "tipo", "skin" }, { "id", std::to_string(i) } });
    const Json somados = ResgateTudo::ler(muitos).entrou;
    ASSERT_EQ(somados.size(), DocumentoCorreio::maxRecompensasTudo);
    // The sum has to run over the whole list before the cap is applied. Stopping the reading at
    // the cap would lose lumens from the end. The first entry sent was a skin, yet the amount
    // comes first, so the cap cannot cut it off.
    EXPECT_EQ(somados[0], lerJson(R"({"tipo":"lumens","qtd":1500})")) << "every amount counts, however long the list";
}

TEST(DocumentosRanking, LeiturasDeRespostasHostis)
{
    // Ranks and points clamped; no rank when it is no number; a league only when a map.
    struct Caso {
        const char* linha;
        std::optional<qint64> pos;
        qint64 pontos;
        bool liga;
        QString id;
    };
    // A fraction in the rank is cut, so 2.9 gives 2. The text "1" is not read as a number and
    // leaves no rank, which differs from rank 0. The bounds hold on both sides: -1e300 points and
    // rank -5e12 stop at the negative limits. Null points count as 0.
    const Caso casos[] = {
        { R"({"id":7,"pos":2.9,"pontos":1e300,"liga":{"id":"ouro"}})", 2, LinhaQuadro::maxPontos, true, QStringLiteral("7") },
        { R"({"id":"a","pos":"1","pontos":-1e300,"liga":"ouro"})", std::nullopt, -LinhaQuadro::maxPontos, false, QStringLiteral("a") },
        { R"({"pos":-5e12,"pontos":null,"liga":[]})", -LinhaQuadro::maxPosicao, 0, false, QString() },
    };
    for (const Caso& c : casos) {
        const LinhaQuadro l = LinhaQuadro::ler(lerJson(c.linha));
        EXPECT_EQ(l.pos, c.pos) << c.linha;
        EXPECT_EQ(l.pontos, c.pontos) << c.linha;
        EXPECT_EQ(l.liga.is_object(), c.liga) << c.linha;
        EXPECT_EQ(l.id, c.id) << c.linha;
    }
    // The league id is also kept on its own, next to the map the row holds.
    EXPECT_EQ(LinhaQuadro::ler(lerJson(R"({"liga":{"id":"ouro"}})")).ligaId, QStringLiteral("ouro"));

    // Rows capped, maps only; the own standing off the board for guests and hidden profiles.
    Json grande = lerJson(R"({"lista":[],"eu":{"publico":false,"pos":4}})");
    for (int i = 0; i < 2'000; ++i)
        grande["lista"].push_back(i % 2 ? Json(i) : Json { { "id", i } });
    const DocumentoQuadro d = DocumentoQuadro::ler(grande);
    ASSERT_EQ(d.lista.size(), DocumentoQuadro::maxLinhas);
    // Only the even entries are maps, so the second row kept has id 2.
    EXPECT_EQ(d.lista[1].id, QStringLiteral("2"));
    EXPECT_TRUE(d.eu.foraDoQuadro);
    // Being off the board does not erase the rank; the 4 that was sent is still there.
    EXPECT_EQ(d.eu.pos, 4);
    // The list type is spelled out because the compiler cannot deduce a pair from nested braces.
    // Only the exact booleans put the player off the board: "publico" as the text "false" and
    // "convite_conta" as 1 change nothing.
    for (const auto& [eu, fora] : std::initializer_list<std::pair<const char*, bool>> {
             { R"({"convite_conta":true})", true }, { R"({"publico":"false"})", false }, { R"({"publico":true,"convite_conta":1})", false }, { "[]", false } })
        EXPECT_EQ(PosicaoPropria::ler(lerJson(eu)).foraDoQuadro, fora) << eu;

    const QuadrosOpcionais q = QuadrosOpcionais::ler(lerJson(R"({"arena_tatica":true,"ponte_caos":"true"})"));
    // An optional board opens only on the boolean true; the text "true" leaves it closed.
    EXPECT_TRUE(q.arenaTatica);
    EXPECT_FALSE(q.ponteCaos);
}

TEST(DocumentosPerfil, LeiturasDeRespostasHostis)
{
    // Numbers kept as sent; anything else "0"; the level only when a number.
    const ResumoPerfil r = ResumoPerfil::ler(lerJson(R"({"jogador":{"nome":"Ana","nivel":"7"},"liga":{"id":"ouro"},"maior_liga":"ouro","conduta":{"faixa":3},
        "estatisticas":{"taxa_vitoria":55.20,"kda":"3,1","mvps":[2],"abates":"12","mortes":1e3},
        "honras":{"por_tipo":{"craque":2,"gentil":null,"outro":9},"total":7.0}})"));
    EXPECT_EQ(r.jogador.nome, QStringLiteral("Ana"));
    // The level was sent as the text "7", which does not count as a number, so the default of 1 is
    // shown.
    EXPECT_EQ(r.nivel, QStringLiteral("1"));
    EXPECT_EQ(r.ligaId, QStringLiteral("ouro"));
    // The highest league must be a map. The text "ouro" is dropped, while the current league's id
    // is read from its own map.
    EXPECT_TRUE(r.maiorLiga.is_null());
    EXPECT_EQ(r.faixaConduta, QString());
    // The number is written again from its parsed value, so the last zero of 55.20 is gone.
    EXPECT_EQ(r.taxaVitoria, QStringLiteral("55.2"));
    // A text is kept here as it came, comma included. A list, as in "mvps", gives "0".
    EXPECT_EQ(r.kda, QStringLiteral("3,1"));
    EXPECT_EQ(r.mvps, QStringLiteral("0"));
    // Kills and deaths are whole numbers and not display texts, so the text "12" gives 0 while 1e3
    // gives 1000.
    EXPECT_EQ(r.abates, 0);
    EXPECT_EQ(r.mortes, 1000);
    EXPECT_EQ(r.honra(QStringLiteral("craque")), QStringLiteral("2"));
    EXPECT_EQ(r.honra(QStringLiteral("gentil")), QStringLiteral("0"));
    // A kind of honour outside the known ones reads as "0" even though the reply sent 9 for it.
    EXPECT_EQ(r.honra(QStringLiteral("outro")), QStringLiteral("0"));
    EXPECT_EQ(r.honrasTotal, QStringLiteral("7.0"));

    // Lists capped; a recent result is a win only when exactly true; heroes are maps only.
    Json grande = lerJson(R"({"estatisticas":{"recentes":[]},"mais_jogados":[],"lista":[]})");
    for (int i = 0; i < 5'000; ++i) {
        grande["estatisticas"]["recentes"].push_back(i % 3 == 0 ? Json(true) : i % 3 == 1 ? Json(1) : Json("true"));
        grande["mais_jogados"].push_back(i % 2 ? Json(i) : Json { { "heroi", "h" }, { "partidas", 3 }, { "vitorias", 2 } });
        grande["lista"].push_back(i % 2 ? Json(i) : Json { { "titulo", "t" }, { "meta", "10" } });
    }
    const ResumoPerfil g = ResumoPerfil::ler(grande);
    ASSERT_EQ(g.recentes.size(), ResumoPerfil::maxRecentes);
    // The values repeat as true, 1 and "true". Positions 0, 3, up to 99 hold the real true, which
    // makes 34. The other two keep their places as losses; if they were skipped, every entry left
    // would be a win.
    EXPECT_EQ(std::count(g.recentes.begin(), g.recentes.end(), true), 34);
    ASSERT_EQ(g.maisJogados.size(), ResumoPerfil::maxMaisJogados);
    // The rate is a rounded percentage: 2 wins in 3 matches are 66.7, shown as 67.
    EXPECT_EQ(g.maisJogados[0].taxa, 67);
    const std::vector<ConquistaPerfil> c = ConquistaPerfil::lerLista(grande);
    ASSERT_EQ(c.size(), ConquistaPerfil::maxConquistas);
    EXPECT_EQ(c[0].meta, 1) << "a goal that is no number is the default";
    EXPECT_TRUE(ResumoPerfil::ler(lerJson("[]")).maisJogados.empty());

    // A history match: the cursor as written, six item slots at most, K/D/A as sent or a dash.
    struct Partida {
        const char* partida;
        QString cursor, kda, heroi;
        std::vector<QString> itens;
    };
    // The cursor goes back to the server, so a number keeps its digits and even a map becomes its
    // written form. Eight items were sent and the last two are cut. The null stays as an empty
    // text so that the items after it do not move to another slot. A missing or empty hero becomes
    // "aegis".
    const Partida partidas[] = {
        { R"({"em":"2026-01-01T10:00:00Z","k":5,"d":"2","a":[1],"itens":["a",7,null,"b","c","d","e","f"]})", QStringLiteral("2026-01-01T10:00:00Z"),
            QStringLiteral("5/2/-"), QStringLiteral("aegis"), { QStringLiteral("a"), QStringLiteral("7"), QString(), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d") } },
        { R"({"em":1767261600,"heroi":"kiro","k":1.0,"itens":"a"})", QStringLiteral("1767261600"), QStringLiteral("1.0/-/-"), QStringLiteral("kiro"), {} },
        { R"({"em":{"x":1},"heroi":""})", QStringLiteral(R"({"x":1})"), QStringLiteral("-/-/-"), QStringLiteral("aegis"), {} },
    };
    // A public card: the id asked for, the level and counts clamped, a friend only when "amigos".
    const CartaoJogador cartao = CartaoJogador::ler(QStringLiteral("p7"),
        lerJson(R"({"jogador":{"id":"outro","nome":"Bia","nivel":1e300,"partidas":-4,"vitorias":"9","mvps":3.9,"amizade":"amigo"}})"));
    // The id comes from the caller and wins over the "outro" in the reply, so a card cannot turn
    // into that of another player.
    EXPECT_EQ(cartao.jogador.id, QStringLiteral("p7"));
    EXPECT_EQ(cartao.nivel, 1'000'000);
    EXPECT_EQ(cartao.partidas, 0);
    EXPECT_EQ(cartao.vitorias, 0);
    // The fraction is cut, not rounded.
    EXPECT_EQ(cartao.mvps, 3);
    EXPECT_FALSE(cartao.amigo);
    // A reply that is no map still gives a usable card, at level 1.
    EXPECT_EQ(CartaoJogador::ler(QStringLiteral("p7"), lerJson("[]")).nivel, 1);
    EXPECT_TRUE(CartaoJogador::ler(QStringLiteral("p7"), lerJson(R"({"jogador":{"amizade":"amigos"}})")).amigo);

    // The conduct page: defaults for what is missing or of the wrong type; events maps only, capped.
    Json conduta = lerJson(R"({"faixa":7,"nota":"80","regras":{"nota_ranqueada":55.0},"eventos":[]})");
    // Even rounds make the maps. Those divisible by 4 carry the delta as a text and the others as
    // a number, so the events kept alternate between no delta and -3.
    for (int i = 0; i < 2'000; ++i)
        conduta["eventos"].push_back(i % 2 ? Json("x") : Json { { "tipo", "afk" }, { "delta", i % 4 ? Json(-3) : Json("-3") }, { "created_at", "2026-01-02T03:04:05Z" } });
    const PaginaConduta pc = PaginaConduta::ler(conduta);
    EXPECT_EQ(pc.faixa, QStringLiteral("exemplar"));
    // The score and its text part ways here: "80" is no number, so there is no score, yet the page
    // still has "100" to show.
    EXPECT_FALSE(pc.nota);
    EXPECT_EQ(pc.notaTexto, QStringLiteral("100"));
    EXPECT_EQ(pc.limiarTexto, QStringLiteral("55.0"));
    ASSERT_EQ(pc.eventos.size(), PaginaConduta::maxEventos);
    EXPECT_FALSE(pc.eventos[0].delta) << "a delta that is no number";
    EXPECT_EQ(pc.eventos[1].delta, -3);
    EXPECT_TRUE(pc.eventos[1].em);
    EXPECT_EQ(PaginaConduta::ler(lerJson(R"({"nota":1e300})")).notaInteira, 1'000'000);

    for (const Partida& c : partidas) {
        const PartidaHistorico p = PartidaHistorico::ler(lerJson(c.partida));
        EXPECT_EQ(p.cursor, c.cursor) << c.partida;
        EXPECT_EQ(p.kda(), c.kda) << c.partida;
        EXPECT_EQ(p.heroi, c.heroi) << c.partida;
        EXPECT_EQ(p.itens, c.itens) << c.partida;
    }
}

} // namespace
