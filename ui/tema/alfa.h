#pragma once
// Exact alpha for theme colours (comAlfa in tema.h takes a 0..1 opacity).
#include <QColor>

#include <algorithm>

// `cor` with its alpha replaced by `alfa` (0..255).
inline QColor comAlfa255(QColor cor, int alfa)
{
    cor.setAlpha(std::clamp(alfa, 0, 255));
    return cor;
}
