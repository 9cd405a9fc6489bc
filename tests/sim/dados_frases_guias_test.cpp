/*
 * Checks the lookups by id, the quick phrase catalogue and the guide text put together for a hero.
 * The guide tests start from heroiSintetico, a neutral hero, change a few properties and compare
 * the resulting sentences, so a failure points at the rule that those properties trigger.
 * montarGuia reflects the hero as it is at the call, while guiaDoHeroi hands back one shared guide
 * per hero. The last test runs over the real heroes, checks the shape of each guide and writes the
 * texts to a file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "sim/src/dados/frases.h"
#include "sim/src/dados/guias.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "sim/src/dados/modos.h"

namespace sim {
namespace {

// Every lookup by id and its fallback, in one table.
TEST(Buscas, CasosDeBordaDeCadaTabela) {
  struct Caso {
    const char* busca;
    // Each row turns its result into a string, whatever the lookup returns, so a single loop can
    // compare them all.
    std::function<std::string()> resultado;
    const char* esperado;
  };
  auto frase = [](const char* id) {
    const FraseRapida* f = fraseRapida(id);
    return f ? f->texto.pt : std::string("<none>");
  };
  auto item = [](const char* id) {
    const ItemDef* i = itemPorId(id);
    return i ? i->id : std::string("<none>");
  };
  // Heroes, resonances, sparks and modes do fall back to a fixed entry, so heroiPorId alone cannot
  // tell whether an id is real; heroiExiste can, and it rejects the same "" and "nenhum". "gelo3"
  // is the arena "gelo" followed by 3 players per team. Phrases are found by id only, so the text
  // "Bom jogo!" finds nothing.
  const Caso casos[] = {
      {"heroi vazio", [] { return heroiPorId("").id; }, "aegis"},
      {"heroi desconhecido", [] { return heroiPorId("nenhum").id; }, "aegis"},
      {"heroi conhecido", [] { return heroiPorId("zhaal").id; }, "zhaal"},
      {"heroi existe vazio", [] { return std::to_string(heroiExiste("")); }, "0"},
      {"heroi existe nenhum", [] { return std::to_string(heroiExiste("nenhum")); }, "0"},
      {"item desconhecido", [&] { return item("nenhum"); }, "<none>"},
      {"item vazio", [&] { return item(""); }, "<none>"},
      {"ressonancia vazia", [] { return ressonanciaPorId("").id; }, "assalto"},
      {"centelha desconhecida", [] { return centelhaPorId("raio").id; }, "salto"},
      {"modo captura",
       [] { return modoPorId("captura").arena + std::to_string(modoPorId("captura").porTime); },
       "gelo3"},
      {"modo ranqueada", [] { return modoPorId("ranqueada").escolha; }, "draft"},
      {"modo ponte_caos", [] { return modoPorId("ponte_caos").id; }, "evento"},
      {"modo tatica", [] { return modoPorId("tatica").id; }, "evento"},
      {"modo vazio", [] { return modoPorId("").id; }, "evento"},
      {"frase desculpa", [&] { return frase("desculpa"); }, "Foi mal!"},
      {"frase por texto", [&] { return frase("Bom jogo!"); }, "<none>"},
      {"frase vazia", [&] { return frase(""); }, "<none>"},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.resultado(), c.esperado) << c.busca;
}

TEST(Frases, CatalogoComoDadoEFiltros) {
  struct Linha {
    const char* id;
    TextoL texto;
  };
  // The order matters here: these 15 rows are compared by position with the start of the
  // catalogue.
  const Linha dadas[] = {
      {"vamos_juntos", {"Vamos juntos!", "Let\u2019s group up!", "まとまって行こう！"}},
      {"a_caminho", {"Estou a caminho", "On my way", "向かってる"}},
      {"foco_heroi", {"Foco no herói marcado", "Focus the marked hero", "マークした敵を集中攻撃"}},
      {"foco_torre", {"Vamos na torre", "Push the tower", "タワーを攻めよう"}},
      {"objetivo",
       {"Objetivo em breve, preparem-se", "Objective soon, get ready", "もうすぐ目標、準備して"}},
      {"recuem",
       {"Recuem, estamos em desvantagem", "Fall back, we\u2019re outnumbered", "下がって、不利だ"}},
      {"cuidado_sumiu",
       {"Cuidado: inimigo sumiu do mapa", "Careful: enemy missing", "注意：敵が見えない"}},
      {"espera", {"Espera, ainda não", "Wait, not yet", "待って、まだ"}},
      {"sem_vida", {"Vida baixa, vou voltar", "Low health, heading back", "体力が少ない、戻る"}},
      {"preciso_ajuda", {"Preciso de ajuda aqui", "I need help here", "ここに助けが欲しい"}},
      {"bom_jogo", {"Bom jogo!", "Good game!", "ナイスゲーム！"}},
      {"boa_jogada", {"Boa jogada!", "Nice play!", "ナイスプレー！"}},
      {"obrigado", {"Obrigado!", "Thanks!", "ありがとう！"}},
      {"desculpa", {"Foi mal!", "My bad!", "ごめん！"}},
      {"boa_sorte", {"Boa sorte, divirtam-se!", "Good luck, have fun!", "よろしく、楽しもう！"}},
  };
  const auto& t = frasesRapidas();
  // 15 phrases for the match plus 8 for the pick. Stopping here on a wrong size keeps t[i] valid
  // below.
  ASSERT_EQ(t.size(), 23u);
  for (std::size_t i = 0; i < std::size(dadas); ++i) {
    EXPECT_EQ(t[i].id, dadas[i].id);
    EXPECT_EQ(t[i].texto, dadas[i].texto) << dadas[i].id;
    // Indexes 0 to 9 are team calls and 10 to 14 are praise, so a phrase inserted in the middle
    // breaks this split.
    EXPECT_EQ(t[i].categoria, i < 10 ? "time" : "elogio") << dadas[i].id;
  }
  const Linha escolha[] = {
      {"vou_topo", {"Vou na rota de cima", "I\u2019ll go top", "上レーンに行く"}},
      {"vou_meio", {"Vou no meio", "I\u2019ll go mid", "ミッドに行く"}},
      {"vou_base", {"Vou na rota de baixo", "I\u2019ll go bottom", "ボットに行く"}},
      {"vou_selva", {"Vou na selva", "I\u2019ll jungle", "ジャングルに行く"}},
      {"vou_suporte", {"Vou de suporte", "I\u2019ll support", "サポートをやる"}},
      {"qualquer_rota", {"Jogo em qualquer rota", "I can play any role", "どこでもいける"}},
      {"precisa_frente", {"Precisamos de linha de frente", "We need a frontliner", "前衛が必要"}},
      {"pode_trocar", {"Posso trocar, sem problema", "Happy to swap", "交代してもいいよ"}},
  };
  // The pick phrases are looked up by id, so their position in the catalogue is not fixed by this
  // test.
  for (const Linha& l : escolha) {
    const FraseRapida* f = fraseRapida(l.id);
    ASSERT_NE(f, nullptr) << l.id;
    EXPECT_EQ(f->texto, l.texto) << l.id;
    EXPECT_EQ(f->categoria, "escolha");
  }
  for (const FraseRapida& f : t) EXPECT_EQ(f.texto.en.find('\''), std::string::npos) << f.id;

  const auto& partida = frasesDaPartida();
  const auto& pick = frasesDaEscolha();
  ASSERT_EQ(partida.size(), 15u);
  EXPECT_EQ(partida.front()->id, "vamos_juntos");
  EXPECT_EQ(partida.back()->id, "boa_sorte");
  EXPECT_EQ(pick.size(), 8u);
  // A set of pointers drops duplicates: 15 + 8 giving 23 means that no phrase is in both lists.
  std::set<const FraseRapida*> todas(partida.begin(), partida.end());
  todas.insert(pick.begin(), pick.end());
  EXPECT_EQ(todas.size(), 23u);
  // The same vector comes back on every call, not a fresh copy.
  EXPECT_EQ(&frasesDaPartida(), &partida);
}

// A synthetic hero: every skill a plain damage bolt unless a case says otherwise.
HeroiDef heroiSintetico(Papel papel = Papel::duelista) {
  HeroiDef h;
  h.id = "teste";
  h.papel = papel;
  h.rota = "top";
  // Neutral starting values for the guide rules: 2000 health is not fragile, a range of 150 counts
  // as melee, and the ultimate's 50 s set below is not slow.
  h.vidaBase = 2000;
  h.alcance = 150;
  h.dificuldade = 2;
  h.historia = TextoL{"História.", "Story.", "物語。"};
  int n = 0;
  for (SkillDef* s : {&h.s1, &h.s2, &h.s3, &h.ult}) {
    const std::string k = n == 0 ? "s1" : n == 1 ? "s2" : n == 2 ? "s3" : "ult";
    s->id = "teste_" + k;
    // The names carry the language and the slot, such as Ns1, Es1 and Js1, so an expected sentence
    // shows which skill was picked and in which language it was inserted.
    s->nome = TextoL{"N" + k, "E" + k, "J" + k};
    s->tipo = TipoSkill::projetil;
    s->recarga = 10;
    ++n;
  }
  h.ult.recarga = 50;
  return h;
}

// Keeps only the Portuguese text, enough to tell which lines were chosen and in what order.
std::vector<std::string> pts(const std::vector<TextoL>& v) {
  std::vector<std::string> r;
  for (const auto& t : v) r.push_back(t.pt);
  return r;
}

TEST(Guias, OrdemDasSkills) {
  struct Caso {
    const char* nome;
    std::function<void(HeroiDef&)> mudar;
    std::vector<std::string> ordem;
  };
  // A basic skill always leads in these rows: one that controls or moves if there is one,
  // otherwise s1. An ultimate that controls comes second, and the rest keep their usual order.
  // With s2 and the ultimate both controlling, the result is s2, ult, s1, s3.
  const Caso casos[] = {
      {"nada controla nem move", [](HeroiDef&) {}, {"s1", "s2", "s3", "ult"}},
      {"so a ult controla",
       [](HeroiDef& h) { h.ult.efeito = Efeito::atordoa; },
       {"s1", "ult", "s2", "s3"}},
      {"s2 controla e a ult atordoa",
       [](HeroiDef& h) {
         h.s2.efeito = Efeito::prende;
         h.ult.efeito = Efeito::atordoa;
       },
       {"s2", "ult", "s1", "s3"}},
      {"so a ult controla, s3 move",
       [](HeroiDef& h) {
         // A push counts as control just like a stun, while the slow two rows below does not.
         h.ult.efeito = Efeito::empurra;
         h.s3.tipo = TipoSkill::investida;
       },
       {"s3", "ult", "s1", "s2"}},
      {"lentidao nao e controle",
       [](HeroiDef& h) { h.s2.efeito = Efeito::lento; },
       {"s1", "s2", "s3", "ult"}},
      {"ult que move nao lidera",
       [](HeroiDef& h) { h.ult.tipo = TipoSkill::alvo; },
       {"s1", "s2", "s3", "ult"}},
  };
  for (const Caso& c : casos) {
    // A fresh hero for each row, since mudar edits it in place.
    HeroiDef h = heroiSintetico();
    c.mudar(h);
    EXPECT_EQ(montarGuia(h).ordemSkills, c.ordem) << c.nome;
  }
}

TEST(Guias, ControleSoNaUltimate) {
  HeroiDef h = heroiSintetico();
  h.ult.efeito = Efeito::atordoa;
  const GuiaHeroi g = montarGuia(h);
  EXPECT_EQ(g.fortes.front(),
            (TextoL{"Controle com Nult", "Crowd control with Eult", "Jultで妨害できる"}));
  // Control on the ultimate alone is enough to suppress the weakness about little control,
  // although no basic skill has any.
  for (const auto& f : g.fracos) EXPECT_EQ(f.pt.find("Pouco controle"), std::string::npos);
  EXPECT_EQ(g.fases[1].en,
            "Mid game: group for objectives — Eult catching 2 or more enemies wins the fight.");
}

TEST(Guias, UltimateDemoradaE59Virgula6Contra60Virgula4) {
  // A ranged, sturdy guardian with mobility and control: only the ultimate and the role
  // are left as weaknesses.
  HeroiDef h = heroiSintetico(Papel::guardiao);
  // Each setting switches off one weakness: the range removes the melee line, the leap the
  // mobility line and the stun the control line.
  h.alcance = 500;
  h.s1.tipo = TipoSkill::investida;
  h.s1.efeito = Efeito::atordoa;
  // Both values print as 60, but only 60.4 counts as slow, so the limit is compared with the
  // unrounded cooldown. Rounding first would treat the two alike.
  h.ult.recarga = 59.6;
  EXPECT_EQ(pts(montarGuia(h).fracos),
            (std::vector<std::string>{"Pouco dano: precisa do time para abater"}));
  h.ult.recarga = 60.4;
  const GuiaHeroi g = montarGuia(h);
  EXPECT_EQ(pts(g.fracos),
            (std::vector<std::string>{"Ultimate demorada (60 s): erre e a luta fica difícil",
                                      "Pouco dano: precisa do time para abater"}));
  EXPECT_EQ(g.fracos[0].ja, "アルティメットのCTが長い（60秒）");
  // The tip about the ultimate rounds the same way as the weakness, so the guide does not show two
  // different numbers.
  EXPECT_EQ(g.dicas[1].en, "Eult returns in 60 s: ping your team before using it in a big fight.");
}

TEST(Guias, CincoFraquezasFicamTres) {
  // Melee, fragile, no mobility, no control, marksman, slow ultimate: the role line falls off.
  HeroiDef h = heroiSintetico(Papel::atirador);
  h.vidaBase = 1700;
  h.ult.recarga = 70;
  const GuiaHeroi g = montarGuia(h);
  // The list is cut to three in a fixed order, so the lines about control and the slow ultimate
  // are lost here as well.
  EXPECT_EQ(pts(g.fracos), (std::vector<std::string>{"Pouca mobilidade: cuidado com emboscadas",
                                                     "Corpo a corpo: precisa chegar perto",
                                                     "Frágil se for pego sozinho"}));
  EXPECT_EQ(g.textoRota, (TextoL{"Rota de cima", "Top lane", "上レーン"}));
  // A lane that is not recognised gets the text for the middle one.
  h.rota = "norte";
  EXPECT_EQ(montarGuia(h).textoRota.pt, "Rota do meio");
}

TEST(Guias, FasesFortesEDicasPorPapelESkill) {
  // A healing support at range, with s2 as the only skill that protects. The late game sentence
  // and the first strength must therefore name s2, while the early game sentence names s1.
  HeroiDef t = heroiSintetico(Papel::tecela);
  t.alcance = 480;
  t.s2.tipo = TipoSkill::emVolta;
  t.s2.cura = 80;
  t.s2.tipoDano = TipoDano::magico;
  // Marking s1 and s2 as magic, with s3 and the ultimate left at their default, is enough for the
  // magic damage strength.
  t.s1.tipoDano = TipoDano::magico;
  const GuiaHeroi g = montarGuia(t);
  EXPECT_EQ(
      g.fases[0].pt,
      "Início: ande com o atirador, fique entre ele e o inimigo e use Ns1 quando alguém avançar.");
  EXPECT_EQ(
      g.fases[2].en,
      "Late game: stay behind your frontline and keep Es2 for the ally who is being focused.");
  EXPECT_EQ(pts(g.fortes), (std::vector<std::string>{
                               "Protege com escudo/cura (Ns2)", "Ataca de longe, com segurança",
                               "Dano mágico: bom contra quem só compra armadura"}));

  struct Dica {
    const char* nome;
    std::function<void(SkillDef&)> mudar;
    const char* pt;
  };
  // The rows follow the order of precedence, and the first two give the skill two traits to prove
  // it: a shield beats a stun, and a hold beats a dash. Then come movement, self-cast and, when
  // nothing else fits, the general tip.
  const Dica dicas[] = {
      {"protege",
       [](SkillDef& s) {
         s.escudo = 50;
         s.efeito = Efeito::atordoa;
       },
       "Guarde Ns3 para o momento em que o inimigo focar um aliado: o escudo/cura chega antes do "
       "dano."},
      {"controla",
       [](SkillDef& s) {
         s.efeito = Efeito::prende;
         s.tipo = TipoSkill::investida;
       },
       "Use Ns3 para segurar o alvo e emende a habilidade de mais dano logo em seguida."},
      {"move", [](SkillDef& s) { s.tipo = TipoSkill::alvo; },
       "Ns3 é sua saída: não gaste para entrar se ainda não tiver como voltar."},
      {"proprio", [](SkillDef& s) { s.tipo = TipoSkill::proprio; },
       "Ative Ns3 logo antes de trocar golpes: o reforço dura pouco."},
      {"outra", [](SkillDef&) {},
       "Ns3 recarrega rápido: use para limpar ondas e acertar o inimigo sem gastar a ultimate."},
  };
  for (const Dica& d : dicas) {
    HeroiDef h = heroiSintetico();
    d.mudar(h.s3);
    // The first tip is the one about s3, which is why only that skill is changed.
    EXPECT_EQ(dicasDoHeroi(h)[0].pt, d.pt) << d.nome;
  }
}

TEST(Guias, MesmoObjetoEBiografia) {
  const HeroiDef& aegis = heroiPorId("aegis");
  // The addresses are compared, not the contents: the guide is built once and then shared. The
  // next check shows that this also holds for a hero that is not in the table.
  EXPECT_EQ(&guiaDoHeroi(aegis), &guiaDoHeroi(aegis));
  const HeroiDef sintetico = heroiSintetico();
  EXPECT_EQ(&guiaDoHeroi(sintetico), &guiaDoHeroi(sintetico));

  // This hero has extra lore, so the biography is two paragraphs separated by a blank line.
  EXPECT_EQ(
      biografia(aegis, "pt"),
      "O último sentinela de uma realidade consumida pelo próprio sol. Aegis carrega o escudo que "
      "segurou o céu.\n\nNa Voririradove, Aegis encontrou outros céus prestes a cair. O escudo "
      "solar "
      "tornou-se um abrigo para gente de cinco realidades, e o halo guarda a lembrança do último "
      "amanhecer de seu mundo. Entre Aurora e Umbra, mede cada vitória pelo caminho que consegue "
      "manter "
      "aberto. Seu desejo diante do Núcleo é simples: que nenhum aliado tenha de sustentar o céu "
      "sozinho.");
  for (const char* id : {"aegis", "mirel", "torvak"}) EXPECT_NE(loreDoHeroi(id), nullptr) << id;
  // Without extra lore the biography is just historia. The unknown code "xx" is included so that
  // both sides resolve it through the same em() fallback.
  for (const char* lingua : {"pt", "en", "ja", "xx"})
    EXPECT_EQ(biografia(sintetico, lingua), sintetico.historia.em(lingua)) << lingua;
  EXPECT_EQ(biografia(heroiPorId("arvossa"), "en"), heroiPorId("arvossa").historia.en);
  // Every role has its own advice, whole in the three languages.
  std::set<std::string> conselhos;
  for (Papel p : {Papel::guardiao, Papel::vanguarda, Papel::duelista, Papel::arcanista,
                  Papel::atirador, Papel::tecela}) {
    const TextoL& c = conselhoDoPapel(p);
    // The role is cast to int because a scoped enum cannot be streamed into the message.
    EXPECT_FALSE(c.pt.empty() || c.en.empty() || c.ja.empty()) << int(p);
    conselhos.insert(c.en);
  }
  // Six distinct English texts for six roles: two roles sharing the same advice would make the set
  // smaller.
  EXPECT_EQ(conselhos.size(), 6u);
}

// Every hero's guide and biography, for a person to read.
TEST(Guias, TodosOsGuiasParaLer) {
  // An unset variable and an empty one both lead to the system's temporary directory.
  const char* dir = std::getenv("TARVIX_SAIDA_TESTES");
  const std::filesystem::path pasta =
      std::filesystem::path(dir && *dir ? dir : std::filesystem::temp_directory_path().string()) /
      "sim";
  // Creates any missing parent as well, and is not an error when the folder is already there from
  // an earlier run.
  std::filesystem::create_directories(pasta);
  std::ofstream f(pasta / "guias.txt");
  ASSERT_TRUE(f);
  for (const HeroiDef& h : herois()) {
    const GuiaHeroi& g = guiaDoHeroi(h);
    // The shape every real guide must have: three phases, two tips, and one to three strengths and
    // weaknesses. An empty list would mean that no rule matched the hero.
    EXPECT_EQ(g.fases.size(), 3u);
    EXPECT_EQ(g.dicas.size(), 2u);
    EXPECT_FALSE(g.fortes.empty()) << h.id;
    EXPECT_FALSE(g.fracos.empty()) << h.id;
    EXPECT_LE(g.fortes.size(), 3u);
    EXPECT_LE(g.fracos.size(), 3u);
    // Comparing as sets ignores the order, which differs by hero, and shows that none of the four
    // skills is left out.
    EXPECT_EQ(std::set<std::string>(g.ordemSkills.begin(), g.ordemSkills.end()),
              (std::set<std::string>{"s1", "s2", "s3", "ult"}));
    for (const char* l : {"pt", "en", "ja"}) {
      f << "== " << h.nome.em(l) << " — " << h.titulo.em(l) << " [" << l << "] "
        << g.textoRota.em(l) << "\n";
      f << biografia(h, l) << "\n";
      f << "  passive: " << h.passiva.nome.em(l) << ": " << h.passiva.descricao.em(l) << "\n";
      // Skills are listed in a fixed sequence with the ultimate third; the recommended sequence is
      // printed apart, in the "order:" line.
      for (const SkillDef* s : {&h.s1, &h.s2, &h.ult, &h.s3})
        f << "  " << s->id << ": " << nomeSkill(*s, l) << ": " << s->descricao.em(l) << "\n";
      f << "  order:";
      for (const auto& k : g.ordemSkills) f << " " << k;
      f << "\n";
      for (const auto& t : g.fases) f << "  * " << t.em(l) << "\n";
      for (const auto& t : g.fortes) f << "  + " << t.em(l) << "\n";
      for (const auto& t : g.fracos) f << "  - " << t.em(l) << "\n";
      for (const auto& t : g.dicas) f << "  ! " << t.em(l) << "\n";
      f << "\n";
    }
  }
  // Stream error flags stay set until cleared, so one check after the loops covers the writes
  // before it.
  EXPECT_TRUE(f.good());
}

}  // namespace
}  // namespace sim
