#pragma once
// Connection and frame metrics of a match.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>

class MetricasRede {
public:
    std::map<int, std::int64_t> pendentes; // ping number -> send time, ms
    std::deque<bool> resultados;           // the last 20 outcomes, oldest first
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

private:
    void registrar(bool respondido);
};

class MetricasQuadros {
public:
    std::optional<std::int64_t> ultimoVsync; // µs, none at start and after a pause
    int pausas = 0;
    int amostras = 0;
    std::int64_t totalUs = 0;
    std::int64_t piorUs = 0;

    void vsync(std::int64_t us);
    // Ends the running series; a pause is counted once however often it is reported.
    void interromper();
};
