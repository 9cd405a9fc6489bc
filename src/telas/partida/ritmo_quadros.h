#pragma once
// The frame-rate cap of the match screen and its ambient raster budget: plain values the screen
// owns and feeds with vsync and raster times in microseconds.
#include <cstdint>

class RitmoQuadros {
public:
    double devido = 0; // next due time, µs
    std::int64_t ultimo = 0; // last vsync seen, µs

    // Whether the frame at `t` is worked under a cap of `fps` (0: every frame). A late frame
    // never causes a burst of catch-up frames.
    bool aceitar(std::int64_t t, int fps)
    {
        if (fps <= 0)
            return true;
        if (t < ultimo)
            reiniciar();
        ultimo = t;
        const double periodo = 1'000'000.0 / fps;
        if (double(t) >= devido - 500) {
            devido += periodo;
            if (!(devido > double(t)))
                devido = double(t) + periodo;
            return true;
        }
        return false;
    }

    void reiniciar()
    {
        devido = 0;
        ultimo = 0;
    }
};

class OrcamentoAmbiente {
public:
    int quadros = 0;
    int acima = 0;
    bool excedido = false; // stays until `reiniciar`

    // One frame's raster time against the rate it should keep. Over about six seconds, 2 % of
    // frames over two periods switch the ambient effects off.
    void registrarRaster(std::int64_t duracaoUs, int fps)
    {
        if (excedido || fps <= 0)
            return;
        ++quadros;
        if (double(fps) * double(duracaoUs) > 2'000'000.0)
            ++acima;
        if (quadros >= 6 * fps) {
            excedido = acima * 50 >= quadros;
            reiniciarJanela();
        }
    }

    void reiniciarJanela()
    {
        quadros = 0;
        acima = 0;
    }

    void reiniciar()
    {
        excedido = false;
        reiniciarJanela();
    }
};
