#include "src/servicos/politica_grafica.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

std::optional<double> hzDesktopNaVista(const QWidget* vista)
{
    if (!vista || QGuiApplication::screens().isEmpty())
        return std::nullopt;
    const QScreen* tela = vista->screen();
    if (!tela)
        return std::nullopt;
    const double hz = tela->refreshRate();
    if (!std::isfinite(hz) || hz <= 0)
        return std::nullopt;
    return hz;
}

int fpsDesktopNaVista(int cap, const QWidget* vista)
{
    if (cap <= 0)
        return 0;
    return fpsDesktopComTaxa(cap, hzDesktopNaVista(vista));
}
