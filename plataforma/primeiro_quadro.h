#pragma once
// Work that the first frame does not show waits until that frame is on screen: the paint of
// the first window, then one more turn of the event loop (its flush). Once that has happened,
// new work runs on the next turn. Where nothing is painted (a start minimised, a test with no
// window), the wait ends `limite` after the event loop's first turn, on the injectable clock.
#include <QObject>

#include <chrono>
#include <functional>

namespace primeiroQuadro {

inline constexpr std::chrono::milliseconds limitePadrao { 5000 };

// `f` once, after the first frame, unless `dono` is gone by then.
void depois(QObject* dono, std::function<void()> f, std::chrono::milliseconds limite = limitePadrao);
bool passou();
// Tests: the next `depois` waits for a frame again.
void reiniciar();

} // namespace primeiroQuadro
