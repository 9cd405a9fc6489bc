#pragma once
// Opening addresses outside the program (the community invite, its age policy): one seam, so
// every opening has the same time limit and tests can stand in for the desktop.
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

// Hands an address to the platform; true when it took it.
using AbridorExterno = std::function<QCoro::Task<bool>(QUrl)>;
// Replaces the desktop's opener (none: the desktop's again).
void definirAbridorExterno(AbridorExterno abridor);
// The address opened through the seam: false when the platform refuses or does not answer
// within `prazo` on the program's clock.
QCoro::Task<bool> abrirExterno(QUrl url, std::chrono::milliseconds prazo = std::chrono::milliseconds(8'000));
