// Chat reception, AFK notices and the views over the own state.
#include "tests/partida/apoio_partida.h"

#include "plataforma/relogio.h"
#include "sim/src/dados/itens.h"
#include <algorithm>

namespace {

Json chat(const std::string& id, int slot, const char* txt = "oi")
{
    return Json { { "t", "chat" }, { "id", id }, { "slot", slot }, { "txt", txt }, { "canal", "todos" } };
}

} // namespace

TEST_F(EstadoTeste, ChatGuardaSessentaETraducoes)
{
    // Sends m0 to m60: the 30 odd ones from the own slot 2, the 31 even ones from slot 4. The list
    // holds 60, so the last arrival pushes m0 out.
    for (int i = 0; i < 61; ++i)
        receber(chat("m" + std::to_string(i), i % 2 ? 2 : 4));
    ASSERT_EQ(e->chat().mensagens.size(), 60u);
    EXPECT_EQ(e->chat().mensagens.front().id, QStringLiteral("m1"));
    EXPECT_EQ(e->chat().mensagens.front().canal, QStringLiteral("todos"));
    EXPECT_EQ(std::count(sons.begin(), sons.end(), QStringLiteral("chat")), 31); // not for the own slot

    // A translation names the newest message with its id.
    receber(chat("dup", 4, "hola"));
    // A second message with the same id is stored beside the first, not merged. The list now runs
    // from m3 to m60 and ends with these two.
    receber(chat("dup", 4, "hola de novo"));
    EXPECT_EQ(receber(Json { { "t", "chat_tr" }, { "id", "dup" }, { "idioma", "es" }, { "traducoes", { { "en", "hello" }, { "pt", 1 } } } }), 1);
    // Refers into the list, so use it just while no new message arrives; the chat_tr calls below
    // change messages in place and add none.
    const MensagemChat& nova = e->chat().mensagens.back();
    EXPECT_EQ(nova.idioma, QStringLiteral("es"));
    EXPECT_EQ(nova.textoPara("en", true), QStringLiteral("hello"));
    EXPECT_TRUE(nova.traduzidaPara("en", true));
    EXPECT_EQ(nova.textoPara("en", false), QStringLiteral("hola de novo"));
    EXPECT_EQ(nova.textoPara("pt", true), QStringLiteral("1"));
    EXPECT_FALSE(e->chat().mensagens[e->chat().mensagens.size() - 2].traducoes);
    // Changes the language alone. With idioma now en, an English reader gets the original text
    // even though an en translation is still held.
    receber(Json { { "t", "chat_tr" }, { "id", "dup" }, { "idioma", "en" } });
    EXPECT_TRUE(nova.traducoes); // earlier translations stay
    EXPECT_EQ(nova.textoPara("en", true), QStringLiteral("hola de novo")); // written in English
    // An id that matches no message still raises a notification.
    EXPECT_EQ(receber(Json { { "t", "chat_tr" }, { "id", "nao" } }), 1);

    // Muting hides at display time only; the own messages always show.
    e->chat().silenciados = { 4 };
    // Of the 60 kept, 31 are from slot 4: the even ones from m4 to m60 and the two dup. That
    // leaves the 29 odd ones, m3 to m59.
    EXPECT_EQ(e->chatVisivel().size(), 29u);
    e->chat().silenciarTodos = true;
    EXPECT_EQ(e->chatVisivel().size(), 29u);
    e->chat().silenciados.clear();
    // silenciarTodos is still on here, so the newest visible message is the own m59 and not the
    // later dup from slot 4.
    EXPECT_EQ(e->chatVisivel().back().slot, 2);
    EXPECT_EQ(e->chat().mensagens.size(), 60u);

    receber(Json { { "t", "chat" }, { "slot", 5 }, { "frase", "gg" } });
    // No id came with this message: the missing value turns into the text null, and the missing
    // channel into time.
    EXPECT_EQ(e->chat().mensagens.back().id, QStringLiteral("null"));
    EXPECT_EQ(e->chat().mensagens.back().canal, QStringLiteral("time"));
    // An id the phrase table does not hold shows nothing.
    EXPECT_EQ(e->chat().mensagens.back().textoPara("en", true), QString());

    // A quick phrase reads from the phrase table in each player's language, never translated.
    receber(Json { { "t", "chat" }, { "slot", 5 }, { "frase", "vamos_juntos" }, { "nome", "Convidado 1" } });
    const MensagemChat& frase = e->chat().mensagens.back();
    EXPECT_EQ(frase.textoPara("en", true), QString::fromUtf8("Let\u2019s group up!"));
    EXPECT_FALSE(frase.textoPara("pt", true).isEmpty());
    EXPECT_FALSE(frase.textoPara("ja", true).isEmpty());
    EXPECT_NE(frase.textoPara("pt", true), frase.textoPara("ja", true));
    EXPECT_FALSE(frase.traduzidaPara("en", true));
}

TEST_F(EstadoTeste, AvisosDeChatEAfk)
{
    receber(Json { { "t", "chat_barrado" }, { "motivo", "spam" } });
    EXPECT_EQ(e->chat().motivoBarrado, QStringLiteral("spam"));
    // The clock still reads 0, so the block lasts until 3.5 s.
    EXPECT_EQ(e->chat().barradoAte, 3.5);
    e->quadro(0.5, 0, 0);
    receber(Json { { "t", "aviso_afk" }, { "parado_s", 40 } });
    EXPECT_EQ(e->avisos().paradoS, 40);
    // Counted from the moment of arrival: 0.5 s on the clock plus 11.
    EXPECT_EQ(e->avisos().avisoAfkAte, 11.5);
    EXPECT_FALSE(e->avisos().afkMarcado);
    receber(Json { { "t", "aviso_afk" }, { "parado_s", 0 }, { "afk", true } });
    EXPECT_TRUE(e->avisos().afkMarcado);
    EXPECT_EQ(e->avisos().avisoAfkAte, -1); // marked away, without the countdown
}

TEST_F(EstadoTeste, VistasDoProprioEstado)
{
    // Before the first snapshot every view answers its fallback.
    EXPECT_TRUE(e->objetivos().empty());
    EXPECT_EQ(e->tipoSentinelaAtual(), 0);
    EXPECT_EQ(e->xpPct(), 0);
    EXPECT_EQ(e->catalogoItens().size(), 20u);

    // Pairs of gained and needed. Needed 0 counts as full instead of dividing, 150 of 100 stops at
    // 1, -5 stops at 0, and 30 of 120 gives 0.25.
    const struct {
        Json xp;
        double pct;
    } xps[] = { { Json::array({ 50, 0 }), 1 }, { Json::array({ 150, 100 }), 1 }, { Json::array({ -5, 100 }), 0 }, { Json::array({ 30, 120 }), 0.25 } };
    for (const auto& c : xps) {
        receber(retrato(1000, Json::array(), Json { { "xp", c.xp } }));
        EXPECT_EQ(e->xpPct(), c.pct) << c.xp.dump();
    }

    // Mixed shapes: numbers where names are expected, such as 7 and 12, read as text, while the 1
    // in r200 does not pass for true.
    receber(retrato(1000, Json::array(),
        Json { { "obj", Json::array({ Json::array({ "sentinela", 10, 20, 1, 0 }), Json::array({ 7, 30, 40, 0, 45000 }) }) },
            { "sentinela205", { { "proxima", 2 }, { "atuais", Json::array() } } }, { "vg", Json::array({ Json::array({ 5, 6, 9000 }) }) },
            { "it", Json::array({ "espada", 12 }) }, { "evolucao", true }, { "r200", 1 } }));
    const auto obj = e->objetivos();
    ASSERT_EQ(obj.size(), 2u);
    EXPECT_TRUE(obj[0].vivo);
    EXPECT_EQ(obj[1].tipo, QStringLiteral("7"));
    EXPECT_EQ(obj[1].ms, 45000);
    EXPECT_EQ(e->tipoSentinelaAtual(), 2); // "atuais" empty: the next one
    EXPECT_EQ(e->vigias(), (std::vector<std::pair<double, double>> { { 5, 6 } }));
    EXPECT_EQ(e->itens(), (std::vector<QString> { "espada", "12" }));
    EXPECT_FALSE(e->regras200()); // only the value true
    EXPECT_EQ(e->catalogoItens().size(), 26u);

    receber(retrato(1000, Json::array(), Json { { "arvore", true }, { "r200", true }, { "sentinela205", { { "atuais", Json::array({ 3 }) } } } }));
    EXPECT_EQ(e->catalogoItens().size(), std::min<std::size_t>(47, sim::itens().size()));
    // Compares addresses: the catalogue points into the item table and holds no copies.
    EXPECT_EQ(e->catalogoItens().front(), &sim::itens().front());
    EXPECT_EQ(e->tipoSentinelaAtual(), 3);
    receber(retrato(1000, Json::array(), Json { { "arvore", true } }));
    EXPECT_EQ(e->catalogoItens().size(), std::size_t(sim::itensAntes200()));

    // Checked on arrival: a field of the wrong shape reads as missing.
    receber(retrato(1000, Json::array(), Json { { "xp", "muito" }, { "sentinela205", 3 }, { "vg", Json::array({ Json::array({ 5 }) }) } }));
    EXPECT_EQ(e->xpPct(), 0);
    EXPECT_EQ(e->proximaSentinela(), 0);
    EXPECT_TRUE(e->vigias().empty());

    using Cor = EstadoCliente::CorTime;
    // The accessible palette shows teams 0 and 1 as ally and enemy, seen from the own team 0; team
    // 2 stays umbra under both.
    EXPECT_EQ(e->corTime(0), Cor::aurora);
    EXPECT_EQ(e->corTime(1), Cor::umbra);
    EXPECT_EQ(e->corTime(2), Cor::umbra);
    e->controles.coresAcessiveis = true;
    EXPECT_EQ(e->corTime(0), Cor::aliado);
    EXPECT_EQ(e->corTime(1), Cor::inimigo);
    EXPECT_EQ(e->corTime(2), Cor::umbra);

    EXPECT_EQ(e->jogadorDoSlot(6)->nome, "p6");
    // The roster ends at slot 9: there is no player for 12, so callers must check for null, yet a
    // team is still given, 1.
    EXPECT_EQ(e->jogadorDoSlot(12), nullptr);
    EXPECT_EQ(e->timeDoSlot(12), 1);
    EXPECT_EQ(e->timeDoSlot(3), 0);
}

TEST_F(EstadoTeste, VfxPingsEPong)
{
    // The first ask for key 7 is granted and starts its 0.18 s wait. At 0.1 s the next is refused;
    // at 0.18 s the wait is over.
    EXPECT_TRUE(e->podeVfx(7, 0.18));
    e->quadro(0.1, 0, 0);
    EXPECT_FALSE(e->podeVfx(7, 0.18));
    e->quadro(0.08, 0, 0);
    EXPECT_TRUE(e->podeVfx(7, 0.18)); // the refused ask did not move the stored time
    // 400 new keys at one instant, on top of key 7, make 401. The table ends up empty rather than
    // trimmed to the newest.
    for (int k = 0; k < 400; ++k)
        e->podeVfx(100 + k, 0.1);
    EXPECT_EQ(e->efeitos().vfxLembrados(), 0u);

    // App pings run on the state's stopwatch: the manual clock here.
    RelogioManualEscopo relogio;
    // Run again by hand because the fixture built its state before the manual clock existed; the
    // new state starts its stopwatch on it.
    SetUp();
    EXPECT_FALSE(e->pingSeHora());
    relogio.relogio.avancar(std::chrono::milliseconds(2000));
    // Taking the ping numbers it 1, and the pong must carry that number back for the 80 ms to
    // count.
    const auto ping = e->pingSeHora();
    ASSERT_TRUE(ping);
    EXPECT_EQ(*ping, (Json { { "t", "ping" }, { "c", 1 } }));
    relogio.relogio.avancar(std::chrono::milliseconds(80));
    EXPECT_EQ(receber(Json { { "t", "pong" }, { "c", 1 } }), 0);
    EXPECT_EQ(e->metricas.pingMs, 80);
    // A number too large for an integer and a missing one match no ping and leave the 80 alone.
    receber(Json { { "t", "pong" }, { "c", 1e300 } });
    receber(Json { { "t", "pong" } });
    EXPECT_EQ(e->metricas.pingMs, 80);
}

TEST_F(EstadoTeste, VistasDaLojaEDoHud)
{
    // Defaults before any snapshot.
    EXPECT_EQ(e->spell(), QStringLiteral("salto"));
    EXPECT_TRUE(e->lojaAqui());
    EXPECT_TRUE(e->centelhaAtiva());
    EXPECT_FALSE(e->taticas());
    EXPECT_EQ(e->cdTotalMs(QStringLiteral("s1")), 1);
    EXPECT_EQ(e->kda(), (std::vector<int> { 0, 0, 0 }));
    EXPECT_FALSE(e->frasco());

    sim::ItemDef quinhentos;
    quinhentos.id = "teste";
    quinhentos.preco = 500;
    // Both factors multiply the base 500: 1.1 times 0.8 gives 440, 0.75 gives 375, 1.25 gives 625.
    // A factor of the wrong shape counts as 1.
    const struct {
        Json eu;
        int preco;
    } precos[] = {
        { Json { { "custo_itens", 1.3 } }, 500 }, // outside the window: ignored, not clamped
        { Json { { "custo_itens", 1.1 }, { "custos_armas", { { "teste", 0.8 } } } }, 440 },
        { Json { { "custo_itens", 0.75 } }, 375 },
        { Json { { "custo_itens", "barato" }, { "custos_armas", Json::array({ 0.8 }) } }, 500 },
        { Json { { "custos_armas", { { "teste", 1.25 } } } }, 625 },
    };
    for (const auto& c : precos) {
        receber(retrato(1000, Json::array(), c.eu));
        EXPECT_EQ(e->precoItem(quinhentos), c.preco) << c.eu.dump();
    }

    const sim::ItemDef& passos = *sim::itemPorId("passos_eter");
    sim::ItemDef dupla;
    dupla.id = "dupla";
    dupla.preco = 1000;
    dupla.receita = { "adaga_vento", "adaga_vento" };
    sim::ItemDef barata = dupla;
    barata.preco = 100;
    barata.receita = { "adaga_vento" };
    receber(retrato(1000, Json::array(), Json { { "it", Json::array({ "adaga_vento", "x", "sapatilha_leve" }) } }));
    EXPECT_TRUE(e->pecasUsadas(passos).empty());
    EXPECT_EQ(e->precoCompra(passos), e->precoItem(passos));
    receber(retrato(1000, Json::array(), Json { { "arvore", true }, { "it", Json::array({ "adaga_vento", "x", "sapatilha_leve" }) } }));
    // Positions in the bag, not sorted: sapatilha_leve at 2 comes first, then adaga_vento at 0.
    EXPECT_EQ(e->pecasUsadas(passos), (std::vector<int> { 2, 0 }));
    const int adaga = sim::itemPorId("adaga_vento")->preco;
    const int sapatilha = sim::itemPorId("sapatilha_leve")->preco;
    EXPECT_EQ(e->precoCompra(passos), std::max(0, passos.preco - sapatilha - adaga)); // never below 0
    EXPECT_EQ(e->pecasUsadas(dupla), (std::vector<int> { 0 })); // one position counts once
    EXPECT_EQ(e->precoCompra(dupla), 1000 - adaga);
    EXPECT_EQ(e->precoCompra(barata), 0);

    // Times left count down with the client clock between snapshots.
    receber(retrato(1000, Json::array(),
        Json { { "memoria_ms", 3000 }, { "buf", Json::array({ Json::array({ "furia", 400 }), Json::array({ 3, 900 }), Json::array({ "x" }) }) },
            { "quarta", "s3" }, { "kda", Json::array({ 3, 1, 7 }) }, { "atv", Json::array({ Json::array({ 2, 500, 9000 }), Json::array({ 1 }) }) },
            { "cd", { { "s1", 1200 } } }, { "frasco", "frasco_guarda" }, { "loja_aqui", false }, { "spell", 5 } }));
    // An entry needs a text name and a time, so [3, 900] and ["x"] are dropped.
    EXPECT_EQ(e->buffsRestantes(), (std::vector<std::pair<QString, int>> { { "furia", 400 } }));
    e->quadro(0.4, 0, 0);
    EXPECT_TRUE(e->buffsRestantes().empty());
    e->quadro(0.8, 0, 0);
    // 0.4 and 0.8 s take 1200 ms off the 3000.
    EXPECT_EQ(e->memoriaMs(), 1800);
    e->quadro(2.3, 0, 0);
    // After 3.5 s in total the difference would be -500; it stops at 0.
    EXPECT_EQ(e->memoriaMs(), 0);
    EXPECT_FALSE(e->centelhaAtiva());
    EXPECT_TRUE(e->taticas());
    EXPECT_EQ(e->kda(), (std::vector<int> { 3, 1, 7 }));
    EXPECT_EQ(e->ativos(), (std::vector<EstadoCliente::Ativo> { { 2, 500, 9000 } }));
    // Not counted down here: 3.5 s later the answer is still the snapshot's 1200.
    EXPECT_EQ(e->cdMs(QStringLiteral("s1")), 1200);
    EXPECT_EQ(e->cdMs(QStringLiteral("ult")), 0);
    EXPECT_EQ(e->frasco(), sim::Frasco::guarda);
    EXPECT_FALSE(e->lojaAqui());
    EXPECT_EQ(e->spell(), QStringLiteral("5"));
    // Whole seconds of the snapshot's tm, 1000 ms, which the client frames since then don't move.
    EXPECT_EQ(e->tempoPartidaS(), 1);
}
