// Basic attacks, skill hits, control effects, burns, projectiles, zones and the
// per-tick state pass.

#include <algorithm>
#include <cmath>

#include "sim/src/arredondar.h"
#include "sim/src/partida.h"

namespace sim {

namespace {

// Towers, cores, the relic and inhibitors: never struck by skills or auras.
bool imuneASkills(const Unidade& u) { return u.estrutura() || u.tipo == tipo_unidade::reliquia; }

bool chefe(const Unidade& u) {
  return u.tipo == tipo_unidade::sentinela || u.tipo == tipo_unidade::colosso;
}

// Reads the hero's stats at the moment of the call, so a projectile or zone hits with the values
// its owner has then, not those at the cast.
double danoSkill(const SkillDef& s, int rank, const Heroi& h) {
  return s.danoGolpe(rank, h.ataque, h.poder, h.vidaMax);
}

void removerBuffs(Heroi& h, std::string_view id) {
  std::erase_if(h.buffs, [&](const Buff& b) { return b.id == id; });
}

}  // namespace

int Partida::codigoSkill_(const Heroi& h, const SkillDef& s) const {
  // Slots are told apart by address, so s must be a reference into h.def. A copy of a skill would
  // match none of the three and count as ult.
  const HeroiDef& d = *h.def;
  const CodigoSkill c = &s == &d.s1   ? CodigoSkill::s1
                        : &s == &d.s2 ? CodigoSkill::s2
                        : &s == &d.s3 ? CodigoSkill::s3
                                      : CodigoSkill::ult;
  return codigoArte(d, c);
}

// --- Basic attacks ---

void Partida::golpe_(Unidade& A, Unidade& T) {
  // The floor of 0.2 keeps the division finite and the gap between attacks at 5 s at most.
  A.proximoGolpe = tempo + 1 / std::max(A.velAtaque, 0.2);
  A.golpeEm = tempo;
  double c = A.ataque;
  bool critico = false;
  if (A.ehHeroi()) {
    auto& h = static_cast<Heroi&>(A);
    const PassivaDef& p = h.def->passiva;
    cancelarRetorno_(h);
    // Order decides the amount. With an attack of 100, a critical gives 180, a stored memoria of
    // 50 is added without the critical factor (230), and a golpeForte of 0.5 multiplies all of it
    // (345).
    if (h.critico > 0 && sortear_("critico") < h.critico) {
      critico = true;
      c *= 1.8;
    }
    if (p.tipo == TipoPassiva::ressonanciaContato && tempo < h.memoriaAte) {
      c += h.memoria;
      h.memoria = 0;
      h.memoriaAte = 0;
    }
    if (p.tipo == TipoPassiva::enesimoGolpe) {
      h.contaGolpes += 1;
      if (h.contaGolpes >= p.valorA) {
        h.contaGolpes = 0;
        c *= 1 + p.valorB;
      }
    }
    // Must run before ultimoAlvo is overwritten below. Attacks on the same target within 3 s add a
    // stack, up to valorB; another target or a longer gap starts again at 1.
    if (p.tipo == TipoPassiva::aceleraGolpes) {
      if (T.id == h.ultimoAlvo && tempo < h.acumulosAte)
        h.acumulos = std::min(paraInt(p.valorB), h.acumulos + 1);
      else
        h.acumulos = 1;
      h.acumulosAte = tempo + 3;
    }
    h.ultimoAlvo = T.id;
    if (h.golpeForte > 0) {
      c *= 1 + h.golpeForte;
      h.golpeForte = 0;
    }
  }
  if (A.velProjetil <= 0) {
    acertoBasico_(A, T, critico, c);
    return;
  }
  // Damage and critical are fixed at launch. The projectile keeps plain pointers to attacker and
  // target, so both objects must outlive it.
  Projetil p;
  p.id = novoId();
  p.dono = &A;
  p.x = A.x;
  p.y = A.y;
  p.velocidade = A.velProjetil;
  p.alcance = 99999;
  p.alvo = &T;
  p.dano = c;
  p.critico = critico;
  projeteis.push_back(std::move(p));
  const double aparencia = A.ehHeroi() ? static_cast<Heroi&>(A).def->indice : A.tipo + 100;
  efeitoFx_("b", A.x, A.y, A.time, {double(A.id), double(T.id), aparencia});
}

void Partida::acertoBasico_(Unidade& A, Unidade& T, bool critico, double d) {
  if (!T.vivo) return;
  causarDano(A, T, d, TipoDano::fisico, {.basico = true, .critico = critico});
  if (A.ehHeroi()) {
    auto& h = static_cast<Heroi&>(A);
    // T may have died from the hit above, and then contaLamina stands still. The third counted hit
    // deals 40 plus 6 per level, so 100 at level 10.
    if (T.vivo && h.possui("lamina_eclipse")) {
      h.contaLamina += 1;
      if (h.contaLamina > 2) {
        h.contaLamina = 0;
        efeitoItem_(h, T, "lamina_eclipse");
        causarDano(A, T, 40 + 6.0 * h.nivel, TipoDano::magico);
      }
    }
    // One charge goes per landed attack, whether or not the target survived. The buff leaves with
    // the last charge; estados_ handles the reverse, a buff that runs out with charges left.
    if (h.cargasEstatica > 0) {
      h.cargasEstatica -= 1;
      causarDano(A, T, h.danoEstatica, TipoDano::magico, {.skill = true});
      if (h.cargasEstatica == 0) removerBuffs(h, "estatica");
    }
    // Health counts up to 6000, so this burn deals at most 60 per second. Repeated hits add
    // separate burns.
    if (h.temBuff("furia"))
      queimar_(h, T, TipoDano::magico, 0.01 * std::min(std::max(T.vidaMax, 0.0), 6000.0), 2);
  }
  efeitoFx_("h", T.x, T.y, A.time, {double(T.id), critico ? 1.0 : 0.0});
}

// --- Skill hits ---

void Partida::acertarSkill_(Heroi& h, Unidade& u, const SkillDef& skill, double dano, double ox,
                            double oy) {
  // A skill without damage skips talent and passive but still applies its effect. The talent
  // factor comes before both calls, so passives that scale with the damage gain from it too.
  if (dano > 0) {
    if (h.talento == "catalise") dano *= 1.08;
    causarDano(h, u, dano, skill.tipoDano, {.skill = true});
    aoAcertarSkill_(h, u, dano);
  }
  efeito_(h, u, skill, ox, oy);
}

void Partida::aoAcertarSkill_(Heroi& h, Unidade& u, double dano) {
  const PassivaDef& p = h.def->passiva;
  switch (p.tipo) {
    case TipoPassiva::terceiroAcerto:
      h.contaAcertos += 1;
      if (h.contaAcertos >= 3) {
        h.contaAcertos = 0;
        // Calling acertarSkill_ here would count the bonus as a hit of its own.
        causarDano(h, u, dano * p.valorA, TipoDano::magico, {.skill = true});
        efeitoFx_("h", u.x, u.y, h.time, {double(u.id), 2});
      }
      break;
    case TipoPassiva::queimaSkill: {
      if (!(p.valorB > 0)) break;
      // A share of maximum health, capped at 260 against non-heroes. With valorA 0.05 and 8000
      // health, 400 becomes 260; over a valorB of 4 s that is 65 per second.
      const double total = std::min(p.valorA * u.vidaMax, u.ehHeroi() ? 9999.0 : 260.0);
      queimar_(h, u, TipoDano::magico, total / p.valorB, p.valorB);
      break;
    }
    case TipoPassiva::velocidadeAoAcertar: {
      removerBuffs(h, "corrente");
      Buff b;
      b.id = "corrente";
      b.ate = tempo + p.valorB;
      b.velocidade = p.valorA;
      h.buffs.push_back(std::move(b));
      break;
    }
    default:
      break;
  }
}

// --- Control effects and burns ---

void Partida::efeito_(Heroi& A, Unidade& T, const SkillDef& s, double px, double py) {
  if (!T.vivo) return;
  const double v = s.efeitoValor;
  const double d = s.efeitoDuracao;
  // Shortens stuns and roots only: a tenacidade of 0.3 turns 2 s into 1.4 s. Slows, pushes and
  // burns keep their full length.
  const double f = T.ehHeroi() ? 1 - static_cast<Heroi&>(T).tenacidade : 1;
  switch (s.efeito) {
    case Efeito::nenhum:
      break;
    case Efeito::lento:
      if (T.lentoAte >= tempo + d && T.lentidao >= v) break;
      // The stronger slow and the later end both win: 0.4 for 1 s more, hit by 0.2 for 3 s,
      // becomes 0.4 for 3 s. An expired slow counts as 0.
      T.lentidao = std::max(tempo < T.lentoAte ? T.lentidao : 0.0, v);
      T.lentoAte = std::max(T.lentoAte, tempo + d);
      break;
    case Efeito::atordoa:
      if (chefe(T)) break;
      T.atordoadoAte = std::max(T.atordoadoAte, tempo + d * f);
      if (T.ehHeroi()) cancelarRetorno_(static_cast<Heroi&>(T));
      break;
    case Efeito::prende:
      if (chefe(T)) break;
      T.presoAte = std::max(T.presoAte, tempo + d * f);
      break;
    case Efeito::empurra: {
      if (chefe(T) || T.estrutura()) break;
      // When source point and target nearly coincide there is no direction to take, so the push
      // goes along x by the attacker's lado.
      const V2 dir = dist2(px, py, T.x, T.y) < 1 ? V2(A.lado, 0) : V2(T.x - px, T.y - py).unit();
      // v is the distance and t the time, floored at 0.15 s, which also keeps the division finite.
      // A v of 150 over 0.5 s gives 300 per second, and empurrao_ applies a fifteenth of that, 20,
      // per tick.
      const double t = std::max(d, 0.15);
      T.empurradoAte = tempo + t;
      T.empurraoVx = dir.x * v / t;
      T.empurraoVy = dir.y * v / t;
      if (T.ehHeroi()) cancelarRetorno_(static_cast<Heroi&>(T));
      break;
    }
    case Efeito::queima:
      queimar_(A, T, s.tipoDano, v, d);
      break;
  }
}

void Partida::queimar_(Heroi& fonte, Unidade& alvo, TipoDano tipo, double dps, double duracao) {
  // Burns stack; no entry replaces another. The pointer to fonte is followed on later ticks, so
  // the hero object must stay in place, dead or alive.
  alvo.queimaduras.push_back(Queimadura{&fonte, dps, tempo + duracao, tipo});
}

void Partida::empurrao_(Unidade& u) {
  if (tempo < u.empurradoAte) moverUnidade_(u, u.empurraoVx / 15, u.empurraoVy / 15);
}

// --- The state pass ---

void Partida::estados_() {
  const bool pulso = tempo - ultimoPulso >= 1;
  if (pulso) ultimoPulso = tempo;
  const double xpPassiva =
      modo == "captura" ? balanceamento.captura_xp_passiva : arena->xpPorSegundo;

  for (std::size_t i = 0; i < herois.size(); ++i) {
    Heroi& h = *herois[i];
    if (!h.vivo) continue;
    empurrao_(h);
    std::erase_if(h.buffs, [&](const Buff& b) { return b.ate <= tempo; });
    if (h.cargasEstatica > 0 && !h.temBuff("estatica")) h.cargasEstatica = 0;
    if (tempo >= 12) {
      darOuro(h, arena->ouroPorSegundo / 15);
      darXp(h, xpPassiva / 15);
    }

    const bool foraDeCombate = h.combateAte < tempo;
    // r is health per second. The 1.6 applies to the base rate alone: regen 10 with 2000 maximum
    // health, out of combat with vigor, gives 16 + 20 = 36 per second, or 2.4 per tick. A wound
    // then scales the sum down.
    double r = h.regen;
    if (foraDeCombate) r *= 1.6;
    for (const Buff& b : h.buffs)
      if (b.regen > 0) r += b.regen * h.vidaMax;
    if (h.talento == "vigor" && foraDeCombate) r += 0.01 * h.vidaMax;
    const double w = tempo < h.feridaAte ? 1 - h.ferida : 1;
    h.vida = std::min(h.vidaMax, h.vida + r / 15 * w);

    if (h.escudoAte <= tempo) h.escudo = 0;

    // By index and with the values copied: a kill by the aura may replace this hero's
    // buffs (a buff beast or boss reward).
    if (tick % 3 == 0) {
      for (std::size_t b = 0; b < h.buffs.size(); ++b) {
        const double dano = h.buffs[b].auraDano;
        const double raio = h.buffs[b].auraRaio;
        if (!(dano > 0)) continue;
        for (std::size_t k = 0; k < unidades.size(); ++k) {
          Unidade& u = *unidades[k];
          if (!u.vivo || u.time == h.time || imuneASkills(u)) continue;
          if (distancia(u.x, u.y, h.x, h.y) - u.raio > raio) continue;
          // The aura's damage is per second but applied every third tick, so each hit carries 3/15
          // of it: 50 gives 10.
          causarDano(h, u, dano * 3 / 15, TipoDano::magico, {.silencioso = true, .skill = true});
        }
      }
    }

    const PassivaDef& p = h.def->passiva;
    if (pulso && p.tipo == TipoPassiva::regenAura) {
      for (Heroi* o : herois) {
        if (!o->vivo || o->time != h.time || dist2(o->x, o->y, h.x, h.y) >= p.valorB * p.valorB)
          continue;
        const double wo = tempo < o->feridaAte ? 1 - o->ferida : 1;
        // Capped at the missing health, so cura counts only what was really restored.
        const double ganho = std::min(p.valorA * o->vidaMax * wo, o->vidaMax - o->vida);
        if (ganho > 0) {
          o->vida += ganho;
          h.cura += ganho;
        }
      }
    }

    const auto time = static_cast<std::size_t>(h.time);
    const V2 base = arena->bases[time];
    if (arena->curaNaBase && dist2(h.x, h.y, base.x, base.y) < arena->raioBase * arena->raioBase)
      curaPropria_(h, 0.14 * h.vidaMax / 15);

    const V2 inimiga = arena->bases[1 - time];
    // 144400 is 380 squared. The enemy base takes 650 health a second straight from vida, so
    // escudo absorbs none of it.
    if (h.vivo && dist2(h.x, h.y, inimiga.x, inimiga.y) < 144400) {
      h.vida -= 650.0 / 15;
      if (h.vida <= 0) {
        Torre* nucleo = nullptr;
        for (Torre* n : nucleos)
          if (n->time == 1 - h.time) nucleo = n;
        if (nucleo) {
          morrer_(h, *nucleo);
        } else {
          // A stand-in for the missing core: never registered, so it takes no id.
          Torre substituto(0, tipo_unidade::nucleo, 1 - h.time, inimiga.x, inimiga.y, 0, "base", 9);
          morrer_(h, substituto);
        }
      }
    }
  }

  // By index: a burn that kills its unit clears the list being walked.
  for (std::size_t k = 0; k < unidades.size(); ++k) {
    Unidade& u = *unidades[k];
    if (!u.vivo || u.queimaduras.empty()) continue;
    for (std::size_t q = 0; q < u.queimaduras.size() && u.vivo; ++q) {
      // A copy, because a reference would dangle once the list is cleared.
      const Queimadura b = u.queimaduras[q];
      if (tempo < b.ate) causarDano(*b.fonte, u, b.dps / 15, b.tipo, {.silencioso = true});
    }
    std::erase_if(u.queimaduras, [&](const Queimadura& b) { return b.ate <= tempo; });
  }
}

// --- Projectiles and zones ---

void Partida::projeteis_() {
  // By index: no hit makes a projectile, but the list must not be walked by a live
  // iterator while hits run.
  for (std::size_t i = 0; i < projeteis.size(); ++i) {
    if (!projeteis[i].ativo) continue;
    if (projeteis[i].alvo) {
      Projetil& p = projeteis[i];
      Unidade& alvo = *p.alvo;
      if (!alvo.vivo) {
        p.ativo = false;
        continue;
      }
      const double e = distancia(p.x, p.y, alvo.x, alvo.y);
      const double s = p.velocidade / 15;
      // Hits once the gap can be closed in this tick. At speed 900 a step is 60, so a target of
      // radius 30 is struck from 90 away.
      if (e > alvo.raio + s) {
        const V2 u = V2(alvo.x - p.x, alvo.y - p.y).unit();
        p.x += u.x * s;
        p.y += u.y * s;
      } else {
        p.ativo = false;
        acertoBasico_(*p.dono, alvo, p.critico, p.dano);
      }
      continue;
    }

    Projetil& p = projeteis[i];
    auto& dono = static_cast<Heroi&>(*p.dono);
    const SkillDef& skill = *p.skill;
    // The last step is cut to the range left. The check on alcance comes after the hits, so units
    // on that stretch can still be struck.
    const double s = std::min(p.velocidade / 15, p.alcance);
    const double ox = p.x, oy = p.y;
    const double mx = p.dx * s, my = p.dy * s;
    p.x += mx;
    p.y += my;
    p.alcance -= s;
    const double m2 = mx * mx + my * my;
    const double D = danoSkill(skill, p.rank, dono);
    Unidade* melhor = nullptr;
    double melhorD2 = 0;
    for (std::size_t k = 0; k < unidades.size(); ++k) {
      Unidade& u = *unidades[k];
      if (!u.vivo || u.time == dono.time || imuneASkills(u) || projeteis[i].atingidos.count(u.id))
        continue;
      // Tests the whole stretch covered this tick, so a fast projectile cannot jump over a unit. t
      // marks the nearest point on it: for a step of 60 along x and a unit at (30, 20) from the
      // start, t is 0.5 and the gap 20; radius 25 plus half of a width of 20 makes 35, a hit.
      const double t =
          m2 < 1e-9 ? 0 : std::clamp(((u.x - ox) * mx + (u.y - oy) * my) / m2, 0.0, 1.0);
      const double r = u.raio + projeteis[i].largura / 2;
      if (dist2(u.x, u.y, ox + t * mx, oy + t * my) > r * r) continue;
      if (skill.perfura) {
        projeteis[i].atingidos.insert(u.id);
        acertarSkill_(dono, u, skill, u.ehHeroi() ? D : D * 0.8, projeteis[i].x, projeteis[i].y);
        continue;
      }
      const double d2 = dist2(u.x, u.y, ox, oy);
      if (!melhor || d2 < melhorD2) {
        melhor = &u;
        melhorD2 = d2;
      }
    }
    if (melhor) {
      projeteis[i].ativo = false;
      Unidade& N = *melhor;
      if (skill.explosao > 0) {
        // Copied so that all units are measured from one point even if a hit moves the struck one,
        // which takes its own damage in this loop as well.
        const double nx = N.x, ny = N.y;
        for (std::size_t k = 0; k < unidades.size(); ++k) {
          Unidade& u = *unidades[k];
          if (!u.vivo || u.time == dono.time || imuneASkills(u)) continue;
          if (distancia(u.x, u.y, nx, ny) - u.raio <= skill.explosao)
            acertarSkill_(dono, u, skill, D, nx, ny);
        }
        efeitoFx_("o", nx, ny, dono.time,
                  {arredondar(nx), arredondar(ny), arredondar(skill.explosao),
                   double(codigoSkill_(dono, skill))});
      } else {
        acertarSkill_(dono, N, skill, D, ox, oy);
      }
      efeitoFx_("px", projeteis[i].x, projeteis[i].y, dono.time, {double(projeteis[i].id)});
    }
    if (projeteis[i].alcance <= 0) projeteis[i].ativo = false;
  }
  std::erase_if(projeteis, [](const Projetil& p) { return !p.ativo; });
}

void Partida::zonas_() {
  for (std::size_t i = 0; i < zonas.size(); ++i) {
    Heroi& dono = *zonas[i].dono;
    const SkillDef& skill = *zonas[i].skill;
    const double zx = zonas[i].x, zy = zonas[i].y, raio = zonas[i].raio;
    const int rank = zonas[i].rank;
    if (!zonas[i].disparada && tempo >= zonas[i].disparo) {
      zonas[i].disparada = true;
      if (skill.tipo == TipoSkill::area) {
        const double D = danoSkill(skill, rank, dono);
        copiaZona_.assign(unidades.begin(), unidades.end());
        for (Unidade* u : copiaZona_) {
          if (!u->vivo || u->time == dono.time || imuneASkills(*u)) continue;
          if (distancia(u->x, u->y, zx, zy) - 0.6 * u->raio <= raio)
            acertarSkill_(dono, *u, skill, D, zx, zy);
        }
        efeitoFx_(
            "o", zx, zy, dono.time,
            {arredondar(zx), arredondar(zy), arredondar(raio), double(codigoSkill_(dono, skill))});
      }
    }
    if (skill.tipo == TipoSkill::zona && tempo <= zonas[i].fim && tempo >= zonas[i].proximoPulso) {
      zonas[i].proximoPulso = tempo + 0.5;
      // Amounts per second, of which a pulse applies half. zonaDano 60, danoPorRank 20 at rank 3
      // and zonaEscalaPoder 0.4 with poder 100 give 60 + 40 + 40 = 140, so 70 a pulse. danoPorRank
      // raises the healing below too.
      const double E = skill.zonaDano > 0 ? skill.zonaDano + skill.danoPorRank * (rank - 1) +
                                                skill.zonaEscalaPoder * dono.poder
                                          : 0;
      const double G = skill.zonaCura > 0 ? skill.zonaCura + skill.danoPorRank * (rank - 1) +
                                                skill.curaPoder * dono.poder
                                          : 0;
      copiaZona_.assign(unidades.begin(), unidades.end());
      for (Unidade* u : copiaZona_) {
        if (!u->vivo || distancia(u->x, u->y, zx, zy) - 0.5 * u->raio > raio) continue;
        if (u->time == dono.time) {
          if (G > 0 && u->ehHeroi()) curar(dono, static_cast<Heroi&>(*u), 0.5 * G);
        } else if (!imuneASkills(*u)) {
          // Goes past acertarSkill_, so pulses get neither its catalise factor nor its call to the
          // on-hit passives. The effect is applied on every pulse, even when E is 0.
          if (E > 0) causarDano(dono, *u, 0.5 * E, skill.tipoDano, {.skill = true});
          efeito_(dono, *u, skill, zx, zy);
        }
      }
    }
  }
  // Both conditions are needed: a zone whose end passes before it fires is kept until it has
  // fired.
  std::erase_if(zonas, [&](const Zona& z) { return z.disparada && tempo > z.fim; });
}

}  // namespace sim
