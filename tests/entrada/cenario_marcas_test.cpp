// The living scene (frame gate, time, painter) and the brand footer.
#include "src/cenario/cenario.h"
#include "src/widgets/rodape_marcas.h"

#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gmock/gmock.h>

#include <cmath>

namespace {

EffectiveGraphics efetivoDe(GraphicsPreset p)
{
    GraphicsSelection s;
    s.preset = p;
    return GraphicsPolicy::resolve(s, GraphicsDevice {});
}

class ControladorFixo : public GraphicsController {
public:
    explicit ControladorFixo(EffectiveGraphics e)
        : GraphicsController(GraphicsDevice {})
        , e_(e)
    {
    }
    EffectiveGraphics effective() const override { return e_; }
    EffectiveGraphics e_;
};

TEST(Cenario, PortaoDeQuadros)
{
    struct Caso {
        double taxa;
        std::vector<double> quadrosMs;
        int aceitos;
    };
    const std::vector<Caso> casos {
        // 30 fps over a 120-Hz ticker: every fourth frame.
        { 30, { 0, 8.3, 16.7, 25, 33.3, 41.7, 50, 58.3, 66.7 }, 3 },
        { 60, { 0, 16.667, 33.334, 50.001 }, 4 },
        // No usable rate counts as 60.
        { 0, { 0, 8, 16.7, 20 }, 2 },
        { std::nan(""), { 0, 8, 16.7, 20 }, 2 },
        // A long stall: the next frame is accepted and the schedule starts again from it.
        { 60, { 0, 1000, 1005, 1017 }, 3 },
    };
    for (const Caso& c : casos) {
        SceneFrameGate g;
        int n = 0;
        for (double t : c.quadrosMs)
            n += g.accept(t * 1000, c.taxa) ? 1 : 0;
        EXPECT_EQ(n, c.aceitos) << c.taxa;
    }
}

TEST(Cenario, TempoAvancaLimitado)
{
    ControladorFixo ctl(efetivoDe(GraphicsPreset::ultra));
    LivingScene cena(&ctl);
    cena.tick(0); // the first accepted frame only records the time
    EXPECT_EQ(cena.tempo(), 0);
    cena.tick(50'000);
    EXPECT_NEAR(cena.tempo(), 0.05, 1e-9);
    cena.tick(5'000'000); // a stall moves the scene by 0.1 s at most
    EXPECT_NEAR(cena.tempo(), 0.15, 1e-9);
}

TEST(Cenario, Figuras)
{
    const std::pair<GraphicsPreset, const char*> presets[] = { { GraphicsPreset::low, "baixo" }, { GraphicsPreset::medium, "medio" }, { GraphicsPreset::ultra, "ultra" } };
    for (const auto& [p, nome] : presets) {
        QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter g(&img);
        pintarCenario(g, *novosBuffersCenario(), QSizeF(1280, 720), 12.5, QPointF(0.2, -0.1), efetivoDe(p), LivingPalette {});
        g.end();
        EXPECT_TRUE(img.save(pastaSaidaTestes(QStringLiteral("entrada")) + QStringLiteral("/cenario_%1.png").arg(QString::fromLatin1(nome))));
    }
    // Nothing at all on an empty size.
    QImage vazia(4, 4, QImage::Format_ARGB32_Premultiplied);
    vazia.fill(Qt::black);
    QPainter g(&vazia);
    pintarCenario(g, *novosBuffersCenario(), QSizeF(0, 720), 1, {}, efetivoDe(GraphicsPreset::ultra), LivingPalette {});
    g.end();
    EXPECT_EQ(vazia.pixel(1, 1), QColor(Qt::black).rgba());
}

// The scene repaints only where its moving pieces were and are: a picture at t0 repainted there
// at t1 must equal the whole picture at t1, across a wrap of a streak or a mote and a sway of the
// ridges (by time or by the pointer) too, and stay far from the whole window.
TEST(Cenario, RegiaoMovelCobreTudoQueMuda)
{
    struct Caso {
        GraphicsPreset preset;
        double t0, t1;
        QPointF p0, p1;
        double maxArea = 0.4; // of the window
    };
    const Caso casos[] = {
        { GraphicsPreset::ultra, 22.4, 22.45, {}, {} },
        { GraphicsPreset::medium, 22.4, 22.6, {}, {} },
        { GraphicsPreset::high, 3.0, 3.1, {}, {} }, // the ridges sway
        { GraphicsPreset::ultra, 124.9, 125.2, {}, {} }, // the first streak wraps round at t = 125
        { GraphicsPreset::medium, 124.95, 125.05, {}, {} },
        { GraphicsPreset::ultra, 40.0, 40.02, QPointF(-0.2, 0.1), QPointF(0.25, -0.3), 0.6 }, // the pointer crossed the window
        { GraphicsPreset::high, 40.0, 40.0, QPointF(0.1, 0), QPointF(-0.15, 0.2), 0.6 }, // the pointer alone
    };
    for (const Caso& c : casos) {
        const EffectiveGraphics e = efetivoDe(c.preset);
        const BuffersCenarioPtr buffers = novosBuffersCenario();
        const auto pintar = [&](QImage& img, double t, QPointF ponteiro, const QRegion* so) {
            QPainter g(&img);
            if (so)
                g.setClipRegion(*so);
            pintarCenario(g, *buffers, QSizeF(1280, 720), t, ponteiro, e, LivingPalette {});
        };
        QImage antes(1280, 720, QImage::Format_RGB32), depois(1280, 720, QImage::Format_RGB32);
        pintar(antes, c.t0, c.p0, nullptr);
        pintar(depois, c.t1, c.p1, nullptr);
        ASSERT_NE(antes, depois) << c.t0;
        const QRegion r = regiaoMovelCenario(QSizeF(1280, 720), c.t0, c.t1, c.p0, c.p1, e);
        long long area = 0;
        for (const QRect& q : r)
            area += q.width() * q.height();
        EXPECT_LT(area, 1280 * 720 * c.maxArea) << c.t0;
        pintar(antes, c.t1, c.p1, &r);
        EXPECT_EQ(antes, depois) << c.t0 << " -> " << c.t1;
    }
}

// The still landscape is kept between paints and, when only the ridges' sway changed, painted
// again along the crests alone: a scene walked through a run of sways (by time and by the
// pointer) must equal, at each step, the same scene painted from nothing, while another scene of
// another size paints between its frames with buffers of its own.
TEST(Cenario, PaisagemRepintadaSoNasCristasIgualAInteira)
{
    const EffectiveGraphics e = efetivoDe(GraphicsPreset::ultra);
    const BuffersCenarioPtr guardados = novosBuffersCenario(), daOutra = novosBuffersCenario();
    const auto pintarCom = [&](BuffersCenario& b, QSize s, double t, QPointF p) {
        QImage img(s, QImage::Format_RGB32);
        QPainter g(&img);
        pintarCenario(g, b, QSizeF(s), t, p, e, LivingPalette {});
        return img;
    };
    const QSize tela(1280, 720), outra(1281, 720);
    const std::pair<double, QPointF> passos[] = {
        { 3.0, {} }, { 3.6, {} }, { 4.3, {} }, { 9.0, {} }, { 9.0, QPointF(0.3, 0) }, { 9.1, QPointF(-0.4, 0.2) }, { 60.0, {} },
    };
    pintarCom(*guardados, tela, passos[0].first, passos[0].second);
    for (const auto& [t, p] : passos) {
        const QImage emSequencia = pintarCom(*guardados, tela, t, p);
        pintarCom(*daOutra, outra, t, p);
        const QImage doZero = pintarCom(*novosBuffersCenario(), tela, t, p);
        EXPECT_EQ(emSequencia, doZero) << t << " " << p.x();
    }
}

QCoro::Task<> guardar(QList<QUrl>* abertos, QUrl u)
{
    abertos->append(u);
    co_return;
}

TEST(RodapeMarcas, TextosLogosEConvite)
{
    for (const char* t : { "pt-BR", "pt_PT", "pt" })
        EXPECT_EQ(RodapeMarcas::texto(QString::fromLatin1(t), "titulo"), QStringLiteral("Nosso ecossistema")) << t;
    for (const char* t : { "es", "" })
        EXPECT_EQ(RodapeMarcas::texto(QString::fromLatin1(t), "titulo"), QStringLiteral("Our ecosystem")) << t;
    EXPECT_EQ(RodapeMarcas::tituloSobre(QStringLiteral("ja")), QStringLiteral("このアプリについて"));
    EXPECT_EQ(RodapeMarcas::marcas().size(), 8u);
    EXPECT_TRUE(RodapeMarcas::ativoLogo(QStringLiteral("vantor"), QColor::fromRgba(0xFF0F2133)).endsWith(QStringLiteral("vantor-branco.webp")));
    EXPECT_TRUE(RodapeMarcas::ativoLogo(QStringLiteral("vantor"), QColor(Qt::white)).endsWith(QStringLiteral("vantor-cor.webp")));

    QList<QUrl> abertos;
    QWidget fundo;
    fundo.resize(1280, 720);
    fundo.setAutoFillBackground(true);
    QPalette p = fundo.palette();
    p.setColor(QPalette::Window, QColor::fromRgba(0xFF060D16));
    fundo.setPalette(p);
    auto* r = new RodapeMarcas(
        QStringLiteral("pt-BR"), [&abertos](QUrl u) { return guardar(&abertos, u); }, &fundo);
    r->setGeometry(340, 240, 600, 200);
    fundo.show();
    QTest::mouseClick(r->findChild<QWidget*>(QStringLiteral("rodape-convite-drevik")), Qt::LeftButton);
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0], QUrl(QStringLiteral("https://drevik.gg/i/drevik")));
    for (const MarcaQv& m : RodapeMarcas::marcas()) {
        EXPECT_TRUE(r->findChild<QWidget*>(QStringLiteral("rodape-marca-") + m.id)) << qPrintable(m.id);
        EXPECT_GE(m.alturaLogo, 13);
        EXPECT_LE(m.alturaLogo, 32);
    }
    EXPECT_TRUE(fundo.grab().save(pastaSaidaTestes(QStringLiteral("entrada")) + QStringLiteral("/rodape_marcas.png")));
}

} // namespace
