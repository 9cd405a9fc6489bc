// What bots do with the shop, recalls, skills, spells and item actives, on hand-placed
// matches: the thresholds at their edges and the draws each choice consumes.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/src/dados/itens.h"
#include "sim/src/ia_regras.h"
#include "sim/src/partida.h"
#include "tests/sim/luta_apoio.h"
#include "tests/sim/partida_acesso.h"

namespace sim {
namespace {

using luta::Opcoes;

JogadorCfg bot(int slot, int time, const char* heroi = "aegis") {
  JogadorCfg j = luta::jogador(slot, time, true);
  j.heroi = heroi;
  return j;
}

// A copy of aegis that wants exactly these items; kept for the whole run.
const HeroiDef& comBuild(std::vector<std::string> build) {
  // Adding at the end of a deque leaves existing elements where they are, so references returned
  // by earlier calls stay valid. A vector could move them when it grows and leave the heroes' def
  // pointers dangling.
  static std::deque<HeroiDef> defs;
  HeroiDef d = heroiPorId("aegis");
  d.build = std::move(build);
  return defs.emplace_back(std::move(d));
}

// The lookup result is used without a check, so the id must name an existing item.
double preco(const char* id) { return itemPorId(id)->preco; }

// One bot of team 0 and one enemy far away at its own base; every hero in sight.
struct Cena {
  // p owns the match, while h and e point at heroes inside it and are good for as long as p lives.
  // Moving the Cena is fine, since the match itself stays at the same address. The log is shared
  // because the draw callback keeps its own handle to it.
  std::unique_ptr<Partida> p;
  Heroi* h;
  Heroi* e;
  std::shared_ptr<std::vector<std::string>> sorteios;  // call sites of the draws
};

Cena cena(const Opcoes& o = {}, const char* heroi = "aegis", const char* inimigo = "aegis") {
  Cena c{luta::partida({bot(0, 0, heroi), bot(1, 1, inimigo)}, o), nullptr, nullptr,
         std::make_shared<std::vector<std::string>>()};
  c.h = est(*c.p).herois[0];
  c.e = est(*c.p).herois[1];
  c.h->visivel = c.e->visivel = {true, true};
  ia::distribuirPapeis(*c.p);
  // Installed after the roles are handed out, so draws made during the set-up stay out of the log
  // and a test counts just what its own calls consume. The name is copied into a string because
  // the view it arrives in may not last.
  c.p->aoSortear = [s = c.sorteios](std::string_view onde) { s->emplace_back(onde); };
  return c;
}

TEST(IaCompras, DuasPorPensamentoETerceiraEspera) {
  Cena c = cena();
  c.h->def = &comBuild({"brasa_viva", "coracao_mare", "chama_oca"});
  // The gold covers the three items exactly. A third purchase in the first call would therefore be
  // affordable, which shows that the limit of two comes from the bot and not from its purse, and
  // the final 0 shows that full prices were paid.
  c.h->ouro = preco("brasa_viva") + preco("coracao_mare") + preco("chama_oca");
  comprarIa(*c.p, *c.h);
  EXPECT_EQ(c.h->itens, (std::vector<std::string>{"brasa_viva", "coracao_mare"}));
  comprarIa(*c.p, *c.h);
  EXPECT_EQ(c.h->itens, (std::vector<std::string>{"brasa_viva", "coracao_mare", "chama_oca"}));
  EXPECT_EQ(c.h->ouro, 0);
  EXPECT_TRUE(c.sorteios->empty());
}

TEST(IaCompras, PecaQueFalta) {
  // incenso_quietude is made of talisma_elo and veu_orvalho. fio_cobre (an evolution
  // item) keeps the situational advice out of the five-item case.
  const double elo = preco("talisma_elo"), orvalho = preco("veu_orvalho");
  const struct {
    const char* nome;
    bool arvore;
    std::vector<std::string> tenho;
    double ouro;
    std::vector<std::string> depois;
  } casos[] = {
      {"first component", true, {}, elo, {"talisma_elo"}},
      {"first one short", true, {}, elo - 1, {}},
      {"second when the first is held",
       true,
       {"talisma_elo"},
       orvalho,
       {"talisma_elo", "veu_orvalho"}},
      {"no item tree: nothing", false, {}, elo, {}},
      {"five items held: nothing",
       true,
       {"brasa_viva", "chama_oca", "coracao_mare", "fio_cobre", "gema_ritmo"},
       elo,
       {"brasa_viva", "chama_oca", "coracao_mare", "fio_cobre", "gema_ritmo"}},
  };
  // The gold is the price of one component or one coin less, so the rows pin the affordability
  // limit as inclusive. The last two rows have enough gold for talisma_elo and still expect no
  // purchase, which isolates the item tree switch and the number of items held.
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    Cena c = cena();
    est(*c.p).arvore_itens = k.arvore;
    c.h->def = &comBuild({"incenso_quietude"});
    c.h->itens = k.tenho;
    c.h->ouro = k.ouro;
    comprarIa(*c.p, *c.h);
    EXPECT_EQ(c.h->itens, k.depois);
  }
}

// The next item is one the bot can still buy: neither advice it already took nor an item
// this match does not sell (either would be named again at every think).
TEST(IaCompras, ProximoItemQueAindaSeCompra) {
  Cena c = cena({}, "aegis", "elowen");  // elowen heals
  const HeroiDef* inimigo = c.e->def;
  // Worked out from the original hero before its def is replaced. The copy from comBuild differs
  // in its build alone, so this list can still be compared with what proximoItem answers below.
  const auto conselho = itensSituacionais(*c.h->def, std::span(&inimigo, 1));
  ASSERT_FALSE(conselho.empty());
  c.h->def = &comBuild({"brasa_viva", "chama_oca", "coracao_mare"});
  // The whole build is held, so the next item has to come from the advice.
  c.h->itens = {"brasa_viva", "chama_oca", "coracao_mare"};
  EXPECT_EQ(c.p->proximoItem(*c.h), conselho[0].item);
  // The advised item takes the place of coracao_mare, which leaves one build item missing and the
  // first advice already taken. Which item comes next is left open; it must exist and must not be
  // one the bot holds.
  c.h->itens[2] = conselho[0].item;
  const auto proximo = c.p->proximoItem(*c.h);
  ASSERT_TRUE(proximo.has_value());
  EXPECT_FALSE(c.h->possui(*proximo));

  c.h->itens.clear();
  c.h->def = &comBuild({"incenso_quietude", "brasa_viva"});  // a tree item first
  // The tree item stands first in the build but is passed over while the tree is off. Turning the
  // tree on makes the same build yield its first entry.
  EXPECT_EQ(c.p->proximoItem(*c.h), "brasa_viva");
  est(*c.p).arvore_itens = true;
  EXPECT_EQ(c.p->proximoItem(*c.h), "incenso_quietude");
}

TEST(IaCompras, VoltarParaComprar) {
  // The next item costs 1000 unless the item costs are raised; the bot stands midway.
  const struct {
    const char* nome;
    double ouro;
    double custo = 1;
    double fracao = 1;
    double inimigo = 5000;  // distance of the enemy hero
    double atingido = 99;   // seconds since last hit
    bool semRetorno = false;
    bool volta;
  } casos[] = {
      {.nome = "1299 gold", .ouro = 1299, .volta = false},
      {.nome = "1300 gold", .ouro = 1300, .volta = true},
      {.nome = "2600 gold", .ouro = 2600, .volta = true},
      {.nome = "price + 150 above 1300", .ouro = 1399, .custo = 1.25, .volta = false},
      {.nome = "price + 150 reached", .ouro = 1400, .custo = 1.25, .volta = true},
      {.nome = "hurt", .ouro = 1300, .fracao = 0.24, .volta = false},
      {.nome = "enemy at 1299", .ouro = 1300, .inimigo = 1299, .volta = false},
      {.nome = "enemy at 1300", .ouro = 1300, .inimigo = 1300, .volta = true},
      {.nome = "hit just now", .ouro = 1300, .atingido = 0.5, .volta = false},
      {.nome = "arena without recall", .ouro = 1300, .semRetorno = true, .volta = false},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    Opcoes o;
    if (k.semRetorno) o.arena = arenaPorId("ponte_caos");
    Cena c = cena(o);
    est(*c.p).regras_191 = true;
    // The gold needed is the larger of 1300 and the price plus 150. At factor 1 that is 1000 + 150
    // = 1150, so 1300 decides; at 1.25 it is 1250 + 150 = 1400, so 1399 stays and 1400 goes.
    est(*c.p).balanceamento.custo_itens = k.custo;
    // A clock of 100 leaves room to put the last hit in the past: 99 seconds ago is time 1, and
    // half a second ago is 99.5.
    est(*c.p).tempo = 100;
    c.h->def = &comBuild({"brasa_viva"});
    luta::por(*c.h, 2000, 1200);
    luta::por(*c.e, 2000 + k.inimigo, 1200);
    c.h->ouro = k.ouro;
    c.h->vida = k.fracao * c.h->vidaMax;
    c.h->atingidoEm = est(*c.p).tempo - k.atingido;
    // Makes sure the bot stands where it cannot buy, so that a refusal in the rows comes from the
    // condition under test and not from already being at the shop.
    ASSERT_FALSE(c.p->podeComprar(*c.h));
    EXPECT_EQ(ia::voltarParaComprar(*c.p, *c.h), k.volta);
    // The returned answer and the recall state must agree: a true result means that a recall has
    // begun, a false one that none has.
    EXPECT_EQ(c.h->retornoAte > 0, k.volta);
  }
}

TEST(IaDecisoes, FugaComRetorno) {
  const struct {
    const char* nome;
    double base;  // distance from the spawn point
    double inimigo = 5000;
    double atingido = 99;
    bool retorno;
  } casos[] = {
      {.nome = "beyond 1500: recall", .base = 1501, .retorno = true},
      {.nome = "at 1500: walk home", .base = 1500, .retorno = false},
      {.nome = "enemy within 1300: walk", .base = 2500, .inimigo = 1299, .retorno = false},
      {.nome = "enemy at 1300: recall", .base = 2500, .inimigo = 1300, .retorno = true},
      {.nome = "hit just now: walk", .base = 2500, .atingido = 0.5, .retorno = false},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    Cena c = cena();
    est(*c.p).tempo = 100;
    const V2 casa = est(*c.p).arena->bases[0];
    // Bot and enemy lie on one horizontal line through the spawn point, so base and inimigo are
    // exact distances and the rows can sit right on the limits: 1500 still walks, while an enemy
    // at 1300 no longer prevents the recall.
    luta::por(*c.h, casa.x + k.base, casa.y);
    luta::por(*c.e, c.h->x + k.inimigo, c.h->y);
    c.h->atingidoEm = est(*c.p).tempo - k.atingido;
    ia::fugir(*c.p, *c.h);
    EXPECT_EQ(c.h->retornoAte > 0, k.retorno);
    // A recalling bot must stand still and a walking one must not have started a recall, so the
    // same flag answers both checks.
    EXPECT_EQ(c.h->movX == 0 && c.h->movY == 0, k.retorno);
  }
}

TEST(IaDecisoes, FugaOndeABaseNaoCura) {
  // ponte_caos: team 0's own heal points are the first two.
  const struct {
    const char* nome;
    bool primeira, segunda;  // ready
    double inimigo;
    bool anda;
  } casos[] = {
      {"a ready heal point of its half", true, true, 5000, true},
      {"the other one", false, true, 5000, true},
      {"none ready: waits at its spawn", false, false, 5000, false},
      {"an enemy near: stays home", true, true, 1000, false},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    Opcoes o;
    o.arena = arenaPorId("ponte_caos");
    o.modo = "ponte_caos";
    Cena c = cena(o);
    est(*c.p).tempo = 100;
    // These are the times at which the heal points become ready. Against a clock of 100, 0 is
    // ready and 200 is not. The last two are ready in every row, so the row that expects the bot
    // to wait also shows that it does not head for the points of the other half.
    est(*c.p).curasProntas = {k.primeira ? 0.0 : 200.0, k.segunda ? 0.0 : 200.0, 0.0, 0.0};
    const V2 casa = est(*c.p).arena->bases[0];
    luta::por(*c.h, casa.x, casa.y);
    luta::por(*c.e, casa.x + k.inimigo, casa.y);
    c.h->vida = 0.2 * c.h->vidaMax;
    ia::fugir(*c.p, *c.h);
    // Checks that the bot moves, not where to. In the second row the first point is not ready, so
    // standing still there would mean that the second had been overlooked.
    EXPECT_EQ(c.h->movX != 0 || c.h->movY != 0, k.anda);
  }
}

TEST(IaDecisoes, TropaSobTorreQueAtiraEmHeroi) {
  const struct {
    const char* nome;
    int alvoDaTorre;  // 0 none, 1 a hero, 2 a troop
    bool ataca;
  } casos[] = {{"tower shooting a hero", 1, false},
               {"tower without a target", 0, false},
               {"tower shooting a troop", 2, true}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    Cena c = cena();
    // Stays null if the arena has no such tower, and the assertion below stops the test before it
    // is used.
    Torre* torre = nullptr;
    for (Torre* t : est(*c.p).torres)
      if (t->time == 1 && t->rota == "meio" && t->nivel == 0) torre = t;
    ASSERT_NE(torre, nullptr);
    // The enemy troop is 150 from its tower and the bot 100 further out, at 250, so attacking
    // means fighting beside the tower. The allied troop, about 320 away, is there to serve as the
    // tower's target in the last row.
    Tropa& inimiga = luta::tropa(*c.p, 1, torre->x - 150, torre->y);
    Tropa& aliada = luta::tropa(*c.p, 0, torre->x - 250, torre->y + 200);
    luta::por(*c.h, inimiga.x - 100, inimiga.y);
    // Hero and troop are different types, so both are cast to the common base for the conditional
    // to have one type.
    torre->alvo = k.alvoDaTorre == 1   ? static_cast<Unidade*>(c.h)
                  : k.alvoDaTorre == 2 ? static_cast<Unidade*>(&aliada)
                                       : nullptr;
    ia::rotaFixa(*c.p, *c.h, *c.h->mente, "meio");
    // alvoId is optional, and an empty one compares unequal to any id, so having no target counts
    // as not attacking.
    EXPECT_EQ(c.h->alvoId == inimiga.id, k.ataca);
  }
}

TEST(IaLuta, FatorDaRuina) {
  // One medium bot against one enemy at half health, 600 apart: it fights when its
  // strength x 1.25 on ruina reaches 0.9 x the enemy's.
  const struct {
    ArenaPtr arena;
    double fracaoBot;
    // With equal heroes and strength taken in proportion to health, the bar is 0.9 x 0.5 = 0.45. A
    // bot at 0.37 falls short on vale but reaches 0.37 x 1.25 = 0.4625 on ruina; at 0.35 it gets
    // 0.4375 and declines even there.
    bool luta;
  } casos[] = {{arenaVale(), 0.37, false}, {arenaRuina(), 0.37, true}, {arenaRuina(), 0.35, false}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.arena->id + " " + std::to_string(k.fracaoBot));
    Opcoes o;
    o.arena = k.arena;
    Cena c = cena(o);
    // Towers and cores are taken out so that the decision rests on the two heroes.
    for (Torre* t : est(*c.p).torres) t->vivo = false;
    for (Torre* t : est(*c.p).nucleos) t->vivo = false;
    luta::por(*c.h, 2000, 900);
    luta::por(*c.e, 2600, 900);
    c.h->vida = k.fracaoBot * c.h->vidaMax;
    c.e->vida = 0.5 * c.e->vidaMax;
    EXPECT_EQ(ia::alvoDeLuta(*c.p, *c.h, *c.h->mente) != nullptr, k.luta);
  }
}

TEST(IaLuta, AtrasDeUmaParedeAnda) {
  // The first pair of walkable points 300 apart with a wall between them.
  Cena c = cena();
  const Mapa& m = est(*c.p).mapa;
  // Scans a 50-unit grid row by row. The test on a in both loop conditions ends the search at the
  // first hit, and x + 300 is kept below the arena's width so that the second point is inside too.
  std::optional<V2> a;
  for (double y = 100; y < est(*c.p).arena->altura && !a; y += 50)
    for (double x = 100; x + 300 < est(*c.p).arena->largura && !a; x += 50)
      if (m.andavel(x, y) && m.andavel(x + 300, y) && !m.linhaLivre(x, y, x + 300, y)) a = V2(x, y);
  ASSERT_TRUE(a.has_value());
  luta::por(*c.h, a->x, a->y);
  luta::por(*c.e, a->x + 300, a->y);
  ia::atacarAlvo(*c.p, *c.h, *c.e);
  // Within 300 but with the line blocked, the bot must not lock on to the enemy; it has to move
  // instead.
  EXPECT_FALSE(c.h->alvoId.has_value());
  EXPECT_TRUE(c.h->movX != 0 || c.h->movY != 0);
}

TEST(IaDecisoes, SentinelaSoParaASelvaAntesDe480) {
  const struct {
    const char* rota;
    double tempo;
    bool vai;
  } casos[] = {{"selva", 200, true},
               {"meio", 479.9, false},
               {"meio", 480, true},
               {"sup", 480, true},
               {"top", 480, false}};
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.rota) + " " + std::to_string(k.tempo));
    Cena c = cena();
    while (!ia::feraDoAcampamento(*c.p, "sentinela")) c.p->passo();
    // The loop above steps the match until the creature exists, so the pointer can be dereferenced
    // here.
    Fera& b = *ia::feraDoAcampamento(*c.p, "sentinela");
    // Set after the stepping, which moves the clock on. The health, target, next think time and
    // team plan below are reset for the same reason: the steps may have changed them, and each row
    // needs a fresh decision.
    est(*c.p).tempo = k.tempo;
    luta::por(*c.h, b.x - 150, b.y);
    c.h->vida = c.h->vidaMax;
    c.h->alvoId.reset();
    c.h->mente->rota = k.rota;
    // A next think time of 0 is already past, so the call below decides at once.
    c.h->mente->proximoPensar = 0;
    est(*c.p).timesIa[0] = {};
    pensarIa(*c.p, *c.h);
    // The team must have picked this objective itself. Without this check, a bot that stays away
    // could simply be following another plan.
    ASSERT_EQ(est(*c.p).timesIa[0].objetivo, "sentinela");
    // The limit is inclusive: meio stays at 479.9 and goes at 480. selva goes as early as 200, and
    // top stays out even at 480.
    EXPECT_EQ(c.h->alvoId == b.id, k.vai);
  }
}

// --- Skills ---

TEST(IaSkills, AlcancePorTipo) {
  struct Caso {
    const char* nome;
    SkillDef s;
    double d;
    bool usa;
    // Two aim draws are the norm, whether or not the skill is then used. Rows that expect another
    // count say so.
    int sorteios = 2;
    double fracaoBot = 1, fracaoInimigo = 1, agressividade = 1;
  };
  const auto skill = [](TipoSkill t, double alcance, double raio = 0) {
    SkillDef s;
    s.tipo = t;
    s.alcance = alcance;
    s.raio = raio;
    s.velocidade = 1000;
    return s;
  };
  // Takes the skill by value, so f changes a copy and each variant stays independent of the base
  // it was built from.
  const auto com = [](SkillDef s, auto f) {
    f(s);
    return s;
  };
  const SkillDef investida =
      com(skill(TipoSkill::investida, 600), [](SkillDef& s) { s.largura = 100; });
  const SkillDef escudo =
      com(skill(TipoSkill::emVolta, 0, 300), [](SkillDef& s) { s.escudo = 100; });
  const SkillDef cura = com(skill(TipoSkill::emVolta, 0, 300), [](SkillDef& s) { s.cura = 100; });
  // With executa at 0.5, a timid bot accepts an enemy at 0.55 health and refuses one at 0.56,
  // which a bold bot still takes.
  const SkillDef executa = com(skill(TipoSkill::alvo, 600), [](SkillDef& s) { s.executa = 0.5; });
  const SkillDef zonaCura =
      com(skill(TipoSkill::zona, 650, 300), [](SkillDef& s) { s.zonaCura = 50; });
  Cena ref = cena();
  // Some limits depend on the hero's own attack range, so it is read from a match with the same
  // hero instead of being written down as a number.
  const double a = ref.h->alcance;
  // Most rows come in pairs, one on the limit and one half a unit past it, so the limits are
  // inclusive. An area of range 800 and radius 200 reaches 800 + 100 = 900. The plain dash is the
  // reverse: its limit is a minimum distance, so the failing row is half a unit closer. A shield
  // counts its full radius of 300, where a plain skill around the bot stops at 0.9 x 300 = 270.
  const Caso casos[] = {
      {"projectile at 0.95 x range", skill(TipoSkill::projetil, 1000), 950, true},
      {"projectile beyond", skill(TipoSkill::projetil, 1000), 950.5, false},
      {"area at range + half radius", skill(TipoSkill::area, 800, 200), 900, true},
      {"area beyond", skill(TipoSkill::area, 800, 200), 900.5, false},
      {"zone at range + half radius", skill(TipoSkill::zona, 800, 200), 900, true},
      {"zone beyond", skill(TipoSkill::zona, 800, 200), 900.5, false},
      {"hitting dash at 0.9 x range", investida, 540, true},
      {"hitting dash beyond", investida, 540.5, false},
      {"plain dash from 0.8 x attack range", skill(TipoSkill::investida, 600), 0.8 * a, true},
      {"plain dash closer", skill(TipoSkill::investida, 600), 0.8 * a - 0.5, false},
      {"cone at 0.9 x range", skill(TipoSkill::cone, 500), 450, true},
      {"cone beyond", skill(TipoSkill::cone, 500), 450.5, false},
      {"self skill at attack range + 250", skill(TipoSkill::proprio, 0), a + 250, true},
      {"self skill beyond", skill(TipoSkill::proprio, 0), a + 250.5, false},
      {"around at 0.9 x radius", skill(TipoSkill::emVolta, 0, 300), 270, true},
      {"around beyond", skill(TipoSkill::emVolta, 0, 300), 270.5, false},
      {"shield within its radius", escudo, 300, true},
      {"shield beyond, nobody hurt", escudo, 300.5, false},
      {.nome = "shield, itself below 0.85", .s = escudo, .d = 900, .usa = true, .fracaoBot = 0.84},
      {.nome = "heal, itself at 0.7", .s = cura, .d = 900, .usa = false, .fracaoBot = 0.7},
      {.nome = "heal, itself below 0.7", .s = cura, .d = 900, .usa = true, .fracaoBot = 0.69},
      {"targeted at its range", skill(TipoSkill::alvo, 600), 600, true},
      {"targeted beyond", skill(TipoSkill::alvo, 600), 600.5, false},
      {.nome = "execute, healthy enemy, timid bot",
       .s = executa,
       .d = 300,
       .usa = false,
       .fracaoInimigo = 0.56,
       .agressividade = 0.8},
      {.nome = "execute, healthy enemy, bold bot",
       .s = executa,
       .d = 300,
       .usa = true,
       .fracaoInimigo = 0.56},
      {.nome = "execute, weak enemy, timid bot",
       .s = executa,
       .d = 300,
       .usa = true,
       .fracaoInimigo = 0.55,
       .agressividade = 0.8},
      {.nome = "healing zone, nobody hurt", .s = zonaCura, .d = 300, .usa = false, .sorteios = 0},
      {.nome = "healing zone, itself hurt",
       .s = zonaCura,
       .d = 3000,
       .usa = true,
       .sorteios = 0,
       .fracaoBot = 0.5},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    Cena c = cena();
    luta::por(*c.h, 2000, 1200);
    luta::por(*c.e, 2000 + k.d, 1200);
    c.h->vida = k.fracaoBot * c.h->vidaMax;
    c.e->vida = k.fracaoInimigo * c.e->vidaMax;
    // A copy, so the aggressiveness can be set for this call without altering the hero's own mind.
    Mente m = *c.h->mente;
    m.agressividade = k.agressividade;
    // The distance is passed separately from the positions, so it must match the placement above.
    EXPECT_EQ(ia::tentarSkill(*c.p, *c.h, m, "s1", k.s, *c.e, k.d), k.usa);
    // Compares the whole log, so an extra, missing or differently named draw fails. The count
    // matters for refused skills too, because each draw shifts the random sequence that the rest
    // of the match uses.
    EXPECT_EQ(*c.sorteios, std::vector<std::string>(std::size_t(k.sorteios), "ia_mira"));
  }
}

TEST(IaSkills, ZonaDeCuraNoAliadoMaisFerido) {
  // elowen's ultimate is a healing zone with a range of 650.
  auto p = luta::partida({bot(0, 0, "elowen"), bot(1, 0), bot(2, 0), bot(3, 1)});
  Heroi& h = *est(*p).herois[0];
  Heroi& perto = *est(*p).herois[1];
  Heroi& longe = *est(*p).herois[2];
  ia::distribuirPapeis(*p);
  std::vector<std::string> sorteios;
  p->aoSortear = [&](std::string_view onde) { sorteios.emplace_back(onde); };
  luta::por(h, 2000, 1200);
  // This ally is exactly at the range of 650 and the other is one unit past it but far more hurt.
  // Choosing by health alone would pick the wrong one, so the result shows that range is applied
  // first and is inclusive.
  luta::por(perto, 2000, 1200 + 650);
  luta::por(longe, 2000 + 651, 1200);
  perto.vida = 0.5 * perto.vidaMax;
  longe.vida = 0.1 * longe.vidaMax;
  h.ranks["ult"] = 1;
  // The enemy is given as 800 away, beyond the range of 650, and the cast still succeeds: a
  // healing zone depends on the allies and not on the enemy.
  EXPECT_TRUE(ia::tentarSkill(*p, h, *h.mente, "ult", h.def->ult, *est(*p).herois[3], 800));
  ASSERT_EQ(est(*p).zonas.size(), 1u);
  EXPECT_DOUBLE_EQ(est(*p).zonas.back().x, perto.x);
  EXPECT_DOUBLE_EQ(est(*p).zonas.back().y, perto.y);
  EXPECT_TRUE(sorteios.empty());
}

TEST(IaSkills, ErroDeMira) {
  // zhaal's s2 is a zone placed where it is aimed; the enemy stands still 400 away.
  for (const int dificuldade : {3, 1}) {
    Cena c = cena({}, "zhaal");
    luta::por(*c.h, 2000, 1200);
    luta::por(*c.e, 2400, 1200);
    // The allowed error is read from the mind made for this difficulty, so both are held to their
    // own limit.
    const Mente m = ia::menteDe(*c.p, dificuldade, "meio");
    SCOPED_TRACE(m.erroMira);
    c.h->ranks["s2"] = 1;
    double maior = 0;
    for (int i = 0; i < 200; ++i) {
      // Without resetting the cooldown the next cast would be refused, and without clearing the
      // zones the first entry would still be the one from an earlier cast.
      c.h->recargas["s2"] = 0;
      est(*c.p).zonas.clear();
      ASSERT_TRUE(ia::tentarSkill(*c.p, *c.h, m, "s2", c.h->def->s2, *c.e, 400));
      ASSERT_EQ(est(*c.p).zonas.size(), 1u);
      const double dx = std::abs(est(*c.p).zonas[0].x - c.e->x),
                   dy = std::abs(est(*c.p).zonas[0].y - c.e->y);
      // The error is bounded on each axis separately, so a zone may land anywhere in a square
      // around the enemy and its straight-line distance can exceed erroMira.
      EXPECT_LE(std::max(dx, dy), m.erroMira);
      maior = std::max({maior, dx, dy});
    }
    EXPECT_GT(maior, 0.9 * m.erroMira);  // the error is really there
  }
}

TEST(IaSkills, UltimateForaDeAlcanceGastaDoisSorteios) {
  // zhaal: the ultimate reaches 650, s1 (a projectile) 0.95 x 900.
  Cena c = cena({}, "zhaal");
  luta::por(*c.h, 2000, 1200);
  luta::por(*c.e, 2800, 1200);
  c.h->ranks["ult"] = c.h->ranks["s1"] = 1;
  ia::lutar(*c.p, *c.h, *c.h->mente, *c.e);
  // Two draws go to the ultimate, which is refused because 800 is beyond 650, and two to s1, which
  // is cast because 0.95 x 900 = 855 covers 800. Drawing only for skills that are in range would
  // give two and change every later draw.
  EXPECT_EQ(*c.sorteios, std::vector<std::string>(4, "ia_mira"));
  EXPECT_EQ(c.h->recargas["ult"], 0);
  EXPECT_GT(c.h->recargas["s1"], est(*c.p).tempo);
}

TEST(IaSkills, Ativos) {
  const struct {
    const char* item;
    double d, fracaoBot = 1, fracaoInimigo = 1;
    bool atordoado = false, preso = false, emRecarga = false;
    bool usa;
  } casos[] = {
      {.item = "ampulheta_veu", .d = 599, .fracaoBot = 0.19, .usa = true},
      {.item = "ampulheta_veu", .d = 599, .fracaoBot = 0.2, .usa = false},
      {.item = "ampulheta_veu", .d = 600, .fracaoBot = 0.19, .usa = false},
      {.item = "pulso_libertador", .d = 300, .atordoado = true, .usa = true},
      {.item = "pulso_libertador", .d = 300, .preso = true, .usa = true},
      {.item = "pulso_libertador", .d = 300, .usa = false},
      {.item = "egide_coral", .d = 599, .fracaoBot = 0.69, .usa = true},
      {.item = "egide_coral", .d = 599, .fracaoBot = 0.7, .usa = false},
      {.item = "egide_coral", .d = 600, .fracaoBot = 0.69, .usa = false},
      {.item = "lamina_veloz", .d = 899, .fracaoInimigo = 0.39, .usa = true},
      {.item = "lamina_veloz", .d = 899, .fracaoBot = 0.29, .usa = true},
      {.item = "lamina_veloz", .d = 899, .fracaoBot = 0.3, .fracaoInimigo = 0.4, .usa = false},
      {.item = "lamina_veloz", .d = 900, .fracaoInimigo = 0.39, .usa = false},
      {.item = "orbe_gelido", .d = 649, .usa = true},
      {.item = "orbe_gelido", .d = 650, .usa = false},
      {.item = "orbe_gelido", .d = 300, .emRecarga = true, .usa = false},
      {.item = "garra_rubra", .d = 449, .usa = true},
      {.item = "garra_rubra", .d = 450, .usa = false},
      {.item = "brasa_viva", .d = 100, .usa = false},
  };
  // The distance and health limits are exclusive: ampulheta_veu works at 599 with 0.19 health, but
  // neither at 600 nor at 0.2. For lamina_veloz a weak enemy or a weak bot is enough, and the row
  // with 0.3 and 0.4 misses both conditions by standing exactly on them.
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.item) + " " + std::to_string(k.d));
    Opcoes o;
    o.r200 = true;
    Cena c = cena(o);
    est(*c.p).tempo = 100;
    luta::por(*c.h, 2000, 1200);
    luta::por(*c.e, 2000 + k.d, 1200);
    c.h->itens = {"brasa_viva", k.item};  // slot 1: the slot is passed on
    c.h->vida = k.fracaoBot * c.h->vidaMax;
    c.e->vida = k.fracaoInimigo * c.e->vidaMax;
    // An end time of 101 is one second past the clock, so the stun, like the root below, is still
    // in force.
    if (k.atordoado) c.h->atordoadoAte = 101;
    if (k.preso) c.h->presoAte = 101;
    const std::string chave = std::string("at_") + k.item;
    // 100.5 is half a second ahead of the clock, so the item is still recharging; 0 means ready.
    const double recarga = k.emRecarga ? 100.5 : 0;
    c.h->recargas[chave] = recarga;
    ia::ativosIa(*c.p, *c.h, *c.e, k.d);
    // Use is recognised by its cooldown. A used item must end up past the clock, and an unused one
    // must keep exactly the value set above, even when that value was already ahead of the clock.
    if (k.usa)
      EXPECT_GT(c.h->recargas[chave], est(*c.p).tempo);
    else
      EXPECT_EQ(c.h->recargas[chave], recarga);
  }
}

TEST(IaSkills, CentelhasNaLutaENaFuga) {
  const struct {
    const char* nome;
    const char* centelha;
    bool fuga = false;
    double d, fracaoBot = 1, fracaoInimigo = 1;
    bool usa;
  } casos[] = {
      {.nome = "fight: ignition",
       .centelha = "ignicao",
       .d = 469,
       .fracaoInimigo = 0.29,
       .usa = true},
      {.nome = "fight: ignition, 470",
       .centelha = "ignicao",
       .d = 470,
       .fracaoInimigo = 0.29,
       .usa = false},
      {.nome = "fight: ignition, enemy at 0.3",
       .centelha = "ignicao",
       .d = 400,
       .fracaoInimigo = 0.3,
       .usa = false},
      {.nome = "fight: aegis below 0.4",
       .centelha = "egide",
       .d = 400,
       .fracaoBot = 0.39,
       .usa = true},
      {.nome = "fight: aegis at 0.4",
       .centelha = "egide",
       .d = 400,
       .fracaoBot = 0.4,
       .usa = false},
      {.nome = "fight: restore below 0.4",
       .centelha = "restauro",
       .d = 400,
       .fracaoBot = 0.39,
       .usa = true},
      {.nome = "flight: restore below 0.35",
       .centelha = "restauro",
       .fuga = true,
       .d = 1000,
       .fracaoBot = 0.34,
       .usa = true},
      {.nome = "flight: restore at 0.35",
       .centelha = "restauro",
       .fuga = true,
       .d = 1000,
       .fracaoBot = 0.35,
       .usa = false},
      {.nome = "flight: restore, nobody near",
       .centelha = "restauro",
       .fuga = true,
       .d = 1300,
       .fracaoBot = 0.2,
       .usa = false},
      {.nome = "flight: aegis within 600",
       .centelha = "egide",
       .fuga = true,
       .d = 599,
       .fracaoBot = 0.2,
       .usa = true},
      {.nome = "flight: aegis at 600",
       .centelha = "egide",
       .fuga = true,
       .d = 600,
       .fracaoBot = 0.2,
       .usa = false},
      {.nome = "flight: sprint within 700",
       .centelha = "arrancada",
       .fuga = true,
       .d = 699,
       .fracaoBot = 0.2,
       .usa = true},
      {.nome = "flight: sprint at 700",
       .centelha = "arrancada",
       .fuga = true,
       .d = 700,
       .fracaoBot = 0.2,
       .usa = false},
      {.nome = "flight: leap",
       .centelha = "salto",
       .fuga = true,
       .d = 379,
       .fracaoBot = 0.21,
       .usa = true},
      {.nome = "flight: leap at 380",
       .centelha = "salto",
       .fuga = true,
       .d = 380,
       .fracaoBot = 0.21,
       .usa = false},
      {.nome = "flight: leap at 0.22",
       .centelha = "salto",
       .fuga = true,
       .d = 379,
       .fracaoBot = 0.22,
       .usa = false},
  };
  // Fight and flight have their own limits: restauro is cast below 0.4 health in a fight, but
  // below 0.35 when fleeing and with an enemy near enough. The values on each side of a limit show
  // that it is exclusive, as with salto at 379 and 380.
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    Cena c = cena();
    est(*c.p).tempo = 100;
    // Far from the spawn point, fleeing towards it along -x; the enemy chases from +x.
    luta::por(*c.h, 3000, 2000);
    luta::por(*c.e, 3000 + k.d, 2000);
    c.h->centelha = k.centelha;
    c.h->vida = k.fracaoBot * c.h->vidaMax;
    c.e->vida = k.fracaoInimigo * c.e->vidaMax;
    // The same placement serves both paths; the flag alone decides whether the spell is judged by
    // the fleeing or by the fighting rules.
    if (k.fuga)
      ia::fugir(*c.p, *c.h);
    else
      ia::lutar(*c.p, *c.h, *c.h->mente, *c.e);
    // Every spell shares this one cooldown key, so the check tells that the hero's spell was cast,
    // whichever it carries.
    EXPECT_EQ(c.h->recargas["spell"] > est(*c.p).tempo, k.usa);
  }
}

}  // namespace
}  // namespace sim
