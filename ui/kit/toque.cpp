/*
 * Provides the base for tappable widgets and two ready-made ones, for arbitrary content and for
 * icons. Mouse, keyboard and assistive technology all end in tocar, which checks that the target
 * is enabled, plays the sound and runs the action. Mouse handlers keep the pressed state through
 * definirPressionado, which reports changes, and painting picks its tint from that state. The
 * accessibility classes expose the same state to Qt through a factory installed by the first
 * target created.
 */
#include "ui/kit/toque.h"

#include "ui/tema/estilos.h"
#include "ui/tema/pintores.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

// An empty text clears the tip; converting it would leave markup that is no longer empty.
void definirDicaTexto(QWidget* w, const QString& texto)
{
    // Converted to escaped markup, so a name such as "<b>x</b>" shows as typed.
    w->setToolTip(texto.isEmpty() ? QString() : Qt::convertFromPlainText(texto, Qt::WhiteSpaceNormal));
}

namespace {

// What assistive technology sees of a tap target: its role, label, enabled, selected and
// checked states, and a press action that taps it.
class AcessivelToque : public QAccessibleWidget {
public:
    explicit AcessivelToque(AlvoToque* w)
        : QAccessibleWidget(w, w->papel())
    {
    }
    AlvoToque* alvo() const { return static_cast<AlvoToque*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            // Without a label of its own, the target falls back to the name Qt works out for the
            // widget.
            if (!alvo()->semantica().isEmpty())
                return alvo()->semantica();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Follows habilitado, so a target with no action is reported as disabled even while the
        // widget itself is enabled.
        s.disabled = !alvo()->habilitado();
        // An unset value means the target has no notion of selection, so it is not announced as
        // selectable. The checked state below works the same way.
        if (alvo()->selecionado()) {
            s.selectable = true;
            s.selected = *alvo()->selecionado();
        }
        if (alvo()->marcado()) {
            s.checkable = true;
            s.checked = *alvo()->marcado();
        }
        return s;
    }
    int childCount() const override { return 0; } // the children are not reported separately
    QAccessibleInterface* child(int) const override { return nullptr; }
    QStringList actionNames() const override
    {
        QStringList l;
        if (alvo()->habilitado())
            l << pressAction();
        return l;
    }
    void doAction(const QString& nome) override
    {
        // Goes through tocar, so an assistive press gets the same enabled check and sound as a
        // click.
        if (nome == pressAction())
            alvo()->tocar();
    }
};

// Returning null for other objects leaves them to Qt's remaining factories.
QAccessibleInterface* fabricaAcessivel(const QString&, QObject* o)
{
    if (auto* a = qobject_cast<AlvoToque*>(o))
        return new AcessivelToque(a);
    return nullptr;
}

void instalarFabrica()
{
    // The initialiser of a local static runs once, so each constructor can call this freely.
    static const bool feito = [] {
        QAccessible::installFactory(fabricaAcessivel);
        return true;
    }();
    (void)feito;
}

} // namespace

AlvoToque::AlvoToque(QWidget* pai)
    : QWidget(pai)
{
    instalarFabrica();
    setAttribute(Qt::WA_Hover);
    // Reachable with Tab; a click does not take the focus from a text field.
    setFocusPolicy(Qt::TabFocus);
    atualizarCursor();
}

// Needs both an action and an enabled widget; clearing the action is therefore enough to make the
// target inert.
bool AlvoToque::habilitado() const { return bool(acao_) && isEnabled(); }

void AlvoToque::pintarVeu(QPainter& p, const QPainterPath& forma) const
{
    pintarVeu(p, forma, estilos().toque.tinta, estilos().toque.tintaSobre);
}

void AlvoToque::pintarVeu(QPainter& p, const QPainterPath& forma, const QColor& pressionada, const QColor& sobre) const
{
    // While the veil is due, the pressed tint wins over the hover one.
    if (comVeu())
        p.fillPath(forma, pressionado() ? pressionada : sobre);
}

// An empty function is allowed and disables the target, so the cursor and the look are refreshed
// along with it.
void AlvoToque::definirAoTocar(std::function<void()> f)
{
    acao_ = std::move(f);
    atualizarCursor();
    acaoMudou();
    update();
}

void AlvoToque::definirSemantica(const QString& rotulo)
{
    semantica_ = rotulo;
    setAccessibleName(rotulo);
}

void AlvoToque::definirDica(const QString& dica) { definirDicaTexto(this, dica); }

void AlvoToque::definirSelecionado(std::optional<bool> s)
{
    // Unset and false compare as different, so going from one to the other still repaints.
    if (s == selecionado_)
        return;
    selecionado_ = s;
    update();
}

void AlvoToque::atualizarCursor()
{
    if (habilitado())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

// Returns whether the action ran.
bool AlvoToque::tocar()
{
    if (!habilitado())
        return false;
    if (som_ && sonsKit().toque)
        sonsKit().toque();
    // The action may destroy this target (a closing panel): copy it first.
    auto acao = acao_;
    // Nothing after this call may touch a member, as the object may be gone.
    acao();
    return true;
}

// Acts only on a real change, so the hook and the signal fire once per transition. The state is
// stored first, so both see the new value.
void AlvoToque::definirPressionado(bool p)
{
    if (p == pressionado_)
        return;
    pressionado_ = p;
    aoPressionar(p);
    emit pressaoMudou(p);
}

void AlvoToque::aoPressionar(bool) { update(); }

void AlvoToque::mousePressEvent(QMouseEvent* e)
{
    // Opaque to taps: the press stops here even when there is nothing to do.
    e->accept();
    if (e->button() == Qt::LeftButton && habilitado())
        definirPressionado(true);
}

void AlvoToque::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    // Dragging back inside does not press again; only a new press sets the state.
    if (pressionado_ && !rect().contains(e->position().toPoint()))
        definirPressionado(false); // dragged away: cancelled
}

void AlvoToque::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    if (e->button() != Qt::LeftButton || !pressionado_)
        return;
    // Cleared before the tap because the action may destroy this target. The position is checked
    // again for a release outside that no move event announced.
    definirPressionado(false);
    if (rect().contains(e->position().toPoint()))
        tocar();
}

void AlvoToque::enterEvent(QEnterEvent* e)
{
    sobre_ = true;
    // Picks up a change of the enabled state made since the cursor was last set.
    atualizarCursor();
    update();
    QWidget::enterEvent(e);
}

void AlvoToque::leaveEvent(QEvent* e)
{
    sobre_ = false;
    definirPressionado(false);
    update();
    QWidget::leaveEvent(e);
}

void AlvoToque::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Space) {
        // Other keys keep their default handling, which lets them reach the parent.
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    // Holding the key down taps once; the repeats are accepted but do nothing.
    if (!e->isAutoRepeat())
        tocar();
}

void AlvoToque::focusInEvent(QFocusEvent* e)
{
    const Qt::FocusReason r = e->reason();
    // Counts as keyboard focus only when it came by Tab, Backtab or a shortcut, not by a click or
    // a call from code.
    focoTeclado_ = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(e);
}

void AlvoToque::focusOutEvent(QFocusEvent* e)
{
    focoTeclado_ = false;
    update();
    QWidget::focusOutEvent(e);
}

ToqueTarvix::ToqueTarvix(Campos c, QWidget* pai)
    : AlvoToque(pai)
    , filho_(c.filho)
    , tamanhoMinimo_(c.tamanhoMinimo)
{
    definirAoTocar(std::move(c.aoTocar));
    definirSemantica(c.semantica);
    definirDica(c.dica);
    definirSelecionado(c.selecionado);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // The alignment keeps the child at its own size in the centre instead of stretching it over
    // the whole tap area.
    if (filho_)
        l->addWidget(filho_, 0, Qt::AlignCenter);
    // Rounded up so the area never falls below the minimum: 44.5 gives 45.
    const int m = int(std::ceil(tamanhoMinimo_));
    setMinimumSize(m, m);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

QSize ToqueTarvix::sizeHint() const
{
    const int m = int(std::ceil(tamanhoMinimo_));
    const QSize f = filho_ ? filho_->sizeHint() : QSize();
    // Takes the larger value on each axis: a child of 60 by 20 with a minimum of 48 gives 60 by
    // 48. With no child the invalid size is -1 by -1, so the minimum wins.
    return f.expandedTo(QSize(m, m));
}

QSize ToqueTarvix::minimumSizeHint() const
{
    const int m = int(std::ceil(tamanhoMinimo_));
    const QSize f = filho_ ? filho_->minimumSizeHint() : QSize();
    return f.expandedTo(QSize(m, m));
}

void ToqueTarvix::paintEvent(QPaintEvent*)
{
    if (!comVeu())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A widget paints before its children, so the veil lies behind the content.
    pintarVeu(p, caminhoCirculo(QRectF(rect()).center(), std::min(width(), height()) / 2.0));
}

namespace {

// Uses a caller's widget exactly as given. A built-in icon gets its normal colour only when there
// is an action; otherwise it takes the switched-off colour and opacity.
QWidget* filhoDoIcone(const IconeToque::Campos& c)
{
    if (auto* w = std::get_if<QWidget*>(&c.icone))
        return *w;
    const auto& e = estilos().toque;
    auto* i = new IconeTarvix(std::get<Gx>(c.icone), c.tamanho, c.aoTocar ? c.cor : e.corIconeDesligado);
    if (!c.aoTocar)
        i->definirOpacidade(e.opacidadeIconeDesligado);
    return i;
}

} // namespace

// The fields are copied, not moved, because several initialisers read c. The label serves both as
// accessible name and as tip.
IconeToque::IconeToque(Campos c, QWidget* pai)
    : ToqueTarvix({ .filho = filhoDoIcone(c), .aoTocar = c.aoTocar, .semantica = c.rotulo, .dica = c.rotulo, .selecionado = std::nullopt, .tamanhoMinimo = estilos().toque.minimoIcone }, pai)
{
}

// Null when the caller supplied a widget of another type as the icon.
IconeTarvix* IconeToque::iconeTarvix() const { return qobject_cast<IconeTarvix*>(filho()); }

#include "moc_toque.cpp"
