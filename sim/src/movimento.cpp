// A living hero's step (dash, disables, recall, walking, the attack order) and the
// movement helpers every unit shares.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sim/src/arredondar.h"
#include "sim/src/partida.h"

namespace sim {

// Runs one tick for a living hero, and the first rule that applies ends it. A dash comes before
// the disable check, so a stunned hero still finishes its dash. After that come stun and
// knock-back, recall, walking, and last the attack order.
void Partida::heroi_(Heroi& h) {
  stats_(h);
  if (tempo < h.avancoAte) {
    avancar_(h);
    return;
  }
  if (tempo < h.atordoadoAte || tempo < h.empurradoAte) {
    cancelarRetorno_(h);
    return;
  }
  // The stick counts as pushed once its squared length passes 0.02, a length of about 0.14, so
  // slight drift neither breaks a recall nor drops the target.
  const bool quer = h.movX * h.movX + h.movY * h.movY > 0.02;
  if (quer) cancelarRetorno_(h);
  if (h.retornoAte > 0) {
    // While the recall counts down the hero neither walks nor attacks. Once the time is reached it
    // is placed 60 units to the side of its base point, without going through moverUnidade_.
    if (tempo < h.retornoAte) return;
    const V2 base = arena->bases[static_cast<std::size_t>(h.time)];
    h.x = base.x + (h.time == 0 ? 60 : -60);
    h.y = base.y;
    h.retornoAte = 0;
    efeitoFx_("ret", h.x, h.y, -1, {double(h.id)});
    return;
  }
  // A rooted or invulnerable hero that pushes the stick fails this test and falls through to the
  // attack order, so it can still strike what is in range.
  if (quer && tempo >= h.presoAte && tempo >= h.invulneravelAte) {
    const double g = std::clamp(std::sqrt(h.movX * h.movX + h.movY * h.movY), 0.0, 1.0);
    const double div = g == 0 ? 1 : g;
    // Speed is per second and a tick is 1/15 s. The push scales it from 0.35 upwards: a half push
    // gives 0.65 * 0.5 + 0.35 = 0.675 of full speed, a full push gives 1.
    const double passo = h.velocidade * (0.65 * g + 0.35) / 15;
    moverUnidade_(h, h.movX / div * passo, h.movY / div * passo);
    h.ultimoMovimento = tempo;
    h.olhar(h.movX, h.movY);
    h.alvo = nullptr;
    return;
  }
  // The attack order is a time window. Once atacarAte has passed the target is dropped, and a tick
  // spent walking drops it too.
  if (tempo >= h.atacarAte) {
    h.alvo = nullptr;
    return;
  }
  if (Unidade* t = alvoBasico_(h)) {
    h.alvo = t;
    perseguirEAtacar_(h, *t);
  }
}

void Partida::perseguirEAtacar_(Heroi& h, Unidade& t) {
  const double d = distanciaBorda(h, t);
  // Range is tested before the root check below, so a hero that cannot walk can still hit. Between
  // blows it stands still and keeps facing the target.
  if (d <= h.alcance) {
    h.olhar(t.x - h.x, t.y - h.y);
    if (tempo >= h.proximoGolpe) golpe_(h, t);
    return;
  }
  if (tempo < h.presoAte || tempo < h.invulneravelAte) return;
  const V2 u = V2(t.x - h.x, t.y - h.y).unit();
  // The last step is cut to end 4 units inside range, so rounding cannot leave the hero just short
  // of it. With range 100, distance 110 and a full step of 20, it walks 14.
  const double passo = std::min(h.velocidade / 15, d - h.alcance + 4);
  moverUnidade_(h, u.x * passo, u.y * passo);
  h.ultimoMovimento = tempo;
  h.olhar(u.x, u.y);
}

bool Partida::alvoValido(const Heroi& h, const Unidade& u) const {
  // Relics are refused for every hero, whatever their team.
  if (!u.vivo || u.time == h.time || u.tipo == tipo_unidade::reliquia) return false;
  // Structures skip the vision test and answer to podeAtacarEstrutura instead. The cast relies on
  // estrutura() being true just for units built as Torre.
  if (u.estrutura()) return podeAtacarEstrutura(static_cast<const Torre&>(u));
  return u.visivel[static_cast<std::size_t>(h.time)];
}

Unidade* Partida::alvoBasico_(Heroi& h) {
  // A target chosen by id wins while it stays valid and less than 500 beyond range. Otherwise the
  // search goes on below as if none had been chosen, and alvoId is left set.
  if (h.alvoId) {
    for (Unidade* u : unidades)
      if (u->id == *h.alvoId) {
        if (alvoValido(h, *u) && distanciaBorda(h, *u) < h.alcance + 500) return u;
        break;
      }
  }
  // Under these rules the last target is kept up to 120 beyond range, which stops the hero from
  // switching whenever another unit scores slightly better.
  if (regras_191 && h.alvo && alvoValido(h, *h.alvo) &&
      distanciaBorda(h, *h.alvo) < h.alcance + 120)
    return h.alvo;
  Unidade* melhor = nullptr;
  double nota = 0;
  for (Unidade* u : unidades) {
    if (!alvoValido(h, *u)) continue;
    const double d = distanciaBorda(h, *u);
    if (d > h.alcance + 260) continue;
    const double classe = u->ehHeroi() ? 0 : u->estrutura() ? 2000 : 1000;
    // The lowest score wins, and a tie keeps the unit met first in `unidades`. A full-health hero
    // at 400 scores 0 + 300 + 120 = 420, ahead of a half-health troop at 100 with 1000 + 150 + 30
    // = 1180. Within a class, 10% of health weighs as much as 100 units of distance.
    const double n = classe + u->vida / u->vidaMax * 300 + d * 0.3;
    if (!melhor || n < nota) {
      melhor = u;
      nota = n;
    }
  }
  return melhor;
}

// Moves a dash by one tick, writing the position directly with no wall or tower check, so the hero
// may be inside a wall until the landing code at the end puts it on walkable ground.
void Partida::avancar_(Heroi& h) {
  const double ox = h.x, oy = h.y;
  const double D = distancia(h.x, h.y, h.avancoX, h.avancoY);
  // The dash ends when the rest fits in one step or this is its last tick. Adding the two speed
  // components never gives less than the true step, so the hero cannot overshoot, though a
  // diagonal dash may snap to its goal a little early.
  const bool fim =
      D <= (std::abs(h.avancoVx) + std::abs(h.avancoVy)) / 15 || h.avancoAte <= tempo + 1.0 / 15;
  if (fim) {
    h.x = h.avancoX;
    h.y = h.avancoY;
  } else {
    h.x = ox + h.avancoVx / 15;
    h.y = oy + h.avancoVy / 15;
  }
  h.ultimoMovimento = tempo;
  const SkillDef* skill = h.avancoSkill;
  bool paradoPorHeroi = false;
  // Hits are tested against the whole segment covered this tick, not just its end, so a fast dash
  // cannot jump over a unit.
  if (skill && skill->largura > 0) {
    const double dano = skill->danoGolpe(h.avancoRank, h.ataque, h.poder, h.vidaMax);
    const double mx = h.x - ox, my = h.y - oy;
    const double m2 = mx * mx + my * my;
    // The loop walks a copy, so it does not depend on `unidades` staying unchanged while
    // acertarSkill_ runs.
    copiaZona_.assign(unidades.begin(), unidades.end());
    for (Unidade* u : copiaZona_) {
      if (h.avancoAtingidos.count(u->id) || !u->vivo || u->time == h.time || u->estrutura() ||
          u->tipo == tipo_unidade::reliquia)
        continue;
      // t is the place on the segment nearest the unit, from 0 at the start to 1 at the end. For a
      // step from (0,0) to (100,0) and a unit at (40,30), t is 0.4 and the distance is 30. A step
      // of almost no length uses its start, which avoids dividing by zero.
      const double t =
          m2 < 1e-9 ? 0 : std::clamp(((u->x - ox) * mx + (u->y - oy) * my) / m2, 0.0, 1.0);
      const double r = u->raio + skill->largura / 2;
      if (dist2(u->x, u->y, ox + t * mx, oy + t * my) > r * r) continue;
      // Remembering the id keeps a dash lasting several ticks from hitting the same unit twice. A
      // skill with an explosion marks units here but deals its damage on landing.
      h.avancoAtingidos.insert(u->id);
      if (skill->explosao <= 0) acertarSkill_(h, *u, *skill, dano, ox, oy);
      if (skill->paraNoHeroi && u->ehHeroi()) {
        // The dash ends where this tick's step ended, not at the point of contact, and units later
        // in the list are not tested.
        paradoPorHeroi = true;
        break;
      }
    }
  }
  const bool noDestino = h.x == h.avancoX && h.y == h.avancoY;
  // Exact comparison works for noDestino because the final step copies the destination. Returning
  // here leaves the shield, the explosion and the landing for the tick that ends the dash.
  if (!noDestino && !paradoPorHeroi && h.avancoAte > tempo + 1.0 / 15) return;

  h.avancoAte = 0;
  if (skill) {
    // The per-rank part counts from rank 2: a base of 100 with 20 per rank gives 140 at rank 3,
    // before the shares of maximum health and power.
    if (skill->escudo > 0 || skill->escudoVida > 0 || skill->escudoPoder > 0)
      escudo_(h, h,
              skill->escudo + skill->escudoPorRank * (h.avancoRank - 1) +
                  skill->escudoVida * h.vidaMax + skill->escudoPoder * h.poder,
              skill->duracaoBuff);
    // The blast ignores avancoAtingidos, so units passed on the way are hit here too. A unit
    // counts when its edge is within R, and the centre is the dash's end before the move to
    // walkable ground.
    if (skill->explosao > 0) {
      const double R = skill->explosao;
      const double dano = skill->danoGolpe(h.avancoRank, h.ataque, h.poder, h.vidaMax);
      const double hx = h.x, hy = h.y;
      copiaZona_.assign(unidades.begin(), unidades.end());
      for (Unidade* u : copiaZona_) {
        if (!u->vivo || u->time == h.time || u->estrutura() || u->tipo == tipo_unidade::reliquia)
          continue;
        if (distancia(u->x, u->y, hx, hy) - u->raio <= R)
          acertarSkill_(h, *u, *skill, dano, hx, hy);
      }
      efeitoFx_("o", hx, hy, h.time,
                {arredondar(hx), arredondar(hy), arredondar(R), double(codigoSkill_(h, *skill))});
    }
  }
  const V2 p = mapa.maisProximoAndavel(h.x, h.y, h.raio);
  h.x = p.x;
  h.y = p.y;
}

// Rebuilds the cell table used by torresPerto_ only when its key changes. The key holds the list
// sizes, each place and radius, and the map size. Whether a tower is alive is not in it, so
// moverUnidade_ checks that itself.
void Partida::marcarPertoTorres_() {
  pertoValido_ = false;
  // Kept between calls to reuse its memory, one per thread so that matches on different threads do
  // not share it.
  static thread_local std::vector<double> lugares;
  lugares.clear();
  for (const std::vector<Torre*>* lista : {&torres, &nucleos}) {
    lugares.push_back(static_cast<double>(lista->size()));
    for (const Torre* t : *lista) lugares.insert(lugares.end(), {t->x, t->y, t->raio});
  }
  const double largura = arena->largura, altura = arena->altura;
  lugares.insert(lugares.end(), {largura, altura});
  // Compared bit for bit; a map that could not be made stays off until they change.
  if (lugares.size() == lugaresTorres_.size() &&
      std::memcmp(lugares.data(), lugaresTorres_.data(), lugares.size() * sizeof(double)) == 0) {
    pertoValido_ = colPerto_ > 0;
    return;
  }
  lugaresTorres_ = lugares;
  // Zero columns mean there is no table, so each early return below leaves it off and moves ask
  // every tower.
  colPerto_ = linPerto_ = 0;
  constexpr double lado = 64;
  if (!std::isfinite(largura) || !std::isfinite(altura) || largura <= 0 || altura <= 0 ||
      largura / lado > 1024 || altura / lado > 1024)
    return;
  for (const std::vector<Torre*>* lista : {&torres, &nucleos})
    for (const Torre* t : *lista)
      if (!std::isfinite(t->x) || !std::isfinite(t->y) || !std::isfinite(t->raio) || t->raio < 0) return;
  // Indices are stored in 16 bits.
  if (torres.size() + nucleos.size() > 65535) return;
  inversoPerto_ = 1 / lado;
  const int col = std::max(1, static_cast<int>(std::ceil(largura / lado)));
  const int lin = std::max(1, static_cast<int>(std::ceil(altura / lado)));
  // Each cell lists, in asking order (towers, then cores), the towers whose push may reach a
  // unit ending in it. A push needs the unit's end point within the tower's radius plus 0.8 of
  // its own; one more unit of margin keeps the squared test's rounding inside the square marked.
  const std::size_t celulas = static_cast<std::size_t>(col) * static_cast<std::size_t>(lin);
  inicioPerto_.assign(celulas + 1, 0);
  // The first pass counts the entries of each cell and the second writes them. Both must visit the
  // same cells in the same order, or the writes would not match the space counted.
  for (int passada = 0; passada < 2; ++passada) {
    std::uint32_t j = 0;
    for (const std::vector<Torre*>* lista : {&torres, &nucleos})
      for (const Torre* t : *lista) {
        // For a tower of radius 70 this is 70 + 51.2 + 1 = 122.2 on each side of its centre.
        const double m = t->raio + 0.8 * kRaioPerto + 1;
        const int c0 = faixaDaGrade(t->x - m, inversoPerto_, col), c1 = faixaDaGrade(t->x + m, inversoPerto_, col);
        const int l0 = faixaDaGrade(t->y - m, inversoPerto_, lin), l1 = faixaDaGrade(t->y + m, inversoPerto_, lin);
        for (int l = l0; l <= l1; ++l)
          for (int c = c0; c <= c1; ++c) {
            const std::size_t i = static_cast<std::size_t>(l) * static_cast<std::size_t>(col) + static_cast<std::size_t>(c);
            if (passada == 0)
              ++inicioPerto_[i + 1];
            else
              listaPerto_[cursorPerto_[i]++] = static_cast<std::uint16_t>(j);
          }
        ++j;
      }
    if (passada == 0) {
      // Running sums turn counts into starts: counts 2, 0, 1 become 0, 2, 2, 3, and cell i owns
      // the entries from start i up to start i + 1. The cursors advance while writing, so they are
      // a separate copy.
      for (std::size_t i = 0; i < celulas; ++i) inicioPerto_[i + 1] += inicioPerto_[i];
      listaPerto_.resize(inicioPerto_[celulas]);
      cursorPerto_.assign(inicioPerto_.begin(), inicioPerto_.end() - 1);
    }
  }
  colPerto_ = col;
  linPerto_ = lin;
  pertoValido_ = true;
}

// Moves a unit on the map, then pushes it out of towers and cores one after another. Each push
// starts from where the previous one left the unit, so the order affects the result. Inhibitors
// are in neither list and do not push here.
void Partida::moverUnidade_(Unidade& u, double dx, double dy) {
  V2 p = mapa.mover(u.x, u.y, dx, dy, u.raio);
  // Whether tower j (towers, then cores) pushed p.
  const std::size_t nTorres = torres.size(), todas = nTorres + nucleos.size();
  const auto empurrar = [&](std::size_t j) {
    const Torre* s = j < nTorres ? torres[j] : nucleos[j - nTorres];
    // A fallen tower stops blocking, while a core pushes whether or not it is alive.
    if (j < nTorres && !s->vivo) return false;
    // A unit may overlap a tower by a fifth of its own radius. With radii 70 and 30, r is 94, and
    // a unit ending 80 from the centre is moved out to 94.
    const double r = s->raio + 0.8 * u.raio;
    if (dist2(p.x, p.y, s->x, s->y) >= r * r) return false;
    const V2 dir = V2(p.x - s->x, p.y - s->y).unit();
    p = V2(s->x + dir.x * r, s->y + dir.y * r);
    // When the pushed place does not fit on the map the unit goes back to where it began the move.
    // That works because u is not written until the end.
    if (!mapa.cabe(p.x, p.y, u.raio)) p = V2(u.x, u.y);
    return true;
  };
  std::size_t j = 0;
  if (const auto perto = torresPerto_(u, p)) {
    // Only the towers listed on p's cell can push it; once one has, p stands elsewhere and
    // the towers after it are all asked.
    j = todas;
    for (const std::uint16_t* k = perto->first; k != perto->second; ++k)
      if (empurrar(*k)) {
        // The scan resumes just after the tower that pushed. Earlier ones either were asked and
        // did not push or were not listed on the cell, so the result equals asking all in order.
        j = *k + std::size_t{1};
        break;
      }
  }
  for (; j < todas; ++j) empurrar(j);
  u.x = p.x;
  u.y = p.y;
}

// Only points the stick at the first waypoint; heroi_ does the walking, at full speed since the
// vector has length 1. It has to be called again to follow the path, and caminho must return at
// least one point. Within 8 units the hero stops.
void Partida::andarAte(Heroi& h, double x, double y) {
  const std::vector<V2> c = mapa.caminho(h.x, h.y, x, y);
  const V2 w = c.front();
  if (distancia(h.x, h.y, w.x, w.y) >= 8) {
    const V2 u = V2(w.x - h.x, w.y - h.y).unit();
    h.movX = u.x;
    h.movY = u.y;
  } else {
    h.movX = h.movY = 0;
  }
}

void Partida::iniciarRetorno(Heroi& h) {
  // A recall already running is left alone, so asking again does not restart its 6 seconds.
  if (!arena->retornoPermitido || !h.vivo || tempo < h.atordoadoAte || tempo < h.empurradoAte ||
      tempo < h.avancoAte || h.retornoAte > 0)
    return;
  h.retornoAte = tempo + 6;
  // A stick left pushed would make the next heroi_ cancel the recall at once.
  h.movX = h.movY = 0;
  efeitoFx_("R", h.x, h.y, -1, {double(h.id), 6000});
}

}  // namespace sim
