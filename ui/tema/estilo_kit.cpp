/*
 * Draws menus, tooltips and scroll bars with the application's colours and the kit's measures, and
 * hands the rest to the base style. Widgets are prepared in `polish`; the metric and size methods
 * then reserve the room that the drawing methods fill, so the widths added for a menu item must
 * match those taken off when it is painted. Scroll bar geometry has a single source,
 * `subControlRect`, which the painting calls too, so the handle is drawn where it is grabbed.
 */
#include "ui/tema/estilo_kit.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>

namespace {

// Rounds to whole pixels and stops at zero: 1.4 gives 1, 2.5 gives 3, -3 gives 0.
int px(double v) { return std::max(0, qRound(v)); }

// An edge is at least one pixel, even for a width of 0 or 0.4.
int bordaDe(double largura) { return std::max(1, px(largura)); }

// False for a null widget as well, so calls made without one take the base style's path.
bool ehMenu(const QWidget* w) { return qobject_cast<const QMenu*>(w) != nullptr; }

} // namespace

EstiloKit::EstiloKit(const EstiloAplicacao& e, const MedidasEstiloKit& m)
    : e_(e)
    , m_(m)
{
}

void EstiloKit::polish(QWidget* w)
{
    // The base goes first so that the settings below have the last word.
    QProxyStyle::polish(w);
    if (auto* a = qobject_cast<QScrollArea*>(w)) {
        // Frameless, and no field colour of its own behind the content (see-through lists
        // call `semFundo`).
        a->setFrameShape(QFrame::NoFrame);
        a->viewport()->setAutoFillBackground(false);
        return;
    }
    if (qobject_cast<QScrollBar*>(w)) {
        w->setAttribute(Qt::WA_Hover); // the handle lights under the pointer
        return;
    }
    // Their faces are set on them: a class font would go with the next application font.
    if (qobject_cast<QMenu*>(w)) {
        w->setFont(e_.menu.texto.fonte());
        return;
    }
    // The tooltip label is a private Qt class, so it can be recognised only by its class name, not
    // by a cast.
    if (w->inherits("QTipLabel")) {
        w->setFont(e_.dica.texto.fonte());
        const QMarginsF& r = m_.recuoDica;
        const int b = bordaDe(e_.dica.larguraBorda);
        w->setContentsMargins(px(r.left()) + b, px(r.top()) + b, px(r.right()) + b, px(r.bottom()) + b);
    }
}

int EstiloKit::pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const
{
    switch (m) {
    case PM_ScrollBarExtent:
        return m_.larguraRolagem;
    case PM_ScrollBarSliderMin:
        return m_.alcaMinima;
    case PM_ToolTipLabelFrameWidth:
        // The label adds one to it as its text margin: the edge and the padding again.
        return bordaDe(e_.dica.larguraBorda) + px(m_.recuoDica.left());
    case PM_MenuPanelWidth:
        // The same width that `PE_FrameMenu` draws; if the two differ, the items overlap the edge
        // or leave a gap beside it.
        return bordaDe(e_.menu.larguraBorda);
    case PM_MenuVMargin:
        return m_.margemMenu;
    case PM_MenuHMargin:
        return 0;
    default:
        return QProxyStyle::pixelMetric(m, o, w);
    }
}

int EstiloKit::styleHint(StyleHint h, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const
{
    switch (h) {
    case SH_ScrollBar_Transient:
        // Not transient: the bars keep their own strip instead of fading in over the content.
        return 0;
    case SH_ToolTip_Mask:
        return 0;
    default:
        return QProxyStyle::styleHint(h, o, w, r);
    }
}

QSize EstiloKit::sizeFromContents(ContentsType t, const QStyleOption* o, const QSize& tamanho, const QWidget* w) const
{
    if (t == CT_MenuItem && ehMenu(w)) {
        const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(o);
        if (!mi)
            return tamanho;
        if (mi->menuItemType == QStyleOptionMenuItem::Separator)
            return QProxyStyle::sizeFromContents(t, o, tamanho, w);
        // A text 100 wide with 12 of padding on each side, an icon column of 16 and an icon gap of
        // 8 comes to 100 + 24 + 24 = 148.
        const QMarginsF& r = m_.recuoItemMenu;
        int largura = tamanho.width() + px(r.left()) + px(r.right());
        if (mi->text.contains(QLatin1Char('\t')))
            largura += m_.intervaloAtalhoMenu;
        if (mi->menuItemType == QStyleOptionMenuItem::SubMenu)
            largura += m_.setaSubmenu + m_.intervaloAtalhoMenu;
        if (mi->maxIconWidth > 0)
            largura += mi->maxIconWidth + m_.intervaloIconeMenu;
        const int altura = std::max(tamanho.height(), mi->fontMetrics.height()) + px(r.top()) + px(r.bottom());
        return { largura, altura };
    }
    return QProxyStyle::sizeFromContents(t, o, tamanho, w);
}

QRect EstiloKit::subControlRect(ComplexControl c, const QStyleOptionComplex* o, SubControl sc, const QWidget* w) const
{
    const auto* sb = qstyleoption_cast<const QStyleOptionSlider*>(o);
    if (c != CC_ScrollBar || !sb)
        return QProxyStyle::subControlRect(c, o, sc, w);
    const bool vertical = sb->orientation == Qt::Vertical;
    const int lado = m_.margemLadoRolagem, fim = m_.margemFimRolagem;
    const QRect r = sb->rect;
    // The margins swap with the direction: a vertical bar 10 wide with a side margin of 2 leaves a
    // handle 6 wide.
    QRect trilha = vertical ? r.adjusted(lado, fim, -lado, -fim) : r.adjusted(fim, lado, -fim, -lado);
    // A bar shorter than its margins has an empty track, not a negative one.
    if (vertical)
        trilha.setHeight(std::max(0, trilha.height()));
    else
        trilha.setWidth(std::max(0, trilha.width()));
    const int comprimento = std::max(0, vertical ? trilha.height() : trilha.width());
    // In 64 bits: a range near the int limits must not wrap.
    const qint64 faixa = qint64(sb->maximum) - sb->minimum;
    const qint64 pagina = std::max<qint64>(0, sb->pageStep);
    int alca = comprimento;
    // The handle takes the visible share of the content: a track of 200, a range of 0 to 300 and a
    // page of 100 give 200 * 100 / 400 = 50. The lower bound is cut to the track's length because
    // `std::clamp` needs it no greater than the upper one. With no range the handle fills the
    // track.
    if (faixa > 0)
        alca = int(std::clamp<qint64>(comprimento * pagina / (faixa + pagina), std::min(m_.alcaMinima, comprimento), comprimento));
    alca = std::min(alca, comprimento);
    // The handle travels over what it leaves free: in the same example, value 150 of 300 lies
    // halfway along 150 pixels, at 75.
    const int pos = faixa > 0 ? sliderPositionFromValue(sb->minimum, sb->maximum, sb->sliderPosition, comprimento - alca, sb->upsideDown) : 0;
    // Turns a stretch along the track into a rectangle, mirrored for horizontal bars in
    // right-to-left layouts.
    const auto trecho = [&](int de, int ate) {
        const QRect t = vertical ? QRect(trilha.left(), trilha.top() + de, trilha.width(), ate - de)
                                 : QRect(trilha.left() + de, trilha.top(), ate - de, trilha.height());
        return vertical ? t : visualRect(sb->direction, r, t);
    };
    switch (sc) {
    case SC_ScrollBarGroove:
        return trilha;
    case SC_ScrollBarSlider:
        return trecho(pos, pos + alca);
    // The two page areas and the handle tile the track without overlap: 0 to 75, 75 to 125 and 125
    // to 200 in the example.
    case SC_ScrollBarSubPage:
        return trecho(0, pos);
    case SC_ScrollBarAddPage:
        return trecho(pos + alca, comprimento);
    default:
        return {}; // no arrow buttons
    }
}

void EstiloKit::drawPrimitive(PrimitiveElement pe, const QStyleOption* o, QPainter* p, const QWidget* w) const
{
    switch (pe) {
    case PE_PanelTipLabel:
        p->fillRect(o->rect, e_.dica.fundo);
        qDrawPlainRect(p, o->rect, e_.dica.borda, bordaDe(e_.dica.larguraBorda));
        return;
    case PE_PanelMenu:
        if (!ehMenu(w))
            break;
        p->fillRect(o->rect, e_.menu.fundo);
        return;
    case PE_FrameMenu:
        if (!ehMenu(w))
            break;
        qDrawPlainRect(p, o->rect, e_.menu.borda, bordaDe(e_.menu.larguraBorda));
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(pe, o, p, w);
}

void EstiloKit::drawControl(ControlElement ce, const QStyleOption* o, QPainter* p, const QWidget* w) const
{
    if (ce == CE_MenuEmptyArea && ehMenu(w)) {
        p->fillRect(o->rect, e_.menu.fundo);
        return;
    }
    const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(o);
    if (ce != CE_MenuItem || !mi || !ehMenu(w)) {
        QProxyStyle::drawControl(ce, o, p, w);
        return;
    }
    // Each way out below must restore the painter, the separator's early return included.
    p->save();
    p->fillRect(mi->rect, e_.menu.fundo);
    if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
        p->fillRect(QRect(mi->rect.left(), mi->rect.center().y(), mi->rect.width(), 1), e_.menu.borda);
        p->restore();
        return;
    }
    const bool ligado = mi->state & State_Enabled;
    // A disabled item gets no highlight, even when it is the current one.
    if (ligado && (mi->state & State_Selected))
        p->fillRect(mi->rect, e_.menuSelecionado);
    const QMarginsF& rc = m_.recuoItemMenu;
    QRect texto = mi->rect.adjusted(px(rc.left()), px(rc.top()), -px(rc.right()), -px(rc.bottom()));
    const QColor cor = ligado ? e_.menu.texto.cor : e_.apagado;
    if (mi->checkType != QStyleOptionMenuItem::NotCheckable && mi->checked) {
        // A tick in the left padding.
        const int l = std::min(px(rc.left()) - 4, texto.height());
        const QRectF c(mi->rect.left() + (px(rc.left()) - l) / 2.0, texto.center().y() - l / 2.0, l, l);
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(e_.destaque, 1.6));
        p->drawPolyline(QPolygonF({ QPointF(c.left() + l * 0.15, c.top() + l * 0.55), QPointF(c.left() + l * 0.4, c.top() + l * 0.8), QPointF(c.right() - l * 0.1, c.top() + l * 0.2) }));
    }
    // The column is as wide as the menu's widest icon and is skipped even by items without one, so
    // that all labels line up.
    if (mi->maxIconWidth > 0) {
        if (!mi->icon.isNull()) {
            const int lado = std::min(mi->maxIconWidth, texto.height());
            const QRect ic(texto.left(), texto.center().y() - lado / 2, lado, lado);
            mi->icon.paint(p, ic, Qt::AlignCenter, ligado ? QIcon::Normal : QIcon::Disabled);
        }
        texto.setLeft(texto.left() + mi->maxIconWidth + m_.intervaloIconeMenu);
    }
    if (mi->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // With an arrow size of 10, `s` is 5 and the triangle is 5 wide and 10 tall.
        const double s = m_.setaSubmenu / 2.0;
        const QPointF m(texto.right() - s, texto.center().y() + 0.5);
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(cor);
        p->drawPolygon(QPolygonF({ m + QPointF(-s / 2, -s), m + QPointF(s / 2, 0), m + QPointF(-s / 2, s) }));
        // Keeps the text clear of the arrow, using the same width that `sizeFromContents` added.
        texto.setRight(texto.right() - m_.setaSubmenu - m_.intervaloAtalhoMenu);
    }
    p->setFont(mi->font);
    p->setPen(cor);
    // A tab parts the label from its shortcut: the first goes to the left edge, the second to the
    // right.
    const int tab = int(mi->text.indexOf(QLatin1Char('\t')));
    const int bandeiras = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    p->drawText(texto, bandeiras | Qt::AlignLeft, tab < 0 ? mi->text : mi->text.left(tab));
    if (tab >= 0) {
        p->drawText(texto, bandeiras | Qt::AlignRight, mi->text.mid(tab + 1));
    }
    p->restore();
}

void EstiloKit::drawComplexControl(ComplexControl c, const QStyleOptionComplex* o, QPainter* p, const QWidget* w) const
{
    const auto* sb = qstyleoption_cast<const QStyleOptionSlider*>(o);
    if (c != CC_ScrollBar || !sb) {
        QProxyStyle::drawComplexControl(c, o, p, w);
        return;
    }
    // A track of nothing and a rounded handle.
    if (!(sb->subControls & SC_ScrollBarSlider))
        return;
    const QRect alca = subControlRect(c, o, SC_ScrollBarSlider, w);
    if (alca.isEmpty())
        return;
    // Lit only when the handle itself is the active part, not when the pointer is elsewhere on the
    // bar.
    const bool ativa = (sb->activeSubControls & SC_ScrollBarSlider) && (sb->state & (State_MouseOver | State_Sunken));
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(ativa ? e_.alcaRolagemAtiva : e_.alcaRolagem);
    p->drawRoundedRect(QRectF(alca), m_.raioAlca, m_.raioAlca);
    p->restore();
}

QStyle* estiloRolagemFina()
{
    // One style shared by all callers. The application owns it, since `QWidget::setStyle` takes no
    // ownership, and the guarded pointer turns null if it is destroyed, so the next call builds
    // another.
    static QPointer<QStyle> s;
    if (!s) {
        EstiloAplicacao e = estilos().aplicacao;
        // With both colours equal, the thin handle does not change under the pointer.
        e.alcaRolagemAtiva = e.alcaRolagem;
        MedidasEstiloKit m;
        m.larguraRolagem = 3;
        m.margemLadoRolagem = m.margemFimRolagem = 0;
        m.raioAlca = 0;
        s = new EstiloKit(e, m);
        s->setParent(qApp);
    }
    return s;
}

#include "moc_estilo_kit.cpp"
