// The tactics arena screen against the fake API and the fake arena server, on the manual clock:
// the queue and its re-poll, the socket's life, sounds, actions and hostile frames.
#include "src/telas/tatica/geometria_tatica.h"
#include "tests/tatica/apoio_tatica.h"
#include "tests/apoio/avisos_qt.h"
#include "ui/tema/texto.h"

#include <QUrlQuery>

namespace {

using std::chrono::milliseconds;

// Adds the taps and look-ups these tests share. The ASSERT checks inside the helpers leave only
// the helper when they fail, so the calling test carries on to its next line.
class ArenaTaticaTeste : public TaticaBase {
protected:
    bool avisoVisivel() const { return achar(QStringLiteral("tatica-aviso")) != nullptr; }
    // An empty string stands for a queue button that is not on show, so a comparison fails with
    // readable text instead of a null access.
    QString rotuloBotaoFila() const
    {
        auto* b = achar<BotaoTarvix>(QStringLiteral("tatica-botao-fila"));
        return b ? b->campos().rotulo : QString();
    }
    // Gives a null Json while no action has arrived, which equals none of the expected action
    // objects.
    Json ultimaAcao() const { return arena.acoes.isEmpty() ? Json() : arena.acoes.back(); }
    // Taps and waits for the action to reach the server.
    void acionar(const QString& nome)
    {
        // The count is taken before the tap, so an action that arrived earlier cannot satisfy the
        // wait below.
        const int n = int(arena.acoes.size());
        auto* w = achar<AlvoToque>(nome);
        ASSERT_TRUE(w) << nome.toStdString();
        ASSERT_TRUE(w->tocar()) << nome.toStdString();
        ASSERT_TRUE(ate([&] { return int(arena.acoes.size()) > n; })) << nome.toStdString();
        processar(4);
    }
    // Runs the cell's handler directly, and only if the cell is marked tappable; otherwise the tap
    // silently does nothing. Unlike acionar it does not wait for the server, so a caller that
    // expects an action has to count and wait itself.
    void tocarCasa(int x, int y)
    {
        CasaTatica* c = tela->mesa()->tabuleiro()->casa(x, y);
        if (c->aoTocar && c->dados().tocavel)
            c->aoTocar();
        processar(4);
    }
};

TEST_F(ArenaTaticaTeste, PartidaProntaConectaSemToqueComConsultaEIngresso)
{
    TelaArenaTatica* t = abrirConectada();
    EXPECT_EQ(pedidos("GET", "/arena-tatica/fila"), 1);
    EXPECT_EQ(pedidos("POST", "/arena-tatica/fila"), 0);
    ASSERT_EQ(arena.ws().conexoes.size(), 1);
    // The API hands over the address and the ticket as separate fields. The connection that
    // reaches the server must carry the ticket in its query, beside sala and at.
    const QUrlQuery q(arena.ws().conexoes[0]);
    EXPECT_EQ(q.queryItemValue("sala"), "7");
    EXPECT_EQ(q.queryItemValue("at"), "1");
    EXPECT_EQ(q.queryItemValue("ingresso"), "ing-1");
    EXPECT_FALSE(t->naFila());
    EXPECT_FALSE(t->ocupado());
    EXPECT_TRUE(sons.empty()) << "nothing before the first state message";
}

TEST_F(ArenaTaticaTeste, IngressoErradoOuEnderecoInseguroDaOAviso)
{
    AvisoQtEsperado recusado(QStringLiteral("match address refused"));
    // The server now accepts only "outro" while the API still hands out the default "ing-1", so
    // the socket is turned away.
    arena.definirIngresso("outro");
    srv.responder("GET", "/arena-tatica/fila", ServidorHttpFalso::json(200, pronta(arena.url())));
    TelaArenaTatica* t = abrirArena();
    ASSERT_TRUE(ate([&] { return t->interrompida(); }));
    EXPECT_EQ(arena.recusadas, 1);
    EXPECT_FALSE(t->socket());

    // A public cleartext address is never contacted.
    srv.responder("GET", "/arena-tatica/fila", ServidorHttpFalso::json(200, pronta(QUrl("ws://at.example.com/t"))));
    // This screen goes on top of the first, which is still interrupted, so the wait has to read t2
    // and not t.
    auto* t2 = abrirArena();
    ASSERT_TRUE(ate([&] { return t2->interrompida(); }));
    EXPECT_EQ(arena.ws().conexoes.size(), 1);
}

TEST_F(ArenaTaticaTeste, FilaRepoleA2sGuardaContagemEParaAposFalha)
{
    // The queued answers are used up in order for each method: opening takes "fora", the tap's
    // POST takes "fila" with 3 players, the first poll takes "aguardando_servidor" and the second
    // takes the 500.
    srv.enfileirar("GET", "/arena-tatica/fila", ServidorHttpFalso::json(200, { { "estado", "fora" } }));
    srv.enfileirar("POST", "/arena-tatica/fila", ServidorHttpFalso::json(200, { { "estado", "fila" }, { "jogadores", 3 } }));
    srv.enfileirar("GET", "/arena-tatica/fila", ServidorHttpFalso::json(200, { { "estado", "aguardando_servidor" } }));
    srv.enfileirar("GET", "/arena-tatica/fila", ServidorHttpFalso::json(500, { { "codigo", "falhou" } }));
    TelaArenaTatica* t = abrirArena();
    ASSERT_TRUE(ate([&] { return !t->ocupado(); }));
    processar(4);
    EXPECT_EQ(rotuloBotaoFila(), "Jogar");
    foto("fila_parada");
    ASSERT_TRUE(achar<AlvoToque>("tatica-botao-fila")->tocar());
    ASSERT_TRUE(ate([&] { return t->naFila() && !t->ocupado(); }));
    processar(4);
    EXPECT_EQ(t->jogadoresFila(), 3);
    EXPECT_EQ(rotuloBotaoFila(), "Sair da fila");
    // Stopping at 1999 ms and then adding 1 ms pins the poll to 2000 ms: the opening request is
    // still the only GET before that last step.
    avancar(milliseconds(1999));
    EXPECT_EQ(pedidos("GET", "/arena-tatica/fila"), 1);
    avancar(milliseconds(1));
    ASSERT_TRUE(ate([&] { return pedidos("GET", "/arena-tatica/fila") == 2 && !t->ocupado(); }));
    processar(4);
    EXPECT_EQ(t->jogadoresFila(), 3) << "kept without \"jogadores\"";
    // The next poll fails: the notice, the queue line still, and no poll after it.
    avancar(milliseconds(2000));
    ASSERT_TRUE(ate([&] { return t->interrompida() && !t->ocupado(); }));
    processar(4);
    EXPECT_TRUE(t->naFila());
    EXPECT_TRUE(avisoVisivel());
    auto* linha = achar<RotuloTarvix>("tatica-linha-fila");
    ASSERT_TRUE(linha);
    EXPECT_EQ(linha->texto(), QString::fromUtf8("Em busca \u00b7 3/8"));
    foto("fila_3_de_8_aviso");
    // At one poll every 2 s these 10 s would bring five more requests. The total stays at three:
    // the opening one and the two polls.
    avancar(milliseconds(10'000));
    EXPECT_EQ(pedidos("GET", "/arena-tatica/fila"), 3);
}

TEST_F(ArenaTaticaTeste, SocketQueNaoAbreEm8sDaAvisoESemNovaConsulta)
{
    srv.responder("GET", "/arena-tatica/fila", ServidorHttpFalso::json(200, pronta(arena.urlSegurando())));
    TelaArenaTatica* t = abrirArena();
    // The connection must have reached the server before the clock moves, or the 8 s could be
    // stepped over before the attempt had begun.
    ASSERT_TRUE(ate([&] { return arena.seguradas() == 1; }));
    // The timeout is pinned from both sides: at 7999 ms the screen is still busy connecting, and
    // at 8000 ms it gives up and drops the socket.
    avancar(milliseconds(7999));
    EXPECT_FALSE(t->interrompida());
    EXPECT_TRUE(t->ocupado());
    avancar(milliseconds(1));
    ASSERT_TRUE(ate([&] { return t->interrompida(); }));
    processar(4);
    EXPECT_FALSE(t->socket());
    EXPECT_TRUE(avisoVisivel());
    avancar(milliseconds(10'000));
    // The 10 s after the timeout bring no new query, so the opening GET stays the only one.
    EXPECT_EQ(pedidos("GET", "/arena-tatica/fila"), 1);
}

TEST_F(ArenaTaticaTeste, QuedaAntesDaPrimeiraMensagemEAposOFim)
{
    TelaArenaTatica* t = abrirConectada();
    // No state message has arrived yet, so there is no board to freeze: the screen falls back to
    // the queue panel with the notice and a "Jogar" button.
    arena.fechar(1011);
    ASSERT_TRUE(ate([&] { return !t->socket(); }));
    processar(4);
    EXPECT_TRUE(t->interrompida());
    EXPECT_TRUE(avisoVisivel());
    EXPECT_EQ(rotuloBotaoFila(), "Jogar");

    TelaArenaTatica* t2 = abrirConectada();
    // With "fim" as the last phase received, the close that follows is the normal end of the
    // match: no interruption and no reconnect button.
    quadro(mensagemTatica({ { "fase", "fim" } }, { { "colocacao", 2 } }));
    arena.fechar(1000);
    ASSERT_TRUE(ate([&] { return !t2->socket(); }));
    processar(4);
    EXPECT_FALSE(t2->interrompida());
    EXPECT_FALSE(achar(QStringLiteral("tatica-reconectar")));
    foto("mesa_fim");
}

TEST_F(ArenaTaticaTeste, QuedaNoMeioReconectaComMesaCongelada)
{
    TelaArenaTatica* t = abrirConectada();
    quadro(mensagemTatica());
    arena.fechar(1011);
    ASSERT_TRUE(ate([&] { return !t->socket(); }));
    processar(4);
    EXPECT_TRUE(t->interrompida());
    ASSERT_TRUE(achar(QStringLiteral("tatica-reconectar")));
    EXPECT_FALSE(achar(QStringLiteral("tatica-fileira-loja"))) << "no acting while dropped";
    foto("mesa_caida");

    // "pronta": a new socket; the board stays on the last message until the next one.
    arena.definirIngresso("ing-2");
    // The API's answer and the ticket the server accepts have to change together, or the new
    // socket would be turned away. The admitted count of 2 below then tells the second connection
    // from the first.
    srv.responder("GET", "/arena-tatica/fila", ServidorHttpFalso::json(200, pronta(arena.url(), "ing-2")));
    ASSERT_TRUE(achar<AlvoToque>("tatica-reconectar")->tocar());
    ASSERT_TRUE(ate([&] { return t->socket() && arena.admitidas == 2; }));
    processar(4);
    EXPECT_FALSE(t->interrompida());
    EXPECT_EQ(t->mensagem()->rodada, 3);
    quadro(mensagemTatica({ { "rodada", 4 } }));
    EXPECT_EQ(t->mensagem()->rodada, 4);

    // "fila": queued again, polling on every 2 s, the board still frozen.
    arena.fechar(1011);
    ASSERT_TRUE(ate([&] { return !t->socket(); }));
    srv.responder("GET", "/arena-tatica/fila", ServidorHttpFalso::json(200, { { "estado", "fila" }, { "jogadores", 5 } }));
    // Two more requests are expected from here: the one the reconnect tap makes at once and one
    // poll 2 s later.
    const int antes = pedidos("GET", "/arena-tatica/fila");
    ASSERT_TRUE(achar<AlvoToque>("tatica-reconectar")->tocar());
    ASSERT_TRUE(ate([&] { return t->naFila() && !t->ocupado(); }));
    avancar(milliseconds(2000));
    ASSERT_TRUE(ate([&] { return pedidos("GET", "/arena-tatica/fila") == antes + 2; }));
    EXPECT_EQ(t->mensagem()->rodada, 4);
    EXPECT_TRUE(t->mesa()->isVisible());
}

TEST_F(ArenaTaticaTeste, TrocaDeSessaoDescartaRespostaFechaSocketENadaEnvia)
{
    // The "pronta" answer is held back so that the token changes while the request is still in
    // flight. Once released it belongs to the old session and must not open a socket.
    srv.responder("GET", "/arena-tatica/fila", ServidorHttpFalso::json(200, pronta(arena.url())).reter());
    TelaArenaTatica* t = abrirArena();
    ASSERT_TRUE(ate([&] { return srv.retidas() == 1; }));
    teste.api.definirToken(QStringLiteral("outro"));
    processar(4);
    srv.liberar();
    // The result is not checked here; the wait only gives the released answer time to arrive
    // before the clock moves on.
    ate([&] { return !t->ocupado(); }, 2000);
    avancar(milliseconds(10'000));
    EXPECT_EQ(arena.admitidas, 0);
    EXPECT_FALSE(t->ocupado());
    EXPECT_EQ(rotuloBotaoFila(), "Jogar");
    EXPECT_EQ(pedidos("POST", "/arena-tatica/sair"), 0);
    EXPECT_EQ(pedidos("GET", "/arena-tatica/fila"), 1);

    // With a match on: the socket closes, the board goes, and nothing is said to the server.
    srv.responder("GET", "/arena-tatica/fila", ServidorHttpFalso::json(200, pronta(arena.url())));
    TelaArenaTatica* t2 = abrirConectada();
    quadro(mensagemTatica());
    teste.api.definirToken(QStringLiteral("terceiro"));
    // Waits on the server's own count of clients, so the close is seen from the far end and not
    // just as a cleared pointer on the screen.
    ASSERT_TRUE(ate([&] { return arena.clientes() == 0; }));
    processar(4);
    EXPECT_FALSE(t2->mensagem());
    EXPECT_TRUE(arena.acoes.isEmpty());
    EXPECT_EQ(nomeCtx(contexto), nomeCtx(ContextoSom::lobby)) << "the sound context is given back";
}

TEST_F(ArenaTaticaTeste, SairDaTelaNaFilaEnviaUmSair)
{
    srv.responder("GET", "/arena-tatica/fila", ServidorHttpFalso::json(200, { { "estado", "fila" }, { "jogadores", 2 } }));
    TelaArenaTatica* t = abrirArena();
    ASSERT_TRUE(ate([&] { return t->naFila() && !t->ocupado(); }));
    nav.remover(nav.topo());
    processar(8);
    ASSERT_TRUE(ate([&] { return pedidos("POST", "/arena-tatica/sair") == 1; }));
    // Five seconds would cover two polls, so a timer that outlived the screen would show up in the
    // request counts below.
    avancar(milliseconds(5000));
    EXPECT_EQ(pedidos("POST", "/arena-tatica/sair"), 1);
    EXPECT_EQ(pedidos("GET", "/arena-tatica/fila"), 1) << "no poll after the screen went";

    // The second half leaves from outside the queue. There is nothing to give up, so the count of
    // sair requests stays at the 1 from before.
    srv.responder("GET", "/arena-tatica/fila", ServidorHttpFalso::json(200, { { "estado", "fora" } }));
    TelaArenaTatica* t2 = abrirArena();
    ASSERT_TRUE(ate([&] { return !t2->ocupado(); }));
    nav.remover(nav.topo());
    processar(8);
    EXPECT_EQ(pedidos("POST", "/arena-tatica/sair"), 1);
}

TEST_F(ArenaTaticaTeste, SonsEContextoDasMensagens)
{
    AvisoQtEsperado descartado(QStringLiteral("match frame dropped"));
    const std::string partida = nomeCtx(ContextoSom::partidaTatica), vitoria = nomeCtx(ContextoSom::vitoria), derrota = nomeCtx(ContextoSom::derrota);
    // Each effect list mixes damage and healing, but only its first entry is heard: this one gives
    // "impacto:dano", while the list below opens with a healing skill and gives
    // "impacto:cura,skill".
    const Json fxDano = { { "u", Json::array() }, { "fx", { { { "para", 11 }, { "dano", 30 } }, { { "para", 12 }, { "cura", 5 } } } } };
    const Json fxCura = { { "u", Json::array() }, { "fx", { { { "para", 11 }, { "cura", 9 }, { "skill", true } }, { { "para", 12 }, { "dano", 5 } } } } };
    // The delay runs before the frame is sent, on the manual clock, so the gap between two
    // messages is exact.
    struct Passo {
        Json quadro;
        int depoisMs = 0;
    };
    // The sounds are the complete list in order, so an extra one fails as well as a missing one. A
    // repeated "preparo" adds nothing, an end without colocacao counts as a defeat, and an action
    // reply without "ok" sounds like a failed one. A second impact 100 ms after the first is
    // swallowed, while one 320 ms after it is heard.
    struct Caso {
        const char* nome;
        std::vector<Passo> passos;
        std::vector<std::string> sons;
    } casos[] = {
        { "preparo duas vezes", { { mensagemTatica() }, { mensagemTatica() } }, { "estrela", partida } },
        { "fim primeiro, vitoria", { { mensagemTatica({ { "fase", "fim" } }, { { "colocacao", 1 } }) } }, { vitoria, "vitoria" } },
        { "fim em 3", { { mensagemTatica() }, { mensagemTatica({ { "fase", "fim" } }, { { "colocacao", 3 } }) } }, { "estrela", partida, derrota, "derrota" } },
        { "fim sem colocacao", { { mensagemTatica({ { "fase", "fim" } }) } }, { derrota, "derrota" } },
        { "acoes", { { { { "t", "acao" }, { "ok", true } } }, { { { "t", "acao" }, { "ok", false } } }, { { { "t", "acao" } } } }, { "confirmar", "erro", "erro" } },
        { "protocolo 2", { { mensagemTatica({ { "protocolo", 2 } }) } }, {} },
        { "combate 100 ms", { { mensagemTatica({ { "fase", "combate" }, { "combate", fxDano } }) }, { mensagemTatica({ { "fase", "combate" }, { "combate", fxDano } }), 100 } },
            { partida, "impacto:dano" } },
        { "combate 320 ms, cura primeiro", { { mensagemTatica({ { "fase", "combate" }, { "combate", fxDano } }) }, { mensagemTatica({ { "fase", "combate" }, { "combate", fxCura } }), 320 } },
            { partida, "impacto:dano", "impacto:cura,skill" } },
    };
    for (const Caso& c : casos) {
        contexto = ContextoSom::lobby;
        TelaArenaTatica* t = abrirConectada();
        // Cleared once the socket is up, so the list holds only what this case's messages cause.
        sons.clear();
        const int antes = t->reconstrucoes();
        for (const Passo& p : c.passos) {
            avancar(milliseconds(p.depoisMs));
            quadro(p.quadro);
        }
        EXPECT_EQ(sons, c.sons) << c.nome;
        // Only the "protocolo 2" case expects no sound. Its frame is dropped, so it must not cause
        // a redraw either.
        if (c.sons.empty()) {
            EXPECT_EQ(t->reconstrucoes(), antes) << c.nome << ": no redraw";
        }
        // Leaving must bring the context back to the lobby from whatever the case left it in, be
        // it match, victory or defeat.
        nav.remover(nav.topo());
        processar(8);
        EXPECT_EQ(nomeCtx(contexto), nomeCtx(ContextoSom::lobby)) << c.nome << ": given back on leaving";
    }
}

TEST_F(ArenaTaticaTeste, AcoesDaMesa)
{
    // Has to be in place before the screen opens. The two equipped items are what the checks for
    // tatica-quimera and for the golden cells rely on.
    srv.responder("GET", "/arena-tatica/cosmeticos",
        ServidorHttpFalso::json(200, { { "itens", { { { "id", "tabuleiro_limiar" }, { "equipado", true } }, { { "id", "mascote_quimera" }, { "equipado", true } } } } }));
    TelaArenaTatica* t = abrirConectada();
    quadro(mensagemTatica());
    ASSERT_TRUE(t->mesa()->isVisible());
    EXPECT_FALSE(achar(QStringLiteral("tatica-abrir-loja"))) << "the shop button goes with the board";
    auto* item0 = achar<BotaoTarvix>("tatica-item-0");
    ASSERT_TRUE(item0);
    EXPECT_FALSE(item0->habilitado()) << "nothing selected";
    // The default inventory is 0, 7, 12. Number 0 has a name of its own, while 12, in the third
    // slot, falls back to the plain "Item".
    EXPECT_EQ(item0->campos().rotulo, QString::fromUtf8("Lâmina"));
    EXPECT_EQ(achar<BotaoTarvix>("tatica-item-2")->campos().rotulo, "Item");
    EXPECT_EQ(achar<RotuloTarvix>("tatica-sinergia-z9")->texto(), QString::fromUtf8("z9 \u00b7 1/4"));
    // The remaining time is cut down to whole seconds: 21500 ms shows as 21s.
    EXPECT_EQ(achar<RotuloTarvix>("tatica-rodada")->texto(), QString::fromUtf8("Rodada 3 \u00b7 PvP \u00b7 21s"));
    // Names count from one, so slot 1 is "IA 2" as a bot and slot 2 is "Rival 3". A player who has
    // a colocacao shows that place instead of the health.
    EXPECT_EQ(achar<RotuloTarvix>("tatica-jogador-1")->texto(), QString::fromUtf8("IA 2  \u00b7  70 HP"));
    EXPECT_EQ(achar<RotuloTarvix>("tatica-jogador-2")->texto(), QString::fromUtf8("Rival 3  \u00b7  #8"));
    // Piece 22 has no "x" and piece 21 has a null one. Both count as on the bench, while 11 and 12
    // have a column and stand on the board.
    EXPECT_EQ(achar<BotaoTarvix>("tatica-banco-22")->campos().rotulo, QString::fromUtf8("nenhum \u2605")) << "an unknown hero by its id";
    EXPECT_TRUE(achar(QStringLiteral("tatica-quimera")));
    // rgb() leaves the alpha out, so only the colour itself is compared. The own half is rows 4 to
    // 7.
    EXPECT_EQ(t->mesa()->tabuleiro()->casa(0, 4)->corTinta().rgb(), QColor::fromRgba(0xFFFFC65C).rgb()) << "golden own half";

    // Shop: [text, null, text] gives ids 0 and 2.
    EXPECT_FALSE(achar(QStringLiteral("tatica-loja-1")));
    acionar("tatica-loja-2");
    EXPECT_EQ(ultimaAcao(), (Json { { "acao", "comprar" }, { "id", 2 } }));
    acionar("tatica-loja-0");
    EXPECT_EQ(ultimaAcao(), (Json { { "acao", "comprar" }, { "id", 0 } }));
    for (const auto& [botao, nome] : { std::pair { "tatica-rolar", "rolar" }, { "tatica-xp", "xp" }, { "tatica-travar", "travar" } }) {
        acionar(QString::fromLatin1(botao));
        // The whole object is compared, so these three actions must go out with no field besides
        // the name.
        EXPECT_EQ(ultimaAcao(), (Json { { "acao", nome } }));
    }
    // The other half ignores taps; an own cell selects its unit, the next tap moves it.
    tocarCasa(1, 2);
    EXPECT_FALSE(t->selecionada());
    tocarCasa(1, 5);
    EXPECT_EQ(t->selecionada(), 11);
    // Counted before the tap because tocarCasa returns without waiting for the server.
    const int n = int(arena.acoes.size());
    tocarCasa(3, 7);
    ASSERT_TRUE(ate([&] { return int(arena.acoes.size()) > n; }));
    EXPECT_EQ(ultimaAcao(), (Json { { "acao", "mover" }, { "id", 11 }, { "x", 3 }, { "y", 7 } }));
    EXPECT_FALSE(t->selecionada());
    tocarCasa(0, 4);
    EXPECT_FALSE(t->selecionada()) << "an empty cell selects nothing";

    // Bench: select, equip (the selection stays), back to the bench, sell (cleared).
    ASSERT_TRUE(achar<AlvoToque>("tatica-banco-21")->tocar());
    processar(4);
    EXPECT_EQ(t->selecionada(), 21);
    EXPECT_EQ(achar<BotaoTarvix>("tatica-banco-21")->campos().variante, VarianteBotao::ouro);
    foto("mesa_preparo");
    // The action carries the slot in the inventory and not the item number: slot 1 holds item 7,
    // and 1 is what is sent.
    acionar("tatica-item-1");
    EXPECT_EQ(ultimaAcao(), (Json { { "acao", "equipar" }, { "id", 21 }, { "item", 1 } }));
    // A move without x and y means back to the bench. That it carries id 21 also shows that
    // equipping kept the selection.
    acionar("tatica-mover-banco");
    EXPECT_EQ(ultimaAcao(), (Json { { "acao", "mover" }, { "id", 21 } }));
    EXPECT_EQ(t->selecionada(), 21);
    acionar("tatica-vender");
    EXPECT_EQ(ultimaAcao(), (Json { { "acao", "vender" }, { "id", 21 } }));
    EXPECT_FALSE(t->selecionada());

    // Nothing goes out while the socket closes.
    const int antes = int(arena.acoes.size());
    // close() only starts the closing handshake, so the socket still exists for the first action
    // and is gone for the second. Neither may reach the server.
    t->socket()->close();
    t->acao({ .nome = "rolar" });
    ASSERT_TRUE(ate([&] { return !t->socket(); }));
    t->acao({ .nome = "xp" });
    processar(8);
    EXPECT_EQ(int(arena.acoes.size()), antes);
}

TEST_F(ArenaTaticaTeste, QuadrosHostisNaoMudamAMesa)
{
    AvisoQtEsperado descartado(QStringLiteral("match frame dropped"));
    TelaArenaTatica* t = abrirConectada();
    quadro(mensagemTatica());
    const int antes = t->reconstrucoes();
    // Well-formed JSON with the right "t" but 100,000 nested arrays, deep enough to exhaust the
    // stack of a parser that recurses without a limit.
    const QString aninhado = QStringLiteral("{\"t\":\"tatica\",\"x\":") + QString(100'000, QLatin1Char('[')) + QString(100'000, QLatin1Char(']')) + QLatin1Char('}');
    texto(QString(10 * 1024 * 1024, QLatin1Char('x')));
    texto(aninhado);
    quadro(mensagemTatica({ { "protocolo", 2 }, { "rodada", 99 } }));
    quadro(mensagemTatica({ { "rodada", "x" } }));
    quadro(mensagemTatica({}, { { "campo", 5 } }));
    // The binary frame does not go through texto, so the wait for the frame counter is done by
    // hand. The counter rises for dropped frames too, which is what lets these waits end.
    const int n = t->quadros();
    arena.enviarBinario(QByteArray(64, 'b'));
    ASSERT_TRUE(ate([&] { return t->quadros() > n; }));
    processar(4);
    EXPECT_EQ(t->reconstrucoes(), antes);
    // The round is still 3 from the good message; the 99 of the frame with the wrong protocol has
    // left no trace.
    EXPECT_EQ(t->mensagem()->rodada, 3);
    EXPECT_TRUE(t->socket()) << "a bad frame costs nothing but itself";

    // Off-board units are skipped and numbers saturate; the rest is drawn.
    quadro(mensagemTatica({ { "restante_ms", 1e300 } }, { { "campo", { { { "id", 1 }, { "heroi", "aegis" }, { "x", 99 }, { "y", 5 } }, { { "id", 2 }, { "heroi", "x-desconhecido" }, { "x", 2 }, { "y", 6 }, { "hp", 1e300 } } } } }));
    // 1e300 ms ends up as 60s on the label instead of overflowing the conversion to an integer.
    EXPECT_EQ(achar<RotuloTarvix>("tatica-rodada")->texto(), QString::fromUtf8("Rodada 3 \u00b7 PvP \u00b7 60s"));
    // The unit at column 99 is skipped without costing its neighbour in the same list: the one at
    // (2, 6) is drawn, even with an unknown hero and a huge hp.
    CasaTatica* c = t->mesa()->tabuleiro()->casa(2, 6);
    ASSERT_TRUE(c->dados().unidade);
    EXPECT_FALSE(c->textoBase().isEmpty());
}

// A frame under the size cap whose lists hold far more than a match can (60,000 items, 120 KB):
// only the entries a legal message can hold are read, and the board builds that many controls.
TEST_F(ArenaTaticaTeste, ListasAlemDoLegalSoAteOLimite)
{
    using namespace quadroTatico;
    TelaArenaTatica* t = abrirConectada();
    Json inventario = Json::array(), jogadores = Json::array(), loja = Json::array(), pecas = Json::array(), campo = Json::array();
    // One digit and a comma for each entry make about 120 KB, so the list is far too long while
    // the frame stays small.
    for (int i = 0; i < 60'000; ++i)
        inventario.push_back(i % 9);
    for (int i = 0; i < 500; ++i) {
        jogadores.push_back({ { "slot", i }, { "vida", 1 } });
        loja.push_back("kiro");
        pecas.push_back({ { "id", 1000 + i }, { "heroi", "vex" }, { "estrelas", 1 } });
        pecas.push_back({ { "id", 5000 + i }, { "heroi", "aegis" }, { "estrelas", 1 }, { "x", i % 7 } });
        // The positions stay legal, columns 0 to 6 and rows 4 to 7, so only the number of units is
        // out of range. After 28 units the cells repeat.
        campo.push_back({ { "id", 5000 + i }, { "heroi", "aegis" }, { "x", i % 7 }, { "y", 4 + i % 4 } });
    }
    Json sinergias = Json::object();
    for (int i = 0; i < 300; ++i)
        sinergias["o" + std::to_string(i)] = 1;
    const Json m = mensagemTatica({ { "jogadores", jogadores } },
        { { "inventario", inventario }, { "loja", loja }, { "pecas", pecas }, { "campo", campo }, { "sinergias", sinergias } });
    // Above the size cap the whole frame would be dropped and the list limits never reached. The
    // lower bound below keeps the message from shrinking unnoticed.
    ASSERT_LT(qsizetype(m.dump().size()), tamanhoMaximo);
    ASSERT_GT(m.dump().size(), 120'000u);
    quadro(m);
    const MensagemTatica& lida = *t->mensagem();
    EXPECT_EQ(lida.eu.inventario.size(), maxInventario);
    EXPECT_EQ(lida.jogadores.size(), maxJogadores);
    EXPECT_EQ(lida.eu.loja.size(), maxLoja);
    EXPECT_EQ(lida.eu.sinergias.size(), maxSinergias);
    EXPECT_EQ(lida.eu.campo.size(), maxCasas);
    EXPECT_EQ(lida.eu.pecas.size(), maxPecas);
    // Counts widgets by the start of their name at any depth below the board, whether or not they
    // are visible.
    const auto quantos = [&](const QString& prefixo) {
        int n = 0;
        for (QWidget* w : t->mesa()->findChildren<QWidget*>())
            if (w->objectName().startsWith(prefixo))
                ++n;
        return n;
    };
    EXPECT_EQ(quantos(QStringLiteral("tatica-item-")), int(maxInventario));
    // The bench has a cap of its own, since pecas holds pieces on the board as well as those on
    // the bench.
    EXPECT_EQ(quantos(QStringLiteral("tatica-banco-")), int(maxBanco));
    EXPECT_EQ(quantos(QStringLiteral("tatica-jogador-")), int(maxJogadores));
    EXPECT_EQ(quantos(QStringLiteral("tatica-loja-")), int(maxLoja));
    foto("mesa_listas_longas");
    // The next message builds the board anew, with nothing of the long one left.
    quadro(mensagemTatica());
    // Three is the length of the default inventory, so no button of the long list is left over.
    EXPECT_EQ(quantos(QStringLiteral("tatica-item-")), 3);
}

TEST_F(ArenaTaticaTeste, MesaReconstroiUmaVezPorQuadro)
{
    TelaArenaTatica* t = abrirConectada();
    quadro(mensagemTatica());
    const int antes = t->reconstrucoes();
    // Sent straight through the server without waiting in between, because quadro would let the
    // screen redraw after each one. Round 14 marks the last of the five.
    for (int i = 0; i < 5; ++i)
        arena.enviar(mensagemTatica({ { "rodada", 10 + i } }));
    ASSERT_TRUE(ate([&] { return t->mensagem()->rodada == 14; }));
    processar(4);
    // How many messages share a redraw depends on how they arrive, so the check asks only for
    // fewer redraws than messages.
    EXPECT_LT(t->reconstrucoes() - antes, 5) << "messages that arrive together redraw once";
}

TEST_F(ArenaTaticaTeste, CombateEspelhadoComCuraEDanoVioleta)
{
    srv.responder("GET", "/arena-tatica/cosmeticos", ServidorHttpFalso::json(200, { { "itens", { { { "id", "efeito_rastro" }, { "equipado", true } } } } }));
    TelaArenaTatica* t = abrirConectada();
    const Json u = { { { "id", 11 }, { "heroi", "aegis" }, { "x", 0 }, { "y", 0 }, { "hp", 35 } }, { { "id", 40 }, { "heroi", "kiro" }, { "x", 3 }, { "y", 6 }, { "hp", 120 }, { "monstro", true } },
        { { "id", 41 }, { "heroi", "vaelka" }, { "x", 4 }, { "y", 2 }, { "hp", 80 } } };
    // With "lado" 1 the 7 by 8 board is turned round for the player: x becomes 6 - x and y becomes
    // 7 - y. Unit 11 at (0, 0) is therefore looked up at (6, 7), and unit 41 at (4, 2) at (2, 5).
    quadro(mensagemTatica({ { "fase", "combate" }, { "lado", 1 }, { "pve", true },
        { "combate", { { "u", u }, { "fx", { { { "para", 11 }, { "cura", 12 } }, { { "para", 41 }, { "dano", 30 }, { "skill", true } } } } } } }));
    CasaTatica* eu = t->mesa()->tabuleiro()->casa(6, 7);
    ASSERT_TRUE(eu->dados().unidade);
    EXPECT_EQ(eu->textoEfeito(), "+12");
    EXPECT_EQ(eu->textoBase(), "35");
    CasaTatica* outro = t->mesa()->tabuleiro()->casa(2, 5);
    // Damage is written with the real minus sign, U+2212, which differs from the hyphen on the
    // keyboard.
    EXPECT_EQ(outro->textoEfeito(), QString(QChar(0x2212)) + "30");
    EXPECT_EQ(outro->corEfeito().rgb(), QColor::fromRgba(0xFFB68CFF).rgb());
    // During combat the shop row is gone and the cells take no taps, so no purchase or move can
    // start from the board.
    EXPECT_FALSE(achar(QStringLiteral("tatica-fileira-loja")));
    EXPECT_FALSE(eu->dados().tocavel);
    foto("mesa_combate");
}

TEST_F(ArenaTaticaTeste, Imagens)
{
    // The idle panel and the preparation board in Japanese.
    lingua("ja");
    // The language is set before the screen opens, so its texts are built in Japanese from the
    // start.
    srv.responder("GET", "/arena-tatica/fila", ServidorHttpFalso::json(200, { { "estado", "fora" } }));
    TelaArenaTatica* t = abrirArena();
    ASSERT_TRUE(ate([&] { return !t->ocupado(); }));
    processar(8);
    foto("fila_parada_ja");
    // The idle screen goes before the next one opens. abrirConectada then replaces the "fora"
    // answer with "pronta" for the same path.
    nav.remover(nav.topo());
    processar(8);
    TelaArenaTatica* t2 = abrirConectada();
    quadro(mensagemTatica());
    // Selecting a bench piece makes the picture show the selected look as well.
    ASSERT_TRUE(achar<AlvoToque>("tatica-banco-21")->tocar());
    processar(8);
    EXPECT_EQ(t2->selecionada(), 21);
    foto("mesa_preparo_ja");
}

} // namespace
