#pragma once
// The pass track's geometry and cells, from the read "/passe" document.
#include "src/estado/documentos_loja.h"

#include <vector>

// 136 for a level holding a special reward on either track, 88 otherwise.
int larguraNivel(const NivelPasse& n);

// The first scroll: the offset that centres the first level at or above the player's (the
// last level when none) in a track `visivel` wide, clamped to 0..`maximo`.
double deslocamentoInicial(const std::vector<NivelPasse>& niveis, qint64 nivelJogador, double visivel, double maximo);

// What a reward cell is.
struct EstadoCelula {
    bool coletavel = false;
    bool coletada = false;
    bool trancada = false;
    bool especial = false;
};
EstadoCelula estadoCelula(const std::vector<Json>& recompensas, bool liberada, bool coletada, bool trancada);
