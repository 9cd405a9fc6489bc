#pragma once
// How the world painter draws each effect kind: the pass that draws it, the point it is scaled
// around, how it is culled, and its painter. One row per kind, beside the kinds' decoding rows.
#include "src/partida/sessao/efeitos_cliente.h"

#include <cstdint>

enum class PassoEfeito : std::uint8_t {
    nenhum, // drawn by no effect pass (a floating number at most)
    chao, // a ground mark under the units
    corpo, // over the fog, at its anchor
    combate, // over the fog, on a unit's body
};
enum class AncoraEfeito : std::uint8_t { nenhuma, entidade, unidade, ponto };
enum class RecorteEfeito : std::uint8_t {
    nenhum, // always drawn
    entidade,
    unidade,
    entreUnidades, // the line from `fonte` to `unidade`
    projetil, // where the projectile is now
    segmento, // (x, y) to (x2, y2)
    circulo, // around (x, y)
};

struct PincelEfeito;

struct PintorEfeito {
    EspecieEfeito especie;
    PassoEfeito passo;
    bool numero; // also drawn as a floating number
    AncoraEfeito ancora;
    RecorteEfeito recorte;
    void (*pintar)(PincelEfeito& c, const EfeitoVisual& e);
};

const PintorEfeito& pintorEfeito(EspecieEfeito especie);
// Any NaN or infinite number makes a record draw nothing.
bool efeitoFinito(const EfeitoVisual& e);
