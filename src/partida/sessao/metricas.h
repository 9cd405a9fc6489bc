#pragma once
// Connection and frame metrics of a match.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "plataforma/json.h"

class MetricasRede {
public:
    std::map<int, std::int64_t> pendentes; // ping number -> send time, ms
    std::deque<bool> resultados; // the last 20 outcomes, oldest first
    int seq = 0;
    std::int64_t ultimoEnvio = 0;
    std::optional<int> ultimoRtt;
    std::optional<int> pingMs;
    double jitter = 0;

    // The next ping number when one is due (every 2 s), else none.
    std::optional<int> enviarSeHora(std::int64_t agoraMs);
    // The answer to ping `c`; unknown, repeated or expired numbers are ignored.
    void responder(std::int64_t c, std::int64_t agoraMs);
    // Lost fraction of the last outcomes, 0 without any.
    double perda() const;
    // The telemetry "rede": "ping_ms" (null before the first answer), "perda", "jitter_ms".
    Json resumo() const;

private:
    void registrar(bool respondido);
};

class MetricasQuadros {
public:
    static constexpr int baldes = 4000; // 250 µs each; the last holds 1 s and longer

    std::array<int, baldes + 1> histograma {}; // index 0 unused
    int amostras = 0;
    std::int64_t totalUs = 0;
    std::int64_t excessoUs = 0; // sum of the intervals of the last bucket
    int travadas = 0; // intervals over 50 ms
    std::int64_t piorUs = 0;
    std::optional<std::int64_t> ultimoVsync; // µs, none at start and after a pause
    int pausas = 0;

    // Called for every frame: constant work, no allocation.
    void vsync(std::int64_t us);
    // Ends the running series; a pause is counted once however often it is reported.
    void interromper();
    // The telemetry summary: "amostras", "pausas", then with samples "fps_intervalos",
    // "fps_1pct", "quadro_medio_ms", "travadas_50ms", "pior_intervalo_ms".
    Json resumo() const;
};
