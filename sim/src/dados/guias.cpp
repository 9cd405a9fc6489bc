/*
 * Turns a hero's numbers and skills into guide texts in three languages, and serves lore and role
 * advice read from data documents. montarGuia first reduces the hero to a Fatos summary; the
 * functions for skill order, game phases, strengths and weaknesses then choose among fixed
 * sentences from that summary and the hero's own fields, and comNome puts a skill name into the
 * chosen template. guiaDoHeroi keeps the results: the table's heroes are built together on the
 * first call, others on demand under a mutex. Lore and advice are loaded and checked on first use,
 * then kept.
 */
#include "sim/src/dados/guias.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>

#include "sim/src/dados/herois.h"
#include "sim/src/dados/leitura_dados.h"
#include "sim/src/dados/verificacao.h"

namespace sim {

namespace {

// A sentence with one skill name in it: the text before and after the name, per language.
struct Molde {
  // Both arrays hold Portuguese, English and Japanese in that order, the order comNome indexes
  // them in. A part may be an empty string where the name opens or closes the sentence, but never
  // a null pointer, because it is joined to a std::string.
  std::array<const char*, 3> antes;
  std::array<const char*, 3> depois;
};

// Spacing is not added here: each template carries its own blanks next to the name, and the
// Japanese ones have none.
TextoL comNome(const Molde& m, const TextoL& nome) {
  return TextoL{m.antes[0] + nome.pt + m.depois[0], m.antes[1] + nome.en + m.depois[1],
                m.antes[2] + nome.ja + m.depois[2]};
}

TextoL comNome(const Molde& m, const SkillDef& s) { return comNome(m, s.nome); }

// Fills the gap with a number instead of a name, using the same digits for the three languages: 80
// in fracoUlt gives "Ultimate demorada (80 s): ...".
TextoL comNumero(const Molde& m, long long n) {
  const std::string t = std::to_string(n);
  return comNome(m, TextoL{t, t, t});
}

// Whole seconds, halves away from zero; the clamp keeps odd data from overflowing.
long long segundos(double v) { return std::llround(std::clamp(v, -1e9, 1e9)); }

// Lane names by the hero's `rota` value. The "meio" entry must stay, since montarGuia falls back
// to it and dereferences the lookup without a check.
const std::map<std::string, TextoL, std::less<>>& nomesRota() {
  static const std::map<std::string, TextoL, std::less<>> m{
      {"top", {"Rota de cima", "Top lane", "上レーン"}},
      {"meio", {"Rota do meio", "Mid lane", "ミッドレーン"}},
      {"bot", {"Rota de baixo", "Bottom lane", "ボットレーン"}},
      {"sup", {"Suporte (rota de baixo)", "Support (bottom lane)", "サポート（ボット）"}},
      {"selva", {"Selva", "Jungle", "ジャングル"}},
  };
  return m;
}

// Early game.
const Molde inicioProtetor{
    {"Início: ande com o atirador, fique entre ele e o inimigo e use ",
     "Early: walk with your marksman, stand between them and the enemy and use ",
     "序盤：シューターと一緒に行動し、敵との間に立とう。敵が前に出たら"},
    {" quando alguém avançar.", " when an enemy steps forward.", "を使おう。"}};
// Replaces the lane sentence for duelists whose lane is "selva"; other roles in the jungle still
// get the text of their role.
const TextoL inicioSelva{
    "Início: limpe os acampamentos da sua selva, pegue o reforço e procure a rota em que o inimigo "
    "avançou demais.",
    "Early: clear your jungle camps, take the buff and look for a lane where the enemy pushed too "
    "far.",
    "序盤：ジャングルのキャンプを狩り、バフを取って、押し込みすぎた敵のレーンを狙おう。"};
const TextoL inicioAtirador{
    "Início: dê o último golpe nas tropas para ganhar ouro (use o botão de alvo de tropa) e ataque "
    "do alcance "
    "máximo; seus itens são sua força.",
    "Early: last-hit minions for gold (use the minion target button) and attack from max range; "
    "your items are "
    "your power.",
    "序盤：ミニオンのラストヒットでゴールドを稼ごう（ミニオン狙いボタン）。最大射程から攻撃し、アイ"
    "テムで強くなる。"};
const Molde inicioArcanista{
    {"Início: limpe as ondas com ", "Early: clear waves with ", "序盤："},
    {" e acerte o inimigo de longe; ajude as rotas laterais quando sua onda estiver empurrada.",
     " and poke the enemy from safety; help the side lanes when your wave is pushed.",
     "でウェーブを処理し、安全な距離から削ろう。ウェーブを押したらサイドを助けに行こう。"}};
const Molde inicioRota{{"Início: segure a rota, troque golpes quando ",
                        "Early: hold your lane, trade hits when ", "序盤：レーンを維持し、"},
                       {" estiver pronta e recue quando estiver recarregando.",
                        " is ready and back off when it is on cooldown.",
                        "が使えるときに打ち合い、使えないときは下がろう。"}};

// Middle game.
const Molde meioControle{
    {"Meio: junte-se ao time nos objetivos — ", "Mid game: group for objectives — ",
     "中盤：目標のために集まろう。"},
    {" pegando 2 ou mais inimigos decide a luta.", " catching 2 or more enemies wins the fight.",
     "で2人以上を捕まえれば集団戦に勝てる。"}};
// Comes second to meioControle: a hero whose ultimate controls gets that sentence even if a skill
// also executes.
const Molde meioExecuta{
    {"Meio: procure alvos isolados; ", "Mid game: look for isolated targets; ",
     "中盤：孤立した敵を狙おう。"},
    {" finaliza quem está com pouca vida.", " finishes enemies with low health.",
     "は体力の少ない敵にとどめを刺せる。"}};
const Molde meioGuarda{
    {"Meio: lute perto do time e guarde ", "Mid game: fight next to your team and keep ",
     "中盤：味方の近くで戦い、敵が仕掛けてきたときのために"},
    {" para quando o inimigo se comprometer.", " for when the enemy commits.", "を温存しよう。"}};

// Late game.
const TextoL fimFrente{
    "Fim: entre primeiro e segure o dano para os seus atacantes baterem; proteja o avanço até o "
    "Núcleo.",
    "Late game: go in first and absorb the damage so your carries can hit; protect the Core push.",
    "終盤：先に突っ込んでダメージを受け、味方アタッカーが攻撃できるようにしよう。コア攻めを守ろう"
    "。"};
const Molde fimTecela{{"Fim: fique atrás da linha de frente e guarde ",
                       "Late game: stay behind your frontline and keep ",
                       "終盤：前衛の後ろにいて、狙われている味方のために"},
                      {" para o aliado que estiver sendo focado.",
                       " for the ally who is being focused.", "を残そう。"}};
const TextoL fimOutros{
    "Fim: nunca ande sozinho; acerte quem estiver mais perto de um ângulo seguro e derrube torres "
    "depois de "
    "vencer uma luta.",
    "Late game: never walk alone; hit whoever is closest from a safe angle and push towers after a "
    "won fight.",
    "終盤：単独行動はしない。安全な角度から近い敵を攻撃し、集団戦に勝ったらタワーを押そう。"};

// Strengths.
const TextoL forteMuitoControle{"Muito controle de grupo (atordoa, prende ou empurra)",
                                "Lots of crowd control (stun, root or knock back)",
                                "強力な集団妨害（スタン・拘束・ノックバック）"};
// The empty Japanese first part puts the skill name at the start of the sentence, as that word
// order needs. Several templates below do the same.
const Molde forteControle{{"Controle com ", "Crowd control with ", ""}, {"", "", "で妨害できる"}};
const Molde forteMobilidade{{"Mobilidade: ", "Mobility: ", "機動力："},
                            {" entra ou foge da luta", " to engage or escape", "で突入・離脱"}};
const Molde forteProtege{
    {"Protege com escudo/cura (", "Protects with shield/heal (", "シールド・回復で守る（"},
    {")", ")", "）"}};
const TextoL forteLonge{"Ataca de longe, com segurança", "Attacks safely from range",
                        "遠距離から安全に攻撃"};
const TextoL forteVida{"Muita vida: aguenta a linha de frente", "High health: holds the frontline",
                       "体力が高く前線を維持できる"};
const TextoL forteFinaliza{"Finaliza inimigos com pouca vida", "Finishes off low-health enemies",
                           "体力の少ない敵にとどめ"};
const TextoL forteMagico{"Dano mágico: bom contra quem só compra armadura",
                         "Magic damage: good against armor stackers",
                         "魔法ダメージ：物理防御の高い敵に有効"};
const TextoL forteLento{"Lentidão para perseguir ou fugir", "Slows to chase or escape",
                        "スロウで追撃・逃走"};

// Weaknesses.
const TextoL fracoMobilidade{"Pouca mobilidade: cuidado com emboscadas",
                             "Little mobility: beware of ganks", "機動力が低い：奇襲に注意"};
const TextoL fracoCorpo{"Corpo a corpo: precisa chegar perto", "Melee: needs to get close",
                        "近接：近づく必要がある"};
const TextoL fracoFragil{"Frágil se for pego sozinho", "Fragile when caught alone",
                         "一人で捕まると脆い"};
const TextoL fracoControle{"Pouco controle: depende do time para prender alvos",
                           "Little crowd control: relies on the team to lock targets",
                           "妨害が少なく、味方の拘束に頼る"};
const TextoL fracoItens{"Depende de itens: fraco antes da 2ª compra",
                        "Item-dependent: weak before the 2nd item",
                        "アイテム依存：2つ目の購入前は弱い"};
// The gap takes the cooldown in seconds, not a skill name, so this one goes through comNumero.
const Molde fracoUlt{{"Ultimate demorada (", "Long ultimate (", "アルティメットのCTが長い（"},
                     {" s): erre e a luta fica difícil", " s): missing it hurts", "秒）"}};
const TextoL fracoDificil{"Difícil: exige prática com as habilidades",
                          "Hard: needs practice with the abilities", "難しい：スキルの練習が必要"};
// One weakness per role, in the declaration order of Papel, because fracos indexes it with the
// role's numeric value. Reordering either side alone would give heroes another role's sentence.
const std::array<TextoL, 6> fracoPapel{
    TextoL{"Pouco dano: precisa do time para abater", "Low damage: needs the team to secure kills",
           "火力が低く、味方の協力が必要"},
    TextoL{"Pode ser deixado para trás por atacantes de longe", "Can be kited by ranged attackers",
           "遠距離アタッカーに引き撃ちされやすい"},
    TextoL{"Fica exposto se entrar sozinho na luta", "Exposed when diving alone",
           "単独で突入すると狙われやすい"},
    TextoL{"Sofre contra quem chega rápido nele", "Struggles against fast divers",
           "素早く接近する敵が苦手"},
    TextoL{"Precisa de proteção do time nas lutas", "Needs team protection in fights",
           "集団戦では味方の護衛が必要"},
    TextoL{"Pouca defesa própria: depende do posicionamento",
           "Little self-defense: depends on positioning", "自衛手段が少なく、立ち位置が重要"},
};

// Tips.
const Molde dicaProtege{
    {"Guarde ", "Save ", "敵が味方を狙った瞬間のために"},
    {" para o momento em que o inimigo focar um aliado: o escudo/cura chega antes do dano.",
     " for when the enemy focuses an ally: the shield/heal lands before the damage.",
     "を残そう。ダメージより先にシールド・回復が届く。"}};
const Molde dicaControla{
    {"Use ", "Use ", ""},
    {" para segurar o alvo e emende a habilidade de mais dano logo em seguida.",
     " to lock the target, then follow up right away with your highest-damage skill.",
     "で対象を止め、すぐに最大火力のスキルをつなげよう。"}};
const Molde dicaSaida{{"", "", ""},
                      {" é sua saída: não gaste para entrar se ainda não tiver como voltar.",
                       " is your way out: do not spend it to go in unless you can get back.",
                       "は脱出手段。戻る手段がないなら突入に使わないこと。"}};
const Molde dicaReforco{
    {"Ative ", "Activate ", "打ち合う直前に"},
    {" logo antes de trocar golpes: o reforço dura pouco.",
     " right before trading hits: the boost is short.", "を発動しよう。強化は短い。"}};
const Molde dicaRapida{
    {"", "", ""},
    {" recarrega rápido: use para limpar ondas e acertar o inimigo sem gastar a ultimate.",
     " recharges quickly: use it to clear waves and poke without spending your ultimate.",
     "はCTが短い。ウェーブ処理や牽制に使い、アルティメットは温存しよう。"}};

// What the rules need to know about one hero. The pointers in `skills` refer to the HeroiDef given
// to fatos, so a Fatos must not outlive that hero.
struct Fatos {
  std::array<const SkillDef*, 4> skills;  // s1, s2, s3, ult
  // Positions 0 to 3 in `skills`, in ascending order. The front is therefore the earliest skill
  // that qualifies, and it is the ultimate only when no basic skill does. One skill may stand in
  // several lists.
  std::vector<int> controle, mobilidade, protecao;
  bool lento = false, executa = false, ultControla = false;
  int magicas = 0;
  bool longe = false, robusto = false, fragil = false, dificil = false;
};

// Keys in the same order as Fatos::skills, so that a position from its lists can index both
// arrays.
constexpr std::array<const char*, 4> chaves{"s1", "s2", "s3", "ult"};
constexpr int posUlt = 3;

// Only stun, root and knock back count as control. A slow is tracked apart in `lento`, and burning
// is not counted at all.
bool controla(const SkillDef& s) {
  return s.efeito == Efeito::atordoa || s.efeito == Efeito::prende || s.efeito == Efeito::empurra;
}
// A targeted skill counts as mobility just like a dash.
bool move(const SkillDef& s) { return s.tipo == TipoSkill::investida || s.tipo == TipoSkill::alvo; }
// Looks at the flat shield, heal and zone heal values; the scaling fields alone do not make a
// skill protective.
bool protege(const SkillDef& s) { return s.escudo > 0 || s.cura > 0 || s.zonaCura > 0; }

// Walks the four skills once, in order, which is what keeps the position lists sorted. A skill
// that both controls and moves lands in both lists.
Fatos fatos(const HeroiDef& h) {
  Fatos f;
  f.skills = {&h.s1, &h.s2, &h.s3, &h.ult};
  for (int i = 0; i < 4; ++i) {
    const SkillDef& s = *f.skills[static_cast<std::size_t>(i)];
    if (controla(s)) f.controle.push_back(i);
    if (move(s)) f.mobilidade.push_back(i);
    if (protege(s)) f.protecao.push_back(i);
    f.lento = f.lento || s.efeito == Efeito::lento;
    f.executa = f.executa || s.executa > 0;
    if (s.tipoDano == TipoDano::magico) ++f.magicas;
  }
  f.ultControla = controla(h.ult);
  // The limits are inclusive: a range of exactly 400 is long. Health from 2200 up is sturdy and up
  // to 1800 fragile, so a hero with 2000 is neither and gets no sentence about health.
  f.longe = h.alcance >= 400;
  f.robusto = h.vidaBase >= 2200;
  f.fragil = h.vidaBase <= 1800;
  f.dificil = h.dificuldade >= 3;
  return f;
}

// The earliest skill of the list, or `senao` when the list is empty, so callers can always name
// some skill. The result is a reference into the hero, not a copy.
const SkillDef& primeira(const Fatos& f, const std::vector<int>& lista, const SkillDef& senao) {
  return lista.empty() ? senao : *f.skills[static_cast<std::size_t>(lista.front())];
}

// Puts one opening skill first, then the remaining basic skills in their usual order, then finds
// the ultimate's place. Control is preferred for the opener, mobility comes next, and without
// either the order starts at s1.
std::vector<std::string> ordem(const Fatos& f) {
  std::vector<std::string> r;
  // The ultimate cannot be the opener. As the lists are sorted, finding it at the front means that
  // no basic skill qualifies, and the choice moves on to mobility.
  if (!f.controle.empty() && f.controle.front() != posUlt)
    r.push_back(chaves[static_cast<std::size_t>(f.controle.front())]);
  else if (!f.mobilidade.empty() && f.mobilidade.front() != posUlt)
    r.push_back(chaves[static_cast<std::size_t>(f.mobilidade.front())]);
  // Skips the opener already placed, so each key appears once. The comparison is between
  // std::string and text, by content.
  for (const char* k : {"s1", "s2", "s3"})
    if (std::find(r.begin(), r.end(), k) == r.end()) r.push_back(k);
  // A controlling ultimate goes right after the opener; inserting at position 1 is valid because
  // three keys are already in. With control on s2 and on the ultimate the result is s2, ult, s1,
  // s3; with control on s2 alone it is s2, s1, s3, ult.
  if (f.ultControla)
    r.insert(r.begin() + 1, "ult");
  else
    r.push_back("ult");
  return r;
}

// Picks by role. Vanguards, and duelists outside the jungle, leave the switch and share the lane
// sentence after it, which names their first mobility skill, or s1 without one.
TextoL inicio(const HeroiDef& h, const Fatos& f) {
  switch (h.papel) {
    case Papel::guardiao:
    case Papel::tecela:
      return comNome(inicioProtetor, primeira(f, f.controle, h.s1));
    case Papel::atirador:
      return inicioAtirador;
    case Papel::arcanista:
      return comNome(inicioArcanista, h.s1);
    case Papel::duelista:
      if (h.rota == "selva") return inicioSelva;
      break;
    case Papel::vanguarda:
      break;
  }
  return comNome(inicioRota, primeira(f, f.mobilidade, h.s1));
}

// The order of the tests is the priority: a controlling ultimate first, then execution, and
// keeping the ultimate ready for everyone else.
TextoL meio(const HeroiDef& h, const Fatos& f) {
  if (f.ultControla) return comNome(meioControle, h.ult);
  if (f.executa) return comNome(meioExecuta, h.ult);
  return comNome(meioGuarda, h.ult);
}

// Front liners share one sentence, and a tecela is told to keep her first protective skill, or s2
// when she has none. The other three roles share fimOutros.
TextoL fim(const HeroiDef& h, const Fatos& f) {
  if (h.papel == Papel::guardiao || h.papel == Papel::vanguarda) return fimFrente;
  if (h.papel == Papel::tecela) return comNome(fimTecela, primeira(f, f.protecao, h.s2));
  return fimOutros;
}

// Keeps the first three sentences and drops the rest, so the order in which fortes and fracos push
// them is their priority. Shorter lists pass unchanged.
std::vector<TextoL> primeirasTres(std::vector<TextoL> v) {
  if (v.size() > 3) v.resize(3);
  return v;
}

// Collects strengths from most to least important. A hero with two controls, a dash, a shield and
// long range keeps the first three and loses the sentence about range. The list can be empty when
// no rule applies.
std::vector<TextoL> fortes(const HeroiDef& h, const Fatos& f) {
  std::vector<TextoL> r;
  // The two control sentences exclude each other, so control takes one of the three places at
  // most.
  if (f.controle.size() >= 2)
    r.push_back(forteMuitoControle);
  else if (f.controle.size() == 1)
    r.push_back(comNome(forteControle, primeira(f, f.controle, h.s1)));
  if (!f.mobilidade.empty()) r.push_back(comNome(forteMobilidade, primeira(f, f.mobilidade, h.s1)));
  if (!f.protecao.empty()) r.push_back(comNome(forteProtege, primeira(f, f.protecao, h.s1)));
  if (f.longe) r.push_back(forteLonge);
  if (f.robusto) r.push_back(forteVida);
  if (f.executa) r.push_back(forteFinaliza);
  if (f.magicas >= 2) r.push_back(forteMagico);
  // A slow is worth a line only for heroes without real control.
  if (f.lento && f.controle.empty()) r.push_back(forteLento);
  return primeirasTres(std::move(r));
}

// Same scheme as fortes, but never empty, because the role's sentence is pushed without a
// condition. A fragile melee hero without mobility already fills the three places, so the later
// rules no longer show.
std::vector<TextoL> fracos(const HeroiDef& h, const Fatos& f) {
  std::vector<TextoL> r;
  if (f.mobilidade.empty()) r.push_back(fracoMobilidade);
  if (!f.longe) r.push_back(fracoCorpo);
  if (f.fragil) r.push_back(fracoFragil);
  if (f.controle.empty()) r.push_back(fracoControle);
  if (h.papel == Papel::atirador) r.push_back(fracoItens);
  // The test uses the exact cooldown and only the text is rounded: 59.6 gets no line, while 60.4
  // is shown as 60. This is the base `recarga`, before any change by rank.
  if (h.ult.recarga >= 60) r.push_back(comNumero(fracoUlt, segundos(h.ult.recarga)));
  if (f.dificil) r.push_back(fracoDificil);
  // Comes last, so it shows only when fewer than three rules above applied.
  r.push_back(fracoPapel[static_cast<std::size_t>(h.papel)]);
  return primeirasTres(std::move(r));
}

// Guides of the table's heroes, built together once; heroes from elsewhere (tests, other
// data) get theirs one by one under a lock.
struct Guias {
  // Guards the filling of `daTabela`. After that the map is no longer written, which is why it can
  // be read without the mutex.
  std::once_flag umaVez;
  std::map<std::string, GuiaHeroi, std::less<>> daTabela;
  // Protects `outros`, which may grow at any time; each access to it must hold this lock.
  std::mutex trava;
  // A std::map keeps its elements in place when others are inserted, so references already handed
  // out stay valid as this grows.
  std::map<std::string, GuiaHeroi, std::less<>> outros;
};

Guias& guias() {
  static Guias g;
  return g;
}

// Lore by hero id, read in a static's initializer, so concurrent first calls wait for one load. If
// the load throws, nothing is stored and the next call tries again.
const std::map<std::string, TextoL, std::less<>>& tabelaLore() {
  static const std::map<std::string, TextoL, std::less<>> m = [] {
    using namespace dados;
    const Json& doc = documentoLore();
    exigirSemProblemas("lore", verificarLore(doc));
    std::map<std::string, TextoL, std::less<>> r;
    // emplace ignores an id already present, so the first of two equal rows would win.
    for (const Json& o : lista(doc, "lore")) r.emplace(texto(o, "id"), textoL(o, "texto"));
    return r;
  }();
  return m;
}

}  // namespace

const std::string& nomeSkill(const SkillDef& skill, std::string_view lingua) {
  return skill.nome.em(lingua);
}

// Chooses one sentence for s3 by its most telling trait, testing protection, control, mobility and
// self-cast in that order, then adds the ultimate's cooldown. An s3 that shields and also stuns
// gets the protection tip. The last branch takes whatever is left, so the first tip is never
// blank.
std::vector<TextoL> dicasDoHeroi(const HeroiDef& h) {
  const SkillDef& s3 = h.s3;
  TextoL sobreS3;
  if (protege(s3))
    sobreS3 = comNome(dicaProtege, s3);
  else if (controla(s3))
    sobreS3 = comNome(dicaControla, s3);
  else if (move(s3))
    sobreS3 = comNome(dicaSaida, s3);
  else if (s3.tipo == TipoSkill::proprio)
    sobreS3 = comNome(dicaReforco, s3);
  else
    sobreS3 = comNome(dicaRapida, s3);
  // Whole seconds for display: a base cooldown of 45.5 reads as 46.
  const std::string n = std::to_string(segundos(h.ult.recarga));
  const TextoL& u = h.ult.nome;
  TextoL sobreUlt{u.pt + " volta em " + n + " s: avise o time antes de usar numa luta grande.",
                  u.en + " returns in " + n + " s: ping your team before using it in a big fight.",
                  u.ja + "は" + n + "秒で戻る。大きな集団戦では使う前に味方に合図しよう。"};
  return {sobreS3, sobreUlt};
}

// Computes the facts once and passes them to each rule function. The facts point into `h`, but the
// guide holds its own texts, so it may outlive the hero it was built from.
GuiaHeroi montarGuia(const HeroiDef& h) {
  const Fatos f = fatos(h);
  GuiaHeroi g;
  const auto& rotas = nomesRota();
  auto rota = rotas.find(h.rota);
  // An unknown or empty lane shows the name of the mid lane.
  g.textoRota = rota != rotas.end() ? rota->second : rotas.find("meio")->second;
  g.ordemSkills = ordem(f);
  g.fases = {inicio(h, f), meio(h, f), fim(h, f)};
  g.fortes = fortes(h, f);
  g.fracos = fracos(h, f);
  g.dicas = dicasDoHeroi(h);
  return g;
}

// The cache key is the id alone. A HeroiDef that carries a table id but other numbers gets the
// table's guide; montarGuia is the way to see a guide for its own values.
const GuiaHeroi& guiaDoHeroi(const HeroiDef& heroi) {
  Guias& g = guias();
  // Other threads arriving during the first call wait here until the whole table is done, so the
  // lookup below sees a complete map.
  std::call_once(g.umaVez, [&g] {
    for (const HeroiDef& h : herois()) g.daTabela.emplace(h.id, montarGuia(h));
  });
  auto it = g.daTabela.find(heroi.id);
  if (it != g.daTabela.end()) return it->second;
  // Held while the guide is built too, so two threads asking for the same new id cannot both build
  // it. montarGuia must not call back into this function, as the mutex is not recursive.
  std::lock_guard<std::mutex> trava(g.trava);
  auto outro = g.outros.find(heroi.id);
  if (outro == g.outros.end()) outro = g.outros.emplace(heroi.id, montarGuia(heroi)).first;
  return outro->second;
}

// The pointer refers to the table kept for the whole process, so callers do not own or free it.
const TextoL* loreDoHeroi(std::string_view id) {
  const auto& m = tabelaLore();
  auto it = m.find(id);
  return it == m.end() ? nullptr : &it->second;
}

const TextoL& conselhoDoPapel(Papel papel) {
  // In the order of the roles; the data is ours, so a missing or unknown role is a build fault.
  static const std::array<TextoL, 6> conselhos = [] {
    using namespace dados;
    // Must follow the declaration order of Papel: the position found here is the slot that the
    // return statement reads with the role's value.
    static constexpr std::array<std::string_view, 6> ordem{"guardiao", "vanguarda", "duelista",
                                                           "arcanista", "atirador", "tecela"};
    std::array<TextoL, 6> r;
    // Tracks the roles met separately from the texts, so that a missing row is told apart from one
    // with an empty text.
    std::array<bool, 6> visto{};
    for (const Json& o : lista(documentoConselhos(), "conselhos")) {
      const auto it = std::find(ordem.begin(), ordem.end(), texto(o, "papel"));
      if (it == ordem.end()) throw erroDados("conselhos_papel", "unknown role");
      const auto i = std::size_t(it - ordem.begin());
      // Rows may come in any order. A role listed twice keeps its last text, unlike the lore
      // table, which keeps the first.
      r[i] = textoL(o, "texto");
      visto[i] = true;
    }
    if (std::find(visto.begin(), visto.end(), false) != visto.end())
      throw erroDados("conselhos_papel", "a role without advice");
    return r;
  }();
  return conselhos[std::size_t(papel)];
}

// Works on a copy of the story, so the hero's own text is not changed by the lore appended to it.
std::string biografia(const HeroiDef& heroi, std::string_view lingua) {
  std::string r = heroi.historia.em(lingua);
  if (const TextoL* lore = loreDoHeroi(heroi.id)) r += "\n\n" + lore->em(lingua);
  return r;
}

}  // namespace sim
