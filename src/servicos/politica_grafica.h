#pragma once
// The match's graphics-quality policy, and the notice that the graphics preferences changed.
#include "plataforma/notificador.h"
#include "src/servicos/desempenho_aparelho.h"
#include "src/servicos/graficos.h"

#include <algorithm>
#include <cmath>
#include <optional>

class QWidget;

// Announces that the graphics preferences were just saved; listeners re-read them.
class PreferenciasGraficas : public Notificador {
};

class PoliticaGrafica {
public:
    // The one process-wide notifier.
    static PreferenciasGraficas& preferencias()
    {
        static auto* p = new PreferenciasGraficas; // lives for the run
        return *p;
    }

    bool automatico = true;
    int nivelManual = 1;
    int penalidade = 0;
    bool ultimaEconomia = false;
    NivelTermico ultimoTermico = NivelTermico::normal;
    double janelaSoma = 0; // frame-measurement window
    int janelaQuadros = 0;

    // A new policy for the player's choice: on desktop the chosen level holds, elsewhere the
    // automatic preset measures the device.
    static PoliticaGrafica para(const EscolhaGraficos& escolha, const GraphicsDevice& aparelho, bool desktop)
    {
        PoliticaGrafica p;
        p.nivelManual = std::clamp(escolha.qualidadeCombate(aparelho), 0, 2);
        p.automatico = !desktop && escolha.preset == GraphicsPreset::automatic;
        return p;
    }

    // Starts a new measurement window.
    void reiniciarJanela()
    {
        janelaSoma = 0;
        janelaQuadros = 0;
    }

    // 0 (low), 1 or 2 for a device-performance snapshot; records its saver and thermal flags.
    int qualidade(const EstadoDesempenho& e)
    {
        ultimaEconomia = e.economiaBateria;
        ultimoTermico = e.nivelTermico;
        int nivel = nivelManual;
        if (automatico) {
            const int memoria = e.disponivel ? e.memoriaMb : 0;
            if (memoria == 0)
                nivel = 1;
            else if (e.poucaMemoria || memoria < 3500)
                nivel = 0;
            else if (memoria < 7500 || e.nucleos < 6)
                nivel = 1;
            else
                nivel = 2;
            nivel = std::max(0, nivel - penalidade);
        }
        nivel = std::clamp(nivel, 0, 2);
        if (e.poucaMemoria || e.economiaBateria || e.nivelTermico > NivelTermico::moderado)
            nivel = 0;
        else if (e.nivelTermico == NivelTermico::moderado)
            nivel = std::min(nivel, 1);
        return nivel;
    }
};

// The desktop frame cap worth applying on a display of `hz`: none (0) when the cap is off, the
// rate is unknown or bad, or the display is no faster than the cap.
inline int fpsDesktopEfetivo(int cap, double hz)
{
    if (cap <= 0 || !std::isfinite(hz) || hz <= 0 || hz <= cap)
        return 0;
    return cap;
}

// The cap for a display of rate `hz`, when known; an unknown rate leaves the cap as asked.
inline int fpsDesktopComTaxa(int cap, std::optional<double> hz)
{
    if (cap <= 0)
        return 0;
    if (!hz)
        return cap;
    return fpsDesktopEfetivo(cap, *hz);
}

// The refresh rate of the display showing `vista`, when it is a finite rate above 0.
std::optional<double> hzDesktopNaVista(const QWidget* vista);
int fpsDesktopNaVista(int cap, const QWidget* vista);
