// Casting: the gates of a cast, its aim and cooldown, the skill shapes, the battle
// spells and the item actives.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>

#include "tests/sim/luta_apoio.h"
#include "tests/sim/partida_acesso.h"

namespace sim::luta {
namespace {

// A skill with round numbers; its shape and the rest are set by each test.
SkillDef skill(TipoSkill tipo) {
  SkillDef s;
  s.id = "teste";
  s.tipo = tipo;
  s.recarga = 12;
  s.alcance = 600;
  s.raio = 200;
  // True damage skips armour and resistance, so this 100 lands as 115 once the skill multiplier of
  // 1.15 is applied. That 115 recurs in the tests below.
  s.dano = 100;
  s.tipoDano = TipoDano::verdadeiro;
  return s;
}

// The neutral row with `s` in s1 (and s3), kept alive for the test.
const HeroiDef& comSkill(const SkillDef& s, TipoPassiva passiva = TipoPassiva::velocidadeAoAcertar,
                         double a = 0, double b = 0) {
  // A deque, because push_back leaves references to its existing elements valid where a vector
  // might move them. Heroes keep a pointer to their row and projectiles one into it, so rows from
  // earlier calls have to stay put as long as their matches live.
  static std::deque<HeroiDef> guardados;
  HeroiDef d = heroiNeutro();
  d.s1 = d.s3 = s;
  d.passiva.tipo = passiva;
  d.passiva.valorA = a;
  d.passiva.valorB = b;
  guardados.push_back(d);
  return guardados.back();
}

struct MesaLancar {
  std::unique_ptr<Partida> p;
  Heroi* a;
  Heroi* b;
  Heroi* c = nullptr;  // an ally of a, when asked for
  RessonanciaDef r = ressonancia();

  Heroi& A() { return *a; }
};

// Hero a (team 0) in the open mid lane facing +x, hero b (team 1) 1500 to its right,
// every unit seen by both teams.
std::unique_ptr<MesaLancar> mesaLancar(const SkillDef& s, Opcoes o = {}, bool aliado = false) {
  auto m = std::make_unique<MesaLancar>();
  std::vector<JogadorCfg> js{jogador(0, 0), jogador(1, 1)};
  if (aliado) js.push_back(jogador(2, 0));
  m->p = partida(js, o);
  m->a = m->p->heroiDoSlot(0);
  m->b = m->p->heroiDoSlot(1);
  for (Heroi* h : est(*m->p).herois) neutralizar(*m->p, *h, m->r);
  m->a->def = &comSkill(s);
  // A skill at rank 0 is refused, as Portoes checks. s2 isn't ranked here, so a test that casts it
  // must set that rank itself.
  m->a->ranks["s1"] = m->a->ranks["s3"] = 1;
  por(*m->a, 3400, 2000);
  por(*m->b, 4900, 2000);
  if (aliado) {
    m->c = m->p->heroiDoSlot(2);
    por(*m->c, 3400, 2300);
  }
  for (Unidade* u : est(*m->p).unidades) u->visivel = {true, true};
  // Expected times below count from 100: a 12 s cooldown ends at 112. Clearing fx leaves only what
  // the cast itself adds, since several tests take an empty list to mean that nothing happened.
  est(*m->p).tempo = 100;
  est(*m->p).fx.clear();
  return m;
}

Tropa& alvoTropa(Partida& p, double x, double y, double vida = 3000) {
  Tropa& t = tropa(p, 1, x, y);
  t.raio = 20;
  t.vida = t.vidaMax = vida;
  t.armadura = t.resistencia = 0;
  return t;
}

TEST(Lancar, Portoes) {
  struct Caso {
    const char* nome;
    std::string k;
    std::function<void(MesaLancar&)> preparar;
    bool age;
  };
  // Rows that differ by one detail belong together. With quarta untouched both spell and s3 act;
  // naming one shuts off the other. A stun stops s1 and the ampulheta_veu active but not
  // pulso_libertador. A cooldown ending at exactly 100 is over, one ending at 100.01 isn't.
  const Caso casos[] = {
      {"s1 livre", "s1", [](MesaLancar&) {}, true},
      {"avancando", "s1", [](MesaLancar& m) { m.a->avancoAte = 100.5; }, false},
      {"avancando ativo", "ativo", [](MesaLancar& m) { m.a->avancoAte = 100.5; }, false},
      {"atordoado ativo pulso", "ativo", [](MesaLancar& m) { m.a->atordoadoAte = 101; }, true},
      {"atordoado ativo ampulheta", "ativo",
       [](MesaLancar& m) {
         m.a->itens = {"ampulheta_veu"};
         m.a->atordoadoAte = 101;
       },
       false},
      {"atordoado s1", "s1", [](MesaLancar& m) { m.a->atordoadoAte = 101; }, false},
      {"empurrado spell", "spell", [](MesaLancar& m) { m.a->empurradoAte = 101; }, false},
      {"estase atk", "atk", [](MesaLancar& m) { m.a->invulneravelAte = 101; }, false},
      {"spell com quarta s3", "spell", [](MesaLancar& m) { m.a->quarta = "s3"; }, false},
      {"spell", "spell", [](MesaLancar&) {}, true},
      {"s3 sem regras", "s3", [](MesaLancar& m) { est(*m.p).regras_200 = false; }, false},
      {"s3 com quarta spell", "s3", [](MesaLancar& m) { m.a->quarta = "spell"; }, false},
      {"s3", "s3", [](MesaLancar&) {}, true},
      {"rank 0", "s1", [](MesaLancar& m) { m.a->ranks["s1"] = 0; }, false},
      {"recarga acaba agora", "s1", [](MesaLancar& m) { m.a->recargas["s1"] = 100; }, true},
      {"recarga em curso", "s1", [](MesaLancar& m) { m.a->recargas["s1"] = 100.01; }, false},
      {"chave desconhecida", "s4", [](MesaLancar&) {}, false},
  };
  for (const Caso& c : casos) {
    Opcoes o;
    o.r200 = true;
    auto m = mesaLancar(skill(TipoSkill::proprio), o);
    m->a->itens = {"pulso_libertador"};
    c.preparar(*m);
    // Either a new effect or a changed atacarAte counts as acting, so the value before the call is
    // kept. The hash is taken after preparar, or the row's own setup would count as a change.
    const double atacar = m->a->atacarAte;
    const std::uint64_t antes = m->p->hashEstado();
    m->p->lancar(*m->a, c.k, 3500, 2000, 0);
    const bool agiu = !est(*m->p).fx.empty() || m->a->atacarAte != atacar;
    EXPECT_EQ(agiu, c.age) << c.nome;
    if (!c.age) {
      EXPECT_EQ(m->p->hashEstado(), antes) << c.nome;
    }
  }
}

TEST(Lancar, MiraPadraoERecargas) {
  // alcance 120 and raio 0: enemies within 370 are aimed at, else 200 straight ahead.
  struct Caso {
    double inimigo;  // distance of the enemy hero straight below
    bool mira;       // aimed at it
  };
  for (const Caso c : {Caso{360, true}, Caso{380, false}}) {
    SkillDef s = skill(TipoSkill::projetil);
    s.alcance = 120;
    s.raio = 0;
    auto m = mesaLancar(s);
    por(*m->b, 3400, 2000 + c.inimigo);
    m->a->direcao = 0;
    m->p->lancar(*m->a, "s1", std::nullopt, std::nullopt, std::nullopt);
    const Fx* f = efeito(*m->p, "s");
    ASSERT_NE(f, nullptr);
    // The effect carries the direction times 100: (0, 100) when aimed at the enemy straight below,
    // (100, 0) when fired along the facing.
    EXPECT_EQ(f->args[2], c.mira ? 0 : 100) << c.inimigo;
    EXPECT_EQ(f->args[3], c.mira ? 100 : 0) << c.inimigo;
  }
  struct Recarga {
    double reducao, balanco, evento;
    std::string modo;
    double espera;
  };
  // The wait is 12 x (1 - reducao) x skill_recarga, and evento_recarga joins in only when modo is
  // evento: 12 x 0.6 = 7.2, then x 1.1 = 7.92, then x 1.25 = 9.9.
  for (const Recarga& c :
       {Recarga{0.4, 1, 1, "classica", 7.2}, Recarga{0.4, 1.1, 1.25, "evento", 9.9},
        Recarga{0.4, 1.1, 1.25, "classica", 7.92}}) {
    auto m = mesaLancar(skill(TipoSkill::proprio));
    est(*m->p).modo = c.modo;
    est(*m->p).balanceamento.skill_recarga = c.balanco;
    est(*m->p).balanceamento.evento_recarga = c.evento;
    m->a->reducaoRecarga = c.reducao;
    m->p->lancar(*m->a, "s1", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_NEAR(m->a->recargas.ou("s1", 0.0), 100 + c.espera, 1e-9) << c.modo;
  }
  // The spell keeps its table cooldown.
  auto m = mesaLancar(skill(TipoSkill::proprio));
  m->a->centelha = "restauro";
  m->a->reducaoRecarga = 0.4;
  // Both a 0.4 reduction and this 0.7 factor are in place, yet the spell still waits its full 90
  // s, from 100 to 190.
  est(*m->p).balanceamento.skill_recarga = 0.7;
  m->p->lancar(*m->a, "spell", std::nullopt, std::nullopt, std::nullopt);
  EXPECT_DOUBLE_EQ(m->a->recargas.ou("spell", 0.0), 190);
}

TEST(Lancar, AreaEZonaNoAlcance) {
  for (TipoSkill t : {TipoSkill::area, TipoSkill::zona}) {
    for (const auto& [mira, ponto] : {std::pair{900.0, 600.0}, std::pair{300.0, 300.0}}) {
      SkillDef s = skill(t);
      s.duracao = 3;
      auto m = mesaLancar(s);
      m->p->lancar(*m->a, "s1", 3400, 2000 - mira, std::nullopt);
      // An area waiting to burst is stored in the same list as a lasting zone, so one check serves
      // both shapes.
      ASSERT_EQ(est(*m->p).zonas.size(), 1u);
      EXPECT_NEAR(est(*m->p).zonas[0].x, 3400, 1e-9);
      EXPECT_NEAR(est(*m->p).zonas[0].y, 2000 - ponto, 1e-9);
    }
  }
}

TEST(Lancar, ConeMedeOAnguloComORaio) {
  // 30 degrees of half opening plus atan2(20, 500) = 2.29 degrees.
  for (const auto& [graus, acerta] : {std::pair{32.0, true}, std::pair{33.0, false}}) {
    SkillDef s = skill(TipoSkill::cone);
    s.largura = 60;
    auto m = mesaLancar(s);
    const double r = graus * std::numbers::pi / 180;
    // The troop is 500 from the hero and turned by r from the aim along +x, so r is the angle the
    // cone measures. The limit is 30 + 2.29 = 32.29 degrees: 32 is hit and 33 isn't.
    Tropa& t = alvoTropa(*m->p, 3400 + 500 * std::cos(r), 2000 + 500 * std::sin(r));
    m->p->lancar(*m->a, "s1", 3900, 2000, std::nullopt);
    EXPECT_DOUBLE_EQ(t.vida, acerta ? 3000 - 115 : 3000) << graus;
  }
}

TEST(Lancar, SaltoNoAlvo) {
  SkillDef s = skill(TipoSkill::alvo);
  s.executa = 0.5;
  {
    // The hero 500 away wins over a troop right on the aim point.
    auto m = mesaLancar(s);
    por(*m->b, 3900, 2000);
    m->b->vida = m->b->vidaMax - 100;
    Tropa& t = alvoTropa(*m->p, 3700, 2000);
    m->p->lancar(*m->a, "s1", 3700, 2000, std::nullopt);
    EXPECT_DOUBLE_EQ(t.vida, 3000);
    // The 50 is executa, 0.5, of the 100 missing before the leap; the 115 dealt by the same hit
    // isn't counted as missing.
    EXPECT_DOUBLE_EQ(m->b->vida, m->b->vidaMax - 100 - 115 - 50);
    EXPECT_NEAR(m->a->x, 3900 - m->a->raio - m->b->raio, 1e-9);  // touching it, on its side
    EXPECT_DOUBLE_EQ(m->a->recargas.ou("s1", 0.0), 112);
  }
  {
    // No hero in reach: the troop.
    auto m = mesaLancar(s);
    Tropa& t = alvoTropa(*m->p, 3700, 2000);
    m->p->lancar(*m->a, "s1", 3700, 2000, std::nullopt);
    EXPECT_DOUBLE_EQ(t.vida, 3000 - 115);
  }
  {
    // Nobody: no cooldown, no effect, no move.
    auto m = mesaLancar(s);
    m->p->lancar(*m->a, "s1", 3700, 2000, std::nullopt);
    EXPECT_DOUBLE_EQ(m->a->recargas.ou("s1", 0.0), 0);
    EXPECT_TRUE(est(*m->p).fx.empty());
    EXPECT_DOUBLE_EQ(m->a->x, 3400);
  }
  {
    // A target pressed against the edge of the ground: the landing point fits.
    auto m = mesaLancar(s);
    // Climbs in steps of 10 to the last spot where a circle of 20 still fits, which puts b against
    // the edge. The caster then comes from the open side, and its own radius has to fit where it
    // lands.
    double y = 2000;
    while (est(*m->p).mapa.cabe(3400, y - 10, 20)) y -= 10;
    por(*m->b, 3400, y);
    por(*m->a, 3400, y + 300);
    m->p->lancar(*m->a, "s1", 3400, y, std::nullopt);
    EXPECT_TRUE(est(*m->p).mapa.cabe(m->a->x, m->a->y, m->a->raio));
    EXPECT_LT(m->b->vida, m->b->vidaMax);
  }
}

TEST(Lancar, EmVoltaEProprio) {
  for (bool aliados : {false, true}) {
    SkillDef s = skill(TipoSkill::emVolta);
    s.dano = 0;
    s.escudo = 100;
    s.raio = 400;
    s.aliados = aliados;
    s.duracaoBuff = 3;
    s.buffVelocidade = 0.2;
    auto m = mesaLancar(s, {}, true);
    m->p->lancar(*m->a, "s1", std::nullopt, std::nullopt, std::nullopt);
    m->a->recargas["s1"] = 0;
    m->p->lancar(*m->a, "s1", std::nullopt, std::nullopt, std::nullopt);
    // Two casts add up: 100 + 100 on the caster, and on the ally 300 away only when aliados is
    // set. The speed buff is added a second time too, instead of being renewed.
    EXPECT_DOUBLE_EQ(m->a->escudo, 200);
    EXPECT_DOUBLE_EQ(m->c->escudo, aliados ? 200 : 0);
    EXPECT_EQ(std::count_if(m->a->buffs.begin(), m->a->buffs.end(),
                            [](const Buff& b) { return b.id == "teste_v"; }),
              2);
    EXPECT_EQ(m->b->escudo, 0);
  }
  SkillDef s = skill(TipoSkill::proprio);
  s.duracaoBuff = 5;
  s.buffAtaque = 30;
  auto m = mesaLancar(s);
  m->p->lancar(*m->a, "s1", std::nullopt, std::nullopt, std::nullopt);
  est(*m->p).tempo = 102;
  m->a->recargas["s1"] = 0;
  m->p->lancar(*m->a, "s1", std::nullopt, std::nullopt, std::nullopt);
  // Unlike the speed buff above, a repeated self buff renews the one already there: still one
  // entry, now ending at 102 + 5 = 107.
  ASSERT_EQ(m->a->buffs.size(), 1u);
  EXPECT_DOUBLE_EQ(m->a->buffs[0].ate, 107);
}

TEST(Lancar, PassivasDeAcerto) {
  // Third damaging hit repeats half; a stun-only hit does not count.
  SkillDef golpe = skill(TipoSkill::cone);
  golpe.largura = 60;
  SkillDef atordoa = golpe;
  atordoa.dano = 0;
  atordoa.efeito = Efeito::atordoa;
  atordoa.efeitoDuracao = 0.1;
  auto m = mesaLancar(golpe);
  // A local copy, since comSkill returns a const row and s2 has to be filled in. def points at d,
  // so d must stay in scope as long as m casts.
  HeroiDef d = comSkill(golpe, TipoPassiva::terceiroAcerto, 0.5);
  d.s2 = atordoa;
  m->a->def = &d;
  m->a->ranks["s2"] = 1;
  Tropa& t = alvoTropa(*m->p, 3700, 2000);
  // The damaging casts are the first, third and fourth. The last of them adds half of 115, 57.5,
  // and puts the counter back to 0. Had the stun counted, the bonus would come one cast earlier
  // with the same total damage, and only the counter, left at 1, would show it.
  const std::string ordem[] = {"s1", "s2", "s1", "s1"};
  for (const std::string& k : ordem) {
    m->a->recargas[k] = 0;
    m->p->lancar(*m->a, k, 3700, 2000, std::nullopt);
  }
  EXPECT_DOUBLE_EQ(t.vida, 3000 - 3 * 115 - 57.5);
  EXPECT_EQ(m->a->contaAcertos, 0);

  // Burns of a tenth of the maximum health over 2 s: 260 at most on a troop.
  struct Caso {
    bool heroi;
    double total;
  };
  // A tenth of 3000 is 300 over 2 s. The hero burns for all of it, while the troop is held to 260.
  // The burn starts at 100, so dps times the time from there gives the total back.
  for (const Caso c : {Caso{false, 260}, Caso{true, 300}}) {
    auto q = mesaLancar(golpe);
    q->a->def = &comSkill(golpe, TipoPassiva::queimaSkill, 0.1, 2);
    Unidade* u = &alvoTropa(*q->p, 3700, 2000);
    if (c.heroi) {
      u->vivo = false;
      u = q->b;
      por(*u, 3700, 2000);
      u->vidaMax = u->vida = 3000;
    }
    q->p->lancar(*q->a, "s1", 3700, 2000, std::nullopt);
    ASSERT_EQ(u->queimaduras.size(), 1u);
    EXPECT_DOUBLE_EQ(u->queimaduras[0].dps * (u->queimaduras[0].ate - 100), c.total);
  }
}

TEST(Lancar, Centelhas) {
  {
    // Aimed 5 away: the stick decides; no stick: the facing.
    auto m = mesaLancar(skill(TipoSkill::proprio));
    m->a->centelha = "salto";
    m->a->movX = 0;
    m->a->movY = -1;
    // A point 5 from the hero is too close to give a direction, so the leap goes up with the
    // stick. Had the aim counted, x would change and not y.
    m->p->lancar(*m->a, "spell", 3405, 2000, std::nullopt);
    EXPECT_NEAR(m->a->x, 3400, 1e-9);
    EXPECT_LT(m->a->y, 2000 - 40);
    EXPECT_DOUBLE_EQ(m->a->recargas.ou("spell", 0.0), 210);
    ASSERT_NE(efeito(*m->p, "sl"), nullptr);
    EXPECT_EQ(efeito(*m->p, "sl")->time, -1);
  }
  {
    // Against a wall thicker than the leap: nothing happens and nothing is spent. The
    // spot is searched along the mid lane: the hero fits there, the leap left is cut short.
    auto m = mesaLancar(skill(TipoSkill::proprio));
    m->a->centelha = "salto";
    const Mapa& mapa = est(*m->p).mapa;
    const double r = m->a->raio;
    std::optional<V2> ponto;
    // A spot counts when the free path towards -x, out of the leap's 420, ends within 40. The
    // assertion after the loop makes a map without such a spot fail there instead of dereferencing
    // an empty ponto.
    for (double x = 3400; x > 0 && !ponto; x -= 5)
      for (double y = 1400; y <= 2600 && !ponto; y += 20)
        if (mapa.cabe(x, y, r) && mapa.ateParede(x, y, x - 420, y, r, true).x > x - 40)
          ponto = V2{x, y};
    ASSERT_TRUE(ponto);
    por(*m->a, ponto->x, ponto->y);
    m->a->direcao = 4;  // -x
    const std::uint64_t antes = m->p->hashEstado();
    m->p->lancar(*m->a, "spell", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(m->p->hashEstado(), antes);
    EXPECT_TRUE(est(*m->p).fx.empty());
  }
  {
    // ignicao keeps a stronger slow and lengthens it.
    auto m = mesaLancar(skill(TipoSkill::proprio));
    m->a->centelha = "ignicao";
    por(*m->b, 3700, 2000);
    m->b->lentidao = 0.5;
    m->b->lentoAte = 100.5;
    m->p->lancar(*m->a, "spell", std::nullopt, std::nullopt, std::nullopt);
    // The stronger slow of 0.5 stays, and only its end moves, from 100.5 to 102.
    EXPECT_DOUBLE_EQ(m->b->lentidao, 0.5);
    EXPECT_DOUBLE_EQ(m->b->lentoAte, 102);
    EXPECT_DOUBLE_EQ(m->b->vida, m->b->vidaMax - 145);
    // Out of reach: nothing spent.
    auto n = mesaLancar(skill(TipoSkill::proprio));
    n->a->centelha = "ignicao";
    n->p->lancar(*n->a, "spell", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_DOUBLE_EQ(n->a->recargas.ou("spell", 0.0), 0);
  }
}

TEST(Lancar, AtivosDeItens) {
  struct Caso {
    std::vector<std::string> itens;
    int slot;
    bool r200;
    bool usa;
  };
  // Slot 1 lies past the single item and -1 before it; both are refused without a change, as are
  // adaga_vento, egide_coral with r200 off, and garra_rubra, since b is 1500 away.
  const Caso casos[] = {
      {{"egide_coral"}, 0, true, true},   {{"egide_coral"}, 1, true, false},
      {{"egide_coral"}, -1, true, false}, {{"adaga_vento"}, 0, true, false},
      {{"egide_coral"}, 0, false, false}, {{"garra_rubra"}, 0, true, false},  // no enemy hero near
  };
  for (const Caso& c : casos) {
    Opcoes o;
    o.r200 = c.r200;
    auto m = mesaLancar(skill(TipoSkill::proprio), o);
    m->a->itens = c.itens;
    const std::uint64_t antes = m->p->hashEstado();
    EXPECT_EQ(m->p->usarAtivo(*m->a, c.slot, std::nullopt, std::nullopt), c.usa)
        << c.itens[0] << c.slot;
    if (!c.usa) {
      EXPECT_EQ(m->p->hashEstado(), antes) << c.itens[0] << c.slot;
    }
  }
  Opcoes o;
  o.r200 = true;
  auto m = mesaLancar(skill(TipoSkill::proprio), o, true);
  m->a->itens = {"adaga_vento", "egide_coral"};
  // For ativo the last argument is the inventory slot, here the second item. The cooldown is
  // stored under at_ plus the item's id, and 175 means 75 s.
  m->p->lancar(*m->a, "ativo", std::nullopt, std::nullopt, 1);
  EXPECT_DOUBLE_EQ(m->a->escudo, 270);  // 150 + 0.12 x 1000
  EXPECT_DOUBLE_EQ(m->c->escudo, 270);
  EXPECT_DOUBLE_EQ(m->a->recargas.ou("at_egide_coral", 0.0), 175);
  EXPECT_FALSE(m->p->usarAtivo(*m->a, 1, std::nullopt, std::nullopt));  // cooling down
}

TEST(Lancar, EfeitosDosAtivos) {
  Opcoes o;
  o.r200 = true;
  auto m = mesaLancar(skill(TipoSkill::proprio), o);
  m->a->itens = {"ampulheta_veu", "pulso_libertador", "lamina_veloz", "orbe_gelido"};
  m->a->atordoadoAte = m->a->presoAte = m->a->lentoAte = 101;
  // The order matters: pulso_libertador works under a stun and lifts it, while ampulheta_veu is
  // refused until then.
  EXPECT_TRUE(m->p->usarAtivo(*m->a, 1, std::nullopt, std::nullopt));
  EXPECT_EQ(m->a->atordoadoAte + m->a->presoAte + m->a->lentoAte, 0);
  EXPECT_TRUE(m->p->usarAtivo(*m->a, 0, std::nullopt, std::nullopt));
  EXPECT_DOUBLE_EQ(m->a->invulneravelAte, 102);
  // The stasis is ended by hand, so that the actives tried next don't depend on what a hero may do
  // while in it.
  m->a->invulneravelAte = 0;
  const double velocidade = m->a->velocidade;
  EXPECT_TRUE(m->p->usarAtivo(*m->a, 2, std::nullopt, std::nullopt));
  EXPECT_GT(m->a->velocidade, velocidade);
  // The orb lands 300 ahead when not aimed (team 0 faces +x) and hits within 380.
  Tropa& perto = alvoTropa(*m->p, 3400 + 300 + 379, 2000);
  // Reach is measured to the troop's centre: at 381 its body, 20 in radius, overlaps the circle of
  // 380 and is still spared.
  Tropa& longe = alvoTropa(*m->p, 3400 + 300 + 381, 2000);
  EXPECT_TRUE(m->p->usarAtivo(*m->a, 3, std::nullopt, std::nullopt));
  // What a 100 + 0.3 x power magic skill hit does to the same troop elsewhere.
  Tropa& gemea = alvoTropa(*m->p, 3400, 1000);
  m->p->causarDano(*m->a, gemea, 100 + 0.3 * m->a->poder, TipoDano::magico, {.skill = true});
  EXPECT_DOUBLE_EQ(perto.vida, gemea.vida);
  EXPECT_LT(perto.vida, 3000);
  EXPECT_DOUBLE_EQ(perto.lentidao, 0.4);
  EXPECT_DOUBLE_EQ(longe.vida, 3000);
  EXPECT_EQ(contarEfeitos(*m->p, "it"), 4);
}

TEST(Lancar, ProjetilEInvestida) {
  SkillDef s = skill(TipoSkill::projetil);
  s.velocidade = 1200;
  s.largura = 80;
  auto m = mesaLancar(s);
  m->p->lancar(*m->a, "s1", 3400, 1500, std::nullopt);
  ASSERT_EQ(est(*m->p).projeteis.size(), 1u);
  const Projetil& p = est(*m->p).projeteis[0];
  EXPECT_EQ(p.dono, m->a);
  EXPECT_NEAR(p.dy, -1, 1e-12);
  // The full range, though the aim was only 500 away: the aimed point gives the direction, not the
  // end of the flight.
  EXPECT_DOUBLE_EQ(p.alcance, 600);
  // The projectile points into the caster's definition, so that row must outlive it.
  EXPECT_EQ(p.skill, &m->a->def->s1);

  SkillDef d = skill(TipoSkill::investida);
  d.alcance = 340;
  d.golpeForte = 50;
  auto n = mesaLancar(d);
  n->p->lancar(*n->a, "s1", 3800, 2000, std::nullopt);
  EXPECT_NEAR(n->a->avancoAte, 100.2, 1e-9);  // 340 at 1700 a second
  EXPECT_DOUBLE_EQ(n->a->avancoVx, 1700);
  EXPECT_DOUBLE_EQ(n->a->golpeForte, 50);
  EXPECT_FALSE(n->p->usarAtivo(*n->a, 0, std::nullopt, std::nullopt));
  n->p->lancar(*n->a, "atk", std::nullopt, std::nullopt, 7);  // dashing: nothing
  EXPECT_FALSE(n->a->alvoId);
}

}  // namespace
}  // namespace sim::luta
