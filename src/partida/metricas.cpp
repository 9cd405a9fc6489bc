/*
 * Measures a match's connection through numbered pings and its pace through the gaps between vsync
 * times. A ping waits in `pendentes` until its answer or its expiry turns it into one outcome in
 * `resultados`. Both classes take the time from the caller and keep no clock.
 */
#include "src/partida/metricas.h"

#include <algorithm>
#include <cmath>

std::optional<int> MetricasRede::enviarSeHora(std::int64_t agoraMs)
{
    if (agoraMs - ultimoEnvio < 2000)
        return std::nullopt;
    ultimoEnvio = agoraMs;
    // Pings past 4 s become losses here, when the next one is sent.
    for (auto it = pendentes.begin(); it != pendentes.end();) {
        if (agoraMs - it->second > 4000) {
            it = pendentes.erase(it);
            registrar(false);
        } else {
            ++it;
        }
    }
    ++seq;
    pendentes[seq] = agoraMs;
    return seq;
}

void MetricasRede::responder(std::int64_t c, std::int64_t agoraMs)
{
    const auto it = c >= 0 && c <= seq ? pendentes.find(int(c)) : pendentes.end();
    if (it == pendentes.end())
        return;
    const std::int64_t rtt = agoraMs - it->second;
    pendentes.erase(it);
    if (rtt < 0 || rtt > 4000) {
        registrar(false);
        return;
    }
    // The first answer is taken whole; later ones weigh 30%, so 100 ms followed by 200 ms gives
    // 130.
    pingMs = pingMs ? int(std::round(*pingMs * 0.7 + double(rtt) * 0.3)) : int(rtt);
    if (ultimoRtt)
        jitter += (std::abs(double(rtt - *ultimoRtt)) - jitter) / 16;
    ultimoRtt = int(rtt);
    registrar(true);
}

double MetricasRede::perda() const
{
    if (resultados.empty())
        return 0;
    return double(std::count(resultados.begin(), resultados.end(), false)) / double(resultados.size());
}

void MetricasRede::registrar(bool respondido)
{
    if (resultados.size() >= 20)
        resultados.pop_front();
    resultados.push_back(respondido);
}

void MetricasQuadros::vsync(std::int64_t us)
{
    const auto anterior = ultimoVsync;
    ultimoVsync = us;
    // A first or non-increasing time becomes the new reference without adding a sample.
    if (!anterior || us <= *anterior)
        return;
    const std::int64_t d = us - *anterior;
    piorUs = std::max(piorUs, d);
    ++amostras;
    totalUs += d;
}

void MetricasQuadros::interromper()
{
    if (ultimoVsync)
        ++pausas;
    ultimoVsync.reset();
}
