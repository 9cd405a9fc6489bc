/*
 * Flows items into lines, skipping those that report themselves empty. One routine, `arrumar`,
 * both measures and places: `heightForWidth` runs it without moving anything and `setGeometry`
 * runs it for real, so the height promised and the lines drawn come from the same breaks. The
 * layout owns the items added to it.
 */
#include "ui/kit/layout_fluxo.h"

#include <QWidget>

#include <algorithm>

LayoutFluxo::LayoutFluxo(int espacoH, int espacoV, Qt::Alignment alinhamento, QWidget* pai)
    : QLayout(pai)
    , espacoH_(espacoH)
    , espacoV_(espacoV)
    , alinhamento_(alinhamento)
{
    setContentsMargins(0, 0, 0, 0);
}

LayoutFluxo::~LayoutFluxo()
{
    // `takeAt` gives null once the list is empty, which ends the loop.
    while (QLayoutItem* i = takeAt(0))
        delete i;
}

void LayoutFluxo::addItem(QLayoutItem* item) { itens_.append(item); }
int LayoutFluxo::count() const { return int(itens_.size()); }
// `value` gives null for an index out of range, which is how callers walking a layout find its
// end.
QLayoutItem* LayoutFluxo::itemAt(int i) const { return itens_.value(i); }
QLayoutItem* LayoutFluxo::takeAt(int i) { return i >= 0 && i < itens_.size() ? itens_.takeAt(i) : nullptr; }
Qt::Orientations LayoutFluxo::expandingDirections() const { return {}; }
bool LayoutFluxo::hasHeightForWidth() const { return true; }
int LayoutFluxo::heightForWidth(int largura) const { return arrumar(QRect(0, 0, largura, 0), false); }

QSize LayoutFluxo::minimumSize() const
{
    // The largest item in each direction, not the sum, because every item can have a line to
    // itself.
    QSize s;
    for (auto* i : itens_)
        s = s.expandedTo(i->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize LayoutFluxo::sizeHint() const
{
    // Everything on one line.
    int w = 0, h = 0, n = 0;
    for (auto* i : itens_) {
        if (i->isEmpty())
            continue;
        const QSize s = i->sizeHint();
        // The gap counts from the second shown item on: widths 40 and 30 with a gap of 8 give 78.
        w += s.width() + (n++ ? espacoH_ : 0);
        h = std::max(h, s.height());
    }
    const QMargins m = contentsMargins();
    return { w + m.left() + m.right(), h + m.top() + m.bottom() };
}

void LayoutFluxo::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    arrumar(r, true);
}

int LayoutFluxo::arrumar(const QRect& area, bool aplicar) const
{
    const QMargins m = contentsMargins();
    const QRect r = area.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    struct Linha {
        QList<QLayoutItem*> itens;
        int largura = 0, altura = 0;
    };
    // An item wider than the line gets the line's width, and then the height it needs there.
    const auto medida = [&r](QLayoutItem* i) {
        QSize s = i->sizeHint();
        if (s.width() > r.width() && i->hasHeightForWidth())
            s = QSize(r.width(), std::max(s.height(), i->heightForWidth(r.width())));
        return s;
    };
    QList<Linha> linhas(1);
    for (auto* i : itens_) {
        if (i->isEmpty())
            continue;
        const QSize s = medida(i);
        Linha& l = linhas.last();
        const int extra = l.itens.isEmpty() ? s.width() : espacoH_ + s.width();
        // A line's first item stays whatever its width, so no empty line is left before it. In a
        // width of 100 with a gap of 10, items of 60 and 30 fill the line exactly (60 + 40), and a
        // third item starts the next.
        if (!l.itens.isEmpty() && l.largura + extra > r.width()) {
            linhas.append(Linha {});
            linhas.last().itens.append(i);
            linhas.last().largura = s.width();
            linhas.last().altura = s.height();
            continue;
        }
        l.itens.append(i);
        l.largura += extra;
        l.altura = std::max(l.altura, s.height());
    }
    int y = r.top();
    bool primeira = true;
    for (const Linha& l : linhas) {
        // Only the starting line can be empty, when nothing is shown; the height is then just the
        // margins.
        if (l.itens.isEmpty())
            continue;
        if (!primeira)
            y += espacoV_;
        primeira = false;
        if (aplicar) {
            // Never negative, so a line wider than the area starts at its left edge.
            const int livre = r.width() - std::min(l.largura, r.width());
            int x = (alinhamento_ & Qt::AlignRight) ? r.left() + livre : (alinhamento_ & Qt::AlignHCenter) ? r.left() + livre / 2
                                                                                                            : r.left();
            for (auto* i : l.itens) {
                const QSize s = medida(i);
                const int w = std::min(s.width(), r.width());
                // Centred in the line's height: an item 20 tall in a line of 40 sits 10 lower.
                i->setGeometry(QRect(x, y + (l.altura - s.height()) / 2, w, s.height()));
                x += w + espacoH_;
            }
        }
        y += l.altura;
    }
    // Taking off the top makes the result a height, whatever the position of the area.
    return y - r.top() + m.top() + m.bottom();
}
