// Every hero's four skills, cast at a dummy in a training-lab match: the cast goes
// through, its cooldown starts, and what the row's fields promise happens (damage,
// shield, heal, buff, dash, zone, control), in the amounts the rules give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "sim/src/partida.h"
#include "tests/sim/partida_acesso.h"

namespace sim {
namespace {

// The lab spot: the river below the mid lane, clear of towers, camps and lanes. The hero
// faces up, so its dummy stands 230 above it; the hero then steps to 200 below the dummy
// (or a dash's length, for a dash that bursts at its end) and casts at it.
constexpr double kX = 3600;
constexpr double kY = 2600;

struct Registro {
  std::vector<double> danos;    // damage numbers on the dummy from the hero
  std::vector<int> tiposDano;   // and their types
  std::vector<double> escudos;  // shields on the hero
  std::vector<double> curasHeroi;
  std::vector<double> curasAliado;
  std::vector<std::string> efeitos;  // every effect kind the hero's team got
  double atordoadoAte = 0, presoAte = 0, lentoAte = 0, empurradoAte = 0;
  double lentidao = 0;
  std::vector<double> queimas;  // dps of the burns seen on the dummy
  double vidaMinima = 2400;
};

bool tem(const std::vector<double>& v, double x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

// One hero, one skill key: the whole lab round. Failures name the hero and the key.
void conferir(const HeroiDef& def, const std::string& k) {
  SCOPED_TRACE(def.id + " " + k);
  ConfigPartida c;
  c.arena = arenaVale();
  c.modo = "treino";
  c.treino = c.laboratorioTreino = true;
  c.evolucao = c.arvore_itens = c.regras_191 = c.regras_200 = c.regras_205 = c.taticas = true;
  c.seed = 31;
  JogadorCfg j;
  j.slot = 0;
  j.time = 0;
  j.nome = "Lab";
  j.heroi = def.id;
  j.quarta = "s3";
  JogadorCfg a = j;
  a.slot = 1;
  a.nome = "Aliado";
  a.heroi = "aegis";
  c.jogadores = {j, a};
  Partida p(std::move(c));
  Heroi& h = *p.heroiDoSlot(0);
  Heroi& aliado = *p.heroiDoSlot(1);
  int q = 0;
  const auto enviar = [&](Json m) {
    m["q"] = ++q;
    p.entrada(0, m);
  };

  // Level 5 and one rank in every skill.
  for (int i = 0; i < 4; ++i) enviar({{"t", "laboratorio"}, {"acao", "nivel"}});
  for (const char* s : {"s2", "s3", "ult"}) enviar({{"t", "evoluir"}, {"k", s}});
  h.x = kX;
  h.y = kY;
  h.direcao = 6;
  enviar({{"t", "laboratorio"}, {"acao", "boneco"}});
  p.passo();
  ASSERT_EQ(h.nivel, 5);
  ASSERT_EQ(h.ranks.ou(k, 0), 1);
  Unidade* boneco = nullptr;
  for (Unidade* u : est(p).unidades)
    if (u->tipo == tipo_unidade::boneco) boneco = u;
  ASSERT_NE(boneco, nullptr);
  ASSERT_NEAR(boneco->y, kY - 230, 1e-9);

  const SkillDef& s = k == "s1" ? def.s1 : k == "s2" ? def.s2 : k == "ult" ? def.ult : def.s3;
  const bool rajadaNoFim = s.tipo == TipoSkill::investida && s.explosao > 0;
  h.y = boneco->y + (rajadaNoFim ? s.alcance : 200);
  // Both hurt, so heals show; the ally stands on the dummy, inside any zone put there.
  h.vida = 0.5 * h.vidaMax;
  aliado.x = boneco->x;
  aliado.y = boneco->y;
  aliado.vida = 0.5 * aliado.vidaMax;
  const V2 inicio{h.x, h.y};

  // What a hit of this skill deals at rank 1, and the talent's share on the skill-hit path.
  const double H =
      (s.dano + s.escalaAtaque * h.ataque + s.escalaPoder * h.poder + s.escalaVida * h.vidaMax) *
      1.15;
  const double catalise = h.talento == "catalise" ? 1.08 : 1;
  const double pc = 1 + h.poderCura;  // on every heal and shield the hero gives

  enviar({{"t", "cast"}, {"k", k}, {"ax", boneco->x}, {"ay", boneco->y}});
  Registro r;
  double tCast = 0;
  for (int tick = 0; tick < 30; ++tick) {
    p.passo();
    if (tick == 0) {
      tCast = est(p).tempo;
      // Accepted: the cooldown runs from now.
      EXPECT_NEAR(h.recargas.ou(k, 0.0), tCast + s.recargaNo(1) * (1 - h.reducaoRecarga), 1e-9);
      if (s.tipo == TipoSkill::proprio) {
        const auto b = std::find_if(h.buffs.begin(), h.buffs.end(),
                                    [&](const Buff& x) { return x.id == s.id; });
        ASSERT_NE(b, h.buffs.end());
        EXPECT_NEAR(b->ate, tCast + s.duracaoBuff, 1e-9);
        EXPECT_EQ(b->ataque, s.buffAtaque);
        EXPECT_EQ(b->armadura, s.buffDefesa);
        EXPECT_EQ(b->velAtaque, s.buffVelAtaque);
        EXPECT_EQ(b->velocidade, s.buffVelocidade);
        if (s.cargas > 0) {
          EXPECT_EQ(h.cargasEstatica, s.cargas);
          EXPECT_NEAR(h.danoEstatica, H, 1e-9);
        }
      }
      if (s.tipo == TipoSkill::emVolta && s.buffVelocidade > 0) {
        EXPECT_TRUE(h.temBuff(s.id + "_v"));
      }
      if (s.tipo == TipoSkill::investida) {
        EXPECT_GT(h.avancoAte, tCast);
      }
      if (s.tipo == TipoSkill::area || s.tipo == TipoSkill::zona) {
        ASSERT_FALSE(est(p).zonas.empty());
        const Zona& z = est(p).zonas.back();
        EXPECT_EQ(z.skill, &s);
        EXPECT_NEAR(z.x, boneco->x, 1e-9);
        EXPECT_NEAR(z.y, boneco->y, 1e-9);
        EXPECT_NEAR(s.tipo == TipoSkill::area ? z.disparo : z.fim,
                    tCast + (s.tipo == TipoSkill::area ? s.atraso : s.duracao), 1e-9);
      }
    }
    for (const Fx& f : est(p).fx) {
      if (f.time == h.time) r.efeitos.push_back(f.tipo);
      const int alvo = static_cast<int>(f.args.empty() ? -1 : f.args[0]);
      if (f.tipo == "d" && alvo == boneco->id && static_cast<int>(f.args[3]) == h.id) {
        r.danos.push_back(f.args[1]);
        r.tiposDano.push_back(static_cast<int>(f.args[2]));
      } else if (f.tipo == "e" && alvo == h.id) {
        r.escudos.push_back(f.args[1]);
      } else if (f.tipo == "+" && alvo == h.id) {
        r.curasHeroi.push_back(f.args[1]);
      } else if (f.tipo == "+" && alvo == aliado.id) {
        r.curasAliado.push_back(f.args[1]);
      }
    }
    r.atordoadoAte = std::max(r.atordoadoAte, boneco->atordoadoAte);
    r.presoAte = std::max(r.presoAte, boneco->presoAte);
    r.empurradoAte = std::max(r.empurradoAte, boneco->empurradoAte);
    if (boneco->lentoAte > r.lentoAte) {
      r.lentoAte = boneco->lentoAte;
      r.lentidao = boneco->lentidao;
    }
    for (const Queimadura& b : boneco->queimaduras) r.queimas.push_back(b.dps);
    r.vidaMinima = std::min(r.vidaMinima, boneco->vida);
  }

  const auto efeito = [&](const char* tipo) {
    return std::count(r.efeitos.begin(), r.efeitos.end(), tipo) > 0;
  };
  EXPECT_TRUE(efeito("s"));

  // The first hit on the dummy, and whether the skill strikes it at all.
  bool golpeia = true;
  double primeiro = H * catalise;
  switch (s.tipo) {
    case TipoSkill::projetil:
      EXPECT_TRUE(efeito("p"));
      if (s.perfura) primeiro *= 0.8;  // a piercing shot deals 0.8 to all but heroes
      break;
    case TipoSkill::area:
      EXPECT_TRUE(efeito("a"));
      break;
    case TipoSkill::zona:
      EXPECT_TRUE(efeito("z"));
      // Pulses of half the per-second damage, straight (no talent).
      primeiro = s.zonaDano > 0 ? 0.5 * (s.zonaDano + s.zonaEscalaPoder * h.poder) : 0;
      if (s.zonaCura > 0) {
        EXPECT_TRUE(
            tem(r.curasAliado, std::round(0.5 * (s.zonaCura + s.curaPoder * h.poder) * pc)));
      }
      break;
    case TipoSkill::cone:
      EXPECT_TRUE(efeito("c"));
      break;
    case TipoSkill::investida: {
      EXPECT_TRUE(efeito("i"));
      EXPECT_NEAR(distancia(h.x, h.y, inicio.x, inicio.y), s.alcance, 2);
      const double S = s.escudo + s.escudoVida * h.vidaMax + s.escudoPoder * h.poder;
      if (S > 0) {
        EXPECT_TRUE(tem(r.escudos, std::round(S * pc)));
      }
      if (s.explosao > 0) {
        EXPECT_TRUE(efeito("o"));
      }
      break;
    }
    case TipoSkill::alvo:
      EXPECT_TRUE(efeito("i"));
      EXPECT_NEAR(distancia(h.x, h.y, boneco->x, boneco->y), boneco->raio + h.raio, 1e-6);
      break;
    case TipoSkill::emVolta: {
      EXPECT_TRUE(efeito("o"));
      golpeia =
          H > 0 && (s.dano > 0 || s.escalaVida > 0 || s.escalaAtaque > 0 || s.escalaPoder > 0);
      const double S = s.escudo + s.escudoVida * h.vidaMax + s.escudoPoder * h.poder;
      if (S > 0) {
        EXPECT_TRUE(tem(r.escudos, std::round(S * pc)));
      }
      const double Q = s.cura + s.curaPoder * h.poder + s.curaVida * h.vidaMax;
      if (Q > 0) {
        EXPECT_TRUE(tem(r.curasHeroi, std::round(Q * pc)));
      }
      break;
    }
    case TipoSkill::proprio:
      EXPECT_TRUE(efeito("u"));
      golpeia = false;
      if (s.auraDano > 0) {
        EXPECT_LT(r.vidaMinima, 2400);  // the aura burns silently
      }
      break;
  }
  if (golpeia && primeiro > 0) {
    ASSERT_FALSE(r.danos.empty());
    EXPECT_EQ(r.danos[0], std::round(primeiro));
    EXPECT_EQ(r.tiposDano[0], static_cast<int>(s.tipoDano));
  } else if (!golpeia && s.auraDano <= 0) {
    EXPECT_TRUE(r.danos.empty());
  }

  // The control effect lands on a dummy that is struck (a zone applies it every pulse).
  if (golpeia) {
    switch (s.efeito) {
      case Efeito::nenhum:
        break;
      case Efeito::lento:
        EXPECT_GT(r.lentoAte, tCast);
        EXPECT_EQ(r.lentidao, s.efeitoValor);
        break;
      case Efeito::atordoa:
        EXPECT_GT(r.atordoadoAte, tCast);
        break;
      case Efeito::prende:
        EXPECT_GT(r.presoAte, tCast);
        break;
      case Efeito::empurra:
        EXPECT_GT(r.empurradoAte, tCast);
        break;
      case Efeito::queima:
        EXPECT_TRUE(tem(r.queimas, s.efeitoValor));
        break;
    }
  }
}

TEST(DadosLaboratorio, CadaSkillDeCadaHeroiNumBoneco) {
  for (const HeroiDef& d : herois())
    for (const char* k : {"s1", "s2", "ult", "s3"}) conferir(d, k);
}

}  // namespace
}  // namespace sim
