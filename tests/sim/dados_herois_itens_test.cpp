/*
 * Pins the hero, item, resonance and spell tables to literal expected values, so that a changed
 * number, a moved row or a reworded text fails here. Broad sweeps check size, order and unique
 * ids, while a few chosen rows are compared field by field. Other tests cover the lookups by id,
 * with what they return for an unknown id, and the small rules worked out from a row, such as
 * cooldown by rank, aim and hit damage. The tests read the shared tables and build any altered
 * SkillDef locally, so they do not depend on one another's order.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"

namespace sim {
namespace {

// Splits on whitespace through stream extraction, so an empty string gives an empty list. Callers
// pass adjacent string literals that the compiler joins into one, which is why each piece but the
// last ends in a space: without it "fenwyn" and "garrum" would become the single id
// "fenwyngarrum".
std::vector<std::string> separar(const std::string& lista) {
  std::vector<std::string> r;
  std::stringstream ss(lista);
  std::string id;
  while (ss >> id) r.push_back(id);
  return r;
}

// Row order is part of the contract, since ids are compared by position. A new hero needs its id
// added at the same place in this list and the count of 50 raised.
TEST(Herois, TabelaTemAsCinquentaLinhasNaOrdemDada) {
  const auto esperados = separar(
      "aegis arvossa astrel brannoc bront darrow domrik dravia drazhen eiruna elowen fenwyn "
      "garrum harun ishka kaurvek kethra kiro korvash maelis mirel nirae nualis nyra omirra "
      "orvanel oryn ovelia quillon ravik razehn sahiri seiran selka sivren sylwen talyss "
      "thalvek tharos tobin torvak ulmara vaelka velrion vex vorrak yrsa ysolde zephine zhaal");
  const auto& t = herois();
  // This must be an ASSERT: the loop runs to t.size() but also indexes esperados, so a longer
  // table would read past the end of the expected list.
  ASSERT_EQ(t.size(), 50u);
  for (std::size_t i = 0; i < t.size(); ++i) {
    SCOPED_TRACE(esperados[i]);
    const HeroiDef& h = t[i];
    EXPECT_EQ(h.id, esperados[i]);
    // The stored index has to equal the row's position, as other code can hold a row without
    // knowing where it sits; codigoArte, tested further down, takes just the row and the skill.
    EXPECT_EQ(h.indice, static_cast<int>(i));
    // Skill ids are built from the hero id plus a fixed suffix, so renaming a hero means renaming
    // five more ids: "aegis" needs aegis_p, aegis_s1, aegis_s2, aegis_ult and aegis_s3.
    EXPECT_EQ(h.passiva.id, h.id + "_p");
    EXPECT_EQ(h.s1.id, h.id + "_s1");
    EXPECT_EQ(h.s2.id, h.id + "_s2");
    EXPECT_EQ(h.ult.id, h.id + "_ult");
    EXPECT_EQ(h.s3.id, h.id + "_s3");
    // A row must be playable: a body, health and speed.
    EXPECT_GT(h.raio, 0);
    EXPECT_GT(h.vidaBase, 0);
    EXPECT_GT(h.velocidade, 0);
    // Difficulty is a three-step scale, with both 1 and 3 allowed.
    EXPECT_GE(h.dificuldade, 1);
    EXPECT_LE(h.dificuldade, 3);
  }
}

TEST(Herois, PrimeiraLinhaComoEstaDada) {
  const HeroiDef& a = herois().front();
  EXPECT_EQ(a.id, "aegis");
  // The extra parentheses are needed because the preprocessor does not treat braces as grouping:
  // without them the commas inside TextoL{...} would split it into several macro arguments.
  EXPECT_EQ(a.nome, (TextoL{"Aegis Sol", "Aegis Sol", "イージス・ソル"}));
  EXPECT_EQ(a.titulo,
            (TextoL{"Sentinela do Último Sol", "Sentinel of the Last Sun", "最後の太陽の番人"}));
  EXPECT_EQ(a.historia.pt,
            "O último sentinela de uma realidade consumida pelo próprio sol. Aegis carrega o "
            "escudo que segurou o céu.");
  EXPECT_EQ(a.historia.en,
            "The last sentinel of a reality consumed by its own sun. Aegis carries the shield "
            "that once held up the sky.");
  EXPECT_EQ(a.historia.ja, "自らの太陽に呑まれた世界の最後の番人。空を支えた盾を今も背負う。");
  EXPECT_EQ(a.papel, Papel::guardiao);
  EXPECT_EQ(a.dificuldade, 1);
  EXPECT_EQ(a.cor, 0xFFFFBD4Au);
  // The fields are listed in the same order as esperado, and a failure prints the position. Index
  // 9, for example, is velAtaquePorNivel and must be 0.008. Adding a field means inserting its
  // value at the same place in both arrays.
  const double stats[] = {a.vidaBase,        a.vidaPorNivel,
                          a.ataqueBase,      a.ataquePorNivel,
                          a.armaduraBase,    a.armaduraPorNivel,
                          a.resistenciaBase, a.resistenciaPorNivel,
                          a.velAtaqueBase,   a.velAtaquePorNivel,
                          a.alcance,         a.velocidade,
                          a.regenVida,       a.raio,
                          a.velProjetil};
  const double esperado[] = {2216.0, 185.0, 104.0, 7.0,   24.0, 3.4,  16.0, 1.9,
                             0.82,   0.008, 140.0, 262.0, 7.0,  38.0, 0.0};
  // Exact comparison of doubles works here because a plain decimal in the table and the same
  // decimal in this list round to the same value. A stat that came from arithmetic would need a
  // tolerance.
  for (std::size_t i = 0; i < std::size(esperado); ++i) EXPECT_EQ(stats[i], esperado[i]) << i;

  const PassivaDef& p = a.passiva;
  EXPECT_EQ(p.nome, (TextoL{"Escudo Solar", "Solar Ward", "ソーラーワード"}));
  EXPECT_EQ(p.descricao.pt,
            "Ao ficar abaixo de 40% de vida, ganha um escudo de 14% da vida máxima por 4 s (a "
            "cada 30 s).");
  EXPECT_EQ(p.descricao.en,
            "Dropping below 40% health grants a shield worth 14% max health for 4 s (every 30 s).");
  EXPECT_EQ(p.descricao.ja, "体力が40%を下回ると最大体力14%のシールドを4秒得る（30秒ごと）。");
  EXPECT_EQ(p.tipo, TipoPassiva::escudoVidaBaixa);
  // The three values carry the numbers of the description: 0.14 is the 14% shield, 4.0 its seconds
  // and 30.0 the wait between triggers. Changing one means changing the text in all three
  // languages.
  EXPECT_EQ(p.valorA, 0.14);
  EXPECT_EQ(p.valorB, 4.0);
  EXPECT_EQ(p.valorC, 30.0);

  const SkillDef& s = a.s1;
  EXPECT_EQ(s.nome, (TextoL{"Investida Solar", "Solar Charge", "ソーラーチャージ"}));
  EXPECT_EQ(s.descricao.pt,
            "Avança e para no primeiro herói inimigo, causando dano e atordoando por 0,8 s.");
  EXPECT_EQ(s.descricao.en,
            "Charges forward and stops at the first enemy hero, dealing damage and stunning for "
            "0.8 s.");
  EXPECT_EQ(s.descricao.ja, "前方へ突進し、最初の敵ヒーローに止まってダメージと0.8秒のスタン。");
  EXPECT_EQ(s.tipo, TipoSkill::investida);
  // Same pairing by position as the stats above. Index 10 is escalaAtaque, 0.404, and index 14 is
  // efeitoDuracao, 0.8, which is the stun time quoted in the description.
  const double campos[] = {s.recarga,    s.recargaPorRank, s.alcance,       s.largura,
                           s.raio,       s.velocidade,     s.atraso,        s.duracao,
                           s.dano,       s.danoPorRank,    s.escalaAtaque,  s.escalaPoder,
                           s.escalaVida, s.efeitoValor,    s.efeitoDuracao, s.explosao,
                           s.escudo,     s.escudoPorRank,  s.escudoVida,    s.escudoPoder,
                           s.cura,       s.curaPorRank,    s.curaPoder,     s.curaVida};
  const double valores[] = {12.0, -0.6, 520.0, 90.0, 0.0,   1400.0, 0.0, 0.0,
                            89.0, 35.0, 0.404, 0.0,  0.016, 0.0,    0.8, 0.0,
                            0.0,  0.0,  0.0,   0.0,  0.0,   0.0,    0.0, 0.0};
  for (std::size_t i = 0; i < std::size(valores); ++i) EXPECT_EQ(campos[i], valores[i]) << i;
  EXPECT_EQ(s.tipoDano, TipoDano::fisico);
  EXPECT_EQ(s.efeito, Efeito::atordoa);
  EXPECT_FALSE(s.perfura);
  // This flag is what the text means by stopping at the first enemy hero, so the two must change
  // together.
  EXPECT_TRUE(s.paraNoHeroi);
}

// Comparing addresses proves that the lookup returns a reference to the table row itself and not
// to a copy.
TEST(Herois, BuscaPorIdCaiNaPrimeiraLinha) {
  EXPECT_EQ(&heroiPorId("aegis"), &herois()[0]);
  EXPECT_EQ(&heroiPorId("zhaal"), &herois()[49]);
  // An id that is not found gives the first row instead of an error, and matching is
  // case-sensitive, so "Zhaal" also lands on aegis. A caller that must tell a real hero from the
  // fallback has to ask heroiExiste.
  EXPECT_EQ(heroiPorId("").id, "aegis");
  EXPECT_EQ(heroiPorId("Zhaal").id, "aegis");
  EXPECT_TRUE(heroiExiste("vex"));
  EXPECT_FALSE(heroiExiste(""));
  EXPECT_FALSE(heroiExiste("nenhum"));
}

// Rank 1 is the base, so the cooldown is recarga + recargaPorRank x (rank - 1), then held between
// 1 and 999. With 3 and -1, rank 0 gives 4, rank 3 gives 1, and ranks 4 and 5 would give 0 and -1
// but stay at 1.
TEST(Herois, RecargaPorRankFicaEntreUmE999) {
  SkillDef s;
  s.recarga = 3;
  s.recargaPorRank = -1;
  const double esperado[] = {4, 3, 2, 1, 1, 1};  // ranks 0..5
  for (int r = 0; r <= 5; ++r) EXPECT_EQ(s.recargaNo(r), esperado[r]) << r;
  s.recarga = 990;
  s.recargaPorRank = 20;
  // Upper bound: 990 + 20 x 2 = 1030, cut to 999.
  EXPECT_EQ(s.recargaNo(3), 999);
  // Real row: 12 - 0.6 x 1 = 11.4. The tolerance of DOUBLE_EQ is needed because this value is
  // computed, not copied.
  EXPECT_DOUBLE_EQ(herois()[0].s1.recargaNo(2), 11.4);
}

TEST(Herois, MiraSegueOTipo) {
  const std::pair<TipoSkill, Mira> casos[] = {
      {TipoSkill::projetil, Mira::linha},  {TipoSkill::investida, Mira::linha},
      {TipoSkill::area, Mira::circulo},    {TipoSkill::zona, Mira::circulo},
      {TipoSkill::cone, Mira::cone},       {TipoSkill::alvo, Mira::alvo},
      {TipoSkill::proprio, Mira::nenhuma}, {TipoSkill::emVolta, Mira::nenhuma}};
  for (auto [tipo, mira] : casos) {
    // A default SkillDef with just its kind set shows that the aim follows from the kind alone,
    // with no help from range, width or radius.
    SkillDef s;
    s.tipo = tipo;
    EXPECT_EQ(s.mira(), mira) << static_cast<int>(tipo);
  }
}

TEST(Herois, CodigoDeArteEDanoDeGolpe) {
  // The code combines the row index with a digit for the skill: row 0 with ult gives 3, and row 12
  // with s3 gives 124, that is 12 x 10 + 4. Reordering heroes therefore changes their art codes.
  EXPECT_EQ(codigoArte(heroiPorId("aegis"), CodigoSkill::ult), 3);
  EXPECT_EQ(codigoArte(herois()[12], CodigoSkill::s3), 124);
  // Rank 3 adds danoPorRank twice because rank 1 is the base. The third argument, 50, adds nothing
  // as this row has escalaPoder 0. The sum is 231.4, and 231.4 x 1.15 = 266.11.
  const SkillDef& s = heroiPorId("aegis").s1;
  // (89 + 35 x 2 + 0.404 x 100 + 0.016 x 2000) x 1.15
  EXPECT_DOUBLE_EQ(s.danoGolpe(3, 100, 50, 2000), (89 + 70 + 40.4 + 32) * 1.15);
}

TEST(Itens, TabelaEPrimeirasLinhas) {
  const auto& t = itens();
  ASSERT_EQ(t.size(), 47u);
  std::set<std::string> ids;
  // insert reports false in second when the id is already in the set, so a duplicate fails and is
  // named.
  for (const ItemDef& i : t) EXPECT_TRUE(ids.insert(i.id).second) << i.id;
  const auto listados = separar(
      "adaga_vento agulha_vazio ampulheta_veu arco_vendaval bastiao_basalto botas_relampago "
      "brasa_viva broche_cadencia cetro_estelar chama_oca cinzel_aurora coracao_mare "
      "coroa_colheita coroa_executor couraca_cardos couraca_solar cristal_vigor egide_coral "
      "egide_crepusculo egide_viva ferrao_partido fio_cobre garra_rubra gema_ritmo "
      "gume_carmesim incenso_quietude lamina_eclipse lamina_veloz lanterna_selva "
      "lente_horizonte luva_faisca machado_runico malha_reticencia orbe_faminto orbe_gelido "
      "pergaminho_eco placa_ferro pulso_libertador sapatilha_leve talisma_elo tomo_veu "
      "veu_orvalho");
  // These ids are checked for presence alone; their positions are left free, unlike the first four
  // rows below.
  for (const auto& id : listados) EXPECT_NE(itemPorId(id), nullptr) << id;

  // Holds just what differs between the three boots. What they share, such as the price of 650 and
  // the speed of 40, is written as constants in the loop.
  struct Linha {
    const char* id;
    TextoL nome;
    TextoL descricao;
    double velAtaque, armadura, reducaoRecarga;
    std::vector<std::string> receita;
  };
  const Linha linhas[] = {
      {"passos_eter",
       {"Passos de Éter", "Ether Steps", "エーテルステップ"},
       {"+40 de velocidade, +12% de velocidade de ataque.",
        "+40 movement speed, +12% attack speed.", "移動速度+40、攻撃速度+12%。"},
       0.12,
       0,
       0,
       {"sapatilha_leve", "adaga_vento"}},
      {"grevas_runicas",
       {"Grevas Rúnicas", "Runic Greaves", "ルーングリーヴ"},
       {"+40 de velocidade, +18 de armadura.", "+40 movement speed, +18 armor.",
        "移動速度+40、物理防御+18。"},
       0,
       18,
       0,
       {"sapatilha_leve"}},
      {"sandalias_arcanas",
       {"Sandálias Arcanas", "Arcane Sandals", "アルカナサンダル"},
       {"+40 de velocidade, +10% de recarga.", "+40 movement speed, +10% cooldown reduction.",
        "移動速度+40、クールダウン短縮+10%。"},
       0,
       0,
       0.1,
       {"sapatilha_leve"}},
  };
  for (std::size_t i = 0; i < std::size(linhas); ++i) {
    const Linha& l = linhas[i];
    // Reading by position also pins the boots to rows 0 to 2. The size ASSERT above keeps the
    // index in range.
    const ItemDef& it = t[i];
    SCOPED_TRACE(l.id);
    EXPECT_EQ(it.id, l.id);
    EXPECT_EQ(it.nome, l.nome);
    EXPECT_EQ(it.descricao, l.descricao);
    EXPECT_EQ(it.categoria, CategoriaItem::movimento);
    EXPECT_EQ(it.preco, 650);
    EXPECT_EQ(it.bonus.velocidade, 40);
    EXPECT_EQ(it.bonus.velAtaque, l.velAtaque);
    EXPECT_EQ(it.bonus.armadura, l.armadura);
    EXPECT_EQ(it.bonus.reducaoRecarga, l.reducaoRecarga);
    // One sum covers four bonuses that none of the three boots grants.
    EXPECT_EQ(it.bonus.ataque + it.bonus.vida + it.bonus.poder + it.bonus.critico, 0);
    EXPECT_TRUE(it.bota);
    EXPECT_EQ(it.receita, l.receita);
    EXPECT_FALSE(it.repetivel);
    EXPECT_FALSE(it.efeitoUnico);
    EXPECT_FALSE(it.descricaoAtivo);
    EXPECT_EQ(it.recargaAtivo, 0.0);
    // Each recipe entry is an item id and must resolve to a row of the same table.
    for (const auto& c : it.receita) EXPECT_NE(itemPorId(c), nullptr) << c;
  }
  EXPECT_EQ(t[3].id, "lamina_fendida");
  EXPECT_EQ(t[3].nome, (TextoL{"Lâmina Fendida", "Riven Blade", "リヴンブレード"}));
  EXPECT_EQ(t[3].descricao,
            (TextoL{"+48 de ataque, +10% de recarga.", "+48 attack, +10% cooldown reduction.",
                    "攻撃+48、クールダウン短縮+10%。"}));
}

// itensAntes200 splits the table in two: rows below it have no active description and rows from it
// onward must have one. An active item therefore has to be added at the end, and a passive one
// before the cut.
TEST(Itens, AtivosFicamTodosDepoisDeItensAntes200) {
  const int corte = itensAntes200();
  ASSERT_GE(corte, 26);
  const auto& t = itens();
  // The check works in both directions. With a cut of 41, row 40 would fail if it had an active
  // and row 41 would fail if it had none.
  for (int i = 0; i < static_cast<int>(t.size()); ++i)
    EXPECT_EQ(t[static_cast<std::size_t>(i)].descricaoAtivo.has_value(), i >= corte) << t[i].id;
  // An id that is missing altogether fails here too, since indiceItem gives -1 and the cut is at
  // least 26.
  for (const char* id : {"ampulheta_veu", "pulso_libertador", "egide_coral", "lamina_veloz",
                         "orbe_gelido", "garra_rubra"})
    EXPECT_GE(indiceItem(id), corte) << id;
}

// Unknown ids are handled differently by table: items give nullptr or -1, so the caller must
// check, while resonances and spells fall back to their first row, "assalto" and "salto".
TEST(Itens, BuscasEQuedas) {
  EXPECT_EQ(itemPorId("nenhum"), nullptr);
  EXPECT_EQ(itemPorId(""), nullptr);
  EXPECT_EQ(indiceItem("nenhum"), -1);
  EXPECT_EQ(indiceItem("passos_eter"), 0);
  EXPECT_EQ(ressonanciaPorId("").id, "assalto");
  EXPECT_EQ(ressonanciaPorId("nenhuma").id, "assalto");
  EXPECT_EQ(ressonanciaPorId("bastiao").id, "bastiao");
  EXPECT_EQ(centelhaPorId("nenhuma").id, "salto");
  EXPECT_EQ(centelhaPorId("").id, "salto");
  EXPECT_EQ(centelhaPorId("ceifa").id, "ceifa");
  EXPECT_EQ(indiceCentelha("arrancada"), 5);
}

// Under regras200 just the exact choice "spell" keeps the spell, and an empty or unknown choice
// becomes "s3". Without those rules the answer is "spell" whatever was chosen, even "s3".
TEST(Itens, QuartaAcao) {
  struct Caso {
    const char* escolha;
    bool regras200;
    const char* esperado;
  } casos[] = {{"spell", true, "spell"}, {"s3", true, "s3"},     {"", true, "s3"},
               {"outra", true, "s3"},    {"s3", false, "spell"}, {"spell", false, "spell"},
               {"", false, "spell"}};
  for (const auto& c : casos)
    EXPECT_EQ(quartaAcao(c.escolha, c.regras200), c.esperado) << c.escolha << c.regras200;
}

TEST(Ressonancias, LinhasDadasETalentos) {
  const auto& r = ressonancias();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].id, "assalto");
  EXPECT_EQ(r[0].nome, (TextoL{"Assalto", "Assault", "アサルト"}));
  EXPECT_EQ(r[0].descricao, (TextoL{"+12 de ataque e +6% de velocidade de ataque.",
                                    "+12 attack and +6% attack speed.", "攻撃+12、攻撃速度+6%。"}));
  EXPECT_EQ(r[0].bonus.ataque, 12);
  // Percentages in the texts are stored as fractions, so 6% is 0.06, while flat bonuses such as 12
  // attack are stored as they read.
  EXPECT_EQ(r[0].bonus.velAtaque, 0.06);
  EXPECT_EQ(r[0].nivelLibera, 1);
  EXPECT_EQ(r[1].id, "arcana");
  EXPECT_EQ(r[1].descricao,
            (TextoL{"+22 de poder e +5% de recarga.", "+22 power and +5% cooldown reduction.",
                    "魔力+22、クールダウン短縮+5%。"}));
  EXPECT_EQ(r[1].bonus.poder, 22);
  EXPECT_EQ(r[1].bonus.reducaoRecarga, 0.05);
  EXPECT_EQ(r[2].id, "bastiao");
  EXPECT_EQ(r[2].nome.pt, "Bastião");
  EXPECT_EQ(r[2].nome.en, "Bastion");
  EXPECT_EQ(r[2].descricao.pt, "+260 de vida, +8 de armadura e resistência.");
  EXPECT_EQ(r[2].bonus.vida, 260);
  EXPECT_EQ(r[2].bonus.armadura, 8);
  EXPECT_EQ(r[2].bonus.resistencia, 8);

  const std::vector<std::string> pares[] = {{"implacavel", "sede"}, {"catalise", "fluxo"}};
  for (int i = 0; i < 2; ++i) {
    // Must stop the test on a mismatch, because the next loop indexes talentos[0] and talentos[1].
    ASSERT_EQ(r[i].talentos.size(), 2u);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(r[i].talentos[k].id, pares[i][k]);
  }
  EXPECT_EQ(r[0].talentos[0].nome, (TextoL{"Implacável", "Relentless", "レレントレス"}));
  EXPECT_EQ(r[1].talentos[1].descricao,
            (TextoL{"+6% de recarga extra.", "+6% extra cooldown reduction.",
                    "クールダウン短縮さらに+6%。"}));

  // The ten talents, two per resonance, each once, with the Portuguese names given.
  std::set<std::string> todos;
  for (const auto& res : r) {
    EXPECT_EQ(res.talentos.size(), 2u) << res.id;
    // Joining id and name into one key lets a single set catch a repeated talent here and a wrong
    // Portuguese name in the comparison below.
    for (const auto& t : res.talentos) EXPECT_TRUE(todos.insert(t.id + "=" + t.nome.pt).second);
  }
  EXPECT_EQ(todos, (std::set<std::string>{
                       "implacavel=Implacável", "sede=Sede de Batalha", "catalise=Catálise",
                       "fluxo=Fluxo Arcano", "muralha=Muralha", "vigor=Vigor", "vinculo=Vínculo",
                       "inspiracao=Inspiração", "predador=Predador", "rastro=Rastro"}));
}

// All six rows are given in full order, and that order matters: the first is the fallback of
// centelhaPorId and indiceCentelha("arrancada") must be 5.
TEST(Centelhas, AsSeisLinhas) {
  struct Linha {
    const char* id;
    TextoL nome;
    double recarga, alcance;
  } linhas[] = {
      {"salto", {"Salto Fásico", "Phase Leap", "フェイズリープ"}, 110, 420},
      {"restauro", {"Restauro", "Restore", "リストア"}, 90, 0},
      {"ignicao", {"Ignição", "Ignition", "イグニッション"}, 70, 480},
      {"egide", {"Égide", "Aegis", "イージス"}, 90, 0},
      {"ceifa", {"Ceifa Selvagem", "Wild Reap", "ワイルドリープ"}, 30, 380},
      {"arrancada", {"Arrancada", "Sprint", "スプリント"}, 75, 0},
  };
  const auto& c = centelhas();
  ASSERT_EQ(c.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(c[i].id, linhas[i].id);
    EXPECT_EQ(c[i].nome, linhas[i].nome);
    EXPECT_EQ(c[i].recarga, linhas[i].recarga);
    EXPECT_EQ(c[i].alcance, linhas[i].alcance);
  }
  EXPECT_EQ(c[4].descricao.en, "Heavy damage to the nearest beast or Echo. Made for the jungle.");
  EXPECT_EQ(c[1].descricao.ja, "最大体力の18%を回復、周囲の味方は10%。");
}

// The keys are checked for all three benefits; labels, flasks and categories are sampled with one
// value for each function.
TEST(Taticos, BeneficiosFrascosECategorias) {
  EXPECT_EQ(chaveBeneficio(BeneficioTatico::vigor), "vigor");
  EXPECT_EQ(chaveBeneficio(BeneficioTatico::guarda), "guarda");
  EXPECT_EQ(chaveBeneficio(BeneficioTatico::impulso), "impulso");
  EXPECT_EQ(rotuloBeneficio(BeneficioTatico::impulso).pt, "Impulso");
  EXPECT_EQ(idFrasco(Frasco::guarda), "frasco_guarda");
  EXPECT_EQ(beneficioFrasco(Frasco::vigor), BeneficioTatico::vigor);
  EXPECT_EQ(rotuloFrasco(Frasco::vigor), (TextoL{"Frasco de vigor", "Vigor flask", "活力の薬瓶"}));
  EXPECT_EQ(nomeCategoria(CategoriaItem::defesa), (TextoL{"Defesa", "Defense", "防御"}));
}

}  // namespace
}  // namespace sim
