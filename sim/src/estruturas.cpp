// Structures fall in order: a lane's towers from the outside in, then its inhibitor,
// then the core.

#include "sim/src/partida.h"

namespace sim {

bool Partida::rotaAberta_(int time, std::string_view rota) const {
  const Torre* interna = nullptr;
  for (const Torre* t : torres)
    if (t->time == time && t->rota == rota && (!interna || t->nivel > interna->nivel)) interna = t;
  return interna && !interna->vivo;
}

bool Partida::podeAtacarEstrutura(const Torre& alvo) const {
  if (alvo.tipo == tipo_unidade::inibidor) return rotaAberta_(alvo.time, alvo.rota);

  if (alvo.tipo == tipo_unidade::nucleo) {
    if (modo == "ponte_caos" && tempo < 720) return false;
    if (regras_205) {
      bool temInibidor = false;
      for (const Torre* i : inibidores) {
        if (i->time != alvo.time) continue;
        temInibidor = true;
        if (!i->vivo && rotaAberta_(i->time, i->rota)) return true;
      }
      if (temInibidor) return false;
    }
    // Open when the innermost tower of some lane (on equal tiers the later one in
    // `torres`) has fallen, or when the team has no towers at all.
    bool temTorre = false;
    for (std::size_t a = 0; a < torres.size(); ++a) {
      const Torre* t = torres[a];
      if (t->time != alvo.time) continue;
      temTorre = true;
      if (t->vivo) continue;
      bool interna = true;
      for (std::size_t b = 0; b < torres.size() && interna; ++b) {
        const Torre* u = torres[b];
        if (b == a || u->time != t->time || u->rota != t->rota) continue;
        if (u->nivel > t->nivel || (u->nivel == t->nivel && b > a)) interna = false;
      }
      if (interna) return true;
    }
    return !temTorre;
  }

  for (const Torre* t : torres)
    if (t->time == alvo.time && t->rota == alvo.rota && t->vivo && t->nivel < alvo.nivel)
      return false;
  return true;
}

}  // namespace sim
