/*
 * Decides what a bot does, from the notes in its `Mente` and what its team can see. `pensarIa` is
 * the entry: it lets a bot think only when its reaction time has passed, then tries fleeing, going
 * home to buy, defending, fighting, objectives and lane work in that order, and the first that
 * takes charge ends the thought. The choices end in the same orders a player has, through
 * `lancar`, `andar` and the recall, so the gates of casting apply to bots as well. The two teams
 * each share one objective, refreshed at most once a second. Random draws go through the match's
 * own generator, so their number and order are part of the simulation.
 */
#include "sim/src/ia.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "sim/src/dados/itens.h"
#include "sim/src/ia_ponte.h"
#include "sim/src/ia_regras.h"
#include "sim/src/partida.h"

namespace sim {

// The bots' own notes in the match: their team objectives and the path cache.
struct AcessoIa {
  // Hands out the state for writing, needed for the team notes and the path search; the rest reads
  // through `estado()`.
  static EstadoPartida& de(Partida& p) { return p; }
  static double sortear(Partida& p, const char* onde) { return p.sortear_(onde); }
};

namespace ia {

namespace {

// Units of team 2 are no enemies here, which keeps the lane and fight searches off them; camps are
// approached through the objective and jungle code.
bool ehInimigo(const Heroi& h, const Unidade& u) { return u.time != h.time && u.time != 2; }
double fracao(const Unidade& u) { return u.vidaMax > 0 ? u.vida / u.vidaMax : 0; }

// Null when the arena has no route of that name; callers use this to tell the arena layouts apart.
const std::vector<V2>* rotaDaArena(const Partida& p, std::string_view nome) {
  for (const auto& [n, pontos] : p.estado().arena->rotas)
    if (n == nome) return &pontos;
  return nullptr;
}

void parar(Heroi& h) { h.movX = h.movY = 0; }

// Whether one step along (dx, dy) moves the hero's body at least half a step.
bool avanca(const Partida& p, const Heroi& h, double dx, double dy) {
  // The trial step is a fifteenth of a second of walking. The floor of 100 keeps it a real
  // distance for a hero that is slowed or has no speed: at speed 300 the step is 20 units and 10
  // must be covered.
  const double passo = std::max(h.velocidade, 100.0) / 15;
  const V2 q = p.estado().mapa.mover(h.x, h.y, dx * passo, dy * passo, h.raio);
  return distancia(h.x, h.y, q.x, q.y) >= 0.5 * passo;
}

// `andarAte`, mended for two ways it freezes a body: stopping within 8 units of a first
// waypoint that is not the goal, and a straight step into a corner the body does not
// clear. Then the next waypoint, or the first of the turned directions (45 and 90 degrees,
// left before right) that moves the body, is taken instead.
}  // namespace

void andar(Partida& p, Heroi& h, double x, double y) {
  p.andarAte(h, x, y);
  // This close to the goal, standing still is right and needs no mending.
  if (distancia(h.x, h.y, x, y) < 8) return;
  if (h.movX == 0 && h.movY == 0) {
    for (const V2& w : AcessoIa::de(p).mapa.caminho(h.x, h.y, x, y))
      if (distancia(h.x, h.y, w.x, w.y) >= 8) {
        const V2 u = V2(w.x - h.x, w.y - h.y).unit();
        h.movX = u.x, h.movY = u.y;
        break;
      }
  }
  // No movement at all also fails this test, but then turning it below changes nothing and the
  // hero stays put.
  if (avanca(p, h, h.movX, h.movY)) return;
  const double c = 0.70710678118654752, dx = h.movX, dy = h.movY;
  const double giros[4][2] = {{c, c}, {c, -c}, {0, 1}, {0, -1}};  // (cos, sin) of the turn
  for (const auto& g : giros) {
    // Plain rotation: movement (1, 0) with the pair (0, 1) becomes (0, 1). If none of the turns
    // moves the body, the movement stays as it was.
    const double nx = dx * g[0] - dy * g[1], ny = dx * g[1] + dy * g[0];
    if (avanca(p, h, nx, ny)) {
      h.movX = nx, h.movY = ny;
      return;
    }
  }
}

namespace {

// Living visible heroes of `time` (as seen by `observador`) within `raio` of (x, y).
double forcaPerto(const Partida& p, int time, int observador, double x, double y, double raio) {
  // Sight is asked for the other team only; the observer's own heroes count wherever they are in
  // the circle.
  double s = 0;
  for (const Heroi* o : p.estado().herois)
    if (o->vivo && o->time == time && (time == observador || o->visivel[observador]) &&
        distancia(o->x, o->y, x, y) <= raio)
      s += forca(*o);
  return s;
}

}  // namespace

// Weighs health, level and items into one number for comparing sides. Full health, level 15 and 5
// items give 1.6 times 1.6, or 2.56; at half health that is 1.28.
double forca(const Heroi& h) {
  return fracao(h) * (h.nivel / 15.0 + 0.6) * (1 + 0.12 * double(h.itens.size()));
}

// The tuning value scales the reaction time alone and counts as 1 when absent: a factor of 2 at
// difficulty 1 gives 1.1 seconds. Any difficulty other than 1 or 3 gets the middle set.
Mente menteDe(const Partida& p, int dificuldade, std::string rota) {
  Mente m;
  m.rota = std::move(rota);
  const double f =
      p.estado()
          .balanceamento.ajustes->valor("ia_" + std::to_string(dificuldade) + "_reacao")
          .value_or(1.0);
  if (dificuldade == 1) {
    m.reacao = 0.55 * f, m.erroMira = 200, m.agressividade = 0.8, m.limiarFuga = 0.38;
  } else if (dificuldade == 3) {
    m.reacao = 0.15 * f, m.erroMira = 35, m.agressividade = 1.1, m.limiarFuga = 0.24;
  } else {
    m.reacao = 0.30 * f, m.erroMira = 100, m.agressividade = 1.0, m.limiarFuga = 0.30;
  }
  return m;
}

// Hands out each team's places in passes: the lane asked for, then the hero's usual lane, then
// whatever is left. It covers the whole team at once, so two bots do not claim the same single
// place.
void distribuirPapeis(Partida& p) {
  for (int t = 0; t < 2; ++t) {
    std::vector<Heroi*> time;
    for (Heroi* h : p.estado().herois)
      if (h->time == t) time.push_back(h);
    std::vector<std::string> vagas;
    if (p.estado().arena->id == "gelo") {
      vagas = {"top", "bot", "sup"};
    } else if (p.estado().arena->rotas.size() < 3) {
      if (time.size() < 3)
        vagas = {"meio", "meio", "meio"};
      else
        vagas = {"meio", "selva", "meio", "meio", "meio"};
    } else {
      vagas = {"top", "meio", "bot", "selva", "sup"};
    }
    // Replaces whatever was chosen above: in this arena all places are the same.
    if (p.estado().arena->id == "ruina") vagas.assign(5, "meio");

    std::vector<std::optional<std::string>> rota(time.size());
    // Takes one matching place off the list. With no match the hero stays unassigned and a later
    // pass deals with it.
    auto tomar = [&](std::size_t i, const std::string& r) {
      for (auto it = vagas.begin(); it != vagas.end(); ++it)
        if (*it == r) {
          vagas.erase(it);
          rota[i] = r;
          return;
        }
    };
    if (p.estado().regras_205)
      for (std::size_t i = 0; i < time.size(); ++i) {
        // The stored lane names differ from those used for places, so they are translated before
        // the search.
        std::string r = time[i]->rota;
        if (r == "topo")
          r = "top";
        else if (r == "base")
          r = "bot";
        else if (r == "suporte")
          r = "sup";
        tomar(i, r);
      }
    // Of two heroes whose usual lane is "meio" with one such place, the first in the list gets it
    // and the second falls to the next pass.
    for (std::size_t i = 0; i < time.size(); ++i)
      if (!rota[i]) tomar(i, time[i]->def->rota);
    for (std::size_t i = 0; i < time.size(); ++i) {
      if (rota[i]) continue;
      if (vagas.empty()) {
        rota[i] = "meio";
      } else {
        // Leftover places go in list order; when none are left, further heroes go to the middle.
        rota[i] = vagas.front();
        vagas.erase(vagas.begin());
      }
    }
    for (std::size_t i = 0; i < time.size(); ++i)
      if (!time[i]->mente) time[i]->mente = menteDe(p, time[i]->dificuldade, *rota[i]);
  }
}

// Chooses by the count of living heroes on both sides, seen or not. Earlier tests win, and an
// empty string means there is no common goal.
std::string objetivoDoTime(const Partida& p, int t) {
  int a = 0, e = 0;
  for (const Heroi* h : p.estado().herois)
    if (h->vivo) (h->time == t ? a : e) += 1;
  if (p.estado().regras_205 && p.estado().tempo >= 480 && a > 2 && a >= e) {
    // After 480 seconds a team that is not outnumbered pushes a lane whose enemy inhibitor is down
    // or open to attack. The lane name rides behind the prefix, which `fazerObjetivo` cuts off
    // again.
    for (const Torre* i : p.estado().inibidores)
      if (i->time != t && (!i->vivo || p.podeAtacarEstrutura(*i))) return "rota205:" + i->rota;
  }
  // The order of the camps matters: the first living one whose condition holds decides.
  for (const Acampamento& c : p.estado().acampamentos) {
    if (!c.vivo()) continue;
    if (c.def.tipo == "colosso" && a > 2 && e < a) return "colosso";
    if (c.def.tipo == "sentinela" && a >= e && p.estado().tempo > 130 &&
        (!p.estado().regras_205 || a > 1))
      return "sentinela";
  }
  if (p.estado().tempo >= 600 && a > 3 && e < a) return "reagrupar";
  return "";
}

// Sees only what the hero's team sees, and uses the team as an index, so it must be 0 or 1. Null
// when nobody is nearer than `raio`.
Heroi* inimigoMaisProximo(const Partida& p, const Heroi& h, double raio) {
  Heroi* melhor = nullptr;
  double md = raio;
  for (Heroi* o : p.estado().herois) {
    if (!o->vivo || !ehInimigo(h, *o) || !o->visivel[h.time]) continue;
    const double d = distancia(h.x, h.y, o->x, o->y);
    if (d < md) md = d, melhor = o;
  }
  return melhor;
}

// Returns the first tower or core found whose reach covers the point, not the nearest. The extra
// 60 units keep bots from standing on the very edge: a reach of 700 counts as 760.
Torre* torreInimigaCobrindo(const Partida& p, int time, double x, double y) {
  for (const auto* lista : {&p.estado().torres, &p.estado().nucleos})
    for (Torre* t : *lista) {
      const double r = t->alcance + 60;
      if (t->vivo && t->time != time && dist2(t->x, t->y, x, y) < r * r) return t;
    }
  return nullptr;
}

void atacarAlvo(Partida& p, Heroi& h, Unidade& u) {
  const double d = distancia(h.x, h.y, u.x, u.y);
  // The hero's own step closes in straight: an order is given only where its body can.
  const V2 rumo = V2(u.x - h.x, u.y - h.y).unit();
  const bool chega = d - u.raio - h.raio <= h.alcance || avanca(p, h, rumo.x, rumo.y);
  // The order is given a little outside attack range, up to 380 units, provided the line is free;
  // otherwise the hero walks along a path.
  if (d - u.raio <= h.alcance + 380 && p.estado().mapa.linhaLivre(h.x, h.y, u.x, u.y) && chega) {
    parar(h);
    // `lancar` may refuse, for example during a stun, which is why the target is checked before
    // the order is prolonged below.
    p.lancar(h, "atk", std::nullopt, std::nullopt, u.id);
    // Bots hold an attack order longer than a player's click.
    if (h.alvoId == u.id && h.atacarAte > 0) h.atacarAte = p.estado().tempo + 0.7;
  } else {
    andar(p, h, u.x, u.y);
  }
}

namespace {

// The nearest ready bridge heal point on the hero's own half, or null.
const V2* curaPronta(const Partida& p, const Heroi& h) {
  if (p.estado().modo != "ponte_caos") return nullptr;
  const V2* melhor = nullptr;
  double md = 0;
  // Heal points and their ready times are parallel lists and share the index.
  for (std::size_t k = 0; k < p.pontosCuraPonte.size(); ++k) {
    const V2& c = p.pontosCuraPonte[k];
    // Team 0 owns the points left of the middle, the other team the rest.
    if (p.estado().tempo < p.estado().curasProntas[k] ||
        (c.x < p.estado().arena->largura / 2) != (h.time == 0))
      continue;
    const double d = dist2(h.x, h.y, c.x, c.y);
    if (!melhor || d < md) melhor = &c, md = d;
  }
  return melhor;
}

}  // namespace

// Recalls when no enemy hero is near, otherwise walks away and spends escape tools. The walk comes
// before the spells because they are aimed along the movement it sets.
void fugir(Partida& p, Heroi& h) {
  Heroi* n = inimigoMaisProximo(p, h, 1300);
  // A base that does not heal gives a fleeing bot nothing to wait for but its own slow
  // regeneration: with no enemy hero near it takes a ready heal point of its half instead.
  V2 base = p.estado().arena->bases[h.time];
  if (!p.estado().arena->curaNaBase && !n)
    if (const V2* c = curaPronta(p, h)) base = *c;
  // A recall that hits keep cancelling (a beast, a burn) would hold the bot still for
  // good: while hit within the last second it walks home instead.
  const bool atingido = p.estado().tempo - h.atingidoEm < 1;
  if (!n && !atingido && p.estado().arena->retornoPermitido &&
      distancia(h.x, h.y, base.x, base.y) > 1500) {
    parar(h);
    // Fleeing is decided anew at each thought, so a running recall must not be started over.
    if (h.retornoAte <= 0) p.iniciarRetorno(h);
    return;
  }
  // A recall already under way is left to finish, with no walking order that would move the hero.
  if (h.retornoAte > 0 && !n) return;
  andar(p, h, base.x, base.y);
  if (!n) return;
  const double d = distancia(h.x, h.y, n->x, n->y);
  const double f = fracao(h);
  // A point 400 units ahead in the direction of flight, so that jump and dash lead away along the
  // path.
  const double ax = h.x + 400 * h.movX, ay = h.y + 400 * h.movY;
  // Each spell has its own moment: healing when health is low, shield and speed when the enemy is
  // close. The jump is kept for an enemy within 380 and health under 0.22.
  if ((h.centelha == "restauro" && f < 0.35) || (h.centelha == "egide" && d < 600) ||
      (h.centelha == "arrancada" && d < 700))
    p.lancar(h, "spell", std::nullopt, std::nullopt, std::nullopt);
  else if (h.centelha == "salto" && d < 380 && f < 0.22)
    p.lancar(h, "spell", ax, ay, std::nullopt);
  for (const char* k : {"s1", "s2", "s3"}) {
    const SkillDef& s = skillDe(*h.def, k);
    // Only dashes without an added effect serve as escapes, and one per thought is enough.
    if (s.tipo == TipoSkill::investida && s.efeito == Efeito::nenhum &&
        h.recargas.ou(std::string_view(k), 0.0) <= p.estado().tempo &&
        h.ranks.ou(std::string_view(k), 0) > 0) {
      p.lancar(h, k, ax, ay, std::nullopt);
      break;
    }
  }
}

// Any other key gives the ultimate, so callers must pass a valid one.
const SkillDef& skillDe(const HeroiDef& d, std::string_view k) {
  if (k == "s1") return d.s1;
  if (k == "s2") return d.s2;
  if (k == "s3") return d.s3;
  return d.ult;
}

// True means the bot is occupied with going home and the rest of the thought is skipped.
bool voltarParaComprar(Partida& p, Heroi& h) {
  if (!p.estado().regras_191 || ia_ponte::podeComprar(p, h)) return false;
  // A recall in progress goes on until an enemy hero comes within 900 units.
  if (h.retornoAte > 0) return !inimigoMaisProximo(p, h, 900);
  // The gold needed is never below 1300: below it the next item need not be looked up.
  if (h.ouro < 1300) return false;
  const ItemDef* i = ia_ponte::proximoItem(p, h);
  if (!i) return false;
  // The price plus 150 to spare, but not under 1300: a price of 1500 asks for 1650, a price of
  // 1000 for 1300.
  const double g = std::max(1300.0, ia_ponte::precoCompra(p, h, *i) + 150.0);
  // With 2600 gold the trip is made even if the wanted item costs more.
  if (h.ouro < g && h.ouro < 2600) return false;
  if (fracao(h) < 0.25) return false;
  if (inimigoMaisProximo(p, h, 1300) || !p.estado().arena->retornoPermitido) return false;
  // A recall that hits keep cancelling (a beast it woke) would hold the bot still for
  // good; while hit within the last second it plays on instead.
  if (p.estado().tempo - h.atingidoEm < 1) return false;
  parar(h);
  p.iniciarRetorno(h);
  return true;
}

// Takes charge when the hero is within 2000 units of one of its team's inhibitors and an
// attackable enemy is within 750 units of it.
bool defenderInibidor(Partida& p, Heroi& h) {
  for (Torre* ini : p.estado().inibidores) {
    if (ini->time != h.time || distancia(h.x, h.y, ini->x, ini->y) > 2000) continue;
    Unidade* escolha = nullptr;
    for (Unidade* u : p.estado().unidades) {
      if (!u->vivo || !ehInimigo(h, *u) || distancia(u->x, u->y, ini->x, ini->y) > 750 ||
          !p.alvoValido(h, *u))
        continue;
      // A super troop replaces any other kind; within one kind the weakest is chosen; otherwise
      // the first found stays.
      if (!escolha || (u->tipo == tipo_unidade::superTropa && escolha->tipo != tipo_unidade::superTropa) ||
          (u->tipo == escolha->tipo && u->vida < escolha->vida))
        escolha = u;
    }
    if (escolha) {
      atacarAlvo(p, h, *escolha);
      return true;
    }
  }
  return false;
}

// First living beast of the first camp of that kind that has one, or null, which callers read as
// nothing to fight.
Fera* feraDoAcampamento(const Partida& p, std::string_view tipo) {
  for (const Acampamento& c : p.estado().acampamentos) {
    if (c.def.tipo != tipo) continue;
    for (Fera* f : c.feras)
      if (f->vivo) return f;
  }
  return nullptr;
}

// Roles without a lane of their own, such as "selva", go to the middle; an arena without a "top"
// route sends everybody there.
std::string rotaDoPapel(const Partida& p, std::string_view papel) {
  if (!rotaDaArena(p, "top")) return "meio";
  if (papel == "top") return "top";
  if (papel == "bot" || papel == "sup") return "bot";
  return rotaDaArena(p, "meio") ? "meio" : "top";
}

// Works one lane: attack something suitable in reach, else go for an open inhibitor, else hold a
// position. `l` is the lane, which need not be the bot's own.
void rotaFixa(Partida& p, Heroi& h, const Mente&, const std::string& l) {
  const V2 casa = p.estado().arena->bases[h.time];
  const V2 fora = p.estado().arena->bases[1 - h.time];
  // The front is the team's own troop on this lane that stands nearest to the enemy base.
  const Tropa* frente = nullptr;
  double fd = 0;
  for (const Unidade* u : p.estado().unidades) {
    if (!u->vivo || u->time != h.time || !u->ehTropa()) continue;
    const auto* t = static_cast<const Tropa*>(u);
    if (t->rota != l) continue;
    const double d = distancia(t->x, t->y, fora.x, fora.y);
    if (!frente || d < fd) frente = t, fd = d;
  }
  const double ancX = frente ? frente->x : h.x, ancY = frente ? frente->y : h.y;
  const double s = forcaPerto(p, h.time, h.time, ancX, ancY, 1600);
  const double z = forcaPerto(p, 1 - h.time, h.time, ancX, ancY, 1600);
  // Safe means no enemy strength in sight around the front, or more than one and a half times
  // theirs: 2.0 against 1.2 is safe, 1.7 is not.
  const bool seguro = z == 0 || s > 1.5 * z;

  Unidade* alvo = nullptr;
  double melhor = 0;
  for (Unidade* u : p.estado().unidades) {
    if (!u->vivo || !ehInimigo(h, *u) || u->ehHeroi()) continue;
    const double e = distancia(h.x, h.y, u->x, u->y) - u->raio;
    if (e > h.alcance + 420 || !p.alvoValido(h, *u)) continue;
    const bool estrutura = u->tipo == tipo_unidade::torre || u->tipo == tipo_unidade::nucleo;
    // A structure is attacked while it is aiming at a troop. Otherwise the lane must be safe, the
    // hero above 0.6 health and at least two own troops within 650 units of it to draw its fire.
    if (estrutura) {
      const bool emTropa = u->alvo && u->alvo->ehTropa();
      int tropas = 0;
      if (!emTropa && seguro && fracao(h) > 0.6)
        for (const Unidade* a : p.estado().unidades)
          if (a->vivo && a->time == h.time && a->ehTropa() &&
              distancia(a->x, a->y, u->x, u->y) <= 650)
            ++tropas;
      if (!emTropa && tropas < 2) continue;
    } else if (u->tipo != tipo_unidade::inibidor) {
      // Troops under an enemy tower are left alone if that tower is idle or already aims at a
      // hero, since stepping in would draw its shots.
      const Torre* c = torreInimigaCobrindo(p, h.time, u->x, u->y);
      if (c && (!c->alvo || c->alvo->ehHeroi())) continue;
    }
    // Lowest score wins. A troop with 50 health at 200 units scores 150, and -850 if one blow can
    // finish it; a structure carries 600 extra, so it comes after comparable troops.
    double score = u->vida + 0.5 * e;
    if (u->vida <= 1.05 * h.ataque) score -= 1000;
    if (u->estrutura()) score += 600;
    if (!alvo || score < melhor) alvo = u, melhor = score;
  }
  if (alvo) {
    atacarAlvo(p, h, *alvo);
    return;
  }
  // Reaches further than the search above, up to 1500 units, so the bot walks to an open inhibitor
  // once nothing nearer is worth attacking.
  if (p.estado().regras_205 && seguro)
    for (Torre* i : p.estado().inibidores)
      if (i->time != h.time && i->rota == l && i->vivo && p.podeAtacarEstrutura(*i) &&
          distancia(h.x, h.y, i->x, i->y) < 1500) {
        atacarAlvo(p, h, *i);
        return;
      }
  V2 ponto;
  if (frente) {
    const V2 d = V2(casa.x - frente->x, casa.y - frente->y).unit();
    // Distance from the front troop towards home. Safe gives -60, a step past it; otherwise the
    // hero stays behind, 260 units with a ranged attack and 140 without.
    const double k = seguro ? -60 : (h.def->velProjetil > 0 ? 260 : 140);
    ponto = V2(frente->x + k * d.x, frente->y + k * d.y);
  } else {
    const std::vector<V2>* rota = rotaDaArena(p, l);
    if (!rota || rota->empty()) return;  // a lane without a route: no place to hold
    // With no troop on the lane the bot holds at its team's foremost living tower there, or at the
    // base when none stands.
    V2 t = casa;
    double td = 0;
    bool achou = false;
    for (const Torre* o : p.estado().torres) {
      if (!o->vivo || o->time != h.time || o->rota != l) continue;
      const double d = distancia(o->x, o->y, fora.x, fora.y);
      if (!achou || d < td) t = V2(o->x, o->y), td = d, achou = true;
    }
    V2 w = rota->front();
    double wd = distancia(w.x, w.y, t.x, t.y);
    for (const V2& q : *rota) {
      const double d = distancia(q.x, q.y, t.x, t.y);
      if (d < wd) w = q, wd = d;
    }
    const V2 d = V2(fora.x - t.x, fora.y - t.y).unit();
    // Halfway between that tower and the nearest point of the route, then 200 units towards the
    // enemy base.
    ponto = V2((t.x + w.x) / 2 + 200 * d.x, (t.y + w.y) / 2 + 200 * d.y);
  }
  // Within 90 units the place counts as reached, which saves the bot from pacing around the exact
  // point.
  if (distancia(h.x, h.y, ponto.x, ponto.y) >= 90)
    andar(p, h, ponto.x, ponto.y);
  else
    parar(h);
}

// False hands the bot back to the work of its role.
bool fazerObjetivo(Partida& p, Heroi& h, const Mente& m, const std::string& o) {
  if (p.estado().regras_205 && o.rfind("rota205:", 0) == 0) {
    // The prefix has 8 characters; what follows is the lane.
    rotaFixa(p, h, m, o.substr(8));
    return true;
  }
  if (o == "reagrupar") {
    rotaFixa(p, h, m, "meio");
    return true;
  }
  Fera* b = feraDoAcampamento(p, o);
  if (!b) return false;
  // The side lanes keep their places while the others go for this camp.
  if (o == "sentinela" && m.rota != "selva" && m.rota != "meio" && m.rota != "sup") return false;
  // With these rules the bots come from 4200 units instead of 2600 when the beast is of variant 4
  // or the team has already beaten three.
  const double alcance =
      p.estado().regras_205 && (b->variante == 4 || p.estado().sentinelasAbatidas[h.time] >= 3)
          ? 4200
          : 2600;
  if (o == "sentinela" && distancia(h.x, h.y, b->x, b->y) > alcance) return false;
  atacarAlvo(p, h, *b);
  // The limit equals the damage the spell deals at this level, so it is spent when it can finish
  // the beast.
  if (h.centelha == "ceifa" && b->vida < 40.0 * h.nivel + 450)
    p.lancar(h, "spell", b->x, b->y, std::nullopt);
  return true;
}

bool selva(Partida& p, Heroi& h) {
  // Camp ids begin with their side's prefix, so a bot clears only the camps of its own side.
  const std::string_view lado = h.time == 0 ? "a_" : "u_";
  const Acampamento* escolhido = nullptr;
  double melhor = 0;
  for (const Acampamento& c : p.estado().acampamentos) {
    if (c.def.id.rfind(lado, 0) != 0) continue;
    const Fera* primeira = nullptr;
    for (const Fera* f : c.feras)
      if (f->vivo) {
        primeira = f;
        break;
      }
    if (!primeira) continue;
    double s = distancia(h.x, h.y, primeira->x, primeira->y);
    // These two kinds count as 600 units nearer: one at 1500 is preferred to an ordinary camp at
    // 1000.
    if (c.def.tipo == "furia" || c.def.tipo == "fluxo") s -= 600;
    if (!escolhido || s < melhor) escolhido = &c, melhor = s;
  }
  if (!escolhido) return false;
  Fera* t = nullptr;
  // The weakest beast goes first. The chosen camp has a living one, so a target is found.
  for (Fera* f : escolhido->feras)
    if (f->vivo && (!t || f->vida < t->vida)) t = f;
  const double d = distancia(h.x, h.y, t->x, t->y);
  if (h.centelha == "ceifa" && t->vida < 40.0 * h.nivel + 450 && d < 420)
    p.lancar(h, "spell", t->x, t->y, std::nullopt);
  for (const char* k : {"s1", "s2", "s3"}) {
    const SkillDef& s = skillDe(*h.def, k);
    if (h.ranks.ou(std::string_view(k), 0) <= 0 ||
        h.recargas.ou(std::string_view(k), 0.0) > p.estado().tempo)
      continue;
    // Each shape has its own share of its reach, to leave room for the beast's movement; other
    // shapes are not used here.
    const bool cabe = (s.tipo == TipoSkill::cone && d < 0.8 * s.alcance) ||
                      (s.tipo == TipoSkill::projetil && d < 0.6 * s.alcance) ||
                      (s.tipo == TipoSkill::proprio && d < 300);
    if (cabe) {
      p.lancar(h, k, t->x, t->y, std::nullopt);
      break;
    }
  }
  atacarAlvo(p, h, *t);
  return true;
}

void rota(Partida& p, Heroi& h, const Mente& m) { rotaFixa(p, h, m, rotaDoPapel(p, m.rota)); }

// --- Combat ---

Heroi* alvoDeLuta(Partida& p, Heroi& h, const Mente& m) {
  Heroi* c = nullptr;
  double melhor = 0;
  for (Heroi* o : p.estado().herois) {
    if (!o->vivo || !ehInimigo(h, *o) || !o->visivel[h.time]) continue;
    const double d = distancia(h.x, h.y, o->x, o->y);
    if (d > 950) continue;
    // Full health weighs as much as 600 units: a hero at 300 with full health scores 900 and loses
    // to one at 700 with 0.2 health, who scores 820.
    const double s = d + 600 * fracao(*o);
    if (!c || s < melhor) c = o, melhor = s;
  }
  if (!c) return nullptr;
  // Strength is compared around the target, not around the bot, because that is where the fight
  // will be.
  const double s = forcaPerto(p, h.time, h.time, c->x, c->y, 1100);
  const double z = forcaPerto(p, c->time, h.time, c->x, c->y, 1100);
  if (const Torre* t = torreInimigaCobrindo(p, h.time, c->x, c->y)) {
    bool apoio = false;
    for (const Unidade* u : p.estado().unidades)
      if (u->vivo && u->time == h.time && u->ehTropa() && distancia(u->x, u->y, t->x, t->y) < 700) {
        apoio = true;
        break;
      }
    // Under an enemy tower the fight needs own troops near it, unless the target is almost dead
    // and the bot is well.
    if (!apoio && !(fracao(*c) < 0.2 && fracao(h) > 0.6)) return nullptr;
  }
  const double k = p.estado().arena->id == "ruina" ? 1.25 : 1.0;
  const bool perto = distancia(h.x, h.y, c->x, c->y) < h.alcance + c->raio + 120 && fracao(h) > 0.5;
  // Accepts a slightly weaker side. With equal strengths, aggressiveness 1.0 fights and 0.8 does
  // not; a nearly dead target or one already close is fought regardless.
  if (s * m.agressividade * k >= 0.9 * z || fracao(*c) < 0.25 || perto) return c;
  return nullptr;
}

// The hero itself counts among the allies, at distance zero.
bool aliadoFerido(const Partida& p, const Heroi& h, double raio, double limite) {
  for (const Heroi* o : p.estado().herois)
    if (o->vivo && o->time == h.time && distancia(h.x, h.y, o->x, o->y) <= raio &&
        fracao(*o) < limite)
      return true;
  return false;
}

// True means the cast was ordered, which ends the round of skills in `lutar`; false lets the next
// skill have its turn.
bool tentarSkill(Partida& p, Heroi& h, const Mente& m, const char* k, const SkillDef& s, Heroi& e,
                 double d) {
  // Healing areas are placed on the most wounded ally under 0.7 health in reach, the caster
  // included, and not on the enemy.
  if ((s.tipo == TipoSkill::area || s.tipo == TipoSkill::zona) && (s.cura > 0 || s.zonaCura > 0)) {
    Heroi* ferido = nullptr;
    for (Heroi* o : p.estado().herois)
      if (o->vivo && o->time == h.time && fracao(*o) < 0.7 &&
          distancia(h.x, h.y, o->x, o->y) <= s.alcance && (!ferido || fracao(*o) < fracao(*ferido)))
        ferido = o;
    if (!ferido) return false;
    p.lancar(h, k, ferido->x, ferido->y, ferido->id);
    return true;
  }
  double lead = 0;
  // Time for which the target's movement is extrapolated: 600 units at speed 1200 give 0.5
  // seconds.
  if (s.tipo == TipoSkill::projetil && s.velocidade > 0)
    lead = d / s.velocidade;
  else if (s.tipo == TipoSkill::area)
    lead = 0.7 * s.atraso;
  // Both draws come before the decision, so the random sequence does not depend on whether the
  // skill is used.
  const double r1 = AcessoIa::sortear(p, "ia_mira");
  const double r2 = AcessoIa::sortear(p, "ia_mira");
  bool usa = false;
  switch (s.tipo) {
    case TipoSkill::projetil:
      usa = d <= 0.95 * s.alcance;
      break;
    case TipoSkill::area:
    case TipoSkill::zona:
      usa = d <= s.alcance + 0.5 * s.raio;
      break;
    case TipoSkill::investida:
      // A dash with a width is meant to hit and needs the target in reach; one without is used to
      // close in from a distance.
      usa = s.largura > 0 ? d <= 0.9 * s.alcance : d >= 0.8 * h.alcance;
      break;
    case TipoSkill::cone:
      usa = d <= 0.9 * s.alcance;
      break;
    case TipoSkill::proprio:
      usa = d <= h.alcance + 250;
      break;
    case TipoSkill::emVolta:
      if (s.cura > 0 || s.escudo > 0)
        usa = aliadoFerido(p, h, s.raio, s.cura > 0 ? 0.7 : 0.85) || d <= s.raio;
      else
        usa = d <= 0.9 * s.raio;
      break;
    case TipoSkill::alvo:
      // Less aggressive bots hold a finishing skill until the target is at 0.55 health or less.
      usa = d <= s.alcance && !(s.executa > 0 && fracao(e) > 0.55 && m.agressividade < 1);
      break;
  }
  if (!usa) return false;
  // The draw becomes an error to either side: 0.75 with an `erroMira` of 100 shifts the aim by 50
  // units.
  const double ax = e.x + e.movX * e.velocidade * lead + (r1 - 0.5) * 2 * m.erroMira;
  const double ay = e.y + e.movY * e.velocidade * lead + (r2 - 0.5) * 2 * m.erroMira;
  p.lancar(h, k, ax, ay, e.id);
  return true;
}

void ativosIa(Partida& p, Heroi& h, Heroi& e, double d) {
  const double f = fracao(h), fe = fracao(e);
  const double t = p.estado().tempo;
  const bool preso =
      h.atordoadoAte > t || h.empurradoAte > t || h.presoAte > t || h.invulneravelAte > t;
  for (std::size_t i = 0; i < h.itens.size(); ++i) {
    const std::string id = h.itens[i];
    // Same key as `usarAtivo` writes, so items still cooling down are passed over.
    if (h.recargas.ou("at_" + id, 0.0) > t) continue;
    const bool usa = (id == "ampulheta_veu" && f < 0.2 && d < 600) ||
                     (id == "pulso_libertador" && preso) ||
                     (id == "egide_coral" && d < 600 && f < 0.7) ||
                     (id == "lamina_veloz" && d < 900 && (fe < 0.4 || f < 0.3)) ||
                     (id == "orbe_gelido" && d < 650) || (id == "garra_rubra" && d < 450);
    // The last argument is the item's slot here, not a target id.
    if (usa) p.lancar(h, "ativo", e.x, e.y, int(i));
  }
}

// Spends spell and items first, then at most one skill, the ultimate being tried before the
// others. The attack order is given in any case, so the bot closes in even when nothing is ready.
void lutar(Partida& p, Heroi& h, const Mente& m, Heroi& e) {
  const double d = distancia(h.x, h.y, e.x, e.y);
  if (h.centelha == "ignicao" && fracao(e) < 0.3 && d < 470)
    p.lancar(h, "spell", e.x, e.y, std::nullopt);
  else if ((h.centelha == "egide" || h.centelha == "restauro") && fracao(h) < 0.4)
    p.lancar(h, "spell", std::nullopt, std::nullopt, std::nullopt);
  if (p.estado().regras_200) ativosIa(p, h, e, d);
  for (const char* k : {"ult", "s1", "s2", "s3"}) {
    if (h.ranks.ou(std::string_view(k), 0) <= 0 ||
        h.recargas.ou(std::string_view(k), 0.0) > p.estado().tempo)
      continue;
    if (tentarSkill(p, h, m, k, skillDe(*h.def, k), e, d)) break;
  }
  atacarAlvo(p, h, e);
}

}  // namespace ia

void pensarIa(Partida& p, Heroi& h) {
  // The first hero to think without a mind triggers the assignment for both teams.
  if (!h.mente) ia::distribuirPapeis(p);
  Mente& m = *h.mente;
  if (p.estado().tempo < m.proximoPensar) return;
  if (p.estado().regras_200 && h.cargasVigia >= 2 && p.estado().tempo > 90) {
    // The draw is turned into a whole number and one value in 40 places a ward, 400 units ahead.
    // It is made only when the tests above hold.
    const auto bruto = std::uint32_t(AcessoIa::sortear(p, "ia_vigia") * 4294967296.0);
    if (bruto % 40 == 0) {
      const double a = h.direcao * 3.14159265358979323846 / 4;
      p.colocarVigia(h, h.x + 400 * std::cos(a), h.y + 400 * std::sin(a));
    }
  }
  // The pause varies by a quarter either way, 0.225 to 0.375 seconds for a reaction of 0.30, so
  // bots of one difficulty do not move in step.
  m.proximoPensar = p.estado().tempo + m.reacao * (0.75 + 0.5 * AcessoIa::sortear(p, "ia_ritmo"));
  TimeIa& time = AcessoIa::de(p).timesIa[h.time];
  if (p.estado().tempo - time.atualizadoEm >= 1) {
    time.atualizadoEm = p.estado().tempo;
    time.objetivo = ia::objetivoDoTime(p, h.time);
  }
  if (ia_ponte::podeComprar(p, h)) comprarIa(p, h);
  const double f = h.vidaMax > 0 ? h.vida / h.vidaMax : 0;
  // Fleeing starts under the bot's own limit but ends above 0.85, so small changes of health do
  // not flip it back and forth.
  if (f < m.limiarFuga) m.fugindo = true;
  // Where the base does not heal, a bot that has reached its spawn point has nothing more
  // to wait for there: it stops fleeing instead of standing still until the match ends.
  const V2 casa = p.estado().arena->bases[h.time];
  const bool emCasaSemCura = !p.estado().arena->curaNaBase &&
                             distancia(h.x, h.y, casa.x, casa.y) <= p.estado().arena->raioBase;
  if (m.fugindo) {
    if (f > 0.85 || (emCasaSemCura && f >= m.limiarFuga)) {
      m.fugindo = false;
    } else {
      ia::fugir(p, h);
      return;
    }
  }
  if (ia::voltarParaComprar(p, h)) return;
  if (p.estado().regras_205 && ia::defenderInibidor(p, h)) return;
  if (Heroi* e = ia::alvoDeLuta(p, h, m)) {
    ia::lutar(p, h, m, *e);
    return;
  }
  if (p.estado().modo == "captura") {
    std::vector<const Santuario*> livres;
    for (const Santuario& s : p.estado().captura.santuarios)
      if (s.dono != h.time) livres.push_back(&s);
    // When the team holds all shrines, they are all candidates again and the bots stand guard.
    if (livres.empty())
      for (const Santuario& s : p.estado().captura.santuarios) livres.push_back(&s);
    // The slot spreads the bots over the list: with 3 shrines, slot 4 takes index 1. It relies on
    // the mode having at least one shrine.
    const Santuario& s = *livres[std::size_t(h.slot) % livres.size()];
    if (distancia(h.x, h.y, s.pos.x, s.pos.y) > 75)
      ia::andar(p, h, s.pos.x, s.pos.y);
    else
      h.movX = h.movY = 0;
    return;
  }
  const std::string o = time.objetivo;
  // Junglers follow objectives from the start, the others after 480 seconds; regrouping calls
  // everybody.
  if (!o.empty() && (m.rota == "selva" || p.estado().tempo >= 480 || o == "reagrupar") &&
      ia::fazerObjetivo(p, h, m, o))
    return;
  if (m.rota == "selva" && ia::selva(p, h)) return;
  ia::rota(p, h, m);
}

// Buys up to two wanted items per call; when the next is too dear, it puts gold into one of its
// parts.
void comprarIa(Partida& p, Heroi& h) {
  const ItemDef* quero = nullptr;
  for (int compras = 0; compras < 2;) {
    quero = ia_ponte::proximoItem(p, h);
    if (!quero) return;
    // Leaves the loop with `quero` still set to the item that is too dear, which the part below
    // builds towards.
    if (h.ouro < ia_ponte::precoCompra(p, h, *quero)) break;
    ia_ponte::comprar(p, h, quero->id);
    if (++compras == 2) return;
  }
  if (!p.estado().arvore_itens || h.itens.size() >= 5) return;
  std::vector<std::string> tenho;
  // Parts already held are struck off one by one, so a recipe that needs the same part twice needs
  // two of them in the bag.
  for (int i : ia_ponte::pecasUsadas(p, h, *quero)) tenho.push_back(h.itens[std::size_t(i)]);
  for (const std::string& c : quero->receita) {
    auto it = std::find(tenho.begin(), tenho.end(), c);
    if (it != tenho.end()) {
      tenho.erase(it);
      continue;
    }
    const ItemDef* peca = itemPorId(c);
    if (!peca || peca->id != c) return;
    // The first missing part ends the call, bought or not: the bot saves for it instead of
    // skipping to a cheaper one.
    if (h.ouro >= ia_ponte::precoItem(p, *peca)) ia_ponte::comprar(p, h, c);
    return;
  }
}

}  // namespace sim
