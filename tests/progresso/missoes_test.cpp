/*
 * Drives the missions screen and its three tabs against a fake HTTP server, from loading the lists
 * to collecting a reward. The fixture prepares the replies and marks the day's scene as seen, then
 * abrirMissoes opens a tab and waits until its load has ended. A successful collect sends the
 * POST, shows the party, reads the tab's own list again and then the central state, and the tests
 * compare that order of requests. A test changes what the server says by preparing a new reply for
 * the same route before the action that asks for it.
 */
#include "plataforma/preferencias.h"
#include "src/l10n/textos.h"
#include "src/telas/loja/calendario.h"
#include "src/telas/loja/missoes.h"
#include "tests/progresso/apoio_progresso.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/tema/texto.h"

#include <QTest>

namespace {

// The result is an array with one entry, so a caller can push a second reward onto it, as
// calendarioExemplo does for day 30.
Json recompensa(const char* tipo, int qtd) { return Json::array({ { { "tipo", tipo }, { "id", tipo }, { "qtd", qtd } } }); }

Json missoesExemplo()
{
    // Each row stands for one state: 1 of 1 can be collected, 2 of 5 has a category that can be
    // played, 1 of 2 on a login goal is generic, and the weekly one is already collected. The
    // monthly list is empty on purpose, as a test checks that its title still appears.
    return { { "diarias",
                 Json::array({ { { "id", "d_jogar_partida" }, { "titulo", "Jogue 1 partida" }, { "meta", 1 }, { "feito", 1 }, { "recompensa", recompensa("lumens", 50) } },
                     { { "id", "d_abate_5" }, { "titulo", "Faça 5 abates" }, { "meta", 5 }, { "feito", 2 }, { "recompensa", recompensa("lumens", 80) } },
                     { { "id", "d_login" }, { "titulo", "Entre no jogo" }, { "meta", 2 }, { "feito", 1 }, { "recompensa", recompensa("xp_passe", 100) } } }) },
        { "semanais",
            Json::array({ { { "id", "s_vencer_3" }, { "titulo", "Vença 3 partidas" }, { "meta", 3 }, { "feito", 3 }, { "coletada", true }, { "recompensa", recompensa("prismas", 10) } } }) },
        { "mensais", Json::array() } };
}

// Builds a month in which the days before hoje are received, except day 3, which is lost. With
// hoje at 9 that leaves 7 received days. The streak part is fixed at 9 days and does not follow
// the arguments.
Json calendarioExemplo(int dias, int hoje, bool coletadoHoje = false)
{
    Json casas = Json::array();
    for (int d = 1; d <= dias; ++d) {
        const char* estado = d < hoje ? (d == 3 ? "perdido" : "recebido") : (d == hoje ? (coletadoHoje ? "recebido" : "hoje") : "");
        // Multiples of 7 are tested before multiples of 5. Day 30 is a multiple of 5 alone, so it
        // gets 150 XP first and the 100 lumens are added after it.
        Json r = d % 7 == 0 ? recompensa("prismas", 5) : (d % 5 == 0 ? recompensa("xp_passe", 150) : recompensa("lumens", 30));
        if (d == 30)
            r.push_back({ { "tipo", "lumens" }, { "id", "lumens" }, { "qtd", 100 } });
        casas.push_back({ { "dia", d }, { "estado", estado }, { "destaque", d % 7 == 0 || d == 30 }, { "recompensa", r } });
    }
    return { { "casas", casas }, { "hoje", hoje }, { "coletado_hoje", coletadoHoje }, { "mes", "2026-12-01" },
        { "bonus31", { { "estado", "" }, { "recompensa", recompensa("prismas", 20) } } },
        { "sequencia",
            { { "dias", 9 }, { "posicao_ciclo", 9 },
                { "marcos",
                    Json::array({ { { "dias", 7 }, { "feito", true }, { "recompensa", recompensa("prismas", 10) } }, { { "dias", 14 }, { "recompensa", recompensa("lumens", 300) } },
                        { { "dias", 30 }, { "recompensa", recompensa("prismas", 50) } } }) } } } };
}

// The two balances are the totals after the collect, and they stay 4250 and 350 whatever qtd is.
// Tests that look at the wallet expect these numbers.
Json respostaColeta(const char* tipo, int qtd)
{
    return { { "ok", true }, { "moedas", { { "lumens", 4250 }, { "prismas", 350 } } }, { "recompensas", recompensa(tipo, qtd) } };
}

class MissoesTeste : public ProgressoBase {
protected:
    MissoesTeste()
    {
        cenaVista();
        srv.responder("GET", "/missoes", ServidorHttpFalso::json(200, missoesExemplo()));
        // This achievement has no "meta", which counts as 1, so with "feito" at 1 it is ready to
        // collect.
        srv.responder("GET", "/conquistas",
            ServidorHttpFalso::json(200, { { "lista", Json::array({ { { "id", "c_primeira_vitoria" }, { "titulo", "Primeira vitória" }, { "feito", 1 }, { "recompensa", recompensa("prismas", 20) } } }) } }));
        srv.responder("GET", "/calendario", ServidorHttpFalso::json(200, calendarioExemplo(31, 9)));
    }
    // The day's scene was already seen (starting the central state reloads the preferences).
    static void cenaVista() { esperar(Preferencias::instancia().definirTexto(TelaMissoes::chaveCena, TelaMissoes::hojeLocal())); }
    // The scene is marked as seen again after both language calls, so the next screen opens
    // straight on its content.
    void emJapones()
    {
        idioma("ja");
        lingua("ja");
        cenaVista();
    }
    // Tab 0 holds the missions, 1 the calendar and 2 the achievements. The wait ends when the load
    // leaves its loading phase, so a failed load returns as well.
    TelaMissoes* abrirMissoes(int aba = 0)
    {
        auto* t = new TelaMissoes(jogo, aba);
        abrir(t, QStringLiteral("TelaMissoes"));
        esperarCarga(t);
        return t;
    }
    void esperarCarga(TelaMissoes* t)
    {
        // The loader may still be null at first, and the wait then goes on. The assertion sits in
        // a lambda of its own, so a timeout is reported but leaves just the lambda, and the events
        // below are still processed.
        [&] { ASSERT_TRUE(ate([&] { return t->carga() && t->carga()->fase() != CarregaApiBase::Fase::carregando; })); }();
        processar(8);
    }
    QWidget* festa() const
    {
        // Hidden widgets with this name are passed over, so null means that no party is on show,
        // not that none was ever created.
        for (QWidget* w : nav.findChildren<QWidget*>(QStringLiteral("festa")))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Waits for the party by itself, so a test can call it right after the tap. A failed assertion
    // ends this helper and not the test that called it.
    void fecharFesta()
    {
        ASSERT_TRUE(ate([&] { return festa() != nullptr; }));
        processar(4);
        QTest::mouseClick(festa()->findChild<QWidget*>(QStringLiteral("festa-oba")), Qt::LeftButton);
        processar(4);
    }
    // Finds the button of a goal by the goal's id. Null can mean that the row is missing or that
    // the row has no such button. Look the button up again after a reload instead of keeping the
    // pointer, because the rows are then built anew.
    static BotaoTarvix* botaoDe(QWidget* t, const char* meta, const char* botao)
    {
        auto* l = t->findChild<QWidget*>(QStringLiteral("meta-") + QLatin1String(meta));
        return l ? l->findChild<BotaoTarvix*>(QLatin1String(botao)) : nullptr;
    }
};

} // namespace

TEST_F(MissoesTeste, LinhasPorEstadoESecoes)
{
    TelaMissoes* t = abrirMissoes();
    foto(QStringLiteral("missoes"));
    EXPECT_TRUE(botaoDe(t, "d_jogar_partida", "meta-coletar"));
    EXPECT_TRUE(botaoDe(t, "d_abate_5", "meta-ir"));
    auto* generica = t->findChild<QWidget*>(QStringLiteral("meta-d_login"));
    ASSERT_TRUE(generica);
    EXPECT_TRUE(generica->findChildren<BotaoTarvix*>().isEmpty()); // in progress, generic: no control
    auto* feita = t->findChild<QWidget*>(QStringLiteral("meta-s_vencer_3"));
    ASSERT_TRUE(feita);
    // A collected row shows a mark in place of a button.
    EXPECT_TRUE(feita->findChild<QWidget*>(QStringLiteral("meta-coletada")));
    EXPECT_TRUE(feita->findChildren<BotaoTarvix*>().isEmpty());
    // All three titles once any list has an item, the empty monthly one included.
    QStringList titulos;
    for (TituloSecao* s : t->findChildren<TituloSecao*>())
        titulos << s->rotulo()->texto();
    EXPECT_EQ(titulos.size(), 3);

    emJapones();
    abrirMissoes();
    foto(QStringLiteral("missoes_ja"));
}

TEST_F(MissoesTeste, ColetaNaOrdemEMoedasAntesDaFesta)
{
    srv.responder("POST", "/missoes/coletar", ServidorHttpFalso::json(200, respostaColeta("lumens", 50)));
    TelaMissoes* t = abrirMissoes();
    // The result is dropped on purpose. The call clears the requests made while opening, so the
    // next ordem() lists what the collect itself sent.
    ordem();
    ASSERT_TRUE(botaoDe(t, "d_jogar_partida", "meta-coletar")->tocar());
    ASSERT_TRUE(ate([&] { return festa() != nullptr; }));
    EXPECT_EQ(jogo.proprio().carteira.lumens, 4250); // the wallet first, the chips follow it
    // The row stays busy while the party is open, although the POST has already been answered.
    EXPECT_TRUE(botaoDe(t, "d_jogar_partida", "meta-coletar")->carregando());
    EXPECT_FALSE(botaoDe(t, "d_jogar_partida", "meta-coletar")->tocar()); // one collect per row
    foto(QStringLiteral("missoes_festa"));
    fecharFesta();
    // The read of the central state is the last request of a collect, so its arrival means that
    // the whole sequence can be compared.
    ASSERT_TRUE(ate([&] { return !srv.pedidosPara("GET", QStringLiteral("/estado")).isEmpty(); }));
    processar(8);
    EXPECT_EQ(ordem(), (QStringList { "POST /missoes/coletar", "GET /missoes", "GET /estado" }));
    ASSERT_TRUE(ate([&] { return !botaoDe(t, "d_jogar_partida", "meta-coletar")->carregando(); }));
}

TEST_F(MissoesTeste, LinhaSegueOcupadaDepoisDaRecargaEColetaUmaVez)
{
    srv.responder("POST", "/missoes/coletar", ServidorHttpFalso::json(200, respostaColeta("lumens", 50)));
    TelaMissoes* t = abrirMissoes();
    // The central state's refresh is held: the tab has reloaded, the collect has not ended.
    srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoJogador()).reter());
    ordem();
    // A QPointer turns null when the old button is destroyed. A raw pointer would dangle, and
    // could even equal the new button if the memory were used again, which would spoil the
    // comparison below.
    QPointer<BotaoTarvix> antes = botaoDe(t, "d_jogar_partida", "meta-coletar");
    antes->tocar();
    fecharFesta();
    ASSERT_TRUE(srv.esperarRetidas(1));
    processar(8);
    BotaoTarvix* nova = botaoDe(t, "d_jogar_partida", "meta-coletar");
    ASSERT_TRUE(nova);
    EXPECT_NE(nova, antes.data()); // the row was built anew
    // The busy state outlives the row: the new button is loading from the start and refuses the
    // tap, because the collect lasts until the central state has been read.
    EXPECT_TRUE(nova->carregando());
    EXPECT_FALSE(nova->tocar());
    srv.liberar();
    ASSERT_TRUE(ate([&] { return !botaoDe(t, "d_jogar_partida", "meta-coletar")->carregando(); }));
    // A single POST, although the button was tapped again after the reload.
    EXPECT_EQ(ordem(), (QStringList { "POST /missoes/coletar", "GET /missoes", "GET /estado" }));
}

TEST_F(MissoesTeste, RecusaPulaORestanteEMostraOErro)
{
    // A refusal ends the collect at once: the list and the central state are not read again, no
    // party opens, the wallet keeps its 4200 lumens and the error appears as a toast.
    srv.responder("POST", "/missoes/coletar", ServidorHttpFalso::json(409, { { "ok", false }, { "codigo", "ja_coletada" } }));
    TelaMissoes* t = abrirMissoes();
    ordem();
    botaoDe(t, "d_jogar_partida", "meta-coletar")->tocar();
    ASSERT_TRUE(ate([&] { return toastAtual() != nullptr; }));
    ASSERT_TRUE(ate([&] { return !botaoDe(t, "d_jogar_partida", "meta-coletar")->carregando(); }));
    EXPECT_EQ(ordem(), QStringList { "POST /missoes/coletar" });
    EXPECT_EQ(festa(), nullptr);
    EXPECT_EQ(jogo.proprio().carteira.lumens, 4200);
}

TEST_F(MissoesTeste, MoedasVoamSoParaLumensEPrismas)
{
    TelaMissoes* t = abrirMissoes();
    // The prismas come twice and one entry is a bare number. The targets hold each coin once, in
    // the order of first appearance, so prismas precede lumens. The other reward types have no
    // chip to fly to.
    const Json r = Json::array({ { { "tipo", "xp_passe" } }, { { "tipo", "prismas" } }, 5, { { "tipo", "lumens" } }, { { "tipo", "prismas" } }, { { "tipo", "skin" } } });
    const auto alvos = t->alvosMoedas(RespostaColeta::ler({ { "recompensas", r } }).tipos);
    ASSERT_EQ(alvos.size(), 2);
    EXPECT_EQ(alvos[0].first, QStringLiteral("prismas"));
    EXPECT_EQ(alvos[1].first, QStringLiteral("lumens"));
    auto* chip = t->findChild<QWidget*>(t->chavesMoedas().value(QStringLiteral("lumens")));
    ASSERT_TRUE(chip);
    // A target is the middle of the coin's chip in global coordinates, so it does not depend on
    // the widget that draws the flight.
    EXPECT_EQ(alvos[1].second, QPointF(chip->mapToGlobal(chip->rect().center())));
    EXPECT_TRUE(t->alvosMoedas(RespostaColeta::ler({ { "recompensas", recompensa("xp_passe", 1) } }).tipos).isEmpty());
}

TEST_F(MissoesTeste, TelaDeixadaNoMeioAindaRecarregaEAtualiza)
{
    // The reply is held so that the screen can be left while the collect is still running.
    srv.responder("POST", "/conquistas/coletar", ServidorHttpFalso::json(200, respostaColeta("prismas", 20)).reter());
    TelaMissoes* t = abrirMissoes(2);
    ordem();
    ASSERT_TRUE(botaoDe(t, "c_primeira_vitoria", "meta-coletar")->tocar());
    ASSERT_TRUE(srv.esperarRetidas(1));
    nav.desempilhar();
    processar(8);
    srv.liberar();
    ASSERT_TRUE(ate([&] { return !srv.pedidosPara("GET", QStringLiteral("/estado")).isEmpty(); }));
    processar(8);
    // The collect goes on without its screen: the list of the tab it began in and the central
    // state are still read, and the wallet still takes the new balance. Just the party is left
    // out.
    EXPECT_EQ(ordem(), (QStringList { "POST /conquistas/coletar", "GET /conquistas", "GET /estado" }));
    EXPECT_EQ(festa(), nullptr);
    EXPECT_EQ(jogo.proprio().carteira.prismas, 350);
}

TEST_F(MissoesTeste, CalendarioColetaPeloBotaoEDepoisVolteAmanha)
{
    srv.responder("POST", "/calendario/coletar", ServidorHttpFalso::json(200, respostaColeta("lumens", 30)));
    TelaMissoes* t = abrirMissoes(1);
    foto(QStringLiteral("calendario"));
    auto* cartao = t->findChild<CartaoCalendario*>();
    ASSERT_TRUE(cartao);
    ASSERT_EQ(cartao->casas().size(), 31);
    const Textos tx(QStringLiteral("pt"));
    EXPECT_EQ(cartao->botao()->campos().rotulo, tx.t(QStringLiteral("coletar_dia"), { { "n", "9" } }));
    EXPECT_EQ(t->findChild<RotuloTarvix*>(QStringLiteral("cal-titulo"))->texto(), maiusculas(tx.t(QStringLiteral("cal_titulo"), { { "mes", tx.t(QStringLiteral("mes_12")) } })));
    // Days 1 to 8 lie before today, and day 3 was lost, which leaves 7 of 31.
    EXPECT_EQ(t->findChild<RotuloTarvix*>(QStringLiteral("cal-progresso"))->texto(), tx.t(QStringLiteral("cal_progresso"), { { "n", "7" }, { "t", "31" } }));
    int tocaveis = 0;
    for (CasaCalendario* c : cartao->casas())
        tocaveis += c->tocavel();
    // Of the whole month a single cell can be tapped, and it is today's: index 8 is day 9.
    EXPECT_EQ(tocaveis, 1);
    EXPECT_TRUE(cartao->casas()[8]->tocavel());
    // Day 30 with two rewards: 20-pixel icons, both amounts; its fill is always dark gold.
    CasaCalendario* trinta = cartao->casas()[29];
    EXPECT_EQ(trinta->tamanhoIcone(), 20);
    EXPECT_EQ(trinta->quantias(), QStringLiteral("XP 150 + 100"));
    EXPECT_EQ(trinta->preenchimento(), QColor::fromRgba(0xFF2B2210));
    EXPECT_EQ(trinta->borda(), QColor::fromRgba(0xFFFFC65C));
    // Day 7 is highlighted too, but its border has another colour than that of day 30.
    EXPECT_EQ(cartao->casas()[6]->borda(), QColor::fromRgba(0xFFB68CFF));
    // The label of a cell joins the day, the reward and the state, so a lost day can be told
    // without its colours.
    EXPECT_EQ(cartao->casas()[2]->rotulo(), tx.t(QStringLiteral("dia_x"), { { "n", "3" } }) + QStringLiteral(": ") + QStringLiteral("30 Lumens") + QStringLiteral(" — ") + tx.t(QStringLiteral("cal_perdido")));

    // The new reply has to be in place before the tap, as the collect reads the calendar again and
    // must then find today as received.
    srv.responder("GET", "/calendario", ServidorHttpFalso::json(200, calendarioExemplo(31, 9, true)));
    ordem();
    // The collect starts from the day's cell here, and it sends the same requests in the same
    // order as on the other tabs.
    cartao->casas()[8]->tocar();
    fecharFesta();
    ASSERT_TRUE(ate([&] { return !srv.pedidosPara("GET", QStringLiteral("/estado")).isEmpty(); }));
    processar(8);
    EXPECT_EQ(ordem(), (QStringList { "POST /calendario/coletar", "GET /calendario", "GET /estado" }));
    // The card is looked up again because the one held in cartao belongs to the time before the
    // reload.
    auto* depois = t->findChild<CartaoCalendario*>();
    ASSERT_TRUE(depois);
    EXPECT_EQ(depois->botao()->campos().rotulo, tx.t(QStringLiteral("volte_amanha")));
    EXPECT_FALSE(depois->botao()->habilitado());
    for (CasaCalendario* c : depois->casas())
        EXPECT_FALSE(c->tocavel());
    // the disabled "come back tomorrow" once the collect has settled
    ate([&] {
        // The result of this wait is not checked. It just gives the button time to leave its
        // loading look before the picture is taken.
        auto* c = t->findChild<CartaoCalendario*>();
        return c && !c->botao()->campos().carregando;
    });
    foto(QStringLiteral("calendario_volte_amanha"));
}

TEST_F(MissoesTeste, CalendarioDesligadoEVazioEJapones)
{
    // The reply still carries a full month of cells. The switch wins over them: the notice appears
    // and the card has no cells.
    srv.responder("GET", "/calendario", ServidorHttpFalso::json(200, { { "ligado", false }, { "casas", calendarioExemplo(31, 9)["casas"] } }));
    TelaMissoes* t = abrirMissoes(1);
    foto(QStringLiteral("calendario_desligado"));
    EXPECT_TRUE(t->findChild<QWidget*>(QStringLiteral("cal-desligado")));
    EXPECT_TRUE(t->findChild<CartaoCalendario*>()->casas().isEmpty());

    srv.responder("GET", "/conquistas", ServidorHttpFalso::json(200, { { "lista", Json::array() } }));
    // Changing the tab starts a load of its own, so the wait that abrirMissoes does for the first
    // tab is needed again here.
    t->definirAba(2);
    esperarCarga(t);
    EXPECT_TRUE(t->findChild<QWidget*>(QStringLiteral("metas-vazio")));
    foto(QStringLiteral("conquistas_vazio"));

    srv.responder("GET", "/calendario", ServidorHttpFalso::json(200, calendarioExemplo(31, 31)));
    emJapones();
    abrirMissoes(1);
    foto(QStringLiteral("calendario_dia31_ja"));
}

TEST_F(MissoesTeste, ConquistasComColetavel)
{
    TelaMissoes* t = abrirMissoes(2);
    foto(QStringLiteral("conquistas"));
    // The screen was opened directly on this tab, so the tab bar must agree with the content below
    // it.
    EXPECT_EQ(t->abas()->atual(), 2);
    EXPECT_TRUE(botaoDe(t, "c_primeira_vitoria", "meta-coletar"));
}

TEST_F(MissoesTeste, CenaUmaVezPorDiaLocal)
{
    // The scene is recognised by its skip button, which is searched for under the whole navigation
    // and not just in the screen.
    const auto cenaAberta = [&] { return nav.findChild<QWidget*>(QStringLiteral("dlg-pular")) != nullptr; };
    abrirMissoes();
    processar(8);
    EXPECT_FALSE(cenaAberta()); // already seen today
    nav.desempilhar();
    processar(8);

    // Just after the next local midnight it plays again.
    const QDateTime agora = Relogio::atual().agora().toLocalTime();
    // One second past midnight, to be clearly in the next day. At 22:00:00 the clock would move on
    // by two hours and one second. Local time is used because the stored mark is the local day.
    const QDateTime meiaNoite(agora.date().addDays(1), QTime(0, 0, 1), Qt::LocalTime);
    avancar(std::chrono::milliseconds(agora.msecsTo(meiaNoite)));
    abrirMissoes();
    ASSERT_TRUE(ate(cenaAberta));
    // Playing the scene stores the new day, which keeps it from playing again until the next one.
    EXPECT_EQ(Preferencias::instancia().texto(TelaMissoes::chaveCena), TelaMissoes::hojeLocal());
}
