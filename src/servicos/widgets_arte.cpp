/*
 * Draws the game's pictures in widgets, and stands in a painted fallback for a picture that is
 * missing or does not decode. The free painter functions each draw one fallback inside a given
 * rectangle, and ImagemArte loads a file asynchronously and switches between picture and fallback.
 * The icon, portrait, currency and league widgets wrap an ImagemArte with the matching fallback,
 * and some add an effect that clips, greys or fades the result. Picture loads carry a generation
 * number, so a late result for an older path or pack state is dropped.
 */
#include "src/servicos/widgets_arte.h"

#include "plataforma/notificador.h"
#include "plataforma/tarefa_solta.h"
#include "sim/src/dados/herois.h"
#include "src/pacotes/leitor_ativos.h"
#include "src/servicos/arte.h"
#include "src/servicos/limpeza_imagem.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/pintores.h"
#include "ui/tema/pixmap_guardado.h"

#include <QGraphicsEffect>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>

namespace {

double grau(double g) { return g * M_PI / 180.0; }

// With y growing downwards, -90 degrees points up and growing angles turn clockwise.
QPointF polar(const QPointF& c, double raio, double graus) { return c + QPointF(raio * std::cos(grau(graus)), raio * std::sin(grau(graus))); }

// Without giro the first corner is at the top: six sides give corners at -90, -30, 30, 90, 150 and
// 210 degrees, a hexagon standing on a point.
QPolygonF poligono(const QPointF& c, int lados, double raio, double giro = 0)
{
    QPolygonF p;
    for (int i = 0; i < lados; ++i)
        p << polar(c, raio, -90 + 360.0 / lados * i + giro);
    return p;
}

// Centres the box of the drawn outline rather than the font's line box, so a letter sits in the
// visual middle whatever its ascent, descent or side bearings.
QPainterPath caminhoTexto(const QString& texto, const QFont& f, const QPointF& centro)
{
    QPainterPath t;
    t.addText(0, 0, f, texto);
    const QRectF b = t.boundingRect();
    return t.translated(centro - b.center());
}

// Clips its widget (chamfer or oval, antialiased), optionally greyed and faded.
class EfeitoArte : public QGraphicsEffect {
public:
    enum class Forma { nenhuma,
        chanfro,
        oval };
    EfeitoArte(Forma forma, double fracao, bool cinza, double opacidade, QObject* pai)
        : QGraphicsEffect(pai)
        , forma_(forma)
        , fracao_(fracao)
        , cinza_(cinza)
        , opacidade_(opacidade)
    {
    }

protected:
    void draw(QPainter* p) override
    {
        QPoint deslocamento;
        const QPixmap px = sourcePixmap(Qt::LogicalCoordinates, &deslocamento, QGraphicsEffect::NoPad);
        if (px.isNull())
            return;
        // acinzentar reads each row as QRgb and expects premultiplied values, so the format is
        // fixed before the pixels are touched.
        QImage img = px.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (cinza_)
            acinzentar(img);
        if (forma_ != Forma::nenhuma) {
            // The bounding rectangle is in the painter's coordinates; taking away the offset moves
            // it into the image's own, where the mask is drawn.
            const QRectF area = sourceBoundingRect(Qt::LogicalCoordinates).translated(-deslocamento);
            QPainterPath caminho;
            if (forma_ == Forma::chanfro)
                caminho = RecorteChanfro { fracao_ }.caminho(area);
            else
                caminho.addEllipse(area);
            // Keep only what lies inside the shape: a mask over every pixel, not just the shape's.
            QImage mascara(img.size(), QImage::Format_ARGB32_Premultiplied);
            // With the same pixel ratio as the picture, the path can stay in logical units and the
            // mask lands on the picture pixel for pixel.
            mascara.setDevicePixelRatio(img.devicePixelRatio());
            mascara.fill(Qt::transparent);
            {
                // This painter lives in its own block so that it has finished with the mask before
                // the mask is drawn as a source.
                QPainter m(&mascara);
                m.setRenderHint(QPainter::Antialiasing);
                m.fillPath(caminho, Qt::black);
            }
            QPainter q(&img);
            // DestinationIn multiplies the picture by the mask's alpha: 0 outside the shape
            // erases, and the partial alpha on the edge gives a smooth border.
            q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            q.drawImage(0, 0, mascara);
        }
        p->save();
        p->setOpacity(p->opacity() * opacidade_);
        p->drawImage(deslocamento, img);
        p->restore();
    }

private:
    // r = g = b = 0.33 (r + g + b), alpha x 0.7 (on premultiplied pixels).
    static void acinzentar(QImage& img)
    {
        for (int y = 0; y < img.height(); ++y) {
            auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = linha[x];
                const int a = qAlpha(c);
                // A premultiplied channel may not exceed its alpha. An opaque pixel of 200, 100,
                // 50 sums to 350 and gives grey 115; after the 0.7 factor it is stored as grey 80
                // with alpha 178, so the rule still holds.
                const int cinza = std::min(a, int(0.33 * (qRed(c) + qGreen(c) + qBlue(c))));
                const int a2 = int(a * 0.7);
                const int c2 = int(cinza * 0.7);
                linha[x] = qRgba(c2, c2, c2, a2);
            }
        }
    }

    Forma forma_;
    double fracao_;
    bool cinza_;
    double opacidade_;
};

// A fallback drawn by a painter function over the whole widget.
class Pintura : public QWidget {
public:
    explicit Pintura(std::function<void(QPainter&, const QRectF&)> f, QWidget* pai = nullptr)
        : QWidget(pai)
        , f_(std::move(f))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        f_(p, QRectF(rect()));
    }

private:
    // Kept for the widget's whole life and run on each repaint, so what the function captures has
    // to be held by value or outlive the widget.
    std::function<void(QPainter&, const QRectF&)> f_;
};

// The layout makes filho a child of dono, which then owns it and resizes it along with itself.
QVBoxLayout* preencherCom(QWidget* dono, QWidget* filho, int margem = 0)
{
    auto* l = new QVBoxLayout(dono);
    l->setContentsMargins(margem, margem, margem, margem);
    l->setSpacing(0);
    l->addWidget(filho);
    return l;
}

} // namespace

// ---- Painters ----

QString nomePapel(sim::Papel papel, const QString& idioma)
{
    // Indexed by the numeric value of the role, without a range check: the rows must stay in the
    // order of sim::Papel, and a new role needs its row here.
    static const sim::TextoL nomes[] = {
        { "Guardião", "Guardian", "ガーディアン" },
        { "Vanguarda", "Vanguard", "ヴァンガード" },
        { "Duelista", "Duelist", "デュエリスト" },
        { "Arcanista", "Arcanist", "アルカニスト" },
        { "Atirador", "Marksman", "シューター" },
        { "Tecelão", "Weaver", "ウィーヴァー" },
    };
    return QString::fromStdString(nomes[int(papel)].em(idioma.toStdString()));
}

// An id the simulation does not know comes back unchanged, so the caller still has something to
// show. A language other than "ja" or "en" gets the Portuguese name.
QString nomeHeroi(const QString& heroi, const QString& idioma)
{
    const std::string id = heroi.toStdString();
    if (!sim::heroiExiste(id))
        return heroi;
    const sim::TextoL& nome = sim::heroiPorId(id).nome;
    const std::string& s = idioma == QLatin1String("ja") ? nome.ja : idioma == QLatin1String("en") ? nome.en
                                                                                                   : nome.pt;
    return QString::fromStdString(s);
}

// Folds the singular and plural spellings into the one key used for both the picture path and the
// painted gem; a name not listed becomes "lumen".
QString tipoMoeda(const QString& moeda)
{
    if (moeda == QLatin1String("prismas") || moeda == QLatin1String("prisma"))
        return QStringLiteral("prisma");
    if (moeda == QLatin1String("ouro"))
        return QStringLiteral("ouro");
    return QStringLiteral("lumen");
}

namespace {

// The first letter (a whole grapheme) of a hero's name, upper-cased; "?" without a name.
QString inicialHeroi(const QString& heroi, const QString& idioma)
{
    const QString nome = nomeHeroi(heroi, idioma);
    if (nome.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, nome);
    const qsizetype fim = f.toNextBoundary();
    // toNextBoundary answers -1 when it finds no boundary; one code unit is taken then.
    return nome.left(fim > 0 ? fim : 1).toUpper();
}

// Six ever wider strokes of the letter at 12 % each: where they overlap the colour builds up.
void tracarBrilho(QPainter& p, const QPainterPath& texto, const QColor& c)
{
    for (int i = 6; i >= 1; --i) {
        // The pen is centred on the outline, so a width of 36 at i = 6 reaches 18 units out, and a
        // width of 6 at i = 1 reaches 3. Close to the letter all six layers overlap, which for an
        // opaque colour builds up to about 54 % (1 - 0.88^6), fading outwards in steps.
        QPen pen(comOpacidade(c, 0.12), 18.0 * i / 6.0 * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.strokePath(texto, pen);
    }
}

// The glow drawn once in white for an initial, size and pixel scale; each hero tints a copy.
// The wide strokes were most of a fallback's cost, and a screen of heroes paints dozens.
struct MascaraBrilho {
    QImage alfa;
    QRectF caixa; // around the letter's centre, in the painter's units
};

// Returns a reference into a cache that belongs to the calling thread, so no lock is needed. Use
// it before the next call, which may empty or rearrange the cache. The hero's colour is not part
// of the key because the mask is white and is tinted later.
const MascaraBrilho& mascaraBrilho(const QString& inicial, const QFont& fonte, double escala)
{
    thread_local QHash<QString, MascaraBrilho> guardadas;
    const QString chave = inicial + QLatin1Char(':') + fonte.key() + QLatin1Char(':') + QString::number(escala);
    if (auto it = guardadas.constFind(chave); it != guardadas.cend())
        return *it;
    // The cache is emptied whole at 256 entries, which bounds its memory; masks still in use are
    // simply drawn again.
    if (guardadas.size() >= 256)
        guardadas.clear();
    const QPainterPath texto = caminhoTexto(inicial, fonte, QPointF(0, 0));
    // The widest pen reaches 18 units past the outline.
    const QRectF caixa = QRectF(texto.boundingRect().adjusted(-19, -19, 19, 19).toAlignedRect());
    // The image is sized in device pixels and the box in painter units: a box of 80 x 90 at scale
    // 2 gives 160 x 180 pixels.
    MascaraBrilho b { QImage((caixa.size() * escala).toSize(), QImage::Format_ARGB32_Premultiplied), caixa };
    b.alfa.fill(Qt::transparent);
    QPainter q(&b.alfa);
    q.setRenderHint(QPainter::Antialiasing);
    // A point is first moved by the translation and then scaled, so the box's top left corner
    // falls on pixel 0,0.
    q.scale(escala, escala);
    q.translate(-caixa.topLeft());
    tracarBrilho(q, texto, Qt::white);
    // The painter must let go of the image before it is moved into the cache.
    q.end();
    return *guardadas.insert(chave, std::move(b));
}

} // namespace

// Paints the square fallback: a gradient in the hero's colour, a glow and the hero's initial on
// top. Being the costly part, the glow comes from the cached mask when the painter's transform
// allows it, and is stroked directly otherwise.
void pintarReservaHeroi(QPainter& p, const QRectF& r0, const QString& heroi, const QString& idioma)
{
    QRectF r = r0;
    // A zero, negative, infinite or NaN side is replaced by 120, so the radii and font size below
    // stay usable.
    const auto lado = [](double v) { return (std::isfinite(v) && v > 0) ? v : 120.0; };
    r.setWidth(lado(r.width()));
    r.setHeight(lado(r.height()));
    const QColor c = Arte::corHeroi(heroi);
    const QColor escuro = paleta().fundo;
    const double d = std::min(r.width(), r.height());

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The light sits above the middle: in a box 200 high its centre is 30 units over the box's
    // centre.
    QRadialGradient g(QPointF(r.center().x(), r.center().y() - 0.3 * r.height() / 2), 1.1 * d);
    g.setColorAt(0, misturar(c, Qt::white, 0.15));
    g.setColorAt(0.5, misturar(c, escuro, 0.55));
    g.setColorAt(1, escuro);
    p.fillRect(r, g);

    const QString inicial = inicialHeroi(heroi, idioma);
    const QFont fonte = tituloEstilo(d * 0.5).fonte();
    const QPainterPath texto = caminhoTexto(inicial, fonte, r.center());
    // Soft glow of the hero's colour (blur radius 18) under the letter.
    const QTransform m = p.deviceTransform();
    // The mask was drawn for one scale and upright, so it fits only a transform made of
    // translation and one equal, positive scale. A rotated, mirrored or unevenly stretched painter
    // takes the direct strokes.
    if (m.type() <= QTransform::TxScale && m.m11() == m.m22() && m.m11() > 0) {
        const MascaraBrilho& b = mascaraBrilho(inicial, fonte, m.m11());
        // The copy shares its pixels until the painter below writes to it, which detaches it and
        // leaves the cached mask white.
        QImage tinta = b.alfa;
        QPainter t(&tinta);
        // SourceIn puts the hero's colour in place of the white and keeps the mask's alpha, so a
        // single fill tints the whole glow.
        t.setCompositionMode(QPainter::CompositionMode_SourceIn);
        t.fillRect(tinta.rect(), c);
        t.end();
        // The mask's box is relative to the letter's centre, so adding the centre puts the glow
        // exactly under the letter.
        p.drawImage(QRectF(r.center() + b.caixa.topLeft(), b.caixa.size()), tinta);
    } else {
        tracarBrilho(p, texto, c);
    }
    p.fillPath(texto, comOpacidade(Qt::white, 0.9));
    p.restore();
}

namespace {

// The stage both figure fallbacks stand on: a ground ring at `y`.
void pintarAnelChao(QPainter& p, const QRectF& r, double y, const QColor& c, double forca)
{
    const QPointF centro(r.center().x(), y);
    // Both radii come from the width, which keeps the ring's perspective the same at every height:
    // 200 wide gives 80 by 16. The glow is 1.6 times as tall as the ring so that it spills over
    // the edge.
    const double rx = 0.4 * r.width(), ry = 0.08 * r.width();
    QRadialGradient g(centro, rx);
    g.setColorAt(0, comOpacidade(c, 0.3 * forca));
    g.setColorAt(1, comOpacidade(c, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centro, rx, ry * 1.6);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(comOpacidade(c, 0.75 * forca), 2));
    p.drawEllipse(centro, rx, ry);
    p.setPen(QPen(comOpacidade(c, 0.35 * forca), 1));
    p.drawEllipse(centro, 0.7 * rx, 0.7 * ry);
}

// Follows the width between fixed limits: 200 wide gives 88, 60 wide is raised to 40 and 300 wide
// is held at 120.
double ladoEmblema(const QRectF& r) { return std::clamp(0.44 * r.width(), 40.0, 120.0); }

// A tall box hangs the emblem at 40% of its height; a squarer one a little higher, to leave room
// for the role and the ring under it.
QPointF centroEmblema(const QRectF& r) { return { r.center().x(), r.top() + (r.height() >= 1.6 * r.width() ? 0.4 : 0.36) * r.height() }; }

// Shared by the role's text and by alturaAnel, which reserves room for that text; a separate size
// in either place would let the ring and the text collide.
double tamanhoPapel(const QRectF& r) { return std::clamp(0.055 * r.width(), 10.0, 14.0); }

// The ring at 72% of the height, or lower when the role's line would reach it.
double alturaAnel(const QRectF& r)
{
    const double ry = 0.08 * r.width();
    // Lower edge of the role's line plus the ring's half height and a gap; the 10 is the same
    // distance under the emblem that pintarFiguraReserva uses. In a box 200 x 220 at the origin
    // this gives 170.8, which wins over 72% of the height (158.4).
    const double sobPapel = centroEmblema(r).y() + ladoEmblema(r) / 2 + 10 + 1.6 * tamanhoPapel(r) + ry + 4;
    // The bottom limit is applied last, so in a very short box the ring stays inside even if it
    // then meets the text.
    return std::min(std::max(r.top() + 0.72 * r.height(), sobPapel), r.bottom() - ry - 2);
}

} // namespace

// Paints the full-figure fallback from back to front: sky, column of light, halo, ground ring,
// hexagonal emblem with the initial, and the role under it. The sizes and positions come from the
// helpers above, which pintarVagaReserva shares.
void pintarFiguraReserva(QPainter& p, const QRectF& r, const QString& heroi, const QString& idioma)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // sizes.
    if (!(r.width() > 0) || !(r.height() > 0))
        return;
    const QColor c = Arte::corHeroi(heroi);
    const QColor escuro = paleta().fundo;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The emblem is at least 40 wide, so in a narrower box it would otherwise spill over the
    // sides.
    p.setClipRect(r);
    QLinearGradient ceu(r.topLeft(), r.bottomLeft());
    ceu.setColorAt(0, misturar(c, escuro, 0.82));
    ceu.setColorAt(0.75, escuro);
    p.fillRect(r, ceu);
    // the column of light the emblem hangs in
    const QPointF e = centroEmblema(r);
    // The gradient runs sideways, so its y values do not matter; the column fades out towards both
    // edges and stops at the ring.
    QLinearGradient coluna(QPointF(r.center().x() - 0.22 * r.width(), 0), QPointF(r.center().x() + 0.22 * r.width(), 0));
    coluna.setColorAt(0, comOpacidade(c, 0));
    coluna.setColorAt(0.5, comOpacidade(c, 0.22));
    coluna.setColorAt(1, comOpacidade(c, 0));
    p.fillRect(QRectF(r.center().x() - 0.22 * r.width(), r.top(), 0.44 * r.width(), alturaAnel(r) - r.top()), coluna);
    QRadialGradient brilho(e, 0.7 * r.width());
    brilho.setColorAt(0, comOpacidade(misturar(c, Qt::white, 0.15), 0.55));
    brilho.setColorAt(0.5, comOpacidade(c, 0.16));
    brilho.setColorAt(1, comOpacidade(c, 0));
    p.fillRect(r, brilho);
    pintarAnelChao(p, r, alturaAnel(r), c, 1);

    const double s = ladoEmblema(r);
    QLinearGradient face(e - QPointF(0, s / 2), e + QPointF(0, s / 2));
    face.setColorAt(0, misturar(c, Qt::white, 0.2));
    face.setColorAt(1, misturar(c, escuro, 0.6));
    p.setPen(QPen(misturar(c, Qt::white, 0.45), 2));
    p.setBrush(face);
    p.drawPolygon(poligono(e, 6, s / 2));
    p.setPen(QPen(comOpacidade(Qt::white, 0.35), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(poligono(e, 6, 0.4 * s));
    const QString inicial = inicialHeroi(heroi, idioma);
    p.fillPath(caminhoTexto(inicial, tituloEstilo(0.36 * s).fonte(), e), comOpacidade(Qt::white, 0.95));
    const std::string id = heroi.toStdString();
    // A hero the simulation does not know has no role to name. The line is left out, while the
    // ring keeps its place because its height does not depend on the hero.
    if (sim::heroiExiste(id)) {
        const EstiloTexto estilo = tituloEstilo(tamanhoPapel(r), { .cor = misturar(c, Qt::white, 0.55), .espaco = 2 });
        const QString papel = nomePapel(sim::heroiPorId(id).papel, idioma).toUpper();
        p.setFont(estilo.fonte());
        p.setPen(estilo.cor);
        p.drawText(QRectF(r.left(), e.y() + s / 2 + 10, r.width(), 2 * estilo.tamanho), Qt::AlignHCenter | Qt::AlignTop, papel);
    }
    p.restore();
}

// Paints an empty place with the same ring and emblem geometry as a hero's figure, so in boxes of
// equal size the two line up. The ring is drawn at 0.8 strength to stay in the background.
void pintarVagaReserva(QPainter& p, const QRectF& r)
{
    if (!(r.width() > 0) || !(r.height() > 0))
        return;
    const QColor c = paleta().linha;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(r);
    pintarAnelChao(p, r, alturaAnel(r), c, 0.8);
    const QPointF e = centroEmblema(r);
    const double s = ladoEmblema(r);
    QPen tracejado(comOpacidade(c, 0.9), 2, Qt::DashLine);
    // Dash lengths count in pen widths: at a width of 2, dashes are 8 units long with gaps of 6.
    tracejado.setDashPattern({ 4, 3 });
    p.setPen(tracejado);
    p.setBrush(comOpacidade(paleta().superficie, 0.6));
    p.drawPolygon(poligono(e, 6, s / 2));
    // three waiting dots instead of a question mark
    p.setPen(Qt::NoPen);
    p.setBrush(paleta().apagado);
    // For an emblem of 88 the dots are about 12.3 units apart, each with a radius of about 3.1.
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(e + QPointF(i * 0.14 * s, 0), 0.035 * s, 0.035 * s);
    p.restore();
}

// Paints sky, glow, two ridges and a lane, and returns the point on the horizon so the caller can
// place things on it. The point is computed before the size check, so an empty rectangle still
// gets an answer.
QPointF pintarPaisagemReserva(QPainter& p, const QRectF& r, const QColor& acento)
{
    const QPointF horizonte(r.center().x(), r.top() + 0.42 * r.height());
    if (!(r.width() > 0) || !(r.height() > 0))
        return horizonte;
    const QColor escuro = paleta().fundo;
    const double w = r.width(), h = r.height();
    // Positions are fractions of the rectangle, with 0,0 at the top left and 1,1 at the bottom
    // right, so the scene stretches with the box.
    const auto pt = [&](double x, double y) { return QPointF(r.left() + x * w, r.top() + y * h); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(r);
    QLinearGradient ceu(r.topLeft(), r.bottomLeft());
    ceu.setColorAt(0, misturar(acento, escuro, 0.78));
    // The stop at 0.42 matches the horizon's height; moving one without the other would part the
    // bright band from the glow.
    ceu.setColorAt(0.42, misturar(acento, escuro, 0.5));
    ceu.setColorAt(1, escuro);
    p.fillRect(r, ceu);
    QRadialGradient sol(horizonte, 0.45 * w);
    sol.setColorAt(0, comOpacidade(misturar(acento, Qt::white, 0.3), 0.7));
    sol.setColorAt(0.4, comOpacidade(acento, 0.25));
    sol.setColorAt(1, comOpacidade(acento, 0));
    p.fillRect(r, sol);
    p.setPen(Qt::NoPen);
    // two ridges, the far one lit by the horizon, the near one nearly black
    static const QPointF cristaLonge[] = { { 0.0, 0.5 }, { 0.14, 0.38 }, { 0.27, 0.46 }, { 0.4, 0.36 }, { 0.5, 0.43 }, { 0.63, 0.33 }, { 0.78, 0.45 },
        { 0.9, 0.37 }, { 1.0, 0.44 } };
    static const QPointF cristaPerto[] = { { 0.0, 0.6 }, { 0.2, 0.52 }, { 0.34, 0.58 }, { 0.66, 0.58 }, { 0.8, 0.5 }, { 1.0, 0.62 } };
    // Closes a ridge line into a filled shape by starting at the bottom left corner and ending at
    // the bottom right. The points must run from x = 0 to x = 1, or the sides would show slanted
    // gaps.
    const auto crista = [&](std::span<const QPointF> pontos, const QColor& cor) {
        QPainterPath f(pt(0, 1));
        for (const QPointF& c : pontos)
            f.lineTo(pt(c.x(), c.y()));
        f.lineTo(pt(1, 1));
        f.closeSubpath();
        p.fillPath(f, cor);
    };
    // The far ridge goes first because the near one has to cover its foot.
    crista(cristaLonge, misturar(acento, escuro, 0.72));
    crista(cristaPerto, misturar(acento, escuro, 0.88));
    // the lane, running from the viewer to the horizon
    QPainterPath rota(pt(0.3, 1));
    // The lane narrows from 40% of the width at the bottom to 3% at the far end, which gives the
    // depth. The two edge lines below repeat these corners, so they must change together.
    rota.lineTo(pt(0.485, 0.57));
    rota.lineTo(pt(0.515, 0.57));
    rota.lineTo(pt(0.7, 1));
    rota.closeSubpath();
    QLinearGradient luzRota(pt(0, 0.57), pt(0, 1));
    luzRota.setColorAt(0, comOpacidade(acento, 0.55));
    luzRota.setColorAt(1, comOpacidade(acento, 0.08));
    p.fillPath(rota, luzRota);
    p.setPen(QPen(comOpacidade(acento, 0.6), 1.5));
    p.drawLine(pt(0.3, 1), pt(0.485, 0.57));
    p.drawLine(pt(0.7, 1), pt(0.515, 0.57));
    p.restore();
    return horizonte;
}

// Paints the square icon's fallback: a hexagon outline over a gradient, with the text in the
// middle. An empty text leaves the hexagon bare.
void pintarHex(QPainter& p, const QRectF& r, const QColor& k, const QString& texto)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, misturar(k, paleta().fundo, 0.35));
    g.setColorAt(1, paleta().campo);
    p.fillRect(r, g);
    const double s = std::min(r.width(), r.height());
    p.setPen(QPen(comOpacidade(k, 0.8), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(poligono(r.center(), 6, 0.38 * s));
    if (!texto.isEmpty())
        p.fillPath(caminhoTexto(texto, tituloEstilo(0.34 * s).fonte(), r.center()), Qt::white);
    p.restore();
}

// Expects one of the three keys tipoMoeda returns; IconeMoeda converts the name before it gets
// here. "lumen" is a star, "ouro" a coin and the remaining branch a kite-shaped gem.
void pintarGema(QPainter& p, const QRectF& r, const QString& tipo)
{
    const double w = r.width(), h = r.height();
    const QPointF o = r.topLeft();
    const auto pt = [&](double x, double y) { return o + QPointF(x * w, y * h); };
    const auto& gemas = coresTelas().gemas;
    const QColor gema = tipo == QLatin1String("prisma") ? paleta().violeta : tipo == QLatin1String("ouro") ? paleta().ouro : gemas.lumen;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (tipo == QLatin1String("lumen")) {
        p.setBrush(comOpacidade(gema, 0.18));
        p.drawEllipse(r.center(), 0.42 * w, 0.42 * w);
        // A four-pointed star with its tips in the middle of each side. The control points at 0.42
        // and 0.58 lie near the centre and pull the edges inwards.
        QPainterPath estrela(pt(0.5, 0));
        estrela.quadTo(pt(0.58, 0.42), pt(1, 0.5));
        estrela.quadTo(pt(0.58, 0.58), pt(0.5, 1));
        estrela.quadTo(pt(0.42, 0.58), pt(0, 0.5));
        estrela.quadTo(pt(0.42, 0.42), pt(0.5, 0));
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, gema);
        p.fillPath(estrela, g);
    } else if (tipo == QLatin1String("ouro")) {
        QRadialGradient g(r.center(), std::min(w, h) / 2);
        g.setColorAt(0, Qt::white);
        g.setColorAt(0.5, gema);
        g.setColorAt(1, gemas.bordaOuro);
        p.setBrush(g);
        p.drawEllipse(r.center(), 0.46 * w, 0.46 * w);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(gemas.bordaOuro, 0.06 * w));
        p.drawEllipse(r.center(), 0.3 * w, 0.3 * w);
    } else {
        QPolygonF pipa;
        // The gem is widest at 38% of its height; the line across it below is drawn at that same
        // height to look like a facet.
        pipa << pt(0.5, 0) << pt(1, 0.38) << pt(0.5, 1) << pt(0, 0.38);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, gemas.prismaClaro);
        g.setColorAt(0.5, gema);
        g.setColorAt(1, gemas.prismaEscuro);
        p.setBrush(g);
        p.drawPolygon(pipa);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(comOpacidade(Qt::white, 0.6), 1));
        p.drawLine(pt(0, 0.38), pt(1, 0.38));
        p.setPen(QPen(comOpacidade(Qt::white, 0.35), 1));
        p.drawLine(pt(0.5, 0), pt(0.5, 1));
    }
    p.restore();
}

// Paints a league as a star whose shape follows the league's place in ligasEmOrdem, so higher
// places look more elaborate without a drawing for each.
void pintarEmblema(QPainter& p, const QRectF& r, const QString& liga)
{
    const QColor k = corLiga(liga);
    // indexOf gives -1 for an unknown league, which is raised to 0: it gets the shape of the first
    // one.
    const int t = std::max<qsizetype>(0, ligasEmOrdem().indexOf(liga));
    const double s = std::min(r.width(), r.height());
    const double w = r.width();
    const double R = 0.46 * s;
    const QPointF c = r.center();
    const int n = t + 5;
    QPolygonF estrela;
    // Outer and inner corners alternate. The first league has 5 points with inner corners at 0.78
    // R, one every 36 degrees; the third has 7 points and inner corners at 0.74 R, so the notches
    // deepen as points are added.
    for (int i = 0; i < 2 * n; ++i)
        estrela << polar(c, i % 2 == 0 ? R : (0.78 - 0.02 * t) * R, -90 + 180.0 / n * i);

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(c, R);
    g.setColorAt(0, misturar(k, Qt::white, 0.45));
    g.setColorAt(0.55, k);
    g.setColorAt(1, misturar(k, Qt::black, 0.55));
    p.setBrush(g);
    // The line is at least 1 unit wide so that the outline does not vanish on small emblems.
    p.setPen(QPen(comOpacidade(Qt::white, 0.7), std::max(0.03 * w, 1.0)));
    p.drawPolygon(estrela);
    QPolygonF losango;
    losango << c + QPointF(0, -0.38 * R) << c + QPointF(0.3 * R, 0) << c + QPointF(0, 0.38 * R) << c + QPointF(-0.3 * R, 0);
    p.setBrush(comOpacidade(paleta().fundo, 0.65));
    p.setPen(QPen(Qt::white, std::max(0.025 * w, 1.0)));
    p.drawPolygon(losango);
    p.restore();
}

void pintarRaridade(QPainter& p, const QRectF& area, const QString& raridade, bool apagado)
{
    const QString rar = normalizarRaridade(raridade);
    const QColor cor = comOpacidade(corRaridade(rar), apagado ? 0.4 : 1.0);
    const double w = area.width();
    const double s = std::min(area.width(), area.height());
    // The outline is centred on its path, so half its width falls outside this radius; the 1.5
    // leaves space for it.
    const double r = s / 2 - 1.5;
    const QPointF c = area.center();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    QPen pen(cor, std::max(0.045 * w, 2.0));
    // Mitred joins keep the corners of the frames sharp.
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    if (rar == QLatin1String("raro")) {
        p.drawPolygon(poligono(c, 6, r));
    } else if (rar == QLatin1String("epico")) {
        // The 22.5 degree turn puts flat sides at the top, bottom, left and right. Those sides lie
        // about 0.85 r from the centre, so the four short ticks from 0.9 r to r stand just outside
        // them.
        p.drawPolygon(poligono(c, 8, 0.92 * r, 22.5));
        p.setPen(QPen(cor, 0.07 * w));
        for (int a : { -90, 0, 90, 180 })
            p.drawLine(polar(c, 0.9 * r, a), polar(c, r, a));
    } else if (rar == QLatin1String("lendario")) {
        QPolygonF estrela;
        // Sixteen corners 22.5 degrees apart, alternating between r and 0.84 r, make an
        // eight-pointed star with shallow notches.
        for (int i = 0; i < 16; ++i)
            estrela << polar(c, i % 2 == 0 ? r : 0.84 * r, -90 + 22.5 * i);
        p.drawPolygon(estrela);
    } else if (rar == QLatin1String("mitico")) {
        p.drawEllipse(c, r, r);
        p.setPen(QPen(cor, std::max(0.025 * w, 1.5)));
        p.drawEllipse(c, 0.86 * r, 0.86 * r);
        // Twelve spokes, one every 30 degrees, join the inner ring to the outer one.
        for (int i = 0; i < 12; ++i)
            p.drawLine(polar(c, 0.86 * r, 30.0 * i), polar(c, r, 30.0 * i));
    } else {
        // Any other rarity gets a square with its top left and bottom right corners cut off by 0.3
        // r.
        const double l = c.x() - 0.9 * r, t = c.y() - 0.9 * r, d = c.x() + 0.9 * r, b = c.y() + 0.9 * r;
        const double k = 0.3 * r;
        QPolygonF q;
        q << QPointF(l + k, t) << QPointF(d, t) << QPointF(d, b - k) << QPointF(d - k, b) << QPointF(l, b) << QPointF(l, t + k);
        p.drawPolygon(q);
    }
    p.restore();
}

// ---- ImagemArte ----

ImagemArte::ImagemArte(QString caminho, QWidget* reserva, AjusteImagem ajuste, Qt::Alignment alinhamento,
    std::optional<double> largura, std::optional<double> altura, QString semantica, QWidget* pai)
    : QWidget(pai)
    , caminho_(std::move(caminho))
    , reserva_(reserva)
    , ajuste_(ajuste)
    , alinhamento_(alinhamento)
    , largura_(largura)
    , altura_(altura)
{
    setObjectName(QStringLiteral("imagem-arte"));
    // The fallback becomes a child, so it is destroyed with this widget. It starts hidden and
    // appears once the picture is known to be missing or unreadable.
    if (reserva_) {
        reserva_->setParent(this);
        reserva_->hide();
    }
    if (largura_)
        setFixedWidth(int(std::lround(*largura_)));
    if (altura_)
        setFixedHeight(int(std::lround(*altura_)));
    if (!semantica.isEmpty())
        setAccessibleName(semantica);
    reconstruir();
}

ImagemArte::~ImagemArte() = default;

// Setting the same path again does nothing, so callers may repeat it freely without starting
// another read.
void ImagemArte::definirCaminho(const QString& caminho)
{
    if (caminho == caminho_)
        return;
    caminho_ = caminho;
    reconstruir();
}

// Asks isHidden rather than isVisible, so the answer is right even while the window itself is not
// on screen.
bool ImagemArte::mostrandoReserva() const { return reserva_ && !reserva_->isHidden(); }

// The fallback's hint is replaced by the picture's own size once one is loaded, and a fixed width
// or height overrides either of them.
QSize ImagemArte::sizeHint() const
{
    QSize base = reserva_ ? reserva_->sizeHint() : QSize();
    if (!imagem_.isNull())
        base = imagem_.deviceIndependentSize().toSize();
    if (largura_)
        base.setWidth(int(std::lround(*largura_)));
    if (altura_)
        base.setHeight(int(std::lround(*altura_)));
    return base;
}

void ImagemArte::reconstruir()
{
    // The old subscription is dropped first; otherwise a path change would leave this widget
    // listening twice, or listening for a path that no longer comes from a pack.
    disconnect(escuta_);
    escuta_ = {};
    // A pack-delivered key follows the pack engine, so its file shows up once it arrives.
    if (Arte::conteudo && Arte::pacotes().doPacote && Arte::pacotes().doPacote(caminho_))
        escuta_ = connect(Arte::conteudo.data(), &Notificador::mudou, this, &ImagemArte::construirConteudo);
    construirConteudo();
}

void ImagemArte::construirConteudo()
{
    // Every run takes a new number, which makes reads still under way from earlier runs out of
    // date.
    const int g = ++geracao_;
    // A missing file is settled at once: the fallback is shown and atualizada is emitted before
    // this method returns. An existing file reports from ler instead, and what is on screen stays
    // until then.
    if (!Arte::existe(caminho_)) {
        imagem_ = {};
        chaveImagem_.clear();
        carregando_ = false;
        mostrarReserva(true);
        update();
        emit atualizada();
        return;
    }
    carregando_ = true;
    // The widget may be deleted during the read, so the coroutine gets a QPointer and its own copy
    // of the path.
    soltarTarefa(ler(QPointer<ImagemArte>(this), caminho_, g));
}

QCoro::Task<> ImagemArte::ler(QPointer<ImagemArte> eu, QString chave, int geracao)
{
    QImage img;
    try {
        QByteArray bytes = co_await leitorAtivos().loadBuffer(chave);
        // Pack files come from outside: the one checked reader, on a worker.
        img = co_await limpezaImagem::lerAoFundo(std::move(bytes), LimitesLeitura {});
    } catch (const std::exception&) {
        // A read failure is the same as a picture that does not decode: the fallback.
    }
    // If the path changes from A to B while A is still being read, A returns with number 1 while
    // the widget is at 2. Its result is dropped without a repaint or a signal, and B's read
    // finishes the job.
    if (!eu || eu->geracao_ != geracao)
        co_return;
    eu->carregando_ = false;
    if (img.isNull()) {
        eu->imagem_ = {};
        eu->chaveImagem_.clear();
        eu->mostrarReserva(true);
    } else {
        eu->imagem_ = std::move(img);
        eu->chaveImagem_ = chave;
        eu->mostrarReserva(false);
    }
    eu->update();
    emit eu->atualizada();
}

void ImagemArte::mostrarReserva(bool sim)
{
    if (!reserva_)
        return;
    // The fallback is not in a layout, so its geometry is set by hand here and again on each
    // resize.
    reserva_->setGeometry(rect());
    reserva_->setVisible(sim);
}

void ImagemArte::resizeEvent(QResizeEvent*)
{
    if (reserva_)
        reserva_->setGeometry(rect());
}

// Chooses which part of the picture stays in view: -1 is the left or top edge, 0 the middle and 1
// the right or bottom edge. Values beyond that are clamped, so the picture cannot be pushed past
// its own border.
void ImagemArte::definirFoco(QPointF foco)
{
    foco_ = QPointF(std::clamp(foco.x(), -1.0, 1.0), std::clamp(foco.y(), -1.0, 1.0));
    update();
}

void ImagemArte::paintEvent(QPaintEvent*)
{
    // With no picture nothing is painted here; the fallback is a child widget and paints itself.
    if (imagem_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF caixa = size();
    QSizeF tam = imagem_.deviceIndependentSize();
    // For a 400 x 200 picture in a 100 x 100 box, cobrir scales to 200 x 100 and cuts off the
    // sides, conter scales to 100 x 50 and leaves bands, and preencher distorts it to 100 x 100.
    switch (ajuste_) {
    case AjusteImagem::cobrir:
        tam.scale(caixa, Qt::KeepAspectRatioByExpanding);
        break;
    case AjusteImagem::conter:
        tam.scale(caixa, Qt::KeepAspectRatio);
        break;
    case AjusteImagem::preencher:
        tam = caixa;
        break;
    }
    double x = (caixa.width() - tam.width()) / 2;
    double y = (caixa.height() - tam.height()) / 2;
    if (alinhamento_ & Qt::AlignLeft)
        x = 0;
    else if (alinhamento_ & Qt::AlignRight)
        x = caixa.width() - tam.width();
    if (alinhamento_ & Qt::AlignTop)
        y = 0;
    else if (alinhamento_ & Qt::AlignBottom)
        y = caixa.height() - tam.height();
    // A focus point overrides the alignment on both axes. With a box 100 wide and a picture scaled
    // to 160, x is 0 at focus -1, -30 at focus 0 and -60 at focus 1.
    if (foco_) {
        x = (caixa.width() - tam.width()) * (foco_->x() + 1) / 2;
        y = (caixa.height() - tam.height()) * (foco_->y() + 1) / 2;
    }
    p.setClipRect(rect());
    p.drawImage(QRectF(QPointF(x, y), tam), imagem_);
}

// ---- Hero widgets ----

ReservaHeroi::ReservaHeroi(QString heroi, QString idioma, QWidget* pai)
    : QWidget(pai)
    , heroi_(std::move(heroi))
    , idioma_(std::move(idioma))
{
    setObjectName(QStringLiteral("reserva-heroi"));
}

void ReservaHeroi::paintEvent(QPaintEvent*)
{
    // The glow under the letter is costly to stroke: drawn once per hero, language, size and
    // pixel ratio, then blitted (a roster paints dozens of these at once).
    const qreal razao = devicePixelRatioF();
    const QString chave = QStringLiteral("reserva-heroi:%1:%2:%3x%4@%5").arg(heroi_, idioma_).arg(width()).arg(height()).arg(razao);
    QPainter p(this);
    desenharGuardado(p, QPointF(0, 0), chave, size(), razao, [this](QPainter& q) { pintarReservaHeroi(q, QRectF(rect()), heroi_, idioma_); });
}

IconeHeroi::IconeHeroi(QString heroi, std::optional<QString> skin, double tamanho, QString idioma, bool cinza, QWidget* pai)
    : QWidget(pai)
    , tamanho_(tamanho)
    , cinza_(cinza)
{
    setObjectName(QStringLiteral("icone-heroi"));
    imagem_ = new ImagemArte(Arte::icone(heroi, skin.value_or(QString())), new ReservaHeroi(heroi, idioma));
    preencherCom(this, imagem_);
    const int lado = int(std::lround(tamanho));
    setFixedSize(lado, lado);
    // Set on the whole icon, so the picture and its fallback get the same cut corners and the same
    // greying.
    setGraphicsEffect(new EfeitoArte(EfeitoArte::Forma::chanfro, 0.18, cinza, 1.0, this));
}

QSize IconeHeroi::sizeHint() const { return QSize(int(std::lround(tamanho_)), int(std::lround(tamanho_))); }

// Has no fixed size and fills whatever space its layout gives it. The picture is cropped to cover
// that space, and the alignment decides which part survives.
RetratoHeroi::RetratoHeroi(QString heroi, std::optional<QString> skin, Qt::Alignment alinhamento, QString idioma, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("retrato-heroi"));
    imagem_ = new ImagemArte(Arte::retrato(heroi, skin.value_or(QString())), new ReservaHeroi(heroi, idioma), AjusteImagem::cobrir, alinhamento);
    preencherCom(this, imagem_);
}

// ---- Square, currency, league, rarity ----

IconeQuadrado::IconeQuadrado(QString caminho, QString texto, QColor cor, double tamanho, bool apagado, QWidget* pai)
    : QWidget(pai)
    , tamanho_(tamanho)
    , apagado_(apagado)
{
    setObjectName(QStringLiteral("icone-quadrado"));
    auto* reserva = new Pintura([cor, texto](QPainter& p, const QRectF& r) { pintarHex(p, r, cor, texto); });
    imagem_ = new ImagemArte(std::move(caminho), reserva);
    preencherCom(this, imagem_);
    const int lado = int(std::lround(tamanho));
    setFixedSize(lado, lado);
    // The fading is done by the effect, so a dimmed icon looks the same with its picture or with
    // the painted hexagon.
    setGraphicsEffect(new EfeitoArte(EfeitoArte::Forma::chanfro, 0.2, false, apagado ? 0.45 : 1.0, this));
}

QSize IconeQuadrado::sizeHint() const { return QSize(int(std::lround(tamanho_)), int(std::lround(tamanho_))); }

IconeMoeda::IconeMoeda(QString moeda, double tamanho, QWidget* pai)
    : QWidget(pai)
    , tamanho_(tamanho)
{
    setObjectName(QStringLiteral("icone-moeda"));
    // Converted once, so the picture's path and the painted gem refer to the same currency
    // whichever spelling came in.
    const QString tipo = tipoMoeda(moeda);
    auto* reserva = new Pintura([tipo](QPainter& p, const QRectF& r) { pintarGema(p, r, tipo); });
    imagem_ = new ImagemArte(Arte::moeda(tipo), reserva, AjusteImagem::conter, Qt::AlignCenter, tamanho, tamanho);
    preencherCom(this, imagem_);
    setFixedSize(sizeHint());
}

QSize IconeMoeda::sizeHint() const { return QSize(int(std::lround(tamanho_)), int(std::lround(tamanho_))); }

EmblemaLiga::EmblemaLiga(QString liga, double tamanho, QString semantica, QWidget* pai)
    : QWidget(pai)
    , tamanho_(tamanho)
{
    setObjectName(QStringLiteral("emblema-liga"));
    auto* reserva = new Pintura([liga](QPainter& p, const QRectF& r) { pintarEmblema(p, r, liga); });
    // The accessible name goes on the inner image, not on this wrapper.
    imagem_ = new ImagemArte(Arte::liga(liga), reserva, AjusteImagem::conter, Qt::AlignCenter, tamanho, tamanho, semantica);
    preencherCom(this, imagem_);
    setFixedSize(sizeHint());
}

QSize EmblemaLiga::sizeHint() const { return QSize(int(std::lround(tamanho_)), int(std::lround(tamanho_))); }

// The frame is a widget of its own because a parent's painting lies under its children; drawn by
// MolduraRaridade itself, it would be hidden by the picture.
class MolduraRaridade::Frente : public QWidget {
public:
    Frente(QString raridade, bool apagado, QWidget* pai)
        : QWidget(pai)
        , raridade_(std::move(raridade))
        , apagado_(apagado)
    {
        // It covers the whole area, so clicks and hovering have to pass through it to the child
        // below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        pintarRaridade(p, QRectF(rect()), raridade_, apagado_);
    }

private:
    QString raridade_;
    bool apagado_;
};

MolduraRaridade::MolduraRaridade(QString raridade, QWidget* filho, double tamanho, bool apagado, QWidget* pai)
    : QWidget(pai)
    , raridade_(normalizarRaridade(raridade))
    , filho_(filho)
    , tamanho_(tamanho)
    , apagado_(apagado)
{
    setObjectName(QStringLiteral("moldura-raridade"));
    const int lado = int(std::lround(tamanho));
    setFixedSize(lado, lado);
    if (filho_) {
        filho_->setParent(this);
        // A widget holds one graphics effect, and setting a new one deletes the old. An IconeHeroi
        // placed here loses its cut corners and greying and is clipped to an oval instead.
        filho_->setGraphicsEffect(new EfeitoArte(EfeitoArte::Forma::oval, 0, false, 1.0, filho_));
    }
    frente_ = new Frente(raridade_, apagado, this);
    frente_->raise();
    // Called by hand to place both children now, without waiting for a resize event; the argument
    // is not used, so null will do.
    resizeEvent(nullptr);
}

QSize MolduraRaridade::sizeHint() const { return QSize(int(std::lround(tamanho_)), int(std::lround(tamanho_))); }

void MolduraRaridade::resizeEvent(QResizeEvent*)
{
    // The margin keeps the child inside the frame's line: at size 64 it rounds to 10, which leaves
    // 44 x 44 for the child.
    const int m = int(std::lround(0.16 * tamanho_));
    if (filho_)
        filho_->setGeometry(rect().adjusted(m, m, -m, -m));
    frente_->setGeometry(rect());
}

#include "moc_widgets_arte.cpp"
