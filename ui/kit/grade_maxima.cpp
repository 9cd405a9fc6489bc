/*
 * Implements a layout that places tiles in equal columns, row by row, with a fixed height and gap.
 * One static function picks the column count for a given width; both the placement of tiles and
 * the height calculation use it, so the height the layout reports matches where the tiles end up.
 */
#include "ui/kit/grade_maxima.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

// Clamping the arguments here keeps the column division away from zero and heights and gaps from
// going negative.
GradeMaxima::GradeMaxima(int larguraMaxima, int altura, int espaco, QWidget* pai)
    : QLayout(pai)
    , larguraMaxima_(std::max(1, larguraMaxima))
    , altura_(std::max(0, altura))
    , espaco_(std::max(0, espaco))
{
    setContentsMargins(0, 0, 0, 0);
}

GradeMaxima::~GradeMaxima()
{
    // The layout owns its items, so they are deleted here; deleting a layout item does not delete
    // the widget it refers to.
    while (QLayoutItem* i = takeAt(0))
        delete i;
}

// Adding one gap to the row lets each column count as tile plus gap. For width 500, maximum 200
// and gap 10 this is ceil(510 / 210) = 3 columns, each 160 wide.
int GradeMaxima::colunas(int largura, int larguraMaxima, int espaco)
{
    // The fewest columns that keep every tile within its maximum width.
    const double n = std::ceil(double(std::max(0, largura) + espaco) / double(std::max(1, larguraMaxima) + espaco));
    return std::max(1, int(n));
}

QRect GradeMaxima::celula(int i, int largura) const
{
    const int cols = colunas(largura, larguraMaxima_, espaco_);
    const double w = std::max(0.0, double(largura - (cols - 1) * espaco_) / cols);
    const int col = i % cols, linha = i / cols;
    // Both edges are rounded from exact positions so that errors do not build up along the row.
    // Three columns in 100 without gaps give 0-33, 33-67 and 67-100.
    const int x0 = int(std::round(col * (w + espaco_)));
    const int x1 = int(std::round(col * (w + espaco_) + w));
    return QRect(x0, linha * (altura_ + espaco_), x1 - x0, altura_);
}

void GradeMaxima::addItem(QLayoutItem* item) { itens_.append(item); }
int GradeMaxima::count() const { return int(itens_.size()); }
// value() yields null past the end, which is how Qt detects the end of a layout.
QLayoutItem* GradeMaxima::itemAt(int i) const { return itens_.value(i); }
QLayoutItem* GradeMaxima::takeAt(int i) { return i >= 0 && i < itens_.size() ? itens_.takeAt(i) : nullptr; }
Qt::Orientations GradeMaxima::expandingDirections() const { return Qt::Horizontal; }
bool GradeMaxima::hasHeightForWidth() const { return true; }

int GradeMaxima::heightForWidth(int largura) const
{
    const QMargins m = contentsMargins();
    const int n = int(itens_.size());
    // Handled apart because zero rows would otherwise subtract a gap.
    if (n == 0)
        return m.top() + m.bottom();
    const int cols = colunas(largura - m.left() - m.right(), larguraMaxima_, espaco_);
    // Rounds up so that a partly filled last row counts: 7 tiles in 3 columns need 3 rows.
    const int linhas = (n + cols - 1) / cols;
    return linhas * altura_ + (linhas - 1) * espaco_ + m.top() + m.bottom();
}

QSize GradeMaxima::minimumSize() const
{
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right(), heightForWidth(larguraMaxima_ + m.left() + m.right()) > 0 ? altura_ + m.top() + m.bottom() : 0);
}

QSize GradeMaxima::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int w = larguraMaxima_ + m.left() + m.right();
    return QSize(w, heightForWidth(w));
}

void GradeMaxima::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    const QRect area = r.marginsRemoved(contentsMargins());
    // celula works from a corner at 0,0, so each cell is shifted to the area inside the margins.
    for (int i = 0; i < itens_.size(); ++i)
        itens_[i]->setGeometry(celula(i, area.width()).translated(area.topLeft()));
}
