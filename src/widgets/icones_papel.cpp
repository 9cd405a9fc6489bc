/*
 * Draws role icons and the logo mark as vector shapes on small design grids that the painter
 * scales to the box. `IconePapel` chooses once, when built, between art and the painted glyph:
 * with art, a child image fills the widget and the widget's own painting does nothing; without it,
 * `pintarPapel` draws in the stored colour. The two public painters save and restore the painter's
 * state, so the helpers they call can change it freely. `MarcaVerudadudezu` sets the logo glyph
 * and an optional word in a row.
 */
#include "src/widgets/icones_papel.h"

#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

// The word becomes part of the art's file name, so a changed spelling no longer finds the file and
// the painted glyph shows instead. A value outside the enum gives an empty word.
QString nomePapel(sim::Papel p)
{
    switch (p) {
    case sim::Papel::guardiao:
        return QStringLiteral("guardiao");
    case sim::Papel::vanguarda:
        return QStringLiteral("vanguarda");
    case sim::Papel::duelista:
        return QStringLiteral("duelista");
    case sim::Papel::arcanista:
        return QStringLiteral("arcanista");
    case sim::Papel::atirador:
        return QStringLiteral("atirador");
    case sim::Papel::tecela:
        return QStringLiteral("tecela");
    }
    return {};
}

QPolygonF poligono(std::initializer_list<QPointF> pts) { return QPolygonF(QList<QPointF>(pts)); }

// Soft fill then outline of a closed shape.
void suaveEContorno(QPainter& p, const QPainterPath& forma, const QColor& suave, const QColor& cor, double largura)
{
    p.fillPath(forma, suave);
    p.strokePath(forma, QPen(cor, largura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// addPolygon leaves the figure open; closing it makes the outline include the last edge and join
// at the start point.
QPainterPath caminhoDe(const QPolygonF& poly)
{
    QPainterPath c;
    c.addPolygon(poly);
    c.closeSubpath();
    return c;
}

// Leaves its pen set on the painter; the restore in `pintarPapel` undoes that.
void linha(QPainter& p, QPointF a, QPointF b, const QColor& cor, double largura)
{
    p.setPen(QPen(cor, largura, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(a, b);
}

class GlifoMarca : public QWidget {
public:
    explicit GlifoMarca(double tamanho)
    {
        setFixedSize(int(std::ceil(tamanho)), int(std::ceil(tamanho)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        pintarGlifoMarca(p, QRectF(rect()));
    }
};

} // namespace

void pintarPapel(QPainter& p, const QRectF& r, std::optional<sim::Papel> papel, const QColor& cor)
{
    if (r.width() <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(r.topLeft());
    // One factor, taken from the width, serves both axes: a 48 px box gives k = 2, and pen widths
    // grow too, so 1.8 is drawn 3.6 px wide. The height is not looked at, so callers should give a
    // square box.
    const double k = r.width() / 24;
    p.scale(k, k);
    QColor suave = cor;
    // Multiplying keeps the caller's own transparency: a colour at alpha 0.5 fills at 0.11.
    suave.setAlphaF(cor.alphaF() * 0.22);
    if (!papel) {
        for (const QPointF c : { QPointF(4, 4), QPointF(13.5, 4), QPointF(4, 13.5), QPointF(13.5, 13.5) }) {
            QPainterPath q;
            q.addRect(QRectF(c, QSizeF(6.5, 6.5)));
            suaveEContorno(p, q, suave, cor, 1.5);
        }
        p.restore();
        return;
    }
    switch (*papel) {
    case sim::Papel::guardiao:
        suaveEContorno(p, caminhoDe(poligono({ { 12, 2.5 }, { 20, 5.5 }, { 19, 13 }, { 12, 21.5 }, { 5, 13 }, { 4, 5.5 } })), suave, cor, 1.8);
        linha(p, { 12, 6 }, { 12, 18 }, cor, 1.8);
        break;
    case sim::Papel::vanguarda:
        suaveEContorno(p, caminhoDe(poligono({ { 5, 4 }, { 19, 4 }, { 19, 10 }, { 5, 10 } })), suave, cor, 1.8);
        linha(p, { 12, 10 }, { 12, 21.5 }, cor, 2.4);
        linha(p, { 9.5, 21.5 }, { 14.5, 21.5 }, cor, 1.8);
        break;
    case sim::Papel::duelista:
        for (const bool espelho : { false, true }) {
            // The second pass mirrors x about the centre line, so 3.5 becomes 20.5 and the two
            // figures cross.
            const auto m = [espelho](double x, double y) { return QPointF(espelho ? 24 - x : x, y); };
            suaveEContorno(p, caminhoDe(poligono({ m(3.5, 3.5), m(6.5, 3.5), m(17, 14), m(14, 17) })), suave, cor, 1.5);
            linha(p, m(13.5, 19.5), m(19.5, 13.5), cor, 1.8);
            linha(p, m(17.5, 17.5), m(21, 21), cor, 1.8);
        }
        break;
    case sim::Papel::arcanista: {
        QPainterPath c;
        c.addEllipse(QPointF(12, 12), 8.5, 8.5);
        suaveEContorno(p, c, suave, cor, 1.4);
        QPolygonF estrela;
        for (int i = 0; i < 8; ++i) {
            // Eight points 45 degrees apart alternate between radius 7.5 and 2.4, which gives a
            // four-pointed star. The -90 puts the first one at the top, since y grows downward: i
            // = 0 lands on (12, 4.5) and i = 1 near (13.7, 10.3).
            const double a = (i * 45.0 - 90.0) * std::numbers::pi / 180.0;
            const double raio = i % 2 == 0 ? 7.5 : 2.4;
            estrela << QPointF(12 + raio * std::cos(a), 12 + raio * std::sin(a));
        }
        p.fillPath(caminhoDe(estrela), cor);
        break;
    }
    case sim::Papel::atirador: {
        QPainterPath c;
        c.addEllipse(QPointF(12, 12), 7.5, 7.5);
        suaveEContorno(p, c, suave, cor, 1.6);
        // The ticks cross the ring: its top is at y = 4.5 and this one runs from 1.5 to 6.5.
        linha(p, { 12, 1.5 }, { 12, 6.5 }, cor, 1.6);
        linha(p, { 12, 17.5 }, { 12, 22.5 }, cor, 1.6);
        linha(p, { 1.5, 12 }, { 6.5, 12 }, cor, 1.6);
        linha(p, { 17.5, 12 }, { 22.5, 12 }, cor, 1.6);
        p.setPen(Qt::NoPen);
        p.setBrush(cor);
        p.drawEllipse(QPointF(12, 12), 2, 2);
        break;
    }
    case sim::Papel::tecela: {
        suaveEContorno(p, caminhoDe(poligono({ { 12, 3 }, { 16.5, 12 }, { 12, 21 }, { 7.5, 12 } })), suave, cor, 1.5);
        // The curves do not reach their control points: at mid-width they are at y = 13 and y =
        // 11. They cross at (7.25, 12) and (16.75, 12), just outside the diamond's side corners.
        QPainterPath a(QPointF(2.5, 9));
        a.quadTo(QPointF(12, 17), QPointF(21.5, 9));
        QPainterPath b(QPointF(2.5, 15));
        b.quadTo(QPointF(12, 7), QPointF(21.5, 15));
        p.strokePath(a, QPen(cor, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.strokePath(b, QPen(cor, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        break;
    }
    }
    p.restore();
}

void pintarGlifoMarca(QPainter& p, const QRectF& r)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(r.topLeft());
    p.scale(r.width() / 40, r.height() / 40);
    // A half turn about (20, 20) maps the hexagon onto itself and one ribbon onto the other: (9,
    // 29) pairs with (31, 11). To keep that symmetry, move a point together with its partner. The
    // paint order matters too, as the second ribbon covers the first where they overlap.
    const QPainterPath hexagono = caminhoDe(poligono({ { 20, 2 }, { 36, 11 }, { 36, 28 }, { 20, 38 }, { 4, 29 }, { 4, 12 } }));
    p.fillPath(hexagono, coresLobby().suporteFundo);
    p.strokePath(hexagono, QPen(coresLobby().suporteBorda, 0.8));
    p.fillPath(caminhoDe(poligono({ { 9, 29 }, { 9, 15 }, { 15, 11 }, { 25, 24 }, { 20, 27 }, { 14, 19 }, { 14, 26 } })), coresLobby().suporteTeal);
    p.fillPath(caminhoDe(poligono({ { 31, 11 }, { 31, 25 }, { 25, 29 }, { 15, 16 }, { 20, 13 }, { 26, 21 }, { 26, 14 } })), coresLobby().suporteLaranja);
    p.restore();
}

// A non-finite size becomes 24 and others are held to 1..512, because `sizeHint` converts the size
// to int, which is undefined for NaN or a value out of range.
IconePapel::IconePapel(std::optional<sim::Papel> papel, double tamanho, QColor cor, QWidget* pai)
    : QWidget(pai)
    , papel_(papel)
    , tamanho_(std::isfinite(tamanho) ? std::clamp(tamanho, 1.0, 512.0) : 24.0)
    , cor_(cor)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The child is in no layout, so `resizeEvent` has to keep it at the widget's size.
    if (papel_ && Arte::existe(caminho(*papel_))) {
        arte_ = new ImagemArte(caminho(*papel_), nullptr, AjusteImagem::conter, Qt::AlignCenter, tamanho_, tamanho_, {}, this);
        arte_->setGeometry(rect());
    }
}

QString IconePapel::caminho(sim::Papel papel)
{
    return Arte::raiz + QStringLiteral("/ui/papel/papel_") + nomePapel(papel) + QStringLiteral(".webp");
}

// Affects the painted glyph only; the art is not tinted.
void IconePapel::definirCor(const QColor& cor)
{
    if (cor == cor_)
        return;
    cor_ = cor;
    update();
}

QSize IconePapel::sizeHint() const { return QSize(int(std::ceil(tamanho_)), int(std::ceil(tamanho_))); }

void IconePapel::resizeEvent(QResizeEvent*)
{
    if (arte_)
        arte_->setGeometry(rect());
}

void IconePapel::paintEvent(QPaintEvent*)
{
    if (arte_)
        return;
    QPainter p(this);
    pintarPapel(p, QRectF(0, 0, width(), height()), papel_, cor_);
}

MarcaVerudadudezu::MarcaVerudadudezu(double tamanho, bool mostrarNome, QWidget* pai)
    : QWidget(pai)
{
    const Textos tx = Textos::de(this);
    // The glyph is pure drawing, so the name is set on the whole mark, with or without the visible
    // word.
    setAccessibleName(tx.t(QStringLiteral("nome_jogo")));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(5);
    l->addWidget(new GlifoMarca(std::isfinite(tamanho) ? std::clamp(tamanho, 1.0, 256.0) : 30.0));
    if (mostrarNome) {
        EstiloTexto e = tituloEstilo(13);
        e.cor = paleta().ouro;
        e.espaco = 1.2;
        // Japanese gets the katakana spelling, other languages the Latin one.
        auto* nome = new RotuloTarvix(tx.lingua == QLatin1String("ja") ? QStringLiteral("タルヴィクス") : QStringLiteral("TARVIX"), e,
            { Qt::AlignLeft | Qt::AlignVCenter, 1 });
        nome->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        l->addWidget(nome);
    }
}

QColor corPapel(sim::Papel papel)
{
    using P = sim::Papel;
    switch (papel) {
    case P::guardiao:
        return paleta().ouro;
    case P::vanguarda:
        return coresLobby().papelVanguarda;
    case P::duelista:
        return coresLobby().papelDuelista;
    case P::arcanista:
        return paleta().violeta;
    case P::atirador:
        return coresLobby().azulClaro;
    case P::tecela:
        return paleta().verde;
    }
    return paleta().apagado;
}
