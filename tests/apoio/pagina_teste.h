#pragma once
// The plain page widget tests open their panels over: 1280 × 720, Portuguese, a flat dark blue.
#include "plataforma/navegador.h"

#include <QColor>
#include <QLocale>
#include <QPalette>
#include <QWidget>

inline void empilharPaginaTeste(Navegador& nav, QWidget* pagina)
{
    nav.resize(1280, 720);
    nav.setLocale(QLocale(QStringLiteral("pt_BR")));
    pagina->setAutoFillBackground(true);
    QPalette p = pagina->palette();
    p.setColor(QPalette::Window, QColor(0x1b, 0x2a, 0x3a));
    pagina->setPalette(p);
    nav.empilhar(new Rota(QStringLiteral("pagina"), pagina));
    nav.show();
}
