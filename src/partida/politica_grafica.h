#pragma once
// The match client's graphics-quality policy. Header only: the presentation services and the
// kit include it without linking the match client.
#include "plataforma/notificador.h"
#include "src/servicos/desempenho_aparelho.h"

#include <algorithm>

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
