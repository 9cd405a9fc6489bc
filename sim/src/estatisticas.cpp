// A hero's statistics, recomputed whole from their sources, and its skill ranks.

#include <algorithm>
#include <string_view>
#include <array>

#include "sim/src/partida.h"

namespace sim {

using namespace std::string_view_literals;

namespace {

// Folds one source into a running total. `stats_` starts from a zeroed Bonus and calls this for
// each listed item it can look up, so two copies of an item count twice in the summed fields but
// only once in the three taken by maximum.
void somar(Bonus& s, const Bonus& b) {
  s.ataque += b.ataque;
  s.poder += b.poder;
  s.vida += b.vida;
  s.armadura += b.armadura;
  s.resistencia += b.resistencia;
  s.velAtaque += b.velAtaque;
  s.critico += b.critico;
  s.reducaoRecarga += b.reducaoRecarga;
  s.rouboVida += b.rouboVida;
  s.vampSkill += b.vampSkill;
  s.velocidade += b.velocidade;
  s.velocidadePct += b.velocidadePct;
  s.penArmadura += b.penArmadura;
  s.penResistencia += b.penResistencia;
  s.regen += b.regen;
  s.poderCura += b.poderCura;
  s.danoFeras += b.danoFeras;
  // These three do not stack: the strongest source counts.
  s.feridaAoGolpear = std::max(s.feridaAoGolpear, b.feridaAoGolpear);
  s.quebraEscudo = std::max(s.quebraEscudo, b.quebraEscudo);
  s.tenacidade = std::max(s.tenacidade, b.tenacidade);
}

constexpr std::array<const char*, 4> chavesSkill{"s1", "s2", "s3", "ult"};

// The position doubles as the skill number sent with the "ev" effect, so the order of
// `chavesSkill` matters to readers of that effect. The -1 for an unknown key is what lets
// `podeEvoluir` refuse it.
int indiceChave(std::string_view k) {
  for (std::size_t i = 0; i < chavesSkill.size(); ++i)
    if (k == chavesSkill[i]) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Rebuilds the derived fields from level, items, resonance, talent, buffs and nearby heroes, so a
// repeat call does not pile bonuses up. It is not a pure calculation: it can fire the boots effect
// and it moves current life. `h.def` and `h.ressonancia` must be set, as both are dereferenced
// unchecked. Level 1 gives N = 0, the bare base values.
void Partida::stats_(Heroi& h) {
  const HeroiDef& D = *h.def;
  const double N = h.nivel - 1;
  // The item total is kept between calls and summed again only when the list differs from the one
  // last summed. An id with no definition adds nothing.
  if (h.itens != h.itensSomados) {
    h.bonusItens = Bonus{};
    for (const std::string& id : h.itens)
      if (const ItemDef* d = itemPorId(id)) somar(h.bonusItens, d->bonus);
    h.itensSomados = h.itens;
  }
  const Bonus& it = h.bonusItens;
  const Bonus& res = h.ressonancia->bonus;
  const bool foraDeCombate = h.combateAte < tempo;

  double talRoubo = 0, talRecarga = 0, talCura = 0, talVel = 0, talFeras = 0;
  if (h.talento == "sede"sv)
    talRoubo = 0.06;
  else if (h.talento == "fluxo"sv)
    talRecarga = 0.06;
  else if (h.talento == "vinculo"sv)
    talCura = 0.12;
  else if (h.talento == "rastro"sv)
    talVel = foraDeCombate ? 0.10 : 0;
  else if (h.talento == "predador"sv)
    talFeras = 0.2;

  // The effect fires only on the change from inactive to active. Dying, entering combat or losing
  // the item clears `botasAtivas`, so the next activation fires it again.
  const bool botas = h.vivo && foraDeCombate && h.possui("botas_relampago");
  if (botas && !h.botasAtivas) efeitoItem_(h, h, "botas_relampago");
  h.botasAtivas = botas;
  const double velBotas = botas ? 0.2 : 0;

  double bRecarga = 0, bVel = 0, bVelAtaque = 0, bArmadura = 0, bAtaque = 0;
  for (const Buff& b : h.buffs) {
    bRecarga += b.recarga;
    bVel += b.velocidade;
    bVelAtaque += b.velAtaque;
    bArmadura += b.armadura;
    bAtaque += b.ataque;
  }
  // Stacks count only until `acumulosAte`; past it they add nothing here, though the counter
  // itself is left alone.
  const double acumulos = tempo < h.acumulosAte ? h.acumulos * D.passiva.valorA : 0;

  // 360000 is 600 squared, compared with a squared distance. The search stops at the first living
  // ally with the talent, so several of them still give 0.06. The hero's own talent does not count
  // for itself.
  double inspiracao = 0;
  for (const Heroi* o : herois)
    if (o != &h && o->vivo && o->time == h.time && dist2(o->x, o->y, h.x, h.y) < 360000 &&
        o->talento == "inspiracao"sv) {
      inspiracao = 0.06;
      break;
    }

  // Each living enemy within `valorB` adds `valorA` to both armour and resistance: with `valorA` 5
  // and three enemies near, M is 15, added before the buff multiplier.
  double M = 0;
  if (D.passiva.tipo == TipoPassiva::armaduraPorInimigo) {
    const double r2 = D.passiva.valorB * D.passiva.valorB;
    int n = 0;
    for (const Heroi* o : herois)
      if (o->vivo && o->time != h.time && dist2(o->x, o->y, h.x, h.y) < r2) ++n;
    M = D.passiva.valorA * n;
  }

  // The 0.92 and the balance factor scale only the hero's own life, not what items and resonance
  // give.
  const double H = it.vida + res.vida +
                   (D.vidaBase * 0.86 + D.vidaPorNivel * 0.82 * N) * (regras_200 ? 0.92 : 1) *
                       balanceamento.ajustes->vidaCampeao(D.id);
  // Current life shifts by as much as the maximum does, so this must run before `vidaMax` is
  // overwritten. At 500 of 1000, a new maximum of 1100 gives 600 and one of 900 gives 400. The
  // floor of 1 keeps a lost item from killing a living hero.
  if (h.vivo && h.vidaMax > 1 && H != h.vidaMax) h.vida = std::max(1.0, h.vida + H - h.vidaMax);
  h.vidaMax = H;
  if (D.passiva.tipo == TipoPassiva::ressonanciaContato ||
      D.passiva.tipo == TipoPassiva::memoriaCura)
    h.memoria = std::min(h.memoria, D.passiva.valorB * H);
  h.vida = std::min(h.vida, H);

  h.ataque = (D.ataqueBase + D.ataquePorNivel * N + it.ataque + res.ataque) * (1 + bAtaque);
  h.poder = it.poder + res.poder;
  h.armadura =
      (D.armaduraBase + D.armaduraPorNivel * N + it.armadura + res.armadura + M) * (1 + bArmadura);
  // Resistance takes half of the armour buff: a buff of 0.4 multiplies armour by 1.4 and
  // resistance by 1.2.
  h.resistencia =
      (D.resistenciaBase + D.resistenciaPorNivel * N + it.resistencia + res.resistencia + M) *
      (1 + 0.5 * bArmadura);
  h.velAtaque = std::min(2.5, (D.velAtaqueBase + D.velAtaquePorNivel * N) *
                                  (1 + it.velAtaque + res.velAtaque + bVelAtaque + acumulos));
  h.critico = std::min(0.8, it.critico + res.critico);
  // The cap applies to the sum: 0.25 from items, 0.06 from "fluxo" and 0.2 from buffs make 0.51,
  // cut to 0.4.
  h.reducaoRecarga = std::min(0.4, it.reducaoRecarga + res.reducaoRecarga + talRecarga + bRecarga);
  h.rouboVida = it.rouboVida + res.rouboVida + talRoubo;
  h.vampSkill = it.vampSkill + res.vampSkill;
  h.penArmadura = it.penArmadura + res.penArmadura;
  h.penResistencia = it.penResistencia + res.penResistencia;
  h.poderCura = it.poderCura + res.poderCura + talCura;
  h.danoFeras = it.danoFeras + res.danoFeras + talFeras;
  h.feridaAoGolpear = std::max(it.feridaAoGolpear, res.feridaAoGolpear);
  h.quebraEscudo = std::max(it.quebraEscudo, res.quebraEscudo);
  h.tenacidade = std::clamp(std::max(it.tenacidade, res.tenacidade), 0.0, 0.5);
  h.regen = 7 + 0.55 * N + it.regen + res.regen;
  h.alcance = D.alcance;

  double velSentinela = 0;
  // These scale values assigned above, so they must come after them. The regeneration share reads
  // the new `vidaMax`: 2000 life adds 2 for each point of power.
  if (regras_205) {
    h.armadura *= 1 + 0.03 * poderSentinela(h.time, 3);
    h.resistencia *= 1 + 0.03 * poderSentinela(h.time, 3);
    h.regen += h.vidaMax * poderSentinela(h.time, 1) * 0.001;
    if (foraDeCombate) velSentinela = 0.02 * poderSentinela(h.time, 2);
  }

  double v = (it.velocidade + res.velocidade + D.velocidade) *
             (1 + it.velocidadePct + res.velocidadePct + talVel + velBotas + velSentinela +
              inspiracao + bVel);
  // The slow multiplies the finished speed, so it weakens the bonuses too: 350 with 0.3 of bonuses
  // is 455, and a slow of 0.3 leaves 318.5. The floor of 130 comes last, so no slow goes under it.
  if (tempo < h.lentoAte) v *= 1 - h.lentidao;
  h.velocidade = std::max(130.0, v);
}

// Grants one level's worth of skill growth. The caller must raise `h.nivel` first, since both rule
// sets read it. Under `regras_200` a point is banked, and spent at once for bots, autopilot and
// automatic evolution; otherwise the rank is chosen here.
void Partida::subirSkill_(Heroi& h) {
  if (regras_200) {
    h.pontosEvolucao += 1;
    if (h.bot || h.autoPiloto || h.autoEvoluir) evoluirSozinho_(h);
    return;
  }
  int& s1 = h.ranks["s1"];
  int& s2 = h.ranks["s2"];
  int& ult = h.ranks["ult"];
  if ((h.nivel == 4 || h.nivel == 8 || h.nivel == 12) && ult < 3) {
    ++ult;
    return;
  }
  // From zero the ranks grow s2, s1, s1, s2, s1, s2 and so on, until both stand at 5; after that
  // the call changes nothing.
  if (s2 == 0)
    s2 = 1;
  else if (s1 < 5 && s1 <= s2)
    ++s1;
  else if (s2 < 5)
    ++s2;
  else if (s1 < 5)
    ++s1;
}

// The ultimate opens at level 5 and gains its further ranks at 9 and 13. The others allow 1, 2, 3
// and 4 ranks at levels 1, 3, 5 and 7. A "spell" fourth slot closes s3 and lets the rest reach 5
// at level 9.
int Partida::rankMax(const Heroi& h, std::string_view k) const {
  if (k == "ult") return h.nivel < 5 ? 0 : h.nivel <= 8 ? 1 : h.nivel <= 12 ? 2 : 3;
  const bool spell = h.quarta && *h.quarta == "spell";
  if (k == "s3" && spell) return 0;
  return std::min((h.nivel + 1) / 2, spell ? 5 : 4);
}

// The key check is needed because `rankMax` gives an unknown key an ordinary cap.
bool Partida::podeEvoluir(const Heroi& h, std::string_view k) const {
  return regras_200 && indiceChave(k) >= 0 && h.pontosEvolucao > 0 &&
         h.ranks.ou(k, 0) < rankMax(h, k);
}

bool Partida::evoluir(Heroi& h, std::string_view k) {
  if (!podeEvoluir(h, k)) return false;
  h.ranks[k] += 1;
  h.pontosEvolucao -= 1;
  efeitoFx_("ev", h.x, h.y, h.time, {double(h.id), double(indiceChave(k))});
  return true;
}

// Tries the ultimate first, then the lowest rank that can still grow; on a tie the earlier key
// wins, so ranks 2, 1, 1 raise s2. Each pass spends a point or returns, so the loop ends.
void Partida::evoluirSozinho_(Heroi& h) {
  while (h.pontosEvolucao > 0) {
    if (evoluir(h, "ult")) continue;
    const char* melhor = nullptr;
    int menor = 0;
    for (const char* k : {"s1", "s2", "s3"}) {
      if (!podeEvoluir(h, k)) continue;
      const int r = h.ranks.ou(std::string_view(k), 0);
      if (!melhor || r < menor) {
        melhor = k;
        menor = r;
      }
    }
    // Everything is at its cap for this level: the points stay banked for a later call.
    if (!melhor) return;
    evoluir(h, melhor);
  }
}

}  // namespace sim
