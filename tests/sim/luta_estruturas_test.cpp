// Towers and cores, troop waves, jungle camps, bosses and the relic.

#include <gtest/gtest.h>

#include <map>

#include "tests/sim/luta_apoio.h"
#include "tests/sim/partida_acesso.h"

namespace sim::luta {
namespace {

// Runs single parts of a match by hand (tower fire, wave sending, camp respawns, beast behaviour)
// and checks the state they leave behind. The tests build a match with duelo(), write clock and
// positions straight into est(), then call one step through passos(), so the order of calls in the
// test is the order of events. The clock counts seconds and moves only when a test sets it, which
// lets the cases sit exactly on a limit.
Torre& torreExterna(Partida& p, int time, const std::string& rota) {
  for (Torre* t : est(p).torres)
    if (t->time == time && t->rota == rota && t->nivel == 0) return *t;
  throw std::logic_error("no tower");
}

struct Defesa {
  // The match owns the tower and both heroes; the raw pointers below are valid only while p lives.
  std::unique_ptr<Partida> p;
  Torre* torre;
  Heroi* aliado;
  Heroi* inimigo;
};

// Team 1's outer mid tower, its hero and an enemy hero both in range.
std::unique_ptr<Defesa> defesa() {
  auto d = std::make_unique<Defesa>();
  d->p = duelo();
  d->torre = &torreExterna(*d->p, 1, "meio");
  d->aliado = est(*d->p).herois[1];
  d->inimigo = est(*d->p).herois[0];
  por(*d->aliado, d->torre->x - 100, d->torre->y);
  por(*d->inimigo, d->torre->x - 300, d->torre->y);
  // Sight is set by hand for both teams, because these tests never run the vision step before the
  // tower looks for a target.
  d->inimigo->visivel = {true, true};
  est(*d->p).tempo = 1200;
  return d;
}

// The window is open at its end: a hit on the ally 1.4 s ago turns the tower on the attacker, one
// exactly 1.5 s ago does not.
TEST(Torre, DefendeAliadoPorUmSegundoEMeio) {
  for (const double idade : {1.4, 1.5}) {
    SCOPED_TRACE(idade);
    auto d = defesa();
    Tropa& t = tropa(*d->p, 0, d->torre->x - 200, d->torre->y + 100);
    // The tower already has a valid target, so a change can only come from defending the ally.
    d->torre->alvo = &t;
    // Hits are stored as the attacker's slot and the time of the hit: at 1200 s an age of 1.4
    // gives 1198.6.
    d->aliado->golpesDeHerois[d->inimigo->slot] = est(*d->p).tempo - idade;
    passos(*d->p).torre_(*d->torre);
    EXPECT_EQ(d->torre->alvo, idade < 1.5 ? static_cast<Unidade*>(d->inimigo) : &t);
  }
}

TEST(Torre, DisparosAos20MinutosERampa) {
  auto d = defesa();
  Tropa& cerco = tropa(*d->p, 0, d->torre->x - 200, d->torre->y, tipo_unidade::tropaCerco);
  Tropa& corpo = tropa(*d->p, 0, d->torre->x - 250, d->torre->y);
  // Fires one shot per call: the target is forced and the cooldown cleared, and the check inside
  // proves that torre_ kept that target. The damage is read from the newest projectile at launch,
  // since projeteis_ never runs here and nothing lands.
  const auto disparar = [&](Unidade& alvo) {
    d->torre->alvo = &alvo;
    d->torre->proximoGolpe = 0;
    passos(*d->p).torre_(*d->torre);
    EXPECT_EQ(d->torre->alvo, &alvo);
    return est(*d->p).projeteis.back().dano;
  };
  EXPECT_DOUBLE_EQ(disparar(cerco), 450 * 0.6);
  EXPECT_DOUBLE_EQ(disparar(corpo), 450 * 1.25);
  std::vector<double> rampa;
  // Each further shot at the same hero adds a quarter of the base: 450, 562.5, 675, 787.5, 900.
  // The sixth shot is there to show the cap at double.
  for (int i = 0; i < 6; ++i) rampa.push_back(disparar(*d->inimigo) / 450);
  EXPECT_EQ(rampa, (std::vector<double>{1, 1.25, 1.5, 1.75, 2, 2}));
  // One shot at a troop in between is enough to lose the ramp, so the next one on the hero is back
  // at 450.
  disparar(corpo);
  EXPECT_DOUBLE_EQ(disparar(*d->inimigo), 450);

  // Out of range with nothing else near: no target and the ramp starts over.
  d->torre->acumulos = 3;
  for (Unidade* u : {static_cast<Unidade*>(&cerco), static_cast<Unidade*>(&corpo),
                     static_cast<Unidade*>(d->inimigo), static_cast<Unidade*>(d->aliado)})
    por(*u, 100, 100);
  passos(*d->p).torre_(*d->torre);
  EXPECT_EQ(d->torre->alvo, nullptr);
  EXPECT_EQ(d->torre->acumulos, 0);
}

// Troops per lane and team, by kind, in the wave sent at that moment.
std::map<int, int> composicao(int onda, double minuto, bool r205, bool inibidorCaido) {
  Opcoes o;
  o.r200 = r205;
  o.r205 = r205;
  auto p = duelo(o);
  // Team 1 loses its top inhibitor, which is what entitles team 0 to a super troop in that lane.
  if (inibidorCaido)
    for (Torre* i : est(*p).inibidores)
      if (i->time == 1 && i->rota == "top") i->vivo = false;
  // Sending a wave raises numeroOnda by one, so the counter starts one below the wave wanted.
  est(*p).numeroOnda = onda - 1;
  est(*p).tempo = est(*p).proximaOnda = minuto * 60;
  // Units already in the list are skipped by position. The cast below is unchecked and relies on
  // ondas_ appending nothing but troops.
  const auto antes = est(*p).unidades.size();
  passos(*p).ondas_();
  std::map<int, int> r;
  for (std::size_t i = antes; i < est(*p).unidades.size(); ++i) {
    const auto* t = static_cast<const Tropa*>(est(*p).unidades[i]);
    // Only kinds that were sent get a key, so comparing whole maps also proves that no other kind
    // appeared.
    if (t->time == 0 && t->rota == "top") r[t->tipo] += 1;
  }
  return r;
}

TEST(Ondas, ComposicaoPorOndaEMinuto) {
  using tipo_unidade::superTropa, tipo_unidade::tropaCerco, tipo_unidade::tropaCorpo,
      tipo_unidade::tropaDistancia;
  EXPECT_EQ(composicao(1, 1, false, false),
            (std::map<int, int>{{tropaCorpo, 3}, {tropaDistancia, 1}}));
  EXPECT_EQ(composicao(3, 2, false, false),
            (std::map<int, int>{{tropaCorpo, 3}, {tropaDistancia, 1}, {tropaCerco, 1}}));
  EXPECT_EQ(composicao(6, 12, false, false),
            (std::map<int, int>{{tropaCorpo, 4}, {tropaDistancia, 2}, {tropaCerco, 1}}));
  // Same wave and minute as the case above: the super troop comes on top and replaces nothing.
  EXPECT_EQ(
      composicao(6, 12, true, true),
      (std::map<int, int>{{tropaCorpo, 4}, {tropaDistancia, 2}, {tropaCerco, 1}, {superTropa, 1}}));
}

TEST(Ondas, ForcaDasTropasComOTempo) {
  struct Caso {
    const char* nome;
    bool r200;
    double fator;
  };
  for (const Caso& k :
       {Caso{"2.0.0 no minuto 10", true, 1.4}, Caso{"sem 2.0.0 no minuto 10", false, 1.14}}) {
    SCOPED_TRACE(k.nome);
    Opcoes o;
    o.r200 = k.r200;
    auto p = duelo(o);
    // The clock must be set before the troop is made, as its health is read right after creation:
    // 720 x 1.4 = 1008 at minute 10 with r200, 720 x 1.14 = 820.8 without.
    est(*p).tempo = 600;
    Tropa& t = tropa(*p, 0, 3000, 2000);
    EXPECT_NEAR(t.vidaMax, 720 * k.fator, 1e-9);
  }
}

TEST(Ondas, RotaCurtaNaoMandaTropas) {
  auto arena = std::make_shared<ArenaDef>(*arenaVale());
  // The test works on its own copy of the arena, so cutting the mid lane down to two points does
  // not reach other tests.
  arena->rotas[1].second.resize(2);
  Opcoes o;
  o.arena = arena;
  auto p = duelo(o);
  est(*p).tempo = est(*p).proximaOnda;
  passos(*p).ondas_();
  for (const Unidade* u : est(*p).unidades) {
    if (u->ehTropa()) {
      EXPECT_NE(static_cast<const Tropa*>(u)->rota, "meio");
    }
  }
  // The wave still counts even though one lane sent nothing.
  EXPECT_EQ(est(*p).numeroOnda, 1);
}

Acampamento& acampamento(Partida& p, const std::string& id) {
  for (Acampamento& a : est(p).acampamentos)
    if (a.def.id == id) return a;
  throw std::logic_error("no camp " + id);
}

TEST(Selva, RenasceComOMinutoDoRenascimento) {
  auto p = duelo();
  Acampamento& a = acampamento(*p, "a_top_p2");
  est(*p).tempo = 100;
  passos(*p).acampamentosRenascer_();
  ASSERT_EQ(a.feras.size(), 1u);
  // The last beast dies so that the camp is due again at 7:00.
  const double morte = 420 - a.def.renasceApos;
  // Dying at 420 minus the camp's own delay puts the next birth at exactly 420 whatever that delay
  // is.
  est(*p).tempo = morte;
  passos(*p).morrer_(*a.feras[0], *est(*p).herois[0]);
  // The dead beast has to be cleared out of the camp before the list can be seen empty.
  passos(*p).limparMortos_();
  EXPECT_EQ(a.proximoNascimento, 420);
  EXPECT_TRUE(a.feras.empty());
  est(*p).tempo = 419.9;
  passos(*p).acampamentosRenascer_();
  EXPECT_TRUE(a.feras.empty());
  est(*p).tempo = 420;
  passos(*p).acampamentosRenascer_();
  ASSERT_EQ(a.feras.size(), 1u);
  // Health follows the minute of rebirth, not of the first spawn: 1350 + 80 x 7 = 1910.
  EXPECT_DOUBLE_EQ(a.feras[0]->vidaMax, 1350 + 80 * 7);
}

// The leash holds up to and including 760 units from home; at 761 the beast gives up and walks
// back.
TEST(Selva, ColeiraVolta) {
  for (const double longe : {760.0, 761.0}) {
    SCOPED_TRACE(longe);
    auto p = duelo();
    Acampamento& a = acampamento(*p, "a_top_p2");
    est(*p).tempo = 100;
    passos(*p).acampamentosRenascer_();
    Fera& f = *a.feras[0];
    Heroi& h = *est(*p).herois[0];
    // Damage is what makes the beast pick the hero, and it leaves room for the healing measured
    // below.
    p->causarDano(h, f, 100, TipoDano::verdadeiro);
    ASSERT_EQ(f.alvo, &h);
    por(f, f.casaX + longe, f.casaY);
    por(h, f.x + 60, f.y);
    const double vida = f.vida;
    est(*p).tempo += 1.0 / 15;
    passos(*p).fera_(f);
    EXPECT_EQ(f.voltando, longe > 760);
    if (longe > 760) {
      EXPECT_EQ(f.alvo, nullptr);
      // One tick of walking home covers 260 x 1.4 / 15, about 24.3 units, while healing 12 % of
      // maximum health per second.
      EXPECT_NEAR(f.casaX + longe - f.x, 260 * 1.4 / 15, 1e-9);
      EXPECT_NEAR(f.vida - vida, 0.12 * f.vidaMax / 15, 1e-9);
      // A new hit on the way home cancels the return and restores the target.
      p->causarDano(h, f, 10, TipoDano::verdadeiro);
      EXPECT_FALSE(f.voltando);
      EXPECT_EQ(f.alvo, &h);
    }
  }
}

TEST(Selva, AnciaMaisForte) {
  Opcoes o;
  o.r200 = o.r205 = true;
  auto p = duelo(o);
  Acampamento& a = acampamento(*p, "sentinela");
  est(*p).sentinelasAbatidas[1] = 4;
  est(*p).tempo = 600;
  passos(*p).acampamentosRenascer_();
  ASSERT_EQ(a.feras.size(), 1u);
  EXPECT_EQ(a.feras[0]->variante, 4);
  // Minute 10 gives 5400 + 2600 = 8000 health before the factor, so 11200 after it; attack goes
  // from 165 to 206.25.
  EXPECT_DOUBLE_EQ(a.feras[0]->vidaMax, (5400 + 260 * 10.0) * 1.4);
  EXPECT_DOUBLE_EQ(a.feras[0]->ataque, (115 + 5 * 10.0) * 1.25);
  EXPECT_EQ(*evento(*p, "nasceu"), Json::array({"nasceu", "sentinela", 4}));
}

TEST(Selva, ReliquiaVoltaDepoisDeRenasceApos) {
  auto arena = std::make_shared<ArenaDef>(*arenaVale());
  // The last two numbers are the first birth at 10 s and the 60 s delay, which the checks below
  // rely on.
  arena->acampamentos.push_back({"rel", "reliquia", 3600, 2000, 10, 60});
  Opcoes o;
  o.arena = arena;
  auto p = duelo(o);
  Acampamento& a = acampamento(*p, "rel");
  Heroi& h = *est(*p).herois[0];
  por(h, 5000, 2000);
  est(*p).tempo = 10;
  passos(*p).acampamentosRenascer_();
  ASSERT_EQ(a.feras.size(), 1u);
  Fera& r = *a.feras[0];
  // Low health keeps the 20 % heal from being cut off at the maximum.
  h.vida = 100;
  por(h, r.x + h.raio + 49, r.y);
  est(*p).tempo = 20;
  // The relic's own step notices the hero beside it; no attack is needed to take it.
  passos(*p).fera_(r);
  EXPECT_FALSE(r.vivo);
  EXPECT_NEAR(h.vida, 100 + 0.2 * h.vidaMax, 1e-9);
  EXPECT_TRUE(h.temBuff("reliquia"));
  EXPECT_EQ(a.proximoNascimento, 80);
  // Cleaning and respawning run every second from 21 to 79 to show that the relic does not return
  // before 20 + 60 = 80.
  for (est(*p).tempo = 21; est(*p).tempo < 80; est(*p).tempo += 1) {
    passos(*p).limparMortos_();
    passos(*p).acampamentosRenascer_();
  }
  EXPECT_FALSE(a.vivo());
  est(*p).tempo = 80;
  passos(*p).limparMortos_();
  passos(*p).acampamentosRenascer_();
  EXPECT_TRUE(a.vivo());
}

}  // namespace
}  // namespace sim::luta
