// The flask, the tactical benefits and the training lab.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "tests/sim/luta_apoio.h"
#include "tests/sim/partida_acesso.h"

namespace sim::luta {
namespace {

// Calls the flask, benefit and lab operations on one hero of a duel and compares the hero's fields
// with worked values. The match clock is set by hand to 100 and most checks run no tick, so every
// deadline can be read against that number. The hero pointer refers into the match held beside it
// and is valid only as long as that match. Only the last test sends a lab request as a message and
// lets a tick apply it.
struct Base {
  std::unique_ptr<Partida> p;
  Heroi* h;
  RessonanciaDef r = ressonancia();
};

// The options are fixed when the duel is built, while the lab flag, the position and the clock are
// written afterwards. Setting the clock last means that 101 is a deadline still running and 100 is
// one that has just run out.
std::unique_ptr<Base> base(bool taticas = true, bool treino = false) {
  auto b = std::make_unique<Base>();
  Opcoes o;
  o.taticas = taticas;
  o.treino = treino;
  b->p = duelo(o);
  est(*b->p).laboratorioTreino = treino;
  b->h = b->p->heroiDoSlot(0);
  neutralizar(*b->p, *b->h, b->r);
  por(*b->h, 3400, 2000);
  est(*b->p).tempo = 100;
  return b;
}

// Each case starts from a hero for whom both actions would work: a flask in hand, a benefit window
// open until 110 and life low enough for healing to show. preparar then breaks one condition, or
// agir passes a wrong key. The hash is taken after preparar, so it measures the refused action
// alone.
TEST(Frasco, RecusasNaoMudamNada) {
  struct Caso {
    const char* nome;
    std::function<void(Base&)> preparar;
    std::function<bool(Base&)> agir;
  };
  const auto beber = [](Base& b) { return b.p->usarFrasco(*b.h); };
  const Caso casos[] = {
      {"sem taticas", [](Base& b) { est(*b.p).taticas = false; }, beber},
      {"morto", [](Base& b) { b.h->vivo = false; }, beber},
      {"atordoado", [](Base& b) { b.h->atordoadoAte = 101; }, beber},
      {"em estase", [](Base& b) { b.h->invulneravelAte = 101; }, beber},
      {"sem frasco", [](Base& b) { b.h->frasco.reset(); }, beber},
      {"recarga", [](Base& b) { b.h->frascoPronto = 100.01; }, beber},
      {"chave errada", [](Base&) {}, [](Base& b) { return b.p->escolherBeneficio(*b.h, "forca"); }},
      {"chave nao texto", [](Base&) {}, [](Base& b) { return b.p->escolherBeneficio(*b.h, 1); }},
      {"janela fechada", [](Base& b) { b.h->beneficioAte = 100; },
       [](Base& b) { return b.p->escolherBeneficio(*b.h, "vigor"); }},
      {"beneficio sem taticas", [](Base& b) { est(*b.p).taticas = false; },
       [](Base& b) { return b.p->escolherBeneficio(*b.h, "vigor"); }},
  };
  for (const Caso& c : casos) {
    auto b = base();
    b->h->frasco = Frasco::vigor;
    b->h->beneficioAte = 110;
    b->h->vida = 500;
    c.preparar(*b);
    const std::uint64_t antes = b->p->hashEstado();
    EXPECT_FALSE(c.agir(*b)) << c.nome;
    EXPECT_EQ(b->p->hashEstado(), antes) << c.nome;
  }
}

TEST(Frasco, BebidaEBeneficiosComForca) {
  auto b = base();
  b->h->frasco = Frasco::vigor;
  b->h->vida = 500;
  EXPECT_TRUE(b->p->usarFrasco(*b->h));
  EXPECT_DOUBLE_EQ(b->h->vida, 620);
  EXPECT_FALSE(b->h->frasco);
  // The next flask is ready 45 after the drink: 100 + 45 = 145.
  EXPECT_DOUBLE_EQ(b->h->frascoPronto, 145);
  b->h->frasco = Frasco::guarda;
  // Holding a new flask is not enough, as the wait from the first still runs. It ends exactly at
  // 145, so the next attempt succeeds.
  EXPECT_FALSE(b->p->usarFrasco(*b->h));
  est(*b->p).tempo = 145;
  EXPECT_TRUE(b->p->usarFrasco(*b->h));
  EXPECT_DOUBLE_EQ(b->h->escudo, 100);

  auto f = base();
  est(*f->p).balanceamento =
      Balanceamento::deJson(Json{{"revisao", 1}, {"ajustes", {{"beneficio_forca", 1.25}}}});
  f->h->vida = 500;
  f->h->beneficioAte = 110;
  EXPECT_TRUE(f->p->escolherBeneficio(*f->h, "vigor"));
  EXPECT_DOUBLE_EQ(f->h->vida, 650);  // 15 %: the balance keeps the strength within 0.7..1.3
  // Choosing closes the window, which is why the second choice is refused until beneficioAte is
  // set again.
  EXPECT_DOUBLE_EQ(f->h->beneficioAte, 0);
  EXPECT_FALSE(f->p->escolherBeneficio(*f->h, "impulso"));
  f->h->beneficioAte = 110;
  EXPECT_TRUE(f->p->escolherBeneficio(*f->h, "impulso"));
  ASSERT_EQ(f->h->buffs.size(), 1u);
  EXPECT_EQ(f->h->buffs[0].id, "beneficio_tatico");
  // The strength of 1.25 also scales speed: 0.175 is 1.25 times 0.14. The buff ends 5 after the
  // clock, at 105.
  EXPECT_DOUBLE_EQ(f->h->buffs[0].velocidade, 0.175);
  EXPECT_DOUBLE_EQ(f->h->buffs[0].ate, 105);
}

int bonecos(const Partida& p) {
  return static_cast<int>(
      std::count_if(est(p).unidades.begin(), est(p).unidades.end(),
                    [](const Unidade* u) { return u->tipo == tipo_unidade::boneco; }));
}

// Calls the lab handler directly, with no message queue or tick, so the clock stays at 100. extra
// is taken by value, which lets the action name be added without touching the caller's object.
void lab(Base& b, const std::string& acao, Json extra = Json::object()) {
  extra["acao"] = acao;
  passos(*b.p).ajustarTreino_(*b.h, extra);
}

// Adds unspent points to the ranks already bought, so the total rises by one per level whether or
// not the point is spent automatically.
int pontos(const Heroi& h) {
  return h.pontosEvolucao + h.ranks.ou("s1", 0) + h.ranks.ou("s2", 0) + h.ranks.ou("ult", 0);
}

TEST(Treino, OuroNivelERecargas) {
  struct Caso {
    double antes, depois;
  };
  // Each request adds 1000 and stops at 100000, so 99500 gains only 500. A hero already above the
  // limit keeps its 150000 and is not pulled down.
  for (const Caso c : {Caso{99500, 100000}, Caso{5000, 6000}, Caso{150000, 150000}}) {
    auto b = base(false, true);
    b->h->ouro = c.antes;
    lab(*b, "ouro");
    EXPECT_DOUBLE_EQ(b->h->ouro, c.depois) << c.antes;
  }
  auto b = base(false, true);
  est(*b->p).balanceamento =
      Balanceamento::deJson(Json{{"revisao", 1}, {"ajustes", {{"nivel_max", 13}}}});
  // The hero holds its own level limit, so it is set here along with the balance.
  b->h->nivelMax = 13;
  b->h->nivel = 12;
  b->h->xp = 50;
  const int antes = pontos(*b->h);
  lab(*b, "nivel");
  EXPECT_EQ(b->h->nivel, 13);
  EXPECT_DOUBLE_EQ(b->h->xp, 0);
  EXPECT_EQ(pontos(*b->h), antes + 1);  // the level-up raised one rank
  // At the limit another request leaves the level at 13.
  lab(*b, "nivel");
  EXPECT_EQ(b->h->nivel, 13);

  b->h->recargas["s1"] = 130;
  b->h->recargas["at_egide_coral"] = 170;
  lab(*b, "instantanea", {{"ligada", true}});
  EXPECT_TRUE(b->h->recargaInstantanea);
  EXPECT_DOUBLE_EQ(b->h->recargas.ou("s1", 0.0), 100);
  EXPECT_DOUBLE_EQ(b->h->recargas.ou("at_egide_coral", 0.0), 100);
  // Turning the switch off must not clear anything, so 130 survives it. The separate "recarga"
  // action then clears once, with the switch still off.
  b->h->recargas["s1"] = 130;
  lab(*b, "instantanea", {{"ligada", false}});
  EXPECT_FALSE(b->h->recargaInstantanea);
  EXPECT_DOUBLE_EQ(b->h->recargas.ou("s1", 0.0), 130);
  lab(*b, "recarga");
  EXPECT_DOUBLE_EQ(b->h->recargas.ou("s1", 0.0), 100);
}

TEST(Treino, Bonecos) {
  auto b = base(false, true);
  b->h->direcao = 0;
  // Five requests leave four dummies, which is the limit.
  for (int i = 0; i < 5; ++i) lab(*b, "boneco");
  EXPECT_EQ(bonecos(*b->p), 4);
  const Unidade* primeiro = nullptr;
  for (const Unidade* u : est(*b->p).unidades)
    if (u->tipo == tipo_unidade::boneco && !primeiro) primeiro = u;
  ASSERT_NE(primeiro, nullptr);
  EXPECT_EQ(primeiro->time, 1);
  EXPECT_DOUBLE_EQ(primeiro->raio, 36);
  EXPECT_DOUBLE_EQ(primeiro->vidaMax, 2400);
  // The dummy appears 230 ahead of the hero, and direction 0 points along x: 3400 + 230 = 3630.
  EXPECT_NEAR(primeiro->x, 3630, 1e-9);
  // A dummy never dies; clearing drops them all and marks them gone.
  std::vector<Unidade*> lista;
  // Clearing takes the dummies out of unidades, so their pointers are gathered first to check vivo
  // afterwards.
  for (Unidade* u : est(*b->p).unidades)
    if (u->tipo == tipo_unidade::boneco) lista.push_back(u);
  b->p->causarDano(*b->h, *lista[0], 5000, TipoDano::verdadeiro);
  EXPECT_DOUBLE_EQ(lista[0]->vida, 2400);
  b->h->alvo = lista[1];
  lab(*b, "limpar");
  EXPECT_EQ(bonecos(*b->p), 0);
  for (const Unidade* u : lista) EXPECT_FALSE(u->vivo);

  // A wall straight ahead: the first candidate that fits, 0.8 rad aside. The spot is
  // searched: straight ahead does not fit, 0.8 rad does.
  auto w = base(false, true);
  // Scans the real map for a place where a hero of radius 30 fits, a dummy of radius 36 does not
  // fit 230 ahead, but does fit at 0.8 rad. Both loop conditions test ponto, so the first hit ends
  // the search.
  const Mapa& mapa = est(*w->p).mapa;
  std::optional<V2> ponto;
  for (double x = 3400; x < 6000 && !ponto; x += 5)
    for (double y = 1400; y <= 2600 && !ponto; y += 20)
      if (mapa.cabe(x, y, 30) && !mapa.cabe(x + 230, y, 36) &&
          mapa.cabe(x + 230 * std::cos(0.8), y + 230 * std::sin(0.8), 36))
        ponto = V2{x, y};
  ASSERT_TRUE(ponto);
  por(*w->h, ponto->x, ponto->y);
  // Moves the other heroes far away, so that only the walls can influence where the dummy goes.
  for (Unidade* u : est(*w->p).unidades)
    if (u != w->h && u->tipo == tipo_unidade::heroi) por(*u, 100, 100);
  w->h->direcao = 0;
  lab(*w, "boneco");
  ASSERT_EQ(bonecos(*w->p), 1);
  // The newest unit is last in the list. At 0.8 rad the offset is about 160 in x and 165 in y.
  EXPECT_NEAR(est(*w->p).unidades.back()->x, ponto->x + 230 * std::cos(0.8), 1e-9);
  EXPECT_NEAR(est(*w->p).unidades.back()->y, ponto->y + 230 * std::sin(0.8), 1e-9);
}

// The request changes gold only when the match is a lab and the hero is not a bot.
TEST(Treino, SoEmLaboratorioESoParaHumanos) {
  struct Caso {
    bool lab, bot;
    bool muda;
  };
  for (const Caso c :
       {Caso{true, false, true}, Caso{false, false, false}, Caso{true, true, false}}) {
    auto b = base(false, c.lab);
    // Keeps training on in every row, so the second one is a training match without the lab.
    est(*b->p).treino = true;
    b->h->bot = c.bot;
    b->h->ouro = 0;
    b->p->entrada(0, Json{{"t", "laboratorio"}, {"acao", "ouro"}});
    b->p->passo();
    // Gold starts at 0 and the lab adds 1000. Testing for at least that much leaves room for gold
    // from the tick itself.
    EXPECT_EQ(b->h->ouro >= 1000, c.muda) << c.lab << c.bot;
  }
}

}  // namespace
}  // namespace sim::luta
