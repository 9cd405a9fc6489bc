#pragma once
// The frames of the match screen: the pacing under the cap, the rate shown, the counts the
// frame-timing report sends, and the graphics quality in force. A record the screen feeds with
// ticker times and frame timings; it knows no widget.
#include "plataforma/json.h"
#include "src/partida/sessao/metricas.h"
#include "src/partida/sessao/telemetria_partida.h"
#include "src/servicos/graficos.h"
#include "src/servicos/politica_grafica.h"
#include "src/telas/partida/ritmo_quadros.h"

#include <cstdint>
#include <optional>
#include <vector>

// The five times of one displayed frame (µs), as the frame-timing report gives them.
struct TemposQuadro {
    std::int64_t vsync = 0;
    std::int64_t buildInicio = 0;
    std::int64_t buildFim = 0;
    std::int64_t rasterInicio = 0;
    std::int64_t rasterFim = 0;
};

struct QuadrosTela {
    // Pacing and the HUD tick.
    int quadro = 0; // accepted frames; the world repaints on each
    std::int64_t ultimoTempo = 0;
    RitmoQuadros ritmo;
    double hudAcum = 0;
    int hud = 0; // HUD ticks, about 15 a second
    // The rate shown, measured over about a second.
    double fps = 60;
    double fpsTempo = 0;
    int fpsQuadros = 0;
    // The report's counts.
    int quadros = 0;
    int lentos = 0;
    int travadas = 0;
    std::int64_t piorUs = 0;
    std::int64_t buildUs = 0;
    std::int64_t rasterUs = 0;
    int qualidadeIni = -1;
    std::int64_t inicioMs = 0;
    MetricasQuadros metricas;
    // The quality in force and what chose it.
    int qualidade = 1;
    bool automatico = false;
    PoliticaGrafica politica;
    OrcamentoAmbiente orcamento;
    EscolhaGraficos escolha;
    int fpsEfetivo = 60;
    std::optional<double> hzTela; // tests: the display rate to assume (none: ask the view)

    // An accepted tick at `t` µs: the frame's seconds (0..0.1) and the shown rate.
    double passo(std::int64_t t);
    // Whether the HUD ticks after a frame of `dt` seconds (about 15 a second; always on a still frame).
    bool hudDevido(double dt);
    // Counts displayed frames; `fps` is the rate the ambient budget is measured against.
    void registrar(const std::vector<TemposQuadro>& tempos, int fps);
    // After a pause: the pacing and the budgets start over.
    void retomar();
    // The report's figures that are the screen's own, into `j`.
    void relatorio(TelemetriaPartida& t, std::int64_t duracaoS, int fpsAlvo) const;
};
