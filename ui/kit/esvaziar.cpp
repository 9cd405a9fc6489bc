#include "ui/kit/esvaziar.h"

#include <QLayout>
#include <QWidget>

void descartarWidget(QWidget* w)
{
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

void esvaziarLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            descartarWidget(w);
        else if (QLayout* filho = item->layout())
            esvaziarLayout(filho);
        delete item;
    }
}
