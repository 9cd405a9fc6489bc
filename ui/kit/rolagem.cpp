/*
 * Sizes a scroll area by its content, never below the minimum height set, while letting the parent
 * make it smaller than the content, which then scrolls.
 */
#include "ui/kit/rolagem.h"

#include <QScrollBar>

void semFundo(QScrollArea* a)
{
    a->setFrameShape(QFrame::NoFrame);
    a->setAttribute(Qt::WA_TranslucentBackground);
    a->setAutoFillBackground(false);
    a->viewport()->setAutoFillBackground(false);
    // `setWidget` turns this fill on for the content, hence the reset after it.
    if (QWidget* w = a->widget())
        w->setAutoFillBackground(false);
}

AreaRolavel::AreaRolavel(QWidget* conteudo, QWidget* pai)
    : QScrollArea(pai)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(conteudo);
    semFundo(this);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

bool AreaRolavel::hasHeightForWidth() const { return true; }

int AreaRolavel::heightForWidth(int largura) const
{
    QWidget* w = widget();
    if (!w)
        return alturaMinima_;
    // Content 300 tall with a minimum of 400 gives 400.
    const int h = w->hasHeightForWidth() ? w->heightForWidth(largura) : w->sizeHint().height();
    return std::max(h, alturaMinima_);
}

QSize AreaRolavel::sizeHint() const
{
    QWidget* w = widget();
    return w ? w->sizeHint().expandedTo(QSize(0, alturaMinima_)) : QSize(0, alturaMinima_);
}

// Leaves the content's size out, so a parent short of room can shrink the area.
QSize AreaRolavel::minimumSizeHint() const { return { 0, alturaMinima_ }; }

#include "moc_rolagem.cpp"
