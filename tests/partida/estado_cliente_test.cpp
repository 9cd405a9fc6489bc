// Message dispatch, malformed input and snapshot interpolation of the client match state.
#include "tests/partida/apoio_partida.h"

#include "src/partida/sessao/protocolo_partida.h"

#include <cmath>

namespace {

// What a malformed message must leave exactly as it was.
std::string marca(const EstadoCliente& e)
{
    // The fingerprint holds lists by their size and eu by its whole content, so two states compare
    // equal as text when none of these moved. A new part of the state that bad messages must not
    // touch has to be added here to be covered.
    Json j = Json::object();
    j["quadros"] = e.interpolacao().quadros.size();
    j["eu"] = e.eu;
    j["feed"] = e.avisos().feed.size();
    j["efeitos"] = e.efeitos().lista.size();
    j["mensagens"] = e.chat().mensagens.size();
    j["anuncios"] = e.avisos().anuncios.size();
    // The offset can be NaN, and -1 stands for that, so the text carries a plain number in either
    // case.
    j["desvio"] = std::isnan(e.interpolacao().desvioServidor) ? -1.0 : e.interpolacao().desvioServidor;
    j["pendentes"] = e.predicao().pendentes.size();
    j["afk"] = e.avisos().paradoS;
    return j.dump();
}

} // namespace

// The messages run in order on one state, so the checks after the loop see the sum of the whole
// sequence. The count is per message, except that the event list yields one for each of its two
// entries and an empty list yields none.
TEST_F(EstadoTeste, CadaMensagemAvisaComoDeve)
{
    const struct {
        Json mensagem;
        int avisos;
    } sequencia[] = {
        { Json { { "t", "pong" }, { "c", 1 } }, 0 },
        { Json { { "t", "erro" }, { "codigo", "sala_cheia" } }, 1 },
        { retrato(1000, Json::array({ heroi(7, 2, 100, 100) })), 1 },
        { Json { { "t", "placar" }, { "k", Json::array({ 1, 0 }) } }, 1 },
        { eventos(Json::array({ Json::array({ "torre", 1 }), Json::array({ "compra", 3 }) })), 2 },
        { eventos(Json::array()), 0 },
        { Json { { "t", "chat" }, { "id", "m1" }, { "slot", 4 }, { "txt", "oi" } }, 1 },
        { Json { { "t", "emote" }, { "slot", 4 }, { "id", "riso" } }, 1 },
        { Json { { "t", "fase" } }, 0 },
        { Json { { "t", "fim" }, { "vencedor", 0 } }, 1 },
    };
    for (const auto& s : sequencia)
        EXPECT_EQ(receber(s.mensagem), s.avisos) << s.mensagem.dump();
    EXPECT_EQ(e->erro, QStringLiteral("sala_cheia"));
    EXPECT_EQ(e->meuId, 7);
    EXPECT_TRUE(e->placar && e->fim);
    // The tower event leaves an announcement; the purchase in the same list notifies but announces
    // nothing.
    EXPECT_EQ(e->avisos().anuncios.size(), 1u);
    // An error without a code still replaces the earlier one, and the missing value reads as the
    // text "null".
    receber(Json { { "t", "erro" } });
    EXPECT_EQ(e->erro, QStringLiteral("null"));
}

// While hidden, the kill in the list leaves no trace in the feed, but the surrender vote beside it
// is applied, which is why the list counts one notification instead of two.
TEST_F(EstadoTeste, OcultoSoAplicaRenderEFiltraEmotes)
{
    receber(retrato(1000, Json::array({ heroi(7, 2, 100, 100), heroi(8, 6, 300, 100) })));
    e->apresentar(false);
    EXPECT_EQ(receber(eventos(Json::array({ abate(2, 6), Json::array({ "render", 0, 1, 4 }) }))), 1);
    EXPECT_TRUE(e->avisos().feed.empty());
    EXPECT_EQ(e->avisos().votosRender, 1);
    // No frame has run in this test, so the invitation's end is its plain duration on the state's
    // clock.
    EXPECT_EQ(e->avisos().conviteRenderAte, 20);
    // Hidden snapshots still move the state, but their effects are skipped.
    EXPECT_EQ(receber(retrato(1066, Json::array({ heroi(7, 2, 140, 100) }), Json { { "ouro", 5 } }, 0,
                  Json::array({ Json::array({ "o", 1, 2, 3 }) }))),
        1);
    EXPECT_EQ(e->eu["ouro"], 5);
    EXPECT_TRUE(e->efeitos().lista.empty());
    EXPECT_EQ(receber(Json { { "t", "emote" }, { "slot", 2 }, { "id", "ola" } }), 0);
    e->apresentar(true);

    // Slot 2 is the own player. Muting everyone drops the own emotes as well, while switching
    // emotes off drops those of others and keeps the own ones.
    const struct {
        const char* caso;
        int slot;
        bool silenciarTodos;
        bool emotesLigados;
        bool guardado;
    } casos[] = {
        { "other player", 4, false, true, true },
        { "muted slot", 3, false, true, false },
        { "mute all, own slot too", 2, true, true, false },
        { "emotes off, other", 4, false, false, false },
        { "emotes off, own", 2, false, false, true },
    };
    for (const auto& c : casos) {
        // Each case starts from an empty store, so the count below can come from its own message
        // alone.
        e->chat().emotes.clear();
        e->chat().silenciados = { 3 };
        e->chat().silenciarTodos = c.silenciarTodos;
        e->controles.emotes = c.emotesLigados;
        EXPECT_EQ(receber(Json { { "t", "emote" }, { "slot", c.slot }, { "id", "ola" } }), c.guardado ? 1 : 0) << c.caso;
        EXPECT_EQ(e->chat().emotes.count(c.slot), c.guardado ? 1u : 0u) << c.caso;
    }
    // A slot sent as text does not throw here; the emote just goes unreported, while a chat
    // message with such a slot raises ErroMensagem.
    EXPECT_EQ(receber(Json { { "t", "emote" }, { "slot", "4" }, { "id", "ola" } }), 0);
}

TEST_F(EstadoTeste, MensagemMalformadaNaoMudaNada)
{
    // The baseline needs a snapshot and a frame behind it: on an empty state, a bad message that
    // wiped everything would look as if it had changed nothing.
    receber(retrato(1000, Json::array({ heroi(7, 2, 100, 100) }), Json { { "ouro", 1 } }));
    e->quadro(0.05, 0.5, 0);
    const std::string antes = marca(*e);
    const int avisosAntes = avisos;
    // Several entries put a valid part before the broken one, such as a good kill followed by a
    // bad one, so a handler that applies while it reads is caught by the feed size. The snapshots
    // carry time 2000 for the same reason: applied at clock 50 ms, it would lift the offset from
    // 1000 to 1950.
    const Json ruins[] = {
        Json::array({ 1, 2 }),
        retrato(2000, "nao lista"),
        retrato(2000, Json::array(), Json::array()),
        Json { { "t", "s" }, { "tm", "agora" }, { "u", Json::array() }, { "eu", Json::object() } },
        Json { { "t", "s" }, { "tm", 2000 }, { "u", Json::array() }, { "eu", Json::object() }, { "a", "tres" } },
        Json { { "t", "s" }, { "tm", 2000 }, { "u", Json::array() }, { "eu", Json::object() }, { "captura", 1 } },
        retrato(2000, Json::array(), Json::object(), 0, Json::object()),
        eventos(Json::array({ abate(3, 6), Json::array({ "abate", "x", 6, 0, 0, 1, 1 }) })),
        eventos(Json::array({ abate(3, 6), "abate" })),
        eventos(Json { { "x", 1 } }),
        Json { { "t", "chat" }, { "id", "m1" }, { "slot", "dois" } },
        Json { { "t", "chat" }, { "id", "m1" }, { "slot", 1 }, { "txt", 5 } },
        Json { { "t", "aviso_afk" }, { "parado_s", "dez" } },
    };
    for (const Json& m : ruins) {
        EXPECT_THROW(e->receber(m), ErroMensagem) << m.dump();
        EXPECT_EQ(marca(*e), antes) << m.dump();
    }
    EXPECT_EQ(avisos, avisosAntes);

    // One broken unit is dropped alone; the rest of its snapshot applies.
    EXPECT_EQ(receber(retrato(1066, Json::array({ heroi(7, 2, 120, 100), Json::array({ 9, 0, 1, 5 }), unidade(10, 4, 1, 900, 900), Json::array({ 11, 4, 1, "x", 900, 1, 1, 1, 0 }) }))),
        1);
    // Units 7 and 10 stay. Unit 9 has four elements, fewer than the nine a unit needs, and unit 11
    // has text where x belongs.
    EXPECT_EQ(e->interpolacao().quadros.back().unidades.size(), 2u);
    EXPECT_TRUE(e->interpolacao().quadros.back().unidade(10));
}

// One table for both layers: a snapshot handed to the client state as it came and one that went
// through the frame checker first end in the same state; only the raw one may throw.
TEST(RetratoEmParte, VerificadorEEstadoConcordam)
{
    struct Caso {
        const char* nome;
        const char* fx;
        const char* fxTime; // nullptr: absent
        const char* eu;
        std::vector<std::pair<const char*, std::optional<int>>> efeitos; // kind and team, in order
        // True when the raw message throws at a bad effect entry. The state keeps what came before
        // that entry, so a throw here does not mean that the snapshot was refused as a whole.
        bool lancaCru;
    };
    // A bad entry ends the effect list on both paths: in the first case the "o" before it stays
    // and the valid "o" after it is lost. An unknown kind is passed over and the list goes on.
    // Trouble in fx_time costs no effect, just the team: 1.5, text, 1e300 or a missing place give
    // no team, while -1 is kept as -1.
    const Caso casos[] = {
        { "text in a numeric argument", R"([["o",1,2,3],["R",7,"x"],["o",4,5,6]])", "[0,1,1]", R"({"ouro":5})", { { "o", 0 } }, true },
        { "entry that is not a list", R"([["T",7],5,["T",7]])", nullptr, R"({"ouro":5})", { { "T", std::nullopt } }, true },
        { "entry lacking an argument", R"([["T",7],["b",1,2]])", "[1,1]", R"({"ouro":5})", { { "T", 1 } }, true },
        { "fx_time shorter than fx", R"([["o",1,2,3],["b",1,2,3],["T",7]])", "[1]", R"({"ouro":5})",
            { { "o", 1 }, { "b", std::nullopt }, { "T", std::nullopt } }, false },
        { "fx_time not integers", R"([["o",1,2,3],["o",1,2,3],["o",1,2,3]])", R"([1.5,"x",-1])", R"({"ouro":5})",
            { { "o", std::nullopt }, { "o", std::nullopt }, { "o", -1 } }, false },
        { "fx_time not a list, unknown kind", R"([["zz","a"],["T",7]])", "5", R"({"ouro":5})", { { "T", std::nullopt } }, false },
        { "huge numbers saturate", R"([["h",1e300,1]])", "[1e300]", R"({"ouro":5})", { { "h", std::nullopt } }, false },
        { "mistyped fields of eu", "[]", "[]", R"({"ouro":5,"vg":1,"xp":"x","obj":[[1]],"sentinela205":[],"vel":"r"})", {}, false },
    };
    // Slots 0 to 4 belong to team 0 and slots 5 to 9 to team 1.
    Json roster = Json::array();
    for (int s = 0; s < 10; ++s)
        roster.push_back(Json { { "slot", s }, { "time", s < 5 ? 0 : 1 } });
    for (const Caso& c : casos) {
        // The message is built as text because the checker reads text, and both paths must start
        // from the same characters. Each case also carries a broken unit, [1,"x"], so one unit out
        // of two is expected below, and a huge number in "a" that neither path may choke on.
        std::string texto = R"({"t":"s","tm":1000,"a":1e300,"u":[)" + heroi(7, 2, 100, 100).dump() + R"(,[1,"x"]],"eu":)" + c.eu
            + R"(,"fx":)" + c.fx;
        // With nullptr the key is left out altogether, which is a different input from an fx_time
        // that holds a wrong value.
        if (c.fxTime)
            texto += std::string(R"(,"fx_time":)") + c.fxTime;
        texto += "}";
        // Both states are new in each case, so effects and prediction cannot leak from one row to
        // the next. Slot 2 is the slot of hero 7 in the message, which is how meuId becomes 7.
        EstadoCliente cru(sim::arenaVale(), ConfigControles {}, 2, 0, JogadorSala::lerLista(roster), TP("en"));
        bool lancou = false;
        try {
            cru.receber(Json::parse(texto));
        } catch (const ErroMensagem&) {
            lancou = true;
        }
        EXPECT_EQ(lancou, c.lancaCru) << c.nome;
        // The checker hands back a message even in the rows where the raw one throws: it cuts the
        // bad part away rather than refusing the frame.
        const protocolo::Leitura l = protocolo::lerQuadro(texto);
        ASSERT_TRUE(l.mensagem) << c.nome;
        EstadoCliente checado(sim::arenaVale(), ConfigControles {}, 2, 0, JogadorSala::lerLista(roster), TP("en"));
        EXPECT_NO_THROW(checado.receber(*l.mensagem)) << c.nome;
        for (EstadoCliente* e : { &cru, &checado }) {
            const char* lado = e == &cru ? " (raw)" : " (checked)";
            // Units, own state and prediction come before the effects.
            ASSERT_EQ(e->interpolacao().quadros.size(), 1u) << c.nome << lado;
            EXPECT_EQ(e->interpolacao().quadros.back().unidades.size(), 1u) << c.nome << lado;
            EXPECT_EQ(e->meuId, 7) << c.nome << lado;
            EXPECT_TRUE(e->predicao().ancorado) << c.nome << lado;
            EXPECT_EQ(e->ouro(), 5) << c.nome << lado;
            EXPECT_TRUE(e->vigias().empty()) << c.nome << lado;
            // Fields of eu that are missing or of the wrong type read as their defaults: no wards,
            // 0 xp, no objectives and a speed of 260. A bad field does not take the gold beside it
            // down.
            EXPECT_EQ(e->xpPct(), 0) << c.nome << lado;
            EXPECT_TRUE(e->objetivos().empty()) << c.nome << lado;
            EXPECT_EQ(e->proximaSentinela(), 0) << c.nome << lado;
            EXPECT_EQ(e->predicao().vel, 260) << c.nome << lado;
            // This has to stop the test on a mismatch, since the loop below indexes the list by
            // the expected size.
            ASSERT_EQ(e->efeitos().lista.size(), c.efeitos.size()) << c.nome << lado;
            for (std::size_t i = 0; i < c.efeitos.size(); ++i) {
                EXPECT_EQ(codigoEfeito(e->efeitos().lista[i].tipo), c.efeitos[i].first) << c.nome << lado << i;
                EXPECT_EQ(e->efeitos().lista[i].timeVisivel, c.efeitos[i].second) << c.nome << lado << i;
            }
        }
        // The checker may not tidy eu on its own: whatever the raw path stores, mistyped fields
        // included, the checked path must store too.
        EXPECT_EQ(cru.eu, checado.eu) << c.nome;
    }
}

TEST_F(EstadoTeste, InterpolacaoEntreRetratos)
{
    EXPECT_TRUE(e->unidadesAgora().empty());

    // One snapshot: every unit where it stands.
    receber(retrato(1000, Json::array({ unidade(20, 1, 1, 100, 100, 300), unidade(21, 1, 1, 100, 200), unidade(22, 1, 1, 100, 300) })));
    // The offset is the server time minus the local clock in milliseconds: 1000 - 0 here, and 1100
    // - 100 for the next snapshot, which therefore leaves it at 1000.
    EXPECT_EQ(e->interpolacao().desvioServidor, 1000);
    EXPECT_EQ(e->unidadesAgora().at(0).x, 100);

    // The second one comes 100 ms later as the server saw it: render time (1160 - 110) lies halfway.
    e->quadro(0.1, 0, 0);
    receber(retrato(1100, Json::array({ unidade(20, 1, 1, 200, 100, 300), unidade(21, 1, 1, 600, 200), unidade(22, 1, 1, 599.9, 300) })));
    EXPECT_EQ(e->interpolacao().desvioServidor, 1000);
    e->quadro(0.06, 0, 0);
    const auto& us = e->unidadesAgora();
    ASSERT_EQ(us.size(), 3u);
    EXPECT_NEAR(us[0].x, 150, 1e-9);
    EXPECT_EQ(us[1].x, 600); // moved 500: drawn where it is now
    // Unit 22 moved 499.9, just short of the jump that is drawn at once, so it is still blended:
    // 100 + 499.9 / 2 = 349.95.
    EXPECT_NEAR(us[2].x, 349.95, 1e-9);
    EXPECT_EQ(us[0].impactoIdade(), 250); // 300 + 1050 - 1100
    EXPECT_EQ(&e->unidadesAgora(), &us); // once per clock value

    // Render time before the oldest kept snapshot: the oldest positions.
    e->quadro(0.0001, 0, 0);
    receber(retrato(1500, Json::array({ unidade(20, 1, 1, 300, 100) })));
    EXPECT_EQ(e->interpolacao().desvioServidor, 1500 - 160.1);
    // Forcing the offset gives a render time of 900 + 160.1 - 110 = 950.1, which lies before the
    // first snapshot at 1000.
    e->interpolacao().desvioServidor = 900;
    EXPECT_EQ(e->unidadesAgora().at(0).x, 100);

    // The clock estimate: up at once, down by 2 % of the difference.
    e->interpolacao().desvioServidor = 1000;
    // This sample gives an offset of 950, 50 below the current 1000, and 2 % of 50 takes it to
    // 999. The next sample gives 1400, which is higher and is taken whole.
    receber(retrato(1000 + 160.1 - 50, Json::array()));
    EXPECT_NEAR(e->interpolacao().desvioServidor, 999, 1e-9);
    receber(retrato(1400 + 160.1, Json::array()));
    EXPECT_NEAR(e->interpolacao().desvioServidor, 1400, 1e-9);
}

TEST_F(EstadoTeste, IdadesDoProprioHeroiEHeroiSemSlot)
{
    // A hero record with only three extras is nobody's hero.
    receber(retrato(1000, Json::array({ Json::array({ 5, 0, 0, 10, 10, 100, 100, 1, 0, 0, 1, 2 }) })));
    EXPECT_FALSE(e->meuId);
    // The slot is the fourth extra, so three extras leave it at -1 and the hero cannot be matched
    // to a player.
    EXPECT_EQ(e->unidadesAgora().at(0).slot(), -1);
    EXPECT_EQ(e->unidadesAgora().at(0).duracaoAnimacao(), 600);

    receber(retrato(1100, Json::array({ heroi(7, 2, 100, 100, 0, 500, 0, 100, 50), unidade(30, 1, 1, 0, 0, 100) })));
    EXPECT_EQ(e->meuId, 7);
    e->quadro(0.2, 0, 0); // now: 1100 + 200 ms; render time 1190
    const auto& us = e->unidadesAgora();
    // The offset is 1100 and 200 ms have passed, so the own hero's impact age is 100 + 200 and its
    // visual age 50 + 200. Unit 30 ages to the render time instead: 100 + 1190 - 1100 = 190.
    EXPECT_EQ(us[0].impactoIdade(), 300); // own hero aged to now
    EXPECT_EQ(us[1].impactoIdade(), 190); // others to the render time
    EXPECT_EQ(us[0].idadeVisual(), 250);
    EXPECT_EQ(us[0].x, 100); // anchored: drawn at the shown position
    EXPECT_TRUE(e->predicao().ancorado);
}

TEST(UnidadeR, LeituraPorTipoEPadroes)
{
    // A hero array of 22 elements gives 13 extras; a tower of 18 gives 9; vidaMax 0 reads as 1.
    const UnidadeR h = UnidadeR::de(Json::array({ 1, 0, 0, 10.5, 20, 0, 0, -1, 0x3, 4, 7, 30, 2, 1, 3, 0, 100, 0, 50, -500, 250, 0 }));
    EXPECT_EQ(h.extras->size(), 13u);
    EXPECT_EQ(h.vidaMax, 1);
    EXPECT_EQ(h.x, 10.5);
    EXPECT_EQ(h.heroiIdx(), 4);
    EXPECT_EQ(h.nivel(), 7);
    EXPECT_EQ(h.escudo(), 30);
    EXPECT_EQ(h.slot(), 2);
    EXPECT_EQ(h.skin(), 1);
    EXPECT_EQ(h.direcao8(), 3);
    // A sent animation wins over the fallbacks: health 0 alone would give 6, and bits 0x3 would
    // give 2.
    EXPECT_EQ(h.animacao(), 0);
    EXPECT_EQ(h.duracaoAnimacao(), 600); // length 0: the default of its state
    EXPECT_EQ(h.idadeAnimacao(), 100);
    EXPECT_EQ(h.impactoIdade(), 50);
    // Impact offsets travel as thousandths: -500 reads as -0.5 and 250 as 0.25.
    EXPECT_EQ(h.impactoDx(), -0.5);
    EXPECT_EQ(h.impactoDy(), 0.25);

    const UnidadeR t = UnidadeR::de(Json::array({ 2, 4, 1, 0, 0, 900, 1000, 1, 0, 2, 5, 3, 40, 0, 10, 0, 0, 0 }));
    EXPECT_EQ(t.extras->size(), 9u);
    EXPECT_EQ(t.slot(), -1);
    EXPECT_EQ(t.nivel(), 1);
    // A tower has its direction in the second extra and its animation in the third, where a hero
    // has them in the sixth and seventh. Read by the hero layout, this array would give a wrong
    // slot and level.
    EXPECT_EQ(t.direcao8(), 5);
    EXPECT_EQ(t.animacao(), 3);
    EXPECT_EQ(t.duracaoAnimacao(), 700);
    EXPECT_EQ(t.impactoIdade(), 10);

    // A short array: every getter falls back, by health and status bits.
    const struct {
        int vida;
        int bits;
        int face;
        int animacao;
        int duracao;
        int direcao;
    } curtos[] = {
        { 0, 0x3, 1, 6, 1200, 0 },
        { 5, 0x3, -1, 2, 600, 4 },
        { 5, 0x1, 1, 1, 600, 0 },
        { 5, 0, 1, 0, 600, 0 },
    };
    // Health 0 comes first, then bit 0x2, then bit 0x1, so 0x3 gives animation 2 and not 1.
    // Without a sent direction, facing -1 reads as 4 and facing 1 as 0.
    for (const auto& c : curtos) {
        const UnidadeR u = UnidadeR::de(Json::array({ 3, 1, 0, 0, 0, c.vida, 10, c.face, c.bits }));
        EXPECT_EQ(u.animacao(), c.animacao) << c.vida << " " << c.bits;
        EXPECT_EQ(u.duracaoAnimacao(), c.duracao);
        EXPECT_EQ(u.direcao8(), c.direcao);
        // With no impact sent, the age is so large that it counts as long past, where 0 would look
        // like a hit this instant.
        EXPECT_EQ(u.impactoIdade(), 999999);
        EXPECT_EQ(u.idadeAnimacao(), 0);
        EXPECT_EQ(u.heroiIdx(), 0);
    }
    // Eight elements are one short of the fixed part. The next array has all nine, but a single
    // extra that is not a number is enough to refuse it.
    EXPECT_THROW(UnidadeR::de(Json::array({ 1, 0, 0, 1, 1, 1, 1, 1 })), ErroMensagem);
    EXPECT_THROW(UnidadeR::de(Json::array({ 1, 0, 0, 1, 1, 1, 1, 1, 0, "x" })), ErroMensagem);
}
