/*
 * Keeps the frame clock and the frame statistics of a match. Ticks pass through `passo`, whose
 * result is the `dt` that `hudDevido` expects. Displayed frames enter through `registrar`, and
 * `relatorio` turns the totals into averages.
 */
#include "src/telas/partida/quadros_tela.h"

#include <algorithm>
#include <cmath>

double QuadrosTela::passo(std::int64_t t)
{
    double bruto = double(t - ultimoTempo) / 1e6;
    if (!(bruto >= 0))
        bruto = 0;
    // The step is capped but the rate uses the raw time: a 0.5 s stall advances 0.1 s and still
    // lowers `fps`.
    const double dt = std::clamp(bruto, 0.0, 0.1);
    ultimoTempo = t;
    if (dt > 0) {
        fpsTempo += bruto;
        ++fpsQuadros;
        if (fpsTempo >= 1) {
            fps = fpsQuadros / fpsTempo;
            fpsTempo = 0;
            fpsQuadros = 0;
        }
    }
    return dt;
}

bool QuadrosTela::hudDevido(double dt)
{
    hudAcum += dt;
    // The 3 ms of slack lets four 16 ms frames (0.064 s) tick instead of waiting for a fifth.
    if (hudAcum >= 1.0 / 15 - 0.003 || dt == 0) {
        hudAcum = std::max(0.0, hudAcum - 1.0 / 15);
        ++hud;
        return true;
    }
    return false;
}

void QuadrosTela::registrar(const std::vector<TemposQuadro>& tempos, int f)
{
    for (const TemposQuadro& r : tempos) {
        metricas.vsync(r.vsync);
        const std::int64_t total = r.rasterFim - r.vsync;
        ++quadros;
        buildUs += r.buildFim - r.buildInicio;
        rasterUs += r.rasterFim - r.rasterInicio;
        if (automatico && qualidade > 0)
            orcamento.registrarRaster(r.rasterFim - r.rasterInicio, f);
        // The two limits overlap: a 120 ms frame counts in both `lentos` and `travadas`.
        if (total > 34'000)
            ++lentos;
        if (total > 100'000)
            ++travadas;
        piorUs = std::max(piorUs, total);
    }
}

void QuadrosTela::retomar()
{
    ultimoTempo = 0;
    ritmo.reiniciar();
    politica.reiniciarJanela();
    orcamento.reiniciarJanela();
}

void QuadrosTela::relatorio(TelemetriaPartida& t, std::int64_t duracao, int fpsAlvo) const
{
    const double fpsMedio = duracao > 0 ? std::clamp(double(quadros) / double(duracao), 0.0, 240.0) : 0.0;
    // With no frames the divisor is 1, so the averages come out as 0.
    const double q = std::max(1, quadros);
    t.duracaoS = duracao;
    t.quadros = quadros;
    t.fpsMedio = std::llround(fpsMedio);
    t.lentos = lentos;
    t.travadas = travadas;
    t.piorMs = std::llround(double(piorUs) / 1000);
    t.buildMs = double(buildUs) / q / 1000;
    t.rasterMs = double(rasterUs) / q / 1000;
    t.qualidadeIni = qualidadeIni;
    t.qualidadeFim = qualidade;
    t.automatico = automatico;
    t.fpsAlvo = fpsAlvo;
    t.intervalos = metricas.resumo();
}
