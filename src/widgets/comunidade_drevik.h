#pragma once
// Opening addresses outside the program (the community invite, its age policy): one seam, so
// every opening has the same time limit and tests can stand in for the desktop.
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class Jogo;
class QWidget;

// Hands an address to the platform; true when it took it.
using AbridorExterno = std::function<QCoro::Task<bool>(QUrl)>;
// Replaces the desktop's opener (none: the desktop's again).
void definirAbridorExterno(AbridorExterno abridor);
// The address opened through the seam: false when the platform refuses or does not answer
// within `prazo` on the program's clock.
QCoro::Task<bool> abrirExterno(QUrl url, std::chrono::milliseconds prazo = std::chrono::milliseconds(8'000));

// The panel between the game and the official community: what leaving means, the age rules, the
// age policy, and the invite (the caller's, checked like a fetched one, or looked up at
// `servidores`, the game site's list by default). Completes when the panel closes.
QCoro::Task<> abrirComunidadeDrevik(QWidget* contexto, Jogo* jogo, std::optional<QUrl> conviteOficial = std::nullopt,
    std::optional<QUrl> servidores = std::nullopt);
