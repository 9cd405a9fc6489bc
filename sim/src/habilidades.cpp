// Casting: the gates of `lancar`, the skill shapes, the battle spells and item actives.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/src/arredondar.h"
#include "sim/src/dados/herois.h"
#include "sim/src/partida.h"

namespace sim {

namespace {

// Damage is taken from the caster's stats at the moment of the call. The cone and the skill around
// the hero call it once per cast, so their targets all start from the same value.
double danoH(const SkillDef& s, int rank, const Heroi& h) {
  return s.danoGolpe(rank, h.ataque, h.poder, h.vidaMax);
}

// The facing is counted in eighths of a turn: 0 gives (1, 0), 2 gives (0, 1), 4 gives (-1, 0).
V2 frente(const Unidade& u) {
  const double a = u.direcao * std::numbers::pi / 4;
  return {std::cos(a), std::sin(a)};
}

// A vector of length zero becomes (1, 0), so a cast aimed at the hero's own position still has a
// direction and nothing is divided by zero.
V2 unitario(double dx, double dy) {
  const double n = std::hypot(dx, dy);
  if (n <= 0) return {1, 0};
  return {dx / n, dy / n};
}

// The point pulled back to `alcance` from the hero along the cast direction.
V2 noAlcance(const Heroi& h, const V2& dir, double ax, double ay, double alcance) {
  if (distancia(h.x, h.y, ax, ay) > alcance) return {h.x + dir.x * alcance, h.y + dir.y * alcance};
  return {ax, ay};
}

// Merges a new slow into the running one: the stronger force and the later end win, each on its
// own. A running 0.4 with 1 second left and a new 0.3 for 2 seconds give 0.4 for 2 seconds.
void lento(Unidade& u, double forca, double duracao, double agora) {
  // Must run before the end time is moved: the old end decides whether the old force still counts
  // or is taken as 0.
  u.lentidao = std::max(agora < u.lentoAte ? u.lentidao : 0.0, forca);
  u.lentoAte = std::max(u.lentoAte, agora + duracao);
}

}  // namespace

double Partida::recargaMult() const {
  return balanceamento.skill_recarga * (modo == "evento" ? balanceamento.evento_recarga : 1.0);
}

// A fourth slot of "spell" shuts out s3, and `lancar` in turn ignores the spell when that slot is
// "s3".
bool Partida::temS3(const Heroi& h) const { return regras_200 && h.quarta != "spell"; }

// With `travado`, a target the hero's team cannot see is still valid within 300 units (90000 is
// 300 squared). Teams other than 0 and 1 skip the sight test, as it is indexed by team.
bool Partida::alvoValidoSkill(const Heroi& h, const Unidade& u, bool travado) const {
  if (!u.vivo || u.time == h.time || u.estrutura() || u.tipo == tipo_unidade::reliquia)
    return false;
  if (travado && h.time >= 0 && h.time <= 1 && !u.visivel[static_cast<std::size_t>(h.time)])
    return dist2(h.x, h.y, u.x, u.y) <= 90000;
  return true;
}

// Distance is measured between centres and compared strictly, so a unit exactly at `raio` is not
// found and the first of two equally near units is kept. Null when nobody qualifies.
Unidade* Partida::maisProximoInimigo(const Heroi& h, double raio, bool soHerois) const {
  Unidade* melhor = nullptr;
  double melhorD2 = raio * raio;
  for (Unidade* u : unidades) {
    if (!u->vivo || u->time == h.time || u->estrutura() || u->tipo == tipo_unidade::reliquia)
      continue;
    if (soHerois && !u->ehHeroi()) continue;
    if (h.time >= 0 && h.time <= 1 && !u->visivel[static_cast<std::size_t>(h.time)]) continue;
    const double d2 = dist2(h.x, h.y, u->x, u->y);
    if (d2 < melhorD2) {
      melhorD2 = d2;
      melhor = u;
    }
  }
  return melhor;
}

// Each gate that fails returns without a trace: no cooldown, no effect, no change of orders. The
// cooldown is written at the end, after the skill has really been carried out.
void Partida::lancar(Heroi& h, const std::string& k, std::optional<double> ax,
                     std::optional<double> ay, std::optional<int> alvo) {
  if (!h.vivo || tempo < h.avancoAte) return;
  // Half an aim is no aim: unless both coordinates are given, both are dropped, so later code may
  // test `ax` alone.
  if (!(ax && ay)) ax = ay = std::nullopt;
  // Item actives branch off before the stun test, because one of them must work while stunned;
  // `usarAtivo` does its own test. Here `alvo` carries the item slot.
  if (k == "ativo") {
    usarAtivo(h, alvo.value_or(0), ax, ay);
    return;
  }
  if (tempo < h.atordoadoAte || tempo < h.empurradoAte || tempo < h.invulneravelAte) return;
  if (k == "atk") {
    // The order lapses after 0.45 seconds unless it is given again.
    h.atacarAte = tempo + 0.45;
    h.alvoId = alvo;
    cancelarRetorno_(h);
    return;
  }
  if (k == "spell") {
    if (h.quarta != "s3") centelha_(h, ax, ay);
    return;
  }
  const SkillDef* skill = nullptr;
  int codigo = 0;
  if (k == "s1") {
    skill = &h.def->s1;
    codigo = 1;
  } else if (k == "s2") {
    skill = &h.def->s2;
    codigo = 2;
  } else if (k == "ult") {
    skill = &h.def->ult;
    codigo = 3;
  } else if (k == "s3" && temS3(h)) {
    skill = &h.def->s3;
    codigo = 4;
  } else {
    return;
  }
  const int rank = h.ranks.ou(k, 0);
  // Cooldowns are stored as the match time at which they end, and a key that was never written
  // reads as 0, which means ready.
  if (rank <= 0 || h.recargas.ou(k, 0.0) > tempo) return;

  double mx, my;
  if (ax) {
    mx = *ax;
    my = *ay;
  } else {
    // Without an aim the cast looks for a target by itself, heroes first and then other units, a
    // little beyond its reach: reach 600 and radius 200 search 850 units.
    const double r = std::max(skill->alcance, skill->raio) + 250;
    Unidade* u = maisProximoInimigo(h, r, true);
    if (!u) u = maisProximoInimigo(h, r);
    if (u) {
      mx = u->x;
      my = u->y;
    } else {
      const V2 f = frente(h);
      // The floor of 200 keeps the aim point away from the hero, so the direction follows the
      // facing even for a skill with no reach.
      const double d = std::max(skill->alcance, 200.0);
      mx = h.x + f.x * d;
      my = h.y + f.y * d;
    }
  }
  const V2 dir = unitario(mx - h.x, my - h.y);
  // The hero turns even if the skill then finds no target and is not carried out.
  h.olhar(dir.x, dir.y);
  // False means nothing was cast, so the cooldown, the combat mark and the passive below are
  // skipped.
  if (!executarSkill_(h, *skill, rank, dir, mx, my)) return;

  // A 10 second cooldown with a reduction of 0.2 and a multiplier of 1 ends 8 seconds from now.
  h.recargas[k] = tempo + skill->recargaNo(rank) * (1 - h.reducaoRecarga) * recargaMult();
  h.ultimoLancamentoEm = tempo;
  h.ultimaSkill = k;
  h.combateAte = tempo + 3;
  cancelarRetorno_(h);
  efeitoFx_("s", h.x, h.y, h.time,
            {double(h.id), double(codigo), arredondar(dir.x * 100), arredondar(dir.y * 100)});
  const PassivaDef& p = h.def->passiva;
  if (p.tipo == TipoPassiva::escudoAposSkill) escudo_(h, h, p.valorA * h.vidaMax, p.valorB);
  // The stronger bonus is kept; bonuses do not add up.
  if (p.tipo == TipoPassiva::golpeForteAposSkill) h.golpeForte = std::max(h.golpeForte, p.valorA);
}

// Carries out one skill shape and tells whether it happened; a targeted skill with nobody in range
// answers false. Projectiles, zones and dashes are merely set up here, with pointers to the hero
// and the skill, so both must outlive them.
bool Partida::executarSkill_(Heroi& h, const SkillDef& s, int rank, V2 dir, double ax, double ay) {
  const double arte = codigoSkill_(h, s);
  switch (s.tipo) {
    case TipoSkill::projetil: {
      Projetil p;
      p.id = novoId();
      p.dono = &h;
      p.x = h.x;
      p.y = h.y;
      p.dx = dir.x;
      p.dy = dir.y;
      p.velocidade = s.velocidade;
      p.alcance = s.alcance;
      p.largura = s.largura;
      p.skill = &s;
      p.rank = rank;
      projeteis.push_back(p);
      efeitoFx_("p", h.x, h.y, h.time,
                {double(p.id), arredondar(h.x), arredondar(h.y), arredondar(dir.x * 1000),
                 arredondar(dir.y * 1000), arredondar(s.velocidade), arredondar(s.alcance),
                 arredondar(s.largura), arte});
      return true;
    }
    case TipoSkill::area:
    case TipoSkill::zona: {
      const V2 c = noAlcance(h, dir, ax, ay, s.alcance);
      Zona z;
      z.dono = &h;
      z.x = c.x;
      z.y = c.y;
      z.raio = s.raio;
      z.skill = &s;
      z.rank = rank;
      if (s.tipo == TipoSkill::area) {
        // Start and end coincide, which makes the area a single strike after the delay, while a
        // zone below starts at once and lasts.
        z.disparo = z.fim = tempo + s.atraso;
        zonas.push_back(z);
        efeitoFx_("a", c.x, c.y, h.time,
                  {arredondar(c.x), arredondar(c.y), arredondar(s.raio),
                   arredondar(s.atraso * 1000), arte});
      } else {
        z.disparo = tempo;
        z.fim = tempo + s.duracao;
        zonas.push_back(z);
        efeitoFx_("z", c.x, c.y, h.time,
                  {arredondar(c.x), arredondar(c.y), arredondar(s.raio),
                   arredondar(s.duracao * 1000), arte});
      }
      return true;
    }
    case TipoSkill::investida: {
      // The dash is shortened at the first wall, but keeps the direction of the cast.
      const V2 d =
          mapa.ateParede(h.x, h.y, h.x + dir.x * s.alcance, h.y + dir.y * s.alcance, h.raio);
      // Travel time at 1700 units per second, at least a fifteenth of a second: 850 units take 0.5
      // seconds. `lancar` refuses everything until it has passed.
      const double t = std::max(distancia(h.x, h.y, d.x, d.y) / 1700, 1.0 / 15);
      h.avancoAte = tempo + t;
      h.avancoVx = dir.x * 1700;
      h.avancoVy = dir.y * 1700;
      h.avancoX = d.x;
      h.avancoY = d.y;
      h.avancoSkill = &s;
      h.avancoRank = rank;
      // Targets of the previous dash must be forgotten, or they would still be listed as hit by
      // this one.
      h.avancoAtingidos.clear();
      if (s.golpeForte > 0) h.golpeForte = std::max(h.golpeForte, s.golpeForte);
      efeitoFx_("i", h.x, h.y, h.time, {double(h.id), arredondar(d.x), arredondar(d.y), arte});
      return true;
    }
    case TipoSkill::cone: {
      const double H = danoH(s, rank, h);
      const double mira = std::atan2(dir.y, dir.x);
      // The loop runs over a copy, so a hit that changes the unit list cannot upset the iteration.
      const std::vector<Unidade*> copia(unidades.begin(), unidades.end());
      for (Unidade* u : copia) {
        if (!alvoValidoSkill(h, *u)) continue;
        const double d = distancia(h.x, h.y, u->x, u->y);
        // Reach is measured to the edge of the body, so a large unit is hit from further away.
        if (d - u->raio > s.alcance) continue;
        // The difference is brought back into half a turn either way: 170 degrees against an aim
        // of -170 gives 340, which becomes -20.
        double dif = std::atan2(u->y - h.y, u->x - h.x) - mira;
        while (dif > std::numbers::pi) dif -= 2 * std::numbers::pi;
        while (dif < -std::numbers::pi) dif += 2 * std::numbers::pi;
        // `largura` is the full opening in degrees, so 60 allows 30 to each side. The body's own
        // angular size is added: radius 50 at distance 100 allows about 27 degrees more. The floor
        // of 1 covers a unit standing on the hero.
        if (std::abs(dif) >
            std::atan2(u->raio, std::max(d, 1.0)) + s.largura * std::numbers::pi / 360)
          continue;
        acertarSkill_(h, *u, s, H, h.x, h.y);
      }
      efeitoFx_("c", h.x, h.y, h.time,
                {arredondar(h.x), arredondar(h.y), arredondar(dir.x * 1000),
                 arredondar(dir.y * 1000), arredondar(s.alcance), arredondar(s.largura), arte});
      return true;
    }
    case TipoSkill::proprio: {
      // Casting again replaces the earlier buff of this skill instead of stacking with it.
      std::erase_if(h.buffs, [&](const Buff& b) { return b.id == s.id; });
      Buff b;
      b.id = s.id;
      b.ate = tempo + s.duracaoBuff;
      b.ataque = s.buffAtaque;
      b.armadura = s.buffDefesa;
      b.velAtaque = s.buffVelAtaque;
      b.velocidade = s.buffVelocidade;
      // Rank growth counts only for a skill that has an aura at all: base 20 with 10 per rank
      // gives 40 at rank 3.
      b.auraDano = s.auraDano > 0 ? s.auraDano + s.danoPorRank * (rank - 1) : 0;
      b.auraRaio = s.auraRaio;
      h.buffs.push_back(b);
      if (s.cargas > 0) {
        // Charges are set, not added, and their damage is fixed now, so later changes of the
        // hero's stats do not alter it.
        h.cargasEstatica = s.cargas;
        h.danoEstatica = danoH(s, rank, h);
        h.buffs.push_back(Buff{.id = "estatica", .ate = tempo + s.duracaoBuff});
      }
      efeitoFx_("u", h.x, h.y, h.time, {double(h.id), arte, arredondar(s.duracaoBuff * 1000)});
      return true;
    }
    case TipoSkill::emVolta: {
      const double H = danoH(s, rank, h);
      // A skill that merely heals or shields must not strike anybody, so one of its own damage
      // sources has to be set; growth per rank is not among them.
      if (H > 0 && (s.dano > 0 || s.escalaVida > 0 || s.escalaAtaque > 0 || s.escalaPoder > 0)) {
        const std::vector<Unidade*> copia(unidades.begin(), unidades.end());
        for (Unidade* u : copia)
          if (alvoValidoSkill(h, *u) && distancia(h.x, h.y, u->x, u->y) - u->raio <= s.raio)
            acertarSkill_(h, *u, s, H, h.x, h.y);
      }
      const std::vector<Heroi*> lista(herois.begin(), herois.end());
      for (Heroi* a : lista) {
        if (!a->vivo || a->time != h.time) continue;
        // The caster is served in any case; allies need `aliados` and their centre within the
        // radius.
        if (a != &h && !(s.aliados && distancia(h.x, h.y, a->x, a->y) <= s.raio)) continue;
        // Amounts come from the caster's stats, whoever receives them. Base 100, 20 per rank at
        // rank 3 and 0.1 of 1000 health give a shield of 240.
        const double S = s.escudo + s.escudoPorRank * (rank - 1) + s.escudoVida * h.vidaMax +
                         s.escudoPoder * h.poder;
        if (S > 0) escudo_(h, *a, S, s.duracaoBuff);
        const double Q =
            s.cura + s.curaPorRank * (rank - 1) + s.curaPoder * h.poder + s.curaVida * h.vidaMax;
        if (Q > 0) curar(h, *a, Q);
        if (s.buffVelocidade > 0)
          a->buffs.push_back(Buff{
              .id = s.id + "_v", .ate = tempo + s.duracaoBuff, .velocidade = s.buffVelocidade});
      }
      efeitoFx_("o", h.x, h.y, h.time,
                {arredondar(h.x), arredondar(h.y), arredondar(s.raio), arte});
      return true;
    }
    case TipoSkill::alvo: {
      // Picks the valid unit nearest to the aim point, not to the hero, among those in reach.
      // Heroes are tried first, so another unit under the aim is chosen only when no hero is in
      // reach.
      const auto escolher = [&](bool soHerois) -> Unidade* {
        Unidade* melhor = nullptr;
        double melhorD2 = 0;
        for (Unidade* u : unidades) {
          if (u->ehHeroi() != soHerois || !alvoValidoSkill(h, *u, true)) continue;
          if (distancia(h.x, h.y, u->x, u->y) - u->raio > s.alcance) continue;
          const double d2 = dist2(ax, ay, u->x, u->y);
          if (!melhor || d2 < melhorD2) {
            melhor = u;
            melhorD2 = d2;
          }
        }
        return melhor;
      };
      Unidade* alvo = escolher(true);
      if (!alvo) alvo = escolher(false);
      if (!alvo) return false;
      return saltarNoAlvo_(h, s, rank, *alvo);
    }
  }
  return false;
}

// Puts the hero beside the target, on the side it came from, with the bodies touching: radii 40
// and 30 leave 70 between the centres, before the point is moved to walkable ground.
bool Partida::saltarNoAlvo_(Heroi& h, const SkillDef& s, int rank, Unidade& alvo) {
  const V2 u = unitario(h.x - alvo.x, h.y - alvo.y);
  const double d = alvo.raio + h.raio;
  const V2 p = mapa.maisProximoAndavel(alvo.x + u.x * d, alvo.y + u.y * d, h.raio);
  // Sent before the position changes, so the effect starts where the hero stood.
  efeitoFx_("i", h.x, h.y, h.time,
            {double(h.id), arredondar(p.x), arredondar(p.y), double(codigoSkill_(h, s))});
  h.x = p.x;
  h.y = p.y;
  double dano = danoH(s, rank, h);
  // Adds a share of the missing health: 0.2 against a target at 400 of 1000 adds 120. It is read
  // before the hit lowers that health.
  if (s.executa > 0) dano += s.executa * (alvo.vidaMax - alvo.vida);
  acertarSkill_(h, alvo, s, dano, p.x, p.y);
  h.olhar(alvo.x - h.x, alvo.y - h.y);
  return true;
}

// A branch that finds no target or no room returns early and so costs no cooldown; the others fall
// through to the shared end.
void Partida::centelha_(Heroi& h, std::optional<double> ax, std::optional<double> ay) {
  if (h.recargas.ou("spell", 0.0) > tempo) return;
  const CentelhaDef& c = centelhaPorId(h.centelha);
  if (c.id == "salto") {
    V2 dir;
    // The jump follows an aim more than 8 units away, else the current movement, else the facing.
    if (ax && ay && distancia(h.x, h.y, *ax, *ay) > 8) {
      dir = unitario(*ax - h.x, *ay - h.y);
    } else if (std::hypot(h.movX, h.movY) >= 0.01) {
      dir = unitario(h.movX, h.movY);
    } else {
      dir = frente(h);
    }
    const V2 t =
        mapa.ateParede(h.x, h.y, h.x + dir.x * c.alcance, h.y + dir.y * c.alcance, h.raio, true);
    // A wall that leaves less than 40 units of jump cancels it before anything is spent.
    if (distancia(h.x, h.y, t.x, t.y) < 40) return;
    efeitoFx_("sl", h.x, h.y, -1,
              {double(h.id), arredondar(h.x), arredondar(h.y), arredondar(t.x), arredondar(t.y)});
    h.x = t.x;
    h.y = t.y;
  } else if (c.id == "restauro") {
    curar(h, h, 0.18 * h.vidaMax);
    const std::vector<Heroi*> lista(herois.begin(), herois.end());
    // Allies get a tenth of their own maximum health, not of the caster's.
    for (Heroi* a : lista)
      if (a != &h && a->vivo && a->time == h.time && distancia(h.x, h.y, a->x, a->y) < 600)
        curar(h, *a, 0.10 * a->vidaMax);
    efeitoFx_("o", h.x, h.y, h.time, {arredondar(h.x), arredondar(h.y), 600, 900});
  } else if (c.id == "ignicao") {
    Unidade* u = maisProximoInimigo(h, c.alcance, true);
    if (!u) return;
    // At level 10 this is 370.
    causarDano(h, *u, 120 + 25.0 * h.nivel, TipoDano::verdadeiro);
    lento(*u, 0.3, 2, tempo);
    efeitoFx_("h", u->x, u->y, h.time, {double(u->id), 3});
  } else if (c.id == "egide") {
    escudo_(h, h, 220 + 35.0 * h.nivel, 3);
  } else if (c.id == "ceifa") {
    Unidade* melhor = nullptr;
    double melhorD = 0;
    for (Unidade* u : unidades) {
      if (!u->vivo || u->time == h.time) continue;
      if (!u->ehTropa() && !u->ehFera()) continue;
      // Distance to the edge of the body, so it can be negative when the two overlap.
      const double d = distancia(h.x, h.y, u->x, u->y) - u->raio;
      if (d > c.alcance) continue;
      if (!melhor || d < melhorD) {
        melhor = u;
        melhorD = d;
      }
    }
    if (!melhor) return;
    // At level 10 this is 850. The bots compute the same sum to time this spell.
    causarDano(h, *melhor, 450 + 40.0 * h.nivel, TipoDano::verdadeiro);
    efeitoFx_("h", melhor->x, melhor->y, h.time, {double(melhor->id), 4});
  } else if (c.id == "arrancada") {
    h.buffs.push_back(Buff{.id = "arrancada", .ate = tempo + 4, .velocidade = 0.5});
  } else {
    return;
  }
  h.recargas["spell"] = tempo + c.recarga;
  cancelarRetorno_(h);
  efeitoFx_("sp", h.x, h.y, h.time, {double(h.id), double(indiceCentelha(c.id))});
}

bool Partida::usarAtivo(Heroi& h, int slot, std::optional<double> ax, std::optional<double> ay) {
  if (!regras_200 || slot < 0 || static_cast<std::size_t>(slot) >= h.itens.size()) return false;
  const ItemDef* item = itemPorId(h.itens[static_cast<std::size_t>(slot)]);
  if (!item || !item->descricaoAtivo) return false;
  // The cooldown belongs to the item, not to the slot: two copies share it, and moving the item
  // does not reset it.
  const std::string k = "at_" + item->id;
  if (h.recargas.ou(k, 0.0) > tempo) return false;
  const bool preso = tempo < h.atordoadoAte || tempo < h.empurradoAte || tempo < h.invulneravelAte;
  if (item->id != "pulso_libertador" && preso) return false;
  if (item->id == "ampulheta_veu") {
    // This also stops the hero's own attacks, skills and spell for 2 seconds, since `lancar`
    // refuses them while the hero is invulnerable.
    h.invulneravelAte = tempo + 2;
    cancelarRetorno_(h);
  } else if (item->id == "pulso_libertador") {
    // These are end times, so zero ends the stun, the root, the slow and the push at once.
    h.atordoadoAte = h.presoAte = h.lentoAte = h.empurradoAte = 0;
  } else if (item->id == "egide_coral") {
    const double valor = 150 + 0.12 * h.vidaMax;
    const std::vector<Heroi*> lista(herois.begin(), herois.end());
    for (Heroi* a : lista)
      if (a->vivo && a->time == h.time && distancia(h.x, h.y, a->x, a->y) < 600)
        escudo_(h, *a, valor, 3);
  } else if (item->id == "lamina_veloz") {
    h.buffs.push_back(Buff{.id = "lamina_veloz", .ate = tempo + 3, .velocidade = 0.4});
    stats_(h);
  } else if (item->id == "orbe_gelido") {
    // Without an aim the point lies 300 units to the side given by `lado`.
    const double px = ax.value_or(h.x + h.lado * 300.0), py = ay.value_or(h.y);
    const V2 dir = unitario(px - h.x, py - h.y);
    const V2 c =
        distancia(h.x, h.y, px, py) > 700 ? V2{h.x + dir.x * 700, h.y + dir.y * 700} : V2{px, py};
    const double dano = 100 + 0.3 * h.poder;
    const std::vector<Unidade*> copia(unidades.begin(), unidades.end());
    for (Unidade* u : copia) {
      if (!u->vivo || u->time == h.time || u->estrutura()) continue;
      if (distancia(c.x, c.y, u->x, u->y) > 380) continue;
      causarDano(h, *u, dano, TipoDano::magico, {.skill = true});
      lento(*u, 0.4, 2, tempo);
    }
    efeitoFx_("o", c.x, c.y, h.time, {arredondar(c.x), arredondar(c.y), 380, 700});
  } else if (item->id == "garra_rubra") {
    Unidade* u = maisProximoInimigo(h, 500, true);
    // Leaves before the cooldown is written, so a miss costs nothing.
    if (!u) return false;
    const double D = 120 + 0.6 * h.ataque;
    causarDano(h, *u, D, TipoDano::fisico);
    // The healing is half of the computed damage, whatever the target really loses: attack 200
    // gives 240 damage and 120 healing.
    curar(h, h, D * 0.5);
    efeitoFx_("h", u->x, u->y, h.time, {double(u->id), 3});
  } else {
    return false;
  }
  h.recargas[k] = tempo + item->recargaAtivo;
  efeitoFx_("it", h.x, h.y, -1, {double(h.id), double(h.id), double(indiceItem(item->id))});
  return true;
}

}  // namespace sim
