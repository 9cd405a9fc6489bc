// Bots on hand-placed matches: lane roles, team objectives, fleeing, fight choice and
// the draws a think makes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/src/ia_regras.h"
#include "sim/src/json.h"
#include "sim/src/partida.h"
#include "tests/sim/luta_apoio.h"
#include "tests/sim/partida_acesso.h"

namespace sim {
namespace {

using luta::Opcoes;

JogadorCfg jogadorIa(int slot, int time, const char* heroi, const char* rota = "") {
  JogadorCfg j = luta::jogador(slot, time, true);
  j.heroi = heroi;
  j.rota = rota;
  return j;
}

// Dereferences each mind without checking that it exists, so ia::distribuirPapeis or a first think
// must have run before. Lanes come out in the order of est(p).herois, which the expected lists
// below rely on.
std::vector<std::string> rotasDoTime(const Partida& p, int time) {
  std::vector<std::string> r;
  for (const Heroi* h : est(p).herois)
    if (h->time == time) r.push_back(h->mente->rota);
  return r;
}

TEST(IaPapeis, RotasPorArenaEEscolha) {
  struct Caso {
    const char* nome;
    ArenaPtr arena;
    bool r205;
    std::vector<std::pair<const char*, const char*>> time0;  // (hero, chosen lane)
    std::vector<std::string> esperado;
  };
  // In the first row the first aegis gets sup, its habit, the second finds sup taken and gets
  // meio, and the last two fill bot and selva. In the last row the second aegis loses the top it
  // chose and falls back on sup.
  const Caso casos[] = {
      {"usual lane first, then free slots",
       arenaVale(),
       false,
       {{"aegis", ""}, {"aegis", ""}, {"arvossa", ""}, {"aegis", ""}, {"aegis", ""}},
       {"sup", "meio", "top", "bot", "selva"}},
      {"ruina is all middle, even with choices",
       arenaRuina(),
       true,
       {{"arvossa", "topo"},
        {"darrow", "base"},
        {"aegis", "suporte"},
        {"brannoc", ""},
        {"astrel", ""}},
       {"meio", "meio", "meio", "meio", "meio"}},
      {"gelo: fourth and fifth get middle",
       arenaGelo(),
       false,
       {{"arvossa", ""}, {"darrow", ""}, {"aegis", ""}, {"astrel", ""}, {"brannoc", ""}},
       {"top", "bot", "sup", "meio", "meio"}},
      {"two routes, three heroes with no middle or jungle habit",
       arenaPonte(),
       false,
       {{"aegis", ""}, {"arvossa", ""}, {"darrow", ""}},
       {"meio", "selva", "meio"}},
      {"two routes, three middle heroes",
       arenaPonte(),
       false,
       {{"astrel", ""}, {"astrel", ""}, {"astrel", ""}},
       {"meio", "meio", "meio"}},
      {"two routes, two heroes",
       arenaPonte(),
       false,
       {{"brannoc", ""}, {"aegis", ""}},
       {"meio", "meio"}},
      {"two players choose top: the first gets it",
       arenaVale(),
       true,
       {{"aegis", "topo"}, {"aegis", "topo"}, {"aegis", ""}, {"aegis", ""}, {"aegis", ""}},
       {"top", "sup", "meio", "bot", "selva"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::vector<JogadorCfg> js;
    int slot = 0;
    for (const auto& [heroi, rota] : c.time0) js.push_back(jogadorIa(slot++, 0, heroi, rota));
    js.push_back(jogadorIa(slot, 1, "aegis"));
    Opcoes o;
    o.arena = c.arena;
    o.r205 = c.r205;
    auto p = luta::partida(js, o);
    ia::distribuirPapeis(*p);
    EXPECT_EQ(rotasDoTime(*p, 0), c.esperado);
    EXPECT_TRUE(est(*p).herois.back()->mente.has_value());  // humans and the other team too
  }
}

// Levels 1 to 3 each have their own values; 0 and 4 lie outside and give the same mind as 2. An
// accepted adjustment multiplies the reaction time alone: at level 3, 0.15 x 1.5 = 0.225, with aim
// error, aggression and flee threshold unchanged.
TEST(IaPapeis, DificuldadeEReacao) {
  struct Caso {
    int dificuldade;
    const char* ajuste;  // value of "ia_<d>_reacao", or null
    double reacao, erro, agressividade, fuga;
  };
  const Caso casos[] = {
      {1, nullptr, 0.55, 200, 0.8, 0.38}, {2, nullptr, 0.30, 100, 1.0, 0.30},
      {3, nullptr, 0.15, 35, 1.1, 0.24},  {0, nullptr, 0.30, 100, 1.0, 0.30},
      {4, nullptr, 0.30, 100, 1.0, 0.30}, {3, "1.5", 0.225, 35, 1.1, 0.24},
      {3, "2", 0.15, 35, 1.1, 0.24},  // outside the adjustments' range: dropped
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.dificuldade);
    auto p = luta::duelo();
    if (c.ajuste) {
      Json a = Json::object();
      a["ia_" + std::to_string(c.dificuldade) + "_reacao"] = std::stod(c.ajuste);
      est(*p).balanceamento.ajustes = AjustesCombate::deJson(a);
    }
    const Mente m = ia::menteDe(*p, c.dificuldade, "meio");
    EXPECT_DOUBLE_EQ(m.reacao, c.reacao);
    EXPECT_EQ(m.erroMira, c.erro);
    EXPECT_EQ(m.agressividade, c.agressividade);
    EXPECT_EQ(m.limiarFuga, c.fuga);
  }
}

// Five heroes a side on vale, at their bases, run until the sentinel has spawned.
std::unique_ptr<Partida> cincoContraCinco(bool r205) {
  std::vector<JogadorCfg> js;
  for (int s = 0; s < 10; ++s) js.push_back(luta::jogador(s, s < 5 ? 0 : 1));
  Opcoes o;
  o.r205 = r205;
  auto p = luta::partida(js, o);
  while (est(*p).tempo < 125) p->passo();
  return p;
}

void matarCamp(Partida& p, const char* tipo) {
  for (Acampamento& a : est(p).acampamentos)
    if (a.def.tipo == tipo)
      for (Fera* f : a.feras) f->vivo = false;
}

TEST(IaObjetivos, Limiares) {
  auto p = cincoContraCinco(false);
  ASSERT_NE(ia::feraDoAcampamento(*p, "sentinela"), nullptr);
  // The sentinel counts only once the clock is past 130: exactly 130 gives nothing, while 130.07,
  // about one tick of 1/15 s later, gives it.
  est(*p).tempo = 130;
  EXPECT_EQ(ia::objetivoDoTime(*p, 0), "");
  est(*p).tempo = 130.07;
  EXPECT_EQ(ia::objetivoDoTime(*p, 0), "sentinela");
  est(*p).herois[0]->vivo = false;  // fewer alive than the enemy
  EXPECT_EQ(ia::objetivoDoTime(*p, 0), "");
  EXPECT_EQ(ia::objetivoDoTime(*p, 1), "sentinela");

  // With the camp dead, the sentinel no longer hides the later choices. Regrouping starts at 600
  // itself, not just after it, and team 0, still four against five, gets no objective here either.
  matarCamp(*p, "sentinela");
  est(*p).tempo = 599.9;
  EXPECT_EQ(ia::objetivoDoTime(*p, 1), "");
  est(*p).tempo = 600;
  EXPECT_EQ(ia::objetivoDoTime(*p, 1), "reagrupar");
  EXPECT_EQ(ia::objetivoDoTime(*p, 0), "");

  // A fresh match has both teams at five again, so being outnumbered can't mask the result. Under
  // r205 a fallen enemy inhibitor becomes the objective from 480 on, with its lane after the
  // colon.
  auto q = cincoContraCinco(true);
  matarCamp(*q, "sentinela");
  for (Torre* i : est(*q).inibidores)
    if (i->time == 1 && i->rota == "bot") i->vivo = false;
  est(*q).tempo = 479.9;
  EXPECT_EQ(ia::objetivoDoTime(*q, 0), "");
  est(*q).tempo = 480;
  EXPECT_EQ(ia::objetivoDoTime(*q, 0), "rota205:bot");
}

// The objective is kept per team in timesIa and shared by its bots. It is worked out at 131,
// reused at 131.9 although the sentinel is dead by then, and worked out again at 132, a full
// second later.
TEST(IaObjetivos, UmaVezPorSegundo) {
  auto p = cincoContraCinco(false);
  est(*p).tempo = 131;
  Heroi& a = *est(*p).herois[0];
  Heroi& b = *est(*p).herois[1];
  a.bot = b.bot = true;
  pensarIa(*p, a);
  EXPECT_EQ(est(*p).timesIa[0].objetivo, "sentinela");
  EXPECT_EQ(est(*p).timesIa[0].atualizadoEm, 131);
  matarCamp(*p, "sentinela");
  est(*p).tempo = 131.9;
  pensarIa(*p, b);
  EXPECT_EQ(est(*p).timesIa[0].objetivo, "sentinela");
  est(*p).tempo = 132;
  // b thought a tenth of a second ago; unless its next think is made due, the call could return
  // before it reached the team's objective.
  b.mente->proximoPensar = 0;
  pensarIa(*p, b);
  EXPECT_EQ(est(*p).timesIa[0].objetivo, "");
  EXPECT_EQ(est(*p).timesIa[0].atualizadoEm, 132);
  EXPECT_EQ(est(*p).timesIa[1].atualizadoEm, -1);
}

// Fleeing has two thresholds. It starts under limiarFuga, 0.38 at level 1, and ends only at a
// higher fraction, above 0.80 and at most 0.86. Hence 0.80 appears twice: still fleeing on the way
// up from 0.30, not fleeing once 0.86 has ended it.
TEST(IaDecisoes, FugaComLimiar038) {
  auto p = luta::partida({jogadorIa(0, 0, "aegis"), jogadorIa(1, 1, "aegis")});
  Heroi& h = *est(*p).herois[0];
  h.dificuldade = 1;
  const struct {
    double fracao;
    bool fugindo;
  } passos[] = {{0.5, false}, {0.30, true}, {0.80, true}, {0.86, false}, {0.80, false}};
  for (const auto& s : passos) {
    SCOPED_TRACE(s.fracao);
    h.vida = s.fracao * h.vidaMax;
    // On the first pass there may be no mind yet; pensarIa creates it from dificuldade, which is
    // why the level is set before the loop.
    if (h.mente) h.mente->proximoPensar = 0;
    pensarIa(*p, h);
    EXPECT_EQ(h.mente->limiarFuga, 0.38);
    EXPECT_EQ(h.mente->fugindo, s.fugindo);
  }
}

TEST(IaDecisoes, RotaDoPapel) {
  const struct {
    ArenaPtr arena;
    const char* papel;
    const char* rota;
  } casos[] = {{arenaVale(), "sup", "bot"},    {arenaVale(), "top", "top"},
               {arenaVale(), "selva", "meio"}, {arenaVale(), "meio", "meio"},
               {arenaPonte(), "top", "meio"},  {arenaPonte(), "sup", "meio"}};
  for (const auto& c : casos) {
    Opcoes o;
    o.arena = c.arena;
    auto p = luta::duelo(o);
    EXPECT_EQ(ia::rotaDoPapel(*p, c.papel), c.rota) << c.arena->id << " " << c.papel;
  }
}

// A bot at (2000, 2000) with the towers gone and every enemy in sight.
struct Luta {
  std::unique_ptr<Partida> p;
  Heroi* bot;
  std::vector<Heroi*> inimigos;
};

// The function has the same name as the namespace, but lookup before :: ignores functions, so
// luta::partida still resolves. Callers must place the enemies themselves; here they only become
// visible.
Luta luta(int n) {
  std::vector<JogadorCfg> js{jogadorIa(0, 0, "aegis")};
  for (int i = 0; i < n; ++i) js.push_back(jogadorIa(1 + i, 1, "aegis"));
  Luta l{luta::partida(js), nullptr, {}};
  // A standing tower can make the bot refuse a fight, so all of them are taken out;
  // MergulhoSobTorre revives the one it needs.
  for (Torre* t : est(*l.p).torres) t->vivo = false;
  for (Torre* t : est(*l.p).nucleos) t->vivo = false;
  l.bot = est(*l.p).herois[0];
  l.bot->x = 2000, l.bot->y = 2000;
  for (int i = 0; i < n; ++i) {
    Heroi* e = est(*l.p).herois[std::size_t(1 + i)];
    e->visivel = {true, true};
    l.inimigos.push_back(e);
  }
  // Gives the bot the mind that the tests dereference as *l.bot->mente.
  ia::distribuirPapeis(*l.p);
  return l;
}

// Enemies up to 950 away qualify, the bound included. Among those the lowest sum of distance and
// 600 x health fraction wins: 300 + 0.9 x 600 = 840 loses to 500 + 0.2 x 600 = 620. The last row
// swaps the two, so list order can't explain the choice.
TEST(IaLuta, CandidatoPorDistanciaEVida) {
  const struct {
    double d1, f1, d2, f2;
    int esperado;  // index of the chosen enemy, -1 for none
  } casos[] = {
      {950, 1.0, 2000, 1.0, 0},
      {951, 1.0, 2000, 1.0, -1},
      {300, 0.9, 500, 0.2, 1},  // 840 against 620
      {500, 0.2, 300, 0.9, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.d1);
    Luta l = luta(2);
    l.inimigos[0]->x = 2000 + c.d1, l.inimigos[0]->y = 2000;
    l.inimigos[1]->x = 2000, l.inimigos[1]->y = 2000 + c.d2;
    l.inimigos[0]->vida = c.f1 * l.inimigos[0]->vidaMax;
    l.inimigos[1]->vida = c.f2 * l.inimigos[1]->vidaMax;
    const Heroi* alvo = ia::alvoDeLuta(*l.p, *l.bot, *l.bot->mente);
    EXPECT_EQ(alvo, c.esperado < 0 ? nullptr : l.inimigos[std::size_t(c.esperado)]);
  }
}

// The ia_vigia draw needs all three: r200 on, the clock past 90 and more than one charge in
// cargasVigia. Each of the last three rows takes one of them away, and ia_ritmo is drawn in all
// four.
TEST(IaSorteios, OrdemDeUmPensamento) {
  const struct {
    bool r200;
    double tempo;
    int cargas;
    std::vector<std::string> esperado;
  } casos[] = {
      {true, 91, 2, {"ia_vigia", "ia_ritmo"}},
      {true, 90, 2, {"ia_ritmo"}},
      {true, 91, 1, {"ia_ritmo"}},
      {false, 91, 2, {"ia_ritmo"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tempo);
    Opcoes o;
    o.r200 = c.r200;
    auto p = luta::partida({jogadorIa(0, 0, "aegis"), jogadorIa(1, 1, "aegis")}, o);
    Heroi& h = *est(*p).herois[0];
    est(*p).tempo = c.tempo;
    h.cargasVigia = c.cargas;
    std::vector<std::string> sorteios;
    p->aoSortear = [&](std::string_view onde) { sorteios.emplace_back(onde); };
    pensarIa(*p, h);
    EXPECT_EQ(sorteios, c.esperado);
    sorteios.clear();
    pensarIa(*p, h);  // before its next think: nothing drawn
    EXPECT_TRUE(sorteios.empty());
  }
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

TEST(IaLuta, MergulhoSobTorre) {
  // The enemy stands by its own outer middle tower; no troop of the bot's team is near.
  const struct {
    double fracaoInimigo, fracaoBot;
    bool luta;
  } casos[] = {{0.19, 0.7, true}, {0.21, 0.7, false}, {0.19, 0.6, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fracaoInimigo);
    Luta l = luta(1);
    Torre* torre = nullptr;
    for (Torre* t : est(*l.p).torres)
      if (t->time == 1 && t->rota == "meio" && t->nivel == 0) torre = t;
    ASSERT_NE(torre, nullptr);
    torre->vivo = true;
    Heroi& e = *l.inimigos[0];
    e.x = torre->x, e.y = torre->y + 100;
    l.bot->x = e.x - 400, l.bot->y = e.y;
    e.vida = c.fracaoInimigo * e.vidaMax;
    l.bot->vida = c.fracaoBot * l.bot->vidaMax;
    EXPECT_EQ(ia::alvoDeLuta(*l.p, *l.bot, *l.bot->mente) != nullptr, c.luta);
  }
}

TEST(IaLuta, OrdemDeAtaqueOuCaminhada) {
  Luta l = luta(1);
  Heroi& e = *l.inimigos[0];
  // An order is given up to the bot's own range plus 380 plus the enemy's radius, bound included;
  // one unit further it walks instead.
  const double alcance = l.bot->alcance + 380 + e.raio;
  for (const double d : {alcance, alcance + 1}) {
    SCOPED_TRACE(d);
    e.x = l.bot->x + d, e.y = l.bot->y;
    // Both distances use the same bot, so the order left by the first pass has to be cleared or
    // the second would seem to give one too.
    l.bot->alvoId.reset();
    l.bot->atacarAte = 0;
    ia::atacarAlvo(*l.p, *l.bot, e);
    const bool ordem = d <= alcance;
    EXPECT_EQ(l.bot->alvoId.has_value(), ordem);
    if (ordem) {
      EXPECT_DOUBLE_EQ(l.bot->atacarAte, est(*l.p).tempo + 0.7);
      EXPECT_EQ(l.bot->movX, 0);
    } else {
      EXPECT_GT(l.bot->movX, 0);
    }
  }
}

TEST(IaCaptura, SantuarioDoSlot) {
  Opcoes o;
  o.arena = arenaGelo();
  o.modo = "captura";
  std::vector<JogadorCfg> js;
  for (int s = 0; s < 5; ++s) js.push_back(jogadorIa(s, 0, "aegis"));
  js.push_back(jogadorIa(5, 1, "aegis"));
  auto p = luta::partida(js, o);
  // With all shrines already owned by the bot's team there is none left to take, and the bot goes
  // to the one its slot picks.
  for (Santuario& s : est(*p).captura.santuarios) s.dono = 0;
  Heroi& h = *est(*p).herois[4];
  const Santuario& alvo = est(*p).captura.santuarios[1];  // 4 modulo 3
  pensarIa(*p, h);
  const V2 rumo = V2(alvo.pos.x - h.x, alvo.pos.y - h.y).unit();
  EXPECT_GT(h.movX * rumo.x + h.movY * rumo.y, 0.5);
  h.x = alvo.pos.x + 75, h.y = alvo.pos.y;
  h.mente->proximoPensar = 0;
  pensarIa(*p, h);
  EXPECT_EQ(h.movX, 0);
  EXPECT_EQ(h.movY, 0);
}

}  // namespace
}  // namespace sim
