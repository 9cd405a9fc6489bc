#pragma once
// The two teams' bases: flat pieces recorded with the ground, upright pieces as decor, and the
// animated fountain glow. Theme art when loaded, vector drawing otherwise.
#include <QList>

#include <optional>

#include "sim/src/dados/arenas.h"
#include "src/partida/mundo/decor_arena.h"

class Gravador;
class QPainter;
class TemaMapa;
struct PaletaArena;

class BaseDesenhada {
public:
    BaseDesenhada() = delete;
    static void chao(Gravador& g, const sim::ArenaPtr& arena, const TemaMapa& tema, const PaletaArena& pal);
    static QList<DecorArena> pecas(const sim::ArenaDef& arena, const TemaMapa& tema);
    static void viva(QPainter& p, const sim::ArenaDef& arena, const TemaMapa& tema, double t);
    static std::optional<sim::Clareira> praca(const sim::ArenaDef& arena, int time);
    // Frame of the glow sheet at time t.
    static int quadroBrilho(double t);
};
