/*
 * Empties a layout by repeatedly taking item zero, discarding widgets, recursing into nested
 * layouts and deleting each item, while the outer layout object itself survives.
 */
#include "ui/kit/esvaziar.h"

#include <QLayout>
#include <QWidget>

void descartarWidget(QWidget* w)
{
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

void esvaziarLayout(QLayout* layout, QWidget* manter)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            if (w != manter)
                descartarWidget(w);
        } else if (QLayout* filho = item->layout()) {
            esvaziarLayout(filho, manter);
        }
        delete item;
    }
}
