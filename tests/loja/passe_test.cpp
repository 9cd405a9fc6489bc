// The battle-pass screen against the fake API on the manual clock: the first scroll, cells and
// their marks, the collect flow in its order, failures, the premium panel's answers, one flow at
// a time, and pictures.
#include "src/telas/loja/tela_loja.h"
#include "src/telas/loja/tela_passe.h"
#include "tests/loja/apoio_loja.h"
#include "src/navegacao/navegacao.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "tests/apoio/avisos_qt.h"
#include "src/telas/loja/aba_ofertas.h"
#include "ui/kit/carrega_api.h"

#include <QScrollBar>

#include <stdexcept>

namespace {

using R = ServidorHttpFalso;

// Runs the battle-pass screen against a generated thirty-level document and checks the track, the
// collecting of rewards and the ways out of the premium panel. The fixture also answers the
// store's requests, because one of those ways opens the real store on top of the pass. Collecting
// and the premium panel share one busy flag, ocupado(), and tests wait for it to clear before
// reading the final requests. As the log is emptied by each ordem() call, a bare call marks the
// point from which the order counts.
Json recompensaPasse(const char* tipo, const char* id, int qtd)
{
    Json r = { { "tipo", tipo }, { "qtd", qtd } };
    if (id)
        r["id"] = id;
    return r;
}

// Builds levels 1 to 30 with the player at 12 unless told otherwise. Three levels stand out: 1 and
// 2 have their free reward collected, 3 has an empty premium list, and 15 holds the one skin,
// which makes it the next special reward.
Json documentoPasse(bool premium, qint64 nivel = 12)
{
    Json niveis = Json::array();
    for (int n = 1; n <= 30; ++n) {
        // The free amount grows with the level, so level 12 gives 100 + 10 * 12 = 220 lumens.
        Json g = Json::array({ recompensaPasse("lumens", nullptr, 100 + 10 * n) });
        Json p = n == 15 ? Json::array({ recompensaPasse("skin", "kiro_neon", 1) }) : Json::array({ recompensaPasse("lumens", nullptr, 200), recompensaPasse("xp_conta", nullptr, 150) });
        if (n == 3)
            p = Json::array();
        niveis.push_back({ { "nivel", n }, { "gratis", g }, { "premium", p }, { "coletado_gratis", n <= 2 } });
    }
    return { { "nivel", nivel }, { "xp", Json::array({ 120, 500 }) }, { "premium", premium }, { "niveis", niveis }, { "temporada", { { "nome", "Temporada 3 · Marés de Prisma" } } },
        { "preco_prismas", 950 } };
}

class PasseTela : public LojaBase {
protected:
    PasseTela()
    {
        srv.responder("GET", "/passe", R::json(200, documentoPasse(false)));
        srv.responder("GET", "/arena-tatica/disponivel", R::json(200, { { "aberto", false } }));
        srv.responder("GET", "/loja", R::json(200, Json::object()));
        srv.responder("GET", "/ofertas", R::json(200, { { "ofertas", Json::array() } }));
    }
    // Returns once the loader is showing and some further event rounds have run. The initial
    // scroll may still be pending, so a test that reads it waits for it separately.
    TelaPasse* abrirPasse()
    {
        auto* t = abrir(new TelaPasse(jogo), "TelaPasse");
        ate([&] { return t->carregador()->fase() == CarregaApiBase::Fase::mostrando; });
        processar(5);
        return t;
    }
    // Cell names repeat in every column, so the search goes through the level's column first.
    // Gives null when the column or the cell is missing.
    static CelulaPasse* celula(TelaPasse* t, int nivel, bool premium)
    {
        QWidget* coluna = t->findChild<QWidget*>(QStringLiteral("passe-nivel-%1").arg(nivel));
        return coluna ? coluna->findChild<CelulaPasse*>(premium ? QStringLiteral("passe-celula-premium") : QStringLiteral("passe-celula-gratis")) : nullptr;
    }
    // The cell must exist, as the result is not checked. A tap on a cell that cannot be collected
    // is still delivered, to a disabled target.
    void tocarCelula(TelaPasse* t, int nivel, bool premium)
    {
        celula(t, nivel, premium)->alvo()->tocar();
        processar();
    }
};

} // namespace

TEST_F(PasseTela, AbreNoNivelComCelulasEProximoEspecial)
{
    TelaPasse* t = abrirPasse();
    ASSERT_TRUE(t->trilha());
    ASSERT_TRUE(ate([&] { return t->trilha()->horizontalScrollBar()->value() > 0; }));
    // The current level stands in the middle of the track, give or take half a column, and the
    // first column shown is whole.
    QScrollBar* b = t->trilha()->horizontalScrollBar();
    QWidget* doze = t->findChild<QWidget*>(QStringLiteral("passe-nivel-12"));
    // Column positions are relative to the track's content, so the scroll value is subtracted to
    // get the place inside the visible area. The extra pixel in the tolerance absorbs integer
    // halving.
    const int meio = doze->x() + doze->width() / 2 - b->value();
    EXPECT_NEAR(meio, t->trilha()->viewport()->width() / 2, doze->width() / 2 + 1);
    bool inteira = false;
    for (const QWidget* c : t->trilha()->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        inteira = inteira || (c->objectName().startsWith(QStringLiteral("passe-nivel-")) && c->x() == b->value());
    EXPECT_TRUE(inteira) << b->value();

    // The player is at level 12, so 12 and 13 sit on both sides of the limit. Level 5 is reached
    // but still locked on the premium track without the pass, and the empty premium cell of level
    // 3 looks just as locked.
    const struct {
        const char* nome;
        int nivel;
        bool premium;
        bool coletavel, coletada, trancada;
        const char* marca;
    } casos[] = {
        { "collected", 1, false, false, true, false, "passe-check" },
        { "reached", 12, false, true, false, false, nullptr },
        { "ahead", 13, false, false, false, false, nullptr },
        { "premium without the pass", 5, true, false, false, true, "passe-cadeado" },
        { "empty", 3, true, false, false, true, "passe-cadeado" },
    };
    for (const auto& c : casos) {
        CelulaPasse* cel = celula(t, c.nivel, c.premium);
        ASSERT_TRUE(cel) << c.nome;
        EXPECT_EQ(cel->estado().coletavel, c.coletavel) << c.nome;
        EXPECT_EQ(cel->estado().coletada, c.coletada) << c.nome;
        EXPECT_EQ(cel->estado().trancada, c.trancada) << c.nome;
        EXPECT_EQ(cel->alvo()->habilitado(), c.coletavel) << c.nome;
        EXPECT_EQ(bool(cel->findChild<QWidget*>(QStringLiteral("passe-coletar"))), c.coletavel) << c.nome;
        // Rows without a mark skip this check; they do not assert that marks are absent.
        if (c.marca)
            EXPECT_TRUE(cel->findChild<QWidget*>(QString::fromLatin1(c.marca))) << c.nome;
    }
    const Textos tx(QStringLiteral("pt"));
    EXPECT_EQ(t->findChild<RotuloTarvix*>(QStringLiteral("passe-faltam-niveis"))->texto(), tx.t(QStringLiteral("passe_faltam_niveis"), { { QStringLiteral("n"), QStringLiteral("3") } }));
    // The skin is at level 15, three levels away. The current level lacks 500 - 120 = 380 XP and
    // two more full levels cost 500 each, so 1380 in total.
    EXPECT_EQ(t->findChild<RotuloTarvix*>(QStringLiteral("passe-faltam-xp"))->texto(), tx.t(QStringLiteral("passe_faltam_xp"), { { QStringLiteral("n"), tx.n(1380) } }));
    fotoLoja("passe-nivel-12");
    // Without the skin's portrait the next special reward still shows its hero, in its colour.
    {
        QWidget* proximo = t->findChild<QWidget*>(QStringLiteral("passe-proximo"));
        ASSERT_TRUE(proximo);
        ImagemArte* figura = proximo->findChild<ImagemArte*>();
        ASSERT_TRUE(figura);
        const QImage img = figura->grab().toImage();
        const QColor cor = Arte::corHeroi(QStringLiteral("kiro"));
        // Counts pixels whose hue is within 20 degrees of the hero's colour. The saturation and
        // lightness limits keep greys and near-black out, since their hue says nothing. More than
        // an eighth must match: over 800 pixels in an 80 by 80 picture.
        int daCor = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                daCor += std::abs(c.hslHue() - cor.hslHue()) < 20 && c.hslSaturation() > 60 && c.lightness() > 40;
            }
        EXPECT_GT(daCor, img.width() * img.height() / 8);
    }

    // A reload keeps the player's scroll.
    b->setValue(40);
    esperar(t->carregador()->recarregar());
    processar(5);
    // The track is fetched again here rather than through the earlier scroll bar pointer, which a
    // reload may have replaced.
    EXPECT_EQ(t->trilha()->horizontalScrollBar()->value(), 40);
}

TEST_F(PasseTela, ColetaNaOrdemFalhaEUmFluxoPorVez)
{
    TelaPasse* t = abrirPasse();
    ordem();
    srv.enfileirar("POST", "/passe/coletar", R::json(200, { { "moedas", { { "lumens", 4330 } } }, { "recompensas", Json::array({ recompensaPasse("lumens", nullptr, 130) }) } }).reter());
    tocarCelula(t, 12, false);
    // Makes sure the collect request is in flight before the extra taps, otherwise they could
    // arrive before the flow had started.
    ASSERT_TRUE(srv.esperarRetidas(1));
    // A second tap on the same cell, or on another, mid-flow: ignored.
    tocarCelula(t, 12, false);
    // Level 11 is reached and not collected, so it would be collectable on its own; the running
    // flow is the one reason its tap is dropped.
    tocarCelula(t, 11, false);
    srv.liberar();
    ASSERT_TRUE(ate([&] { return temNoTopo("festa-oba"); }));
    // The new balance comes from the collect answer and is in place before the celebration closes,
    // ahead of the state request that follows.
    EXPECT_EQ(jogo.proprio().carteira.lumens, 4330);
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("festa-oba")));
    ASSERT_TRUE(ate([&] { return !t->ocupado(); }));
    EXPECT_EQ(ordem(), (QStringList { QStringLiteral("POST /passe/coletar"), QStringLiteral("GET /passe"), QStringLiteral("GET /estado") }));
    EXPECT_EQ(corpos.last(), (Json { { "nivel", 12 }, { "trilha", "gratis" } }));

    // Refused: the error's text and no reload.
    srv.enfileirar("POST", "/passe/coletar", R::json(409, { { "codigo", "nivel_nao_alcancado" } }));
    tocarCelula(t, 11, false);
    ASSERT_TRUE(ate([&] { return !t->ocupado(); }));
    EXPECT_EQ(ordem(), QStringList { QStringLiteral("POST /passe/coletar") });
    EXPECT_EQ(textoToast(), Textos::de(t).erro(QStringLiteral("nivel_nao_alcancado")));
}

TEST_F(PasseTela, PremiumPainelSaldoCurtoELoja)
{
    // 100 prismas against a price of 950, so the spend panel can show what is missing but has
    // nothing to confirm.
    carteira(4200, 100);
    TelaPasse* t = abrirPasse();
    ordem();
    // Short balance: the spend panel offers no confirmation; nothing is sent or reloaded.
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("passe-liberar-premium")));
    ASSERT_TRUE(temNoTopo("passe-comprar-prismas"));
    quadros(std::chrono::milliseconds(400));
    fotoLoja("passe-painel-premium");
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("passe-comprar-prismas")));
    ASSERT_TRUE(ate([&] { return temNoTopo("gasto-falta"); }));
    EXPECT_FALSE(temNoTopo("gasto-usar"));
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("gasto-cancelar")));
    ASSERT_TRUE(ate([&] { return !t->ocupado(); }));
    EXPECT_TRUE(ordem().isEmpty());

    // "ver_na_loja": the store on its offers tab; the pass reloads once it closes.
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("passe-liberar-premium")));
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("passe-ver-na-loja")));
    ASSERT_TRUE(ate([&] { return nav.topo()->nome() == QLatin1String("TelaLoja"); }));
    auto* loja = qobject_cast<TelaLoja*>(topo()) ? qobject_cast<TelaLoja*>(topo()) : topo()->findChild<TelaLoja*>();
    ASSERT_TRUE(loja);
    EXPECT_EQ(loja->aba(), 0);
    // The flow stays open for as long as the store is on top, so the pass underneath remains busy.
    EXPECT_TRUE(t->ocupado());
    // The store's own requests must be finished before the log is emptied below; a late one would
    // turn up among the pass reloads compared after closing.
    ASSERT_TRUE(ate([&] { return loja->ofertas() && loja->ofertas()->carregador()->fase() == CarregaApiBase::Fase::mostrando; }));
    ordem();
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return !t->ocupado(); }));
    EXPECT_EQ(ordem(), (QStringList { QStringLiteral("GET /passe"), QStringLiteral("GET /estado") }));

    // Bought: one purchase, the celebration, then the reload.
    carteira(4200, 2000);
    srv.enfileirar("POST", "/passe/comprar", R::json(200, { { "moedas", { { "prismas", 1050 } } } }));
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("passe-liberar-premium")));
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("passe-comprar-prismas")));
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("gasto-usar")));
    ASSERT_TRUE(ate([&] { return temNoTopo("festa-oba"); }));
    // 2000 less the price of 950.
    EXPECT_EQ(jogo.proprio().carteira.prismas, 1050);
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("festa-oba")));
    ASSERT_TRUE(ate([&] { return !t->ocupado(); }));
    EXPECT_EQ(ordem(), (QStringList { QStringLiteral("POST /passe/comprar"), QStringLiteral("GET /passe"), QStringLiteral("GET /estado") }));
}

TEST_F(PasseTela, SemPrecoSoLojaEJapones)
{
    // The pass is owned but the document has no price, so the screen offers neither the unlock
    // button nor a prism purchase.
    Json d = documentoPasse(true);
    d.erase("preco_prismas");
    srv.responder("GET", "/passe", R::json(200, d));
    lingua("ja");
    TelaPasse* t = abrirPasse();
    EXPECT_TRUE(t->findChild<QWidget*>(QStringLiteral("passe-premium-ativo")));
    EXPECT_FALSE(t->findChild<QWidget*>(QStringLiteral("passe-liberar-premium")));
    fotoLoja("passe-premium-ja");
    // Premium owned and reached: the premium cell is collectable.
    EXPECT_TRUE(celula(t, 4, true)->estado().coletavel);
    bool fim = false;
    // The unlock button is absent, so the panel is started directly. With 0 as its argument it
    // offers the store but no purchase. The returned task is kept in a local while the panel is
    // open, and the flag turns true when it ends.
    auto painel = marcarFimSalas(TelaPasse::premium(t, 0), &fim);
    processar();
    EXPECT_TRUE(temNoTopo("passe-ver-na-loja"));
    EXPECT_FALSE(temNoTopo("passe-comprar-prismas"));
    // Closing the panel without a choice must also end the flow; a task left waiting would never
    // set the flag.
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return fim; }));
}

TEST_F(PasseTela, FalhaForaDaApiMostraOErroGenericoELibera)
{
    TelaPasse* t = abrirPasse();
    // The store cannot be built: the flow ends at its top with the generic error.
    registroTelas::registrar(QStringLiteral("TelaLoja"), [](const PedidoTela&) -> QWidget* { throw std::runtime_error("sem loja"); });
    // Declared before the taps because the warning is logged while the flow fails. Its text ends
    // with the message of the exception thrown by the store's factory.
    const AvisoQtEsperado logado(QStringLiteral("premium pass flow failed: sem loja"));
    ordem();
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("passe-liberar-premium")));
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("passe-ver-na-loja")));
    ASSERT_TRUE(ate([&] { return !t->ocupado(); }));
    EXPECT_EQ(textoToast(), Textos::de(t).erro(QStringLiteral("generico")));
    // A failed flow skips the reload that normally follows the store's closing.
    EXPECT_TRUE(ordem().isEmpty());
    // And the screen takes taps again.
    srv.enfileirar("POST", "/passe/coletar", R::json(409, { { "codigo", "ja_coletado" } }));
    // The answer is a refusal, so one POST is enough to prove that the busy flag was released and
    // the tap went through.
    tocarCelula(t, 12, false);
    ASSERT_TRUE(ate([&] { return !t->ocupado(); }));
    EXPECT_EQ(ordem(), QStringList { QStringLiteral("POST /passe/coletar") });
}
