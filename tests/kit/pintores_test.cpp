// The kit's look as numbers: outlines, text styles, badges, bars, highlights and the scaler.
#include "apoio_kit.h"

#include "ui/kit/animacao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/destaques.h"
#include "ui/kit/painel.h"
#include "ui/tema/estilo_kit.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QApplication>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Lists a path's elements as bare points in drawing order, dropping whether each one moves or
// draws a line. A closed outline ends on its starting point again, which is why the six-cornered
// shapes below compare as seven points.
QList<QPointF> pontos(const QPainterPath& p)
{
    QList<QPointF> l;
    for (int i = 0; i < p.elementCount(); ++i)
        l.append(QPointF(p.elementAt(i).x, p.elementAt(i).y));
    return l;
}

// Built outside the coroutines below (brace lists inside a coroutine body trip g++ 12).
AlvosMoedas alvoLumens(QWidget* w) { return { { QStringLiteral("lumens"), w->mapToGlobal(QPointF(600, 10)) } }; }

} // namespace

// The expected points start after the top-left cut and go clockwise, so index 2 is where the
// bottom-right cut leaves the right edge. Its height is the bottom minus the cut: 20 - 12 = 8, and
// 8 - 12 = -4 for the low box.
TEST(PintoresKit, ChanfroCortaDoisCantosSemLimitarAoTamanho)
{
    // 20 high with the default cut 12: the bottom-right cut starts 8 from the top.
    EXPECT_EQ(pontos(caminhoChanfro(QRectF(0, 0, 100, 20), 12)),
        QList<QPointF>({ { 12, 0 }, { 100, 0 }, { 100, 8 }, { 88, 20 }, { 0, 20 }, { 0, 12 }, { 12, 0 } }));
    // Lower than its cut: folded, not clamped.
    EXPECT_EQ(pontos(caminhoChanfro(QRectF(0, 0, 50, 8), 12))[2], QPointF(50, -4));
    // Fraction 0.5 on a square cuts to the middle of each side.
    EXPECT_EQ(pontos(RecorteChanfro { 0.5 }.caminho(QSizeF(40, 40))),
        QList<QPointF>({ { 20, 0 }, { 40, 0 }, { 40, 20 }, { 20, 40 }, { 0, 40 }, { 0, 20 }, { 20, 0 } }));
}

TEST(PintoresKit, EstilosDeTexto)
{
    const EstiloTexto t = tituloEstilo(15);
    EXPECT_EQ(t.peso, 700);
    EXPECT_DOUBLE_EQ(t.espaco, 0.45);
    EXPECT_DOUBLE_EQ(t.altura, 1.12);
    EXPECT_EQ(t.cor, QColor::fromRgba(0xFFEAF6FF));
    const EstiloTexto c = corpoEstilo(14, { .peso = 700 });
    EXPECT_DOUBLE_EQ(c.altura, 1.3);
    EXPECT_EQ(c.peso, 700);
    // Family order matters: Qt uses the first family and turns to the next for characters it
    // lacks, so Latin text stays in Inter and Japanese comes from the second.
    const QFont f = t.fonte();
    EXPECT_EQ(f.families().value(0), QStringLiteral("Inter"));
    EXPECT_EQ(f.families().value(1), QStringLiteral("TarvixJapones"));
    EXPECT_EQ(f.weight(), QFont::Bold);
}

TEST(PintoresKit, TemaNaAplicacao)
{
    // The palette, font and sheet belong to the application object, which other tests in the
    // process also use, so they are kept here and put back at the end. The checks between are
    // EXPECTs, which let the test go on to those last lines after a failure.
    const QPalette antes = qApp->palette();
    const QFont fonteAntes = qApp->font();
    const QString folhaAntes = qApp->styleSheet();
    instalarTema(*qApp);
    EXPECT_EQ(qApp->font().families().value(0), QStringLiteral("Inter"));
    EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor::fromRgba(0xFF060D16));
    EXPECT_EQ(qApp->palette().color(QPalette::Highlight), QColor::fromRgba(0xFF27E8D2));
    // fromRgba takes the alpha from the top byte: 0x99 is 153 of 255, a colour 60% opaque.
    EXPECT_EQ(qApp->palette().color(QPalette::Base), QColor::fromRgba(0x9916304A));
    // The toolkit's pieces come from the kit's style, not from a sheet over the whole application.
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    // The cast gives null when the current style is of another class, and the message then names
    // that class.
    EXPECT_NE(qobject_cast<EstiloKit*>(qApp->style()), nullptr) << qApp->style()->metaObject()->className();
    qApp->setStyleSheet(folhaAntes);
    qApp->setPalette(antes);
    qApp->setFont(fonteAntes);
}

TEST(PintoresKit, TextoJaponesTemFonteDeVerdade)
{
    ASSERT_TRUE(instalarFontes());
    // A text layout has no glyph runs until its lines are made, so beginLayout, createLine and
    // endLayout must come first, in this order.
    QTextLayout l(QString::fromUtf8("日本語のテキスト"), corpoEstilo(16).fonte());
    l.beginLayout();
    l.createLine();
    l.endLayout();
    const auto runs = l.glyphRuns();
    ASSERT_FALSE(runs.isEmpty());
    // 0x65E5 is the first character of the text. Each run is checked, since one text may be split
    // between several fonts.
    for (const QGlyphRun& r : runs) {
        EXPECT_TRUE(r.rawFont().supportsCharacter(QChar(0x65E5))) << r.rawFont().familyName().toStdString();
        for (quint32 g : r.glyphIndexes())
            EXPECT_NE(g, 0u); // no missing-glyph boxes
    }
    // Latin text keeps the Latin face.
    QTextLayout latim(QStringLiteral("Arena"), corpoEstilo(16).fonte());
    latim.beginLayout();
    latim.createLine();
    latim.endLayout();
    EXPECT_EQ(latim.glyphRuns().value(0).rawFont().familyName(), QStringLiteral("Inter"));
}

TEST(PintoresKit, SeloEBarra)
{
    EXPECT_EQ(textoSelo(99), QStringLiteral("99"));
    EXPECT_EQ(textoSelo(100), QStringLiteral("99+"));
    EXPECT_EQ(textoSelo(0), QString());
    EXPECT_EQ(tamanhoSelo(0), QSizeF(18, 18));
    EXPECT_GT(tamanhoSelo(100).width(), 18);
    EXPECT_DOUBLE_EQ(fracaoProgresso(-0.5), 0);
    EXPECT_DOUBLE_EQ(fracaoProgresso(1.7), 1);
    // NaN compares false with both bounds, so a plain clamp would hand it on to the painting; it
    // has to become 0.
    EXPECT_DOUBLE_EQ(fracaoProgresso(std::nan("")), 0);
}

TEST(PintoresKit, VeuDoFundo)
{
    const VeuArena v = veuArena(0.78);
    // Two of the stops are shares of the given strength: 0.78 * 0.8 = 0.624 at the top and 0.78 *
    // 0.35 = 0.273 in the middle.
    EXPECT_NEAR(v.topo, 0.624, 1e-12);
    EXPECT_NEAR(v.meio, 0.273, 1e-12);
    EXPECT_DOUBLE_EQ(v.base, 1.0);
    const DerivaArena d = derivaArena(0.25);
    EXPECT_NEAR(d.deslocamento.x(), 14, 1e-9);
    EXPECT_NEAR(d.escala, 1.12, 1e-9);
}

TEST(PintoresKit, GemasSaemEmSequenciaEAlternamOsAlvos)
{
    const AlvosMoedas dois = { { QStringLiteral("prismas"), QPointF(500, 20) }, { QStringLiteral("lumens"), QPointF(400, 20) } };
    const QPointF origem(100, 300);
    // At v = 0.06 the second gem has not started; the last lands exactly at the end.
    EXPECT_TRUE(posicaoGema(0, 0.06, origem, dois).visivel);
    EXPECT_FALSE(posicaoGema(1, 0.06, origem, dois).visivel);
    EXPECT_TRUE(posicaoGema(3, 0.99, origem, dois).visivel);
    EXPECT_FALSE(posicaoGema(3, 1.0, origem, dois).visivel);
    // Gems take the targets in turn by index: 0 and 2 go to the first, 1 and 3 to the second. With
    // a single target they all share it.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(posicaoGema(i, 0.5, origem, dois).moeda, i % 2 == 0 ? QStringLiteral("prismas") : QStringLiteral("lumens"));
    const AlvosMoedas um = { { QStringLiteral("lumens"), QPointF(400, 20) } };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(posicaoGema(i, 0.5, origem, um).moeda, QStringLiteral("lumens"));
    // Mid-flight a gem is at its largest and arcs above the higher end point.
    const PosicaoGema meio = posicaoGema(0, 0.41, origem, um);
    // With 0.41 as the middle, gem 0 flies from 0 to 0.82. The 0.18 left until 1.0 spaces the
    // starts of the other three, 0.06 each, which agrees with gem 1 still being unseen at 0.06.
    EXPECT_NEAR(meio.raio, 8, 1e-9);
    EXPECT_LT(posicaoGema(0, 0.7, origem, um).ponto.y(), 300);
}

TEST(PintoresKit, MarcoParadoSemAnimacao)
{
    JanelaKit j;
    // Switched off before the widgets are shown, so they start in their resting state: the ring
    // halfway at 0.5, the sweep already at its end.
    definirAnimacoesDesligadas(true);
    auto* m = new MarcoAtual(new QWidget, j.pagina);
    m->resize(80, 80);
    m->show();
    processar();
    EXPECT_DOUBLE_EQ(m->valor(), 0.5);
    EXPECT_FALSE(m->pulsando());
    auto* f = new FaixaBrilho(new PainelTarvix(new QWidget, { 10, 10, 10, 10 }), j.pagina);
    f->show();
    processar();
    EXPECT_DOUBLE_EQ(f->valor(), 1.0);
    // Back on: the ring pulses again, the skipped sweep stays done.
    definirAnimacoesDesligadas(false);
    // Nothing is shown again here: widgets already on screen must react to the switch itself. It
    // acts beyond this test's own widgets, so it also has to end up back on for the tests that
    // follow.
    EXPECT_TRUE(m->pulsando());
    EXPECT_FALSE(f->varrendo());
    j.quadros(std::chrono::milliseconds(800));
    EXPECT_NEAR(m->valor(), 0.5 + 0.5, 0.05);
    EXPECT_DOUBLE_EQ(f->valor(), 1.0);
}

TEST(PintoresKit, VarreduraCorreUmaVez)
{
    JanelaKit j;
    auto* f = new FaixaBrilho(new PainelTarvix(new QWidget, { 10, 10, 10, 10 }), j.pagina);
    f->resize(300, 80);
    f->show();
    processar();
    EXPECT_TRUE(f->varrendo());
    j.quadros(std::chrono::milliseconds(1300));
    EXPECT_FALSE(f->varrendo());
    EXPECT_DOUBLE_EQ(f->valor(), 1.0);
    // A second show must not start the sweep again, or it would replay each time its page comes
    // back into view.
    f->hide();
    f->show();
    EXPECT_FALSE(f->varrendo());
}

TEST(PintoresKit, VooDeMoedasTerminaEDeixaPassarToques)
{
    JanelaKit j;
    bool terminou = false;
    // Parameters are copied into the coroutine's frame, so both pointers stay usable after it
    // suspends; what they point to must still outlive the flight.
    auto voo = [](QWidget* w, bool* fim) -> QCoro::Task<> {
        co_await voarMoedas(w, alvoLumens(w), w->mapToGlobal(QPointF(100, 400)));
        *fim = true;
    };
    // The returned task is dropped on purpose: a QCoro task starts at the call and runs on without
    // its handle, while the flag tells when it is over.
    voo(j.pagina, &terminou);
    processar();
    auto* camada = j.nav->findChild<QWidget*>(QStringLiteral("voo-moedas"));
    ASSERT_TRUE(camada);
    EXPECT_TRUE(camada->testAttribute(Qt::WA_TransparentForMouseEvents));
    j.quadros(std::chrono::milliseconds(400));
    salvarPng(j.foto(), QStringLiteral("destaque-voo-moedas"));
    EXPECT_FALSE(terminou);
    // 400 ms leaves the flight unfinished and 900 ms in all is past its end. Events are then
    // processed once for the coroutine to resume and once more before the layer is expected gone.
    j.quadros(std::chrono::milliseconds(500));
    processar();
    EXPECT_TRUE(terminou);
    processar();
    EXPECT_FALSE(j.nav->findChild<QWidget*>(QStringLiteral("voo-moedas")));

    // No targets, or animations off: done at once, no layer.
    bool vazio = false;
    auto nada = [](QWidget* w, bool* fim) -> QCoro::Task<> {
        co_await voarMoedas(w, AlvosMoedas(), QPointF());
        *fim = true;
    };
    nada(j.pagina, &vazio);
    // No events are processed between the call and this check, so the wait must end without
    // needing the event loop.
    EXPECT_TRUE(vazio);
}

TEST(PintoresKit, EscalaTabletSoEscalaLongeDeUm)
{
    // The factor in these cases is the height over 440, held between 0.82 and 1.7: 880 / 440 = 2
    // is cut to 1.7, 748 / 440 is exactly 1.7, and 300 / 440 = 0.68 is raised to 0.82.
    EXPECT_NEAR(EscalaTablet::fator(QSizeF(1000, 448)), 448.0 / 440, 1e-12);
    EXPECT_DOUBLE_EQ(EscalaTablet::fator(QSizeF(1600, 880)), 1.7);
    EXPECT_DOUBLE_EQ(EscalaTablet::fator(QSizeF(1600, 748)), 1.7);
    EXPECT_DOUBLE_EQ(EscalaTablet::fator(QSizeF(300, 300)), 0.82);
    struct Caso {
        QSize tela;
        double escala;
    };
    // The first size has a factor of about 1.018, yet the scale applied is 1.0: so close to one,
    // the child is left unscaled.
    for (const Caso& c : { Caso { QSize(1000, 448), 1.0 }, Caso { QSize(1600, 880), 1.7 } }) {
        auto* filho = new QWidget;
        EscalaTablet e(filho, true);
        e.resize(c.tela);
        e.show();
        processar();
        EXPECT_DOUBLE_EQ(e.escalaAtual(), c.escala);
        // The child is laid out smaller and then enlarged to fill the screen: 1600 / 1.7 is about
        // 941.2. Widget widths are whole numbers, hence the tolerance of one point.
        EXPECT_NEAR(filho->width() * c.escala, c.tela.width(), 1.0);
    }
    auto* filho = new QWidget;
    EscalaTablet desligada(filho, false);
    desligada.resize(1600, 880);
    desligada.show();
    processar();
    EXPECT_EQ(filho->size(), QSize(1600, 880));
}
