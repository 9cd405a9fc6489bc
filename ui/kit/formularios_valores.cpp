/*
 * Implements three value controls: a slider, a switch and a check box with a label. The slider
 * changes its own value while dragged and reports each change, then reports once more when the
 * drag ends. The switch and the check box only ask for a change on a tap; the owner confirms it
 * through definirValor, which starts the animation. Both paint from the animation's position, not
 * from the boolean, so a transition shows its intermediate states.
 */
#include "ui/kit/formularios.h"

#include "plataforma/navegador.h"
#include "src/l10n/textos.h"
#include "ui/kit/animacao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

// ---- DeslizanteTarvix ----

DeslizanteTarvix::DeslizanteTarvix(Campos c, QWidget* pai)
    : QWidget(pai)
    , c_(std::move(c))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("deslizante"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(estilos().deslizante.altura));
    if (c_.aoMudar)
        setCursor(Qt::PointingHandCursor);
    setAccessibleName(c_.rotulo.value_or(QString()));
}

double DeslizanteTarvix::valorMostrado() const
{
    // The negated test also catches NaN bounds, and it keeps std::clamp from being called with its
    // limits reversed. NaN needs its own check below because clamp would pass it through.
    if (!(c_.maximo > c_.minimo))
        return c_.minimo;
    if (std::isnan(c_.valor))
        return c_.minimo;
    return std::clamp(c_.valor, c_.minimo, c_.maximo);
}

void DeslizanteTarvix::definirValor(double v)
{
    // Stores the value as given and calls no callback; valorMostrado limits it to the range when
    // it is drawn.
    c_.valor = v;
    update();
}

void DeslizanteTarvix::definirRotulo(std::optional<QString> r)
{
    c_.rotulo = std::move(r);
    setAccessibleName(c_.rotulo.value_or(QString()));
    update();
}

QRectF DeslizanteTarvix::trilho() const
{
    const auto& e = estilos().deslizante;
    // The inset on both sides leaves room for the thumb at the ends. A widget narrower than both
    // insets gets a track of width zero, not a negative one.
    return { e.recuo, (height() - e.trilho) / 2, std::max(0.0, width() - 2 * e.recuo), e.trilho };
}

QPointF DeslizanteTarvix::centroPolegar() const
{
    const QRectF t = trilho();
    // For a range of 0 to 10 and a value of 2.5, f is 0.25 and the thumb sits a quarter of the way
    // along. An empty range puts it at the left end.
    const double f = c_.maximo > c_.minimo ? (valorMostrado() - c_.minimo) / (c_.maximo - c_.minimo) : 0;
    return { t.left() + t.width() * f, t.center().y() };
}

QSize DeslizanteTarvix::sizeHint() const { return { 200, int(estilos().deslizante.altura) }; }

double DeslizanteTarvix::valorEm(double x) const
{
    const QRectF t = trilho();
    // Positions beyond the track clamp to its ends, then f snaps to the nearest division. With a
    // range of 0 to 10 and 4 divisions, a press at 30% gives round(1.2) / 4 = 0.25, hence 2.5.
    double f = t.width() > 0 ? std::clamp((x - t.left()) / t.width(), 0.0, 1.0) : 0;
    if (c_.divisoes && *c_.divisoes > 0)
        f = std::round(f * *c_.divisoes) / *c_.divisoes;
    return c_.minimo + f * (c_.maximo - c_.minimo);
}

void DeslizanteTarvix::arrastar(double x)
{
    const double v = valorEm(x);
    // With divisions, many pointer moves map to the same value; stopping here avoids repeated
    // callbacks.
    if (v == c_.valor)
        return;
    // Stored before the callback runs, so code called from there already sees the new value.
    c_.valor = v;
    update();
    if (c_.aoMudar)
        c_.aoMudar(v);
}

void DeslizanteTarvix::mousePressEvent(QMouseEvent* e)
{
    // Accepting the event even when the slider is disabled keeps the press from passing on to a
    // parent widget.
    e->accept();
    if (!c_.aoMudar || e->button() != Qt::LeftButton)
        return;
    arrastando_ = true;
    arrastar(e->position().x());
    update();
}

void DeslizanteTarvix::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    // After a press Qt keeps sending moves here even outside the widget, and valorEm clamps those
    // positions.
    if (arrastando_)
        arrastar(e->position().x());
}

void DeslizanteTarvix::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    // A press that started no drag ends silently. A real drag reports its end even if the value
    // never changed.
    if (!arrastando_)
        return;
    arrastando_ = false;
    update();
    if (c_.aoTerminar)
        c_.aoTerminar(c_.valor);
}

void DeslizanteTarvix::paintEvent(QPaintEvent*)
{
    const auto& e = estilos().deslizante;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!habilitado())
        p.setOpacity(e.opacidadeDesligado);
    const QRectF t = trilho();
    const QPointF c = centroPolegar();
    // The two parts meet at the thumb's centre, and the thumb is painted later, over the seam.
    p.fillRect(QRectF(t.left(), t.top(), c.x() - t.left(), t.height()), e.ativo);
    p.fillRect(QRectF(c.x(), t.top(), t.right() - c.x(), t.height()), e.inativo);
    if (arrastando_) {
        p.setPen(Qt::NoPen);
        p.setBrush(e.halo);
        p.drawEllipse(c, e.raioHalo, e.raioHalo);
    }
    pintarPolegarChanfrado(p, c, e);
    if (arrastando_ && c_.rotulo && !c_.rotulo->isEmpty()) {
        // The value indicator above the thumb.
        const QSizeF s = medirTexto(*c_.rotulo, e.textoIndicador);
        // The bubble adds 6 on each side of the text. Its top is held at 0 or below so that it is
        // not cut off by the widget's upper edge.
        const QRectF bolha(c.x() - s.width() / 2 - 6, std::max(0.0, c.y() - e.polegar / 2 - s.height() - 8), s.width() + 12, s.height() + 4);
        p.setPen(Qt::NoPen);
        p.setBrush(e.indicador);
        p.drawRoundedRect(bolha, 4, 4);
        pintarTexto(p, bolha, *c_.rotulo, e.textoIndicador, { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
    }
}

// ---- AlternadorTarvix ----

AlternadorTarvix::AlternadorTarvix(bool valor, std::function<void(bool)> aoMudar, QString rotulo, QWidget* pai)
    : AlvoToque(pai)
    , valor_(valor)
    , a_(new Animacao(this, estilos().alternador.duracao))
{
    const auto& e = estilos().alternador;
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("alternador"));
    setFixedSize(int(e.larguraArea), int(e.alturaArea));
    definirPapel(QAccessible::CheckBox);
    definirMarcado(valor_);
    definirSemantica(rotulo);
    // Set before aoMudar is attached, so the control starts at rest in its state without asking
    // for a repaint.
    a_->definirValor(valor_ ? 1 : 0);
    a_->aoMudar = [this](double) { update(); };
    if (aoMudar)
        // The control does not flip by itself: the caller passes the new value back.
        definirAoTocar([this, aoMudar] { aoMudar(!valor_); });
}

namespace {
// A two-state control's animation runs to its new end; at once when hidden or motion is off.
void animarEstado(Animacao* a, bool ligado, const QWidget* w)
{
    if (animacoesDesligadas() || !w->isVisible())
        a->definirValor(ligado ? 1 : 0);
    else if (ligado)
        a->avancar();
    else
        a->recuar();
}
} // namespace

double AlternadorTarvix::posicao() const { return a_->valor(); }

void AlternadorTarvix::definirValor(bool v)
{
    // An owner that passes back the same value does not disturb an animation already under way.
    if (v == valor_)
        return;
    valor_ = v;
    definirMarcado(v);
    animarEstado(a_, v, this);
    update();
}

QSize AlternadorTarvix::sizeHint() const
{
    const auto& e = estilos().alternador;
    return { int(e.larguraArea), int(e.alturaArea) };
}

void AlternadorTarvix::paintEvent(QPaintEvent*)
{
    const auto& e = estilos().alternador;
    QPainter p(this);
    const QRectF trilho((width() - e.largura) / 2, (height() - e.altura) / 2, e.largura, e.altura);
    pintarAlternador(p, trilho, a_->valor(), e);
}

// ---- MarcadorTarvix ----

MarcadorTarvix::MarcadorTarvix(bool valor, std::function<void(bool)> aoMudar, QWidget* rotulo, QWidget* pai)
    : AlvoToque(pai)
    , valor_(valor)
    , a_(new Animacao(this, estilos().marcador.duracao))
{
    const auto& e = estilos().marcador;
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("marcador"));
    definirPapel(QAccessible::CheckBox);
    definirMarcado(valor_);
    a_->definirValor(valor_ ? 1 : 0);
    a_->aoMudar = [this](double) { update(); };
    if (aoMudar)
        definirAoTocar([this, aoMudar] { aoMudar(!valor_); });
    auto* l = new QHBoxLayout(this);
    // The left margin keeps the label clear of the check box, which paintEvent draws by hand and
    // the layout does not know about.
    l->setContentsMargins(int(e.area + e.intervalo), 0, 0, 0);
    l->setSpacing(0);
    if (rotulo) {
        // Taps on the label then reach the control itself, so the text toggles it too.
        rotulo->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(rotulo, 1);
        // The accessible name can be taken only from a RotuloTarvix; with another kind of widget
        // none is set here.
        if (auto* r = qobject_cast<RotuloTarvix*>(rotulo))
            definirSemantica(r->texto());
    }
    setMinimumHeight(int(e.area));
}

void MarcadorTarvix::definirValor(bool v)
{
    if (v == valor_)
        return;
    valor_ = v;
    definirMarcado(v);
    animarEstado(a_, v, this);
}

void MarcadorTarvix::paintEvent(QPaintEvent*)
{
    const auto& e = estilos().marcador;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, (height() - e.area) / 2, e.area, e.area);
    const QRectF caixa(area.center().x() - e.lado / 2, area.center().y() - e.lado / 2, e.lado, e.lado);
    pintarMarcador(p, caixa, a_->valor(), e);
    if (a_->valor() > 0) {
        // The check mark fades in with the animation value, while pintarMarcador draws the box
        // from the same number.
        p.setOpacity(a_->valor());
        pintarIcone(p, QRectF(caixa.center().x() - e.check / 2, caixa.center().y() - e.check / 2, e.check, e.check), Gx::check, e.corCheck);
    }
}
