#include "ui/kit/rolagem.h"

#include <QScrollBar>

AreaRolavel::AreaRolavel(QWidget* conteudo, QWidget* pai)
    : QScrollArea(pai)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setWidget(conteudo);
    conteudo->setAutoFillBackground(false);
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
    const int h = w->hasHeightForWidth() ? w->heightForWidth(largura) : w->sizeHint().height();
    return std::max(h, alturaMinima_);
}

QSize AreaRolavel::sizeHint() const
{
    QWidget* w = widget();
    return w ? w->sizeHint().expandedTo(QSize(0, alturaMinima_)) : QSize(0, alturaMinima_);
}

QSize AreaRolavel::minimumSizeHint() const { return { 0, alturaMinima_ }; }
