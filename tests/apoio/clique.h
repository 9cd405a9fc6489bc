#pragma once
// A mouse click as the window system delivers it: at a point of the window, so it reaches
// whatever widget the window finds under that point, not straight the widget aimed at.
#include <QTest>
#include <QWidget>
#include <QWindow>

inline void clicarComMouse(QWidget* alvo)
{
    QWidget* janela = alvo->window();
    const QPoint p = alvo->mapTo(janela, alvo->rect().center());
    QTest::mouseClick(janela->windowHandle(), Qt::LeftButton, {}, p);
}
