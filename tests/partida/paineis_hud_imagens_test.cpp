// Pictures of the HUD panels (1280 x 720, saida-testes/partida): local training on the local
// source (dead, training tools) and a scripted online match (notices, five-kill, tactics row),
// and a sheet of the five sentinel glyphs.
#include "sim/src/config_partida.h"
#include "sim/src/partida.h"
#include "src/partida/hud/hud_desktop.h"
#include "src/partida/hud/momentos_combate.h"
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/mundo/emotes_partida.h"
#include "src/partida/mundo/sentinela_icone.h"
#include "src/partida/sessao/fonte_local.h"
#include "src/telas/partida/camadas/barra_topo.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/saida.h"
#include "tests/partida/config_treino.h"
#include "tests/partida/jogo_tela_apoio.h"
#include "tests/partida/treino_na_tela.h"
#include "tests/sim/partida_acesso.h"
#include "ui/tema/texto.h"

#include <QPainter>

using std::chrono::milliseconds;

namespace {

// Three kinds of picture are made here, each with layout checks beside the saved PNG. The training
// test plays a real simulation and kills the hero inside it, so the death panels come from
// messages. The Online fixture instead feeds hand-written snapshots and events into the client
// state, lets frames pass and rebuilds the screen before it reads any piece. The glyph sheet needs
// no screen and paints straight into an image.
sim::ConfigPartida configTreinoPaineis() { return configTreinoAegis(11, { 0, 1, 5, 6 }); }

TEST(PaineisHudImagens, TreinoLocalMortoEFerramentas)
{
    TreinoNaTela tr(QStringLiteral("pt"), configTreinoPaineis());
    tr.jogar(60);
    ASSERT_TRUE(tr.tela->camada(QStringLiteral("camada-barra-topo"))->isVisible());
    EXPECT_TRUE(static_cast<CamadaPecas*>(tr.tela->camada(QStringLiteral("camada-barra-topo")))->achar(QStringLiteral("ferramentas_treino")));
    salvarPngTeste(tr.foto(), QStringLiteral("partida"), QStringLiteral("treino_ferramentas_pt"));

    sim::Partida& partida = sim::partidaDe(tr.partida);
    sim::Heroi* eu = partida.heroiDoSlot(0);
    sim::Heroi* inimigo = partida.heroiDoSlot(5);
    ASSERT_TRUE(eu && inimigo);
    // The damage goes through the simulation and not into the client state, so the death has to
    // travel to the screen as in play. The amount is far beyond what a hero survives.
    partida.causarDano(*inimigo, *eu, 1e7, sim::TipoDano::verdadeiro);
    // Gives the death time to reach the client state and the panels to appear before they are
    // read.
    tr.jogar(40);
    ASSERT_GT(tr.estado.mortoMs(), 0);
    EXPECT_TRUE(tr.tela->camada(QStringLiteral("camada-vinheta-morte"))->isVisible());
    auto* avisos = static_cast<CamadaPecas*>(tr.tela->camada(QStringLiteral("camada-avisos")));
    ASSERT_TRUE(avisos->achar(QStringLiteral("faixa_morte")));
    EXPECT_TRUE(avisos->achar(QStringLiteral("dica_morte")));
    // The ribbon sits under the score pill and the training hint.
    const int topoFita = avisos->achar(QStringLiteral("faixa_morte"))->geometry().top();
    EXPECT_GE(topoFita, basePlacarTopo(tr.estado));
    // The training hint may already be gone at this point, so its position is compared only when
    // it is there.
    if (const PecaHud* dica = avisos->achar(QStringLiteral("aviso_treino")))
        EXPECT_GT(topoFita, dica->geometry().bottom());
    const QImage morto = tr.foto();
    EXPECT_EQ(morto.size(), QSize(1280, 720));
    salvarPngTeste(morto, QStringLiteral("partida"), QStringLiteral("treino_morto_pt"));
}

class Online : public ::testing::Test, public JogoTelaBase {
protected:
    // Takes the caller's fields by value and adds the common ones on top, so a caller's "ouro",
    // "kda", "cs" or "obj" would be overwritten.
    void preparar(Json eu = Json::object())
    {
        OpcoesTela o;
        montar(o);
        janela->setLocale(QLocale(QStringLiteral("pt")));
        estado->tp = TP(QStringLiteral("pt"));
        estado->metricas.pingMs = 64;
        estado->controles.mostrarFps = true;
        estado->receber(Json { { "t", "placar" }, { "k", Json::array({ 12, 9 }) } });
        // In milliseconds: 754 s, a match clock of about 12:34.
        tm_ = 754'000;
        eu["ouro"] = 1350;
        eu["kda"] = Json::array({ 4, 2, 7 });
        eu["cs"] = 88;
        eu["obj"] = Json::array({ Json::array({ "sentinela", 5200, 3500, 0, 65000 }) });
        Json outros = Json::array({ heroi(10, 0, 900, 900, 0, 400), heroi(11, 1, 950, 900, 0, 0), heroi(16, 6, 1300, 1000, 0, 350, 1) });
        retrato(eu, outros);
        // A third of a second of frames, so that the screen has moved on from its first frame
        // before the rebuild.
        quadros(20, 1.0 / 60);
        tela->reconstruir();
    }

    void foto(const char* nome)
    {
        // This first pass makes the scene ask for the tiles it needs; without it the wait below
        // could find nothing pending and end too soon.
        tela->reconstruir();
        processar();
        // The ground tiles are drawn on worker threads: the picture waits for them, so that two
        // runs give the same picture.
        ASSERT_TRUE(ate([] { return CenaArena::estadoTiles().pendentes == 0; }));
        // Rebuilt once more after the wait, so that the grabbed picture includes the tiles that
        // have just finished.
        tela->reconstruir();
        processar();
        const QImage i = janela->grab().toImage();
        EXPECT_EQ(i.size(), QSize(1280, 720));
        salvarPngTeste(i, QStringLiteral("partida"), QString::fromLatin1(nome));
    }
};

TEST_F(Online, AvisosQuintuploETaticas)
{
    preparar(Json { { "quarta", "tatica" }, { "frasco", "frasco_vigor" }, { "frasco_ms", 2001 }, { "beneficio_ms", 9000 }, { "retorno_ms", 3460 } });
    // Counted from the client's own clock, so the invitation is still open when the picture is
    // taken.
    estado->avisos().conviteRenderAte = estado->relogio + 20;
    estado->avisos().votosRender = 2;
    estado->avisos().votantes = 4;
    estado->receber(eventos(Json::array({ Json::array({ "torre", 1 }) })));
    // Fills the target panel, whose hud_alvo piece is looked up below; the time is set to now so
    // that the target counts as fresh.
    estado->efeitos().ultimoAlvo = 16;
    estado->efeitos().ultimoAlvoEm = estado->relogio;
    tela->avisarCompraRapida(2);
    foto("online_avisos_taticas_pt");
    auto* avisos = static_cast<CamadaPecas*>(tela->camada(QStringLiteral("camada-avisos")));
    // The pieces are read after foto(), which has rebuilt the screen and laid them out.
    const QRect painel = avisos->achar(QStringLiteral("aviso_render"))->geometry();
    EXPECT_FALSE(painel.intersects(avisos->achar(QStringLiteral("aviso_anuncio"))->geometry()));
    // The struck tower's health in the target panel stays in sight.
    const PecaHud* alvo = static_cast<CamadaPecas*>(tela->camada(QStringLiteral("camada-barra-topo")))->achar(QStringLiteral("hud_alvo"));
    ASSERT_TRUE(alvo);
    for (const char* n : { "aviso_render", "aviso_anuncio" })
        EXPECT_FALSE(alvo->geometry().intersects(avisos->achar(QString::fromLatin1(n))->geometry())) << n;
    EXPECT_TRUE(tela->camada(QStringLiteral("camada-hud-taticas"))->isVisible());
    // The tactics row stands above the HUD bar, level-up marks included.
    const PecaHud* frasco = static_cast<CamadaPecas*>(tela->camada(QStringLiteral("camada-hud-taticas")))->achar(QStringLiteral("tatica_frasco"));
    ASSERT_TRUE(frasco);
    // The two widgets have different parents, so their edges are compared in global coordinates:
    // the bottom of the flask against the top of the HUD bar.
    EXPECT_LT(frasco->mapToGlobal(QPoint(0, frasco->height())).y(), tela->hudDesktop()->painel()->mapToGlobal(QPoint()).y());
    ASSERT_TRUE(avisos->achar(QStringLiteral("aviso_retorno")));
    // Completes the stack from top to bottom: return notice, tactics row, HUD bar.
    EXPECT_LT(avisos->achar(QStringLiteral("aviso_retorno"))->mapToGlobal(QPoint(0, avisos->achar(QStringLiteral("aviso_retorno"))->height())).y(),
        frasco->mapToGlobal(QPoint()).y());

    // A five-kill by an enemy: the largest banner, and the gold frame pulses for everyone.
    estado->receber(eventos(Json::array({ abate(6, 0, 5, 5) })));
    // A tenth of a second, enough for the banner to be on screen when it is photographed.
    quadros(6, 1.0 / 60);
    ASSERT_FALSE(estado->avisos().faixas.empty());
    EXPECT_DOUBLE_EQ(FaixasAbate::escala(estado->avisos().faixas.back()), 1.4);
    foto("online_quintuplo_pt");
    // The banner's top for a 720 px high view must lie at or below the bottom of the surrender
    // panel, and of the target panel in the next check, so that it covers neither.
    EXPECT_GE(FaixasAbate::topo(*estado, 720), avisos->achar(QStringLiteral("aviso_render"))->geometry().bottom());
    EXPECT_GE(FaixasAbate::topo(*estado, 720), alvo->geometry().bottom());
}

TEST(PaineisHudImagens, FolhaDosGlifosDeSentinela)
{
    // Five cells of 120 px and a 20 px margin make 620. Centres run from x = 70 to 550, and the
    // last label box ends at 605, inside the image.
    QImage img(5 * 120 + 20, 160, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0xFF0B1724u));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const TP tp(QStringLiteral("pt"));
    for (int t = 0; t < 5; ++t) {
        pintarTipoSentinela(p, QPointF(70 + t * 120, 65), t, 45);
        OpcoesTexto o;
        o.alinhamento = Qt::AlignCenter;
        o.encolher = true;
        pintarTexto(p, QRectF(15 + t * 120, 120, 110, 28), tp.tipoSentinela(t), corpoEstilo(12), o);
    }
    // The painter has to finish before the image is saved and its pixels are read.
    p.end();
    salvarPngTeste(img, QStringLiteral("partida"), QStringLiteral("sentinela_glifos"));
    // Samples the centre of the last glyph, (550, 65), so this glyph must cover its middle with
    // its plain type colour; a hole or a blended edge there would fail.
    EXPECT_EQ(img.pixelColor(70 + 4 * 120, 65), corTipoSentinela(4));
}

} // namespace
