// The shop: range, availability, prices, recipes, sales and the next-item rule.

#include <gtest/gtest.h>

#include "sim/src/dados/herois.h"
#include "tests/sim/luta_apoio.h"
#include "tests/sim/partida_acesso.h"

namespace sim {
namespace {

using luta::duelo;

// Exercises the shop on slot 0's hero in a two-hero match: which items can be bought, at what
// price, where and when, and which item is suggested next. A test builds the fixture, overwrites
// rule flags, clock, position or gold directly in the match state, then calls the purchase, sale
// or price methods and compares gold, items and events. The last tests replace hero definitions
// with made-up ones, so that role and enemy traits alone drive the suggestions. The match is
// declared before the hero pointer because members initialise in that order and the pointer is
// read from the match.
struct Loja {
  std::unique_ptr<Partida> p;
  Heroi* h;
  explicit Loja(const luta::Opcoes& o = {}, bool arvore = true)
      : p(duelo(o)), h(p->heroiDoSlot(0)) {
    // Set after construction because luta::Opcoes has no field for the item tree. The 10000 gold
    // keeps price from being the reason for a refusal, unless a test lowers it.
    est(*p).arvore_itens = arvore;
    h->ouro = 10000;
  }
};

TEST(Loja, ReceitasConsomemComponentesEAbremEspaco) {
  struct Caso {
    bool arvore;
    std::string item;
    bool compra;
    std::vector<std::string> depois;
    double ouro;
  };
  // Six items fill the bag, so a purchase fits only if its recipe frees a place. adaga_vento is
  // there twice to show that just the first copy is consumed and the new item goes to the end.
  const std::vector<std::string> seis{"luva_faisca",   "placa_ferro", "adaga_vento",
                                      "cristal_vigor", "tomo_veu",    "adaga_vento"};
  const Caso casos[] = {
      // Two of the six go into the recipe: 1200 - 450 - 350.
      {true,
       "arco_vendaval",
       true,
       {"placa_ferro", "cristal_vigor", "tomo_veu", "adaga_vento", "arco_vendaval"},
       600},
      {true, "lanterna_selva", false, seis, 1000},
      {false, "arco_vendaval", false, seis, 1000},
  };
  for (const Caso& c : casos) {
    Loja l({}, c.arvore);
    l.h->itens = seis;
    l.h->ouro = 1000;
    EXPECT_EQ(l.p->comprar(*l.h, c.item), c.compra) << c.item << c.arvore;
    EXPECT_EQ(l.h->itens, c.depois) << c.item << c.arvore;
    EXPECT_DOUBLE_EQ(l.h->ouro, c.ouro) << c.item << c.arvore;
    // An accepted purchase leaves one event to find; a refused one must leave none, as well as the
    // same items and gold.
    const Json* e = luta::evento(*l.p, "compra");
    EXPECT_EQ(e != nullptr, c.compra);
    if (e) {
      EXPECT_EQ(*e, Json::array({"compra", 0, c.item}));
    }
  }
}

TEST(Loja, ComponenteRepetidoEPrecoNuncaNegativo) {
  Loja l;
  // Made-up definitions, passed straight to the price methods, so their ids need not exist in the
  // item table.
  ItemDef duas;
  duas.id = "duas";
  duas.preco = 500;
  duas.receita = {"adaga_vento", "adaga_vento"};
  ItemDef uma = duas;
  uma.receita = {"adaga_vento", "sapatilha_leve"};
  const std::vector<std::string> tenho{"adaga_vento", "tomo_veu", "adaga_vento"};
  // Each recipe entry takes a different owned copy: two daggers match places 0 and 2. The second
  // recipe finds one dagger and no sapatilha_leve, so it uses place 0 alone.
  EXPECT_EQ(l.p->pecasUsadas(tenho, duas), (std::vector<int>{0, 2}));
  EXPECT_EQ(l.p->pecasUsadas(tenho, uma), (std::vector<int>{0}));
  ItemDef barata = duas;
  barata.preco = 100;
  // The daggers are worth 350 each, so 100 - 700 and 500 - 700 both stop at 0 instead of paying
  // the buyer. With one dagger the price is 500 - 350 = 150.
  EXPECT_EQ(l.p->precoCompra(tenho, barata), 0);
  EXPECT_EQ(l.p->precoCompra(tenho, duas), 0);
  EXPECT_EQ(l.p->precoCompra(tenho, uma), 150);
  est(*l.p).arvore_itens = false;
  // With the item tree off, owned components are not consumed, even when the recipe matches.
  EXPECT_TRUE(l.p->pecasUsadas(tenho, duas).empty());
}

TEST(Loja, PrecoComAjustesEReembolso) {
  Loja l;
  const ItemDef& passos = *itemPorId("passos_eter");
  // The general factor and the item's own factor multiply: 650 x 1.1 x 0.9 = 643.5. An item
  // without its own entry gets just the first, 350 x 1.1 = 385. Turning evolution off restores the
  // table price of 650.
  est(*l.p).balanceamento = Balanceamento::deJson(
      Json{{"custo_itens", 1.1}, {"revisao", 1}, {"ajustes", {{"arma_passos_eter_custo", 0.9}}}});
  EXPECT_EQ(l.p->precoItem(passos), 644);  // 643.5 rounds up
  EXPECT_EQ(l.p->precoItem(*itemPorId("adaga_vento")), 385);
  est(*l.p).evolucao = false;
  EXPECT_EQ(l.p->precoItem(passos), 650);

  // A 1000 item bought for 550 after its component refunds 600 of its whole price.
  Loja v;
  v.h->itens = {"tomo_veu"};
  v.h->ouro = 550;
  ASSERT_TRUE(v.p->comprar(*v.h, "brasa_viva"));
  EXPECT_DOUBLE_EQ(v.h->ouro, 0);
  EXPECT_TRUE(v.p->vender(*v.h, 0));
  EXPECT_DOUBLE_EQ(v.h->ouro, 600);
  EXPECT_TRUE(v.h->itens.empty());
  v.h->itens = {"adaga_vento"};  // 350 x 0.6 = 210
  // The bag holds one item, so 0 is the one valid position. The final 600 + 210 = 810 also shows
  // that the two refused sales paid nothing.
  EXPECT_FALSE(v.p->vender(*v.h, 1));
  EXPECT_FALSE(v.p->vender(*v.h, -1));
  EXPECT_TRUE(v.p->vender(*v.h, 0));
  EXPECT_DOUBLE_EQ(v.h->ouro, 810);
}

TEST(Loja, OndeEQuandoSePodeComprar) {
  struct Caso {
    std::string modo;
    bool r191;
    bool vivo;
    double tempo;
    double distancia;  // from the base point, in base radii
    bool pode;
  };
  // In ponte_caos a living hero must be before 35 s, with 35 itself too late, and within one base
  // radius. In classica the distance counts just under the 1.9.1 rules, with a limit between 1.59
  // and 1.61 radii. A dead hero may buy in both modes, at 500 s and nine radii away.
  const Caso casos[] = {
      {"ponte_caos", false, true, 34.9, 0.99, true}, {"ponte_caos", false, true, 35, 0.5, false},
      {"ponte_caos", false, true, 10, 1.01, false},  {"ponte_caos", false, false, 500, 9, true},
      {"classica", false, true, 500, 9, true},       {"classica", true, true, 500, 1.59, true},
      {"classica", true, true, 500, 1.61, false},    {"classica", true, false, 500, 9, true},
  };
  for (const Caso& c : casos) {
    luta::Opcoes o;
    o.modo = c.modo;
    Loja l(o);
    est(*l.p).regras_191 = c.r191;
    est(*l.p).tempo = c.tempo;
    l.h->vivo = c.vivo;
    // Slot 0 is on team 0, so the distance is measured from base 0.
    const V2 b = est(*l.p).arena->bases[0];
    luta::por(*l.h, b.x + c.distancia * est(*l.p).arena->raioBase, b.y);
    EXPECT_EQ(l.p->podeComprar(*l.h), c.pode)
        << c.modo << c.r191 << c.vivo << c.tempo << c.distancia;
    // A refused purchase or sale changes nothing.
    l.h->itens = {"adaga_vento"};
    // Taken after the item is placed by hand, so the hash differs only if the refused calls change
    // something. Position 0 is a valid sale, which leaves place and time as the reason for the
    // refusal.
    const std::uint64_t antes = l.p->hashEstado();
    EXPECT_EQ(l.p->comprar(*l.h, "tomo_veu"), c.pode);
    if (!c.pode) {
      EXPECT_FALSE(l.p->vender(*l.h, 0));
      EXPECT_EQ(l.p->hashEstado(), antes);
    }
  }
}

TEST(Loja, DisponibilidadePorPosicao) {
  struct Caso {
    const char* item;  // position in the table
    bool evolucao, arvore, r200, disponivel;
  };
  // The place in the table decides which rules an item needs, and the needs add up: none at 19,
  // evolution from 20, also the item tree from 26, and also the 2.0.0 rules from 41. The rows sit
  // on both sides of these borders, so inserting an item in the middle of the table shifts them.
  const Caso casos[] = {
      {"cristal_vigor", false, false, false, true},     // 19
      {"egide_crepusculo", false, true, true, false},   // 20
      {"egide_crepusculo", true, false, false, true},   // 20
      {"gume_carmesim", true, false, false, true},      // 25
      {"incenso_quietude", true, false, true, false},   // 26
      {"incenso_quietude", false, true, false, false},  // 26 also needs 20+
      {"manto_nevoa", true, true, false, true},         // 40
      {"ampulheta_veu", true, true, false, false},      // 41, first active
      {"garra_rubra", true, true, true, true},          // 46
  };
  for (const Caso& c : casos) {
    Loja l;
    est(*l.p).evolucao = c.evolucao;
    est(*l.p).arvore_itens = c.arvore;
    est(*l.p).regras_200 = c.r200;
    EXPECT_EQ(l.p->itemDisponivel(*itemPorId(c.item)), c.disponivel) << c.item;
    // The bag is empty and gold is plentiful, so availability is what decides the purchase.
    EXPECT_EQ(l.p->comprar(*l.h, c.item), c.disponivel) << c.item;
  }
  Loja l;
  // Availability is looked up by id: a definition that is not in the table is refused, and buying
  // an unknown id returns false.
  ItemDef fora;
  fora.id = "nao_existe";
  EXPECT_FALSE(l.p->itemDisponivel(fora));
  EXPECT_FALSE(l.p->comprar(*l.h, "nao_existe"));
}

TEST(Loja, BotasUnicosERepetiveis) {
  Loja l;
  // Without the tree no purchase consumes a component, so each accepted one adds exactly one item:
  // four of the six attempts below.
  est(*l.p).arvore_itens = false;
  EXPECT_TRUE(l.p->comprar(*l.h, "grevas_runicas"));
  EXPECT_FALSE(l.p->comprar(*l.h, "passos_eter"));  // a second pair of boots
  EXPECT_TRUE(l.p->comprar(*l.h, "brasa_viva"));
  EXPECT_FALSE(l.p->comprar(*l.h, "brasa_viva"));
  EXPECT_TRUE(l.p->comprar(*l.h, "adaga_vento"));
  EXPECT_TRUE(l.p->comprar(*l.h, "adaga_vento"));
  EXPECT_EQ(l.h->itens.size(), 4u);
  l.h->ouro = 100;
  EXPECT_FALSE(l.p->comprar(*l.h, "tomo_veu"));
  EXPECT_DOUBLE_EQ(l.h->ouro, 100);
}

TEST(Loja, FrascosSoComTaticas) {
  luta::Opcoes o;
  o.taticas = true;
  Loja l(o);
  // A flask costs 120: 130 leaves 10, and 119 further down is one short. It goes to the hero's own
  // flask field.
  l.h->ouro = 130;
  EXPECT_FALSE(l.p->comprar(*l.h, "frasco_x"));
  EXPECT_TRUE(l.p->comprar(*l.h, "frasco_guarda"));
  EXPECT_EQ(l.h->frasco, Frasco::guarda);
  EXPECT_DOUBLE_EQ(l.h->ouro, 10);
  l.h->ouro = 500;
  EXPECT_FALSE(l.p->comprar(*l.h, "frasco_vigor"));  // already carries one
  // Emptied so that the next refusal comes from the price and not from the flask already carried.
  l.h->frasco.reset();
  l.h->ouro = 119;
  EXPECT_FALSE(l.p->comprar(*l.h, "frasco_vigor"));
  Loja sem;
  EXPECT_FALSE(sem.p->comprar(*sem.h, "frasco_vigor"));
  // The flask bought above does not produce the event that items do.
  EXPECT_TRUE(luta::evento(*l.p, "compra") == nullptr);
}

const HeroiDef& def(Papel papel, int dificuldade = 1, std::vector<std::string> build = {}) {
  // Heroes and enemy lists keep plain pointers to these rows. Holding each one through its own
  // pointer keeps its address fixed while the vector grows.
  static std::vector<std::unique_ptr<HeroiDef>> guardados;
  auto d = std::make_unique<HeroiDef>(luta::heroiNeutro());
  d->papel = papel;
  d->dificuldade = dificuldade;
  d->build = std::move(build);
  guardados.push_back(std::move(d));
  return *guardados.back();
}

// An enemy row with one trait (or none).
const HeroiDef& inimigo(int traco) {
  static std::vector<std::unique_ptr<HeroiDef>> guardados;
  auto d = std::make_unique<HeroiDef>(luta::heroiNeutro());
  // The copied hero brings its own skills; clearing them leaves the chosen trait as the only one
  // among the skills.
  for (SkillDef* s : {&d->s1, &d->s2, &d->s3, &d->ult}) *s = SkillDef{};
  if (traco == 1) d->s2.zonaCura = 5;
  if (traco == 2) d->ult.escudoPoder = 0.5;
  if (traco == 3) d->s3.efeito = Efeito::prende;
  if (traco == 4) d->s1.escudoPorRank = 40;  // a per-rank shield alone does not count
  if (traco == 5) d->passiva.tipo = TipoPassiva::regenAura;
  guardados.push_back(std::move(d));
  return *guardados.back();
}

TEST(Loja, ItensSituacionais) {
  struct Caso {
    Papel papel;
    std::vector<int> tracos;
    std::vector<std::string> itens;
  };
  // Answers to healing and shields come first, whatever the order of the enemies: tecela meets
  // trait 3 before trait 1 and still gets incenso_quietude first. The item depends on the role
  // too, since healing gives the duelista agulha_vazio instead.
  const Caso casos[] = {
      {Papel::atirador, {0, 4}, {}},
      {Papel::guardiao, {0, 3}, {"broche_cadencia"}},
      {Papel::arcanista, {1, 2}, {"incenso_quietude", "lente_horizonte"}},
      {Papel::duelista, {5, 2, 3}, {"agulha_vazio", "cinzel_aurora", "malha_reticencia"}},
      {Papel::tecela, {3, 1}, {"incenso_quietude", "broche_cadencia"}},
      {Papel::vanguarda, {3}, {"malha_reticencia"}},
  };
  for (const Caso& c : casos) {
    std::vector<const HeroiDef*> inimigos;
    for (int t : c.tracos) inimigos.push_back(&inimigo(t));
    std::vector<std::string> itens;
    for (const ItemSugestao& s : itensSituacionais(def(c.papel), inimigos)) itens.push_back(s.item);
    EXPECT_EQ(itens, c.itens) << static_cast<int>(c.papel);
  }
  const std::vector<const HeroiDef*> cura{&inimigo(1)};
  const auto s = itensSituacionais(def(Papel::duelista), cura);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].motivo.en, "Counters healing in the opposing team.");
  EXPECT_EQ(s[0].motivo.ja, "敵チームの回復に対抗。");
}

TEST(Loja, ProximoItem) {
  struct Caso {
    Papel papel;
    int dificuldade;
    bool evolucao, r200;
    std::vector<std::string> itens;
    std::optional<std::string> proximo;
  };
  // Five items leave one free place, and they include no active, no boots and nothing from
  // positions 20 to 25, so each branch below can still be chosen.
  const std::vector<std::string> cinco{"adaga_vento", "tomo_veu", "placa_ferro", "luva_faisca",
                                       "veu_orvalho"};
  const std::vector<std::string> build{"grevas_runicas", "nao_existe", "tomo_veu", "brasa_viva"};
  // With the 2.0.0 rules, three or more items and no active, the role picks an active; for the
  // arcanista the difficulty picks between two. A full bag of six gives no suggestion.
  const Caso casos[] = {
      {Papel::guardiao, 1, false, true, cinco, "egide_coral"},
      {Papel::tecela, 1, false, true, cinco, "egide_coral"},
      {Papel::vanguarda, 1, false, true, cinco, "pulso_libertador"},
      {Papel::duelista, 1, false, true, cinco, "garra_rubra"},
      {Papel::arcanista, 2, false, true, cinco, "orbe_gelido"},
      {Papel::arcanista, 3, false, true, cinco, "ampulheta_veu"},
      {Papel::atirador, 1, false, true, cinco, "lamina_veloz"},
      // With an active already, or fewer than three items: the build, skipping what is
      // owned, unknown ids and a second pair of boots.
      {Papel::atirador, 1, false, true, {"orbe_gelido", "a", "b"}, "grevas_runicas"},
      {Papel::atirador, 1, false, true, {"passos_eter", "tomo_veu"}, "brasa_viva"},
      {Papel::atirador, 1, false, false, {"passos_eter", "tomo_veu", "brasa_viva"}, std::nullopt},
      // Evolution: the first situational item while none of positions 20-25 is owned.
      {Papel::guardiao, 1, true, true, cinco, "broche_cadencia"},
      {Papel::guardiao, 1, true, true, {"gema_ritmo", "a", "b"}, "egide_coral"},
      {Papel::atirador, 1, true, false, cinco, "grevas_runicas"},
      {Papel::guardiao, 1, true, true, {"a", "b", "c", "d", "e", "f"}, std::nullopt},
  };
  for (const Caso& c : casos) {
    Loja l;
    est(*l.p).evolucao = c.evolucao;
    est(*l.p).regras_200 = c.r200;
    l.h->def = &def(c.papel, c.dificuldade, build);
    // The enemy has no trait, so a situational item here comes from the hero's role.
    l.p->heroiDoSlot(1)->def = &inimigo(0);
    l.h->itens = c.itens;
    EXPECT_EQ(l.p->proximoItem(*l.h), c.proximo) << static_cast<int>(c.papel) << c.itens.size();
  }
}

}  // namespace
}  // namespace sim
