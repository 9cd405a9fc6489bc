/*
 * Measures the connection by numbered pings and the frame pacing by the gaps between vsyncs.
 * Sending expires old pings and answering closes open ones, and both feed the same short window of
 * outcomes that the loss is computed from. Frame gaps go into a histogram, so the slowest ones can
 * be found later without storing each frame.
 */
#include "src/partida/sessao/metricas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

std::optional<int> MetricasRede::enviarSeHora(std::int64_t agoraMs)
{
    if (agoraMs - ultimoEnvio < 2000)
        return std::nullopt;
    ultimoEnvio = agoraMs;
    for (auto it = pendentes.begin(); it != pendentes.end();) {
        // Expiry runs only when a new ping is due, so a loss is recorded at that moment and not
        // exactly at 4 s.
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
    // The range is checked before narrowing to int, so a huge number cannot wrap onto a pending
    // ping.
    const auto it = c >= 0 && c <= seq ? pendentes.find(int(c)) : pendentes.end();
    if (it == pendentes.end())
        return;
    const std::int64_t rtt = agoraMs - it->second;
    pendentes.erase(it);
    if (rtt < 0 || rtt > 4000) {
        registrar(false);
        return;
    }
    // Smoothed 70/30 after the first answer: a ping of 100 and a round trip of 200 give 130.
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

Json MetricasRede::resumo() const
{
    Json r = Json::object();
    r["ping_ms"] = pingMs ? Json(*pingMs) : Json(nullptr);
    r["perda"] = perda();
    r["jitter_ms"] = jitter;
    return r;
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
    // A repeated or backward time yields no interval, but still becomes the new base.
    if (!anterior || us <= *anterior)
        return;
    const std::int64_t d = us - *anterior;
    // Rounds to the nearest 250 µs: 16,667 µs lands in bucket 67.
    const auto balde = int(std::clamp<std::int64_t>((d + 125) / 250, 1, baldes));
    ++histograma[std::size_t(balde)];
    if (balde == baldes)
        excessoUs += d;
    if (d > 50'000)
        ++travadas;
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

Json MetricasQuadros::resumo() const
{
    Json r = Json::object();
    r["amostras"] = amostras;
    r["pausas"] = pausas;
    if (amostras == 0 || totalUs <= 0)
        return r;
    // The slowest 1 %: the overflow bucket counts at the mean of its intervals.
    const int k = std::max(1, int(std::ceil(0.01 * amostras)));
    int restante = k;
    std::int64_t soma = 0;
    // Walks down from the longest intervals until `k` are taken, splitting the last bucket if
    // needed. For 250 frames `k` is 3: one of 50 ms and two of 20 ms sum to 90 ms, which gives
    // 33.3 fps.
    for (int i = baldes; i >= 1 && restante > 0; --i) {
        const int n = histograma[std::size_t(i)];
        if (n == 0)
            continue;
        const int tomados = std::min(restante, n);
        soma += i == baldes ? excessoUs * tomados / n : std::int64_t(i) * 250 * tomados;
        restante -= tomados;
    }
    r["fps_intervalos"] = double(amostras) * 1e6 / double(totalUs);
    r["fps_1pct"] = soma > 0 ? double(k) * 1e6 / double(soma) : 0.0;
    r["quadro_medio_ms"] = double(totalUs) / amostras / 1000.0;
    r["travadas_50ms"] = travadas;
    r["pior_intervalo_ms"] = double(piorUs) / 1000.0;
    return r;
}
