/*
 * Builds the five arena definitions from coordinates written in code and hands each out as a
 * shared read-only object. A criar function fills an ArenaDef by value, the matching accessor
 * stores it in a static on the first call, and arenaPorId picks an accessor by id. Team 0 sits at
 * low x and team 1 at high x, so the helpers can turn one quarter of a map into the other three by
 * reflection. Many points recur in paths, clearings, camps and lanes, and have to be moved
 * together.
 */
#include "sim/src/dados/arenas.h"

#include <string>

namespace sim {

namespace {

using Pontos = std::vector<V2>;

// Mirror images used by the builders; each keeps the point order.
Pontos lmx(const Pontos& p, double a) {
  // Reflects across the line x = a / 2: with a = 7200, (1900, 1250) becomes (5300, 1250).
  Pontos r;
  r.reserve(p.size());
  for (const V2& v : p) r.emplace_back(a - v.x, v.y);
  return r;
}

// Reflects across y = b / 2, so with b = 4000 a y of 1250 becomes 2750. Because the order is kept,
// a lane mirrored this way still runs from team 0 to team 1.
Pontos lmy(const Pontos& p, double b) {
  Pontos r;
  r.reserve(p.size());
  for (const V2& v : p) r.emplace_back(v.x, b - v.y);
  return r;
}

V2 mx(const V2& p, double a) { return {a - p.x, p.y}; }

// Team 0's upper quarter, its image in the lower half, then both images on team 1's side.
std::array<Pontos, 4> quatro(const Pontos& p, double a, double b) {
  // Callers index this result by position: 0 is the input, 1 its lower image, 2 the upper image on
  // team 1's side, 3 the lower one there. Reordering it would swap camp names and kinds in
  // criarVale and criarPonte. A point on a centre line is its own image and comes out twice.
  return {p, lmy(p, b), lmx(p, a), lmx(lmy(p, b), a)};
}

// Joins the parts in order and keeps repeated points where two parts meet.
Pontos concat(std::initializer_list<Pontos> partes) {
  Pontos r;
  for (const auto& p : partes) r.insert(r.end(), p.begin(), p.end());
  return r;
}

ArenaDef criarVale() {
  constexpr double a = 7200, b = 4000;
  ArenaDef d;
  d.id = "vale";
  d.nome = {"Vale da Voririradove", "Zodorivozor Vale", "収束の谷"};
  d.descricao = {"Três rotas, selva viva e um rio de luz entre dois Núcleos.",
                 "Three lanes, a living jungle and a river of light between two Cores.",
                 "3つのレーン、生きたジャングル、2つのコアの間を流れる光の川。"};
  d.largura = a;
  d.altura = b;

  // The list is its own left-right image (620 + 6580 = 7200, 1000 + 6200 = 7200), which keeps the
  // lane equal for both teams. The bottom lane is derived from it, so an edit here moves both.
  const Pontos topo{{620, 1700}, {1000, 800}, {1350, 520}, {5850, 520}, {6200, 800}, {6580, 1700}};
  d.caminhos.push_back({topo, 400, "rota"});
  d.caminhos.push_back({{{700, 2000}, {6500, 2000}}, 420, "rota"});
  d.caminhos.push_back({lmy(topo, b), 400, "rota"});
  d.caminhos.push_back({{{3600, 560}, {3600, 3440}}, 360, "rio"});
  // Trails for one quarter only. They share end points such as (1900, 1250) so that their bands
  // join, and outer ends run into other bands: (3050, 700) lies in the top lane, which reaches y =
  // 520 + 200 = 720.
  const Pontos trilhas[] = {
      {{1050, 1250}, {1900, 1250}},
      {{1900, 1250}, {2650, 960}, {3050, 700}},
      {{1900, 1250}, {2650, 1560}, {3150, 1820}},
      {{2650, 960}, {3450, 1150}},
      {{2650, 1560}, {3450, 1380}},
      {{1450, 1500}, {1900, 1250}},
      {{1450, 1500}, {1350, 1820}},
  };
  // Seven trails in four images give 28 paths. Moving is fine because the array from quatro is a
  // temporary used only by this loop.
  for (const auto& t : trilhas)
    for (auto& imagem : quatro(t, a, b)) d.caminhos.push_back({std::move(imagem), 270, "trilha"});

  // This assignment replaces the whole vector, so it has to come before the loops that append to
  // it.
  d.clareiras = {{470, 2000, 560, "base"},
                 {6730, 2000, 560, "base"},
                 {3600, 1250, 330, "fosso"},
                 {3600, 2750, 340, "fosso"}};
  for (const auto& imagem : quatro({{1900, 1250}}, a, b))
    d.clareiras.push_back({imagem[0].x, imagem[0].y, 270, "clareira"});
  // These discs and the four above are centred on the points that trio uses for the camps below,
  // so each jungle camp stands in its own clearing.
  for (const auto& imagem : quatro({{2650, 960}, {2650, 1560}}, a, b))
    for (const V2& p : imagem) d.clareiras.push_back({p.x, p.y, 220, "clareira"});

  for (const auto& imagem :
       quatro({{3180, 520}, {3250, 1880}, {2300, 1105}, {2300, 1405}, {1450, 1500}, {2250, 400}}, a,
              b))
    for (const V2& p : imagem) d.arbustos.push_back({p.x, p.y, 150});

  // Adds one team's nine towers. The table holds team 0's positions and transformar maps them to
  // the wanted side; mx leaves y alone, so a "top" tower stays in the top lane. Team 0's outermost
  // top tower at x = 2900 becomes x = 4300 for team 1.
  const auto torresLado = [&](int time, auto transformar) {
    const struct {
      const char* rota;
      int nivel;
      V2 p;
    } lado[] = {{"top", 2, {850, 1160}},   {"top", 1, {1950, 520}},   {"top", 0, {2900, 520}},
                {"meio", 2, {1150, 2000}}, {"meio", 1, {1950, 2000}}, {"meio", 0, {2850, 2000}},
                {"bot", 2, {850, 2840}},   {"bot", 1, {1950, 3480}},  {"bot", 0, {2900, 3480}}};
    for (const auto& t : lado) {
      const V2 p = transformar(t.p);
      d.torres.push_back({time, t.rota, t.nivel, p.x, p.y});
    }
  };
  torresLado(0, [](const V2& p) { return p; });
  torresLado(1, [&](const V2& p) { return mx(p, a); });

  // The two name tables run parallel to quatro's order. With k = 1, the lower quarter on team 0's
  // side, the first camp is "a_bot_buff" of kind "fluxo" at (1900, 2750). Both teams thus have
  // "furia" above and "fluxo" below.
  const auto trio = quatro({{1900, 1250}, {2650, 960}, {2650, 1560}}, a, b);
  const char* quartos[] = {"a_top", "a_bot", "u_top", "u_bot"};
  const char* buffs[] = {"furia", "fluxo", "furia", "fluxo"};
  for (int k = 0; k < 4; ++k) {
    const std::string q = quartos[k];
    const Pontos& p = trio[k];
    d.acampamentos.push_back({q + "_buff", buffs[k], p[0].x, p[0].y, 30, 100});
    d.acampamentos.push_back({q + "_p1", "pequeno1", p[1].x, p[1].y, 30, 70});
    d.acampamentos.push_back({q + "_p2", "pequeno2", p[2].x, p[2].y, 30, 70});
  }
  // Both lie on x = 3600, the centre line, at equal distance from the two teams, and match the
  // centres of the "fosso" clearings.
  d.acampamentos.push_back({"sentinela", "sentinela", 3600, 1250, 120, 150});
  d.acampamentos.push_back({"colosso", "colosso", 3600, 2750, 480, 210});

  // The path points alone stop short of the base centres, so concat adds those at both ends: the
  // top lane gets 6 + 2 = 8 waypoints. Each lane is listed from team 0 to team 1.
  d.rotas = {{"top", concat({{{470, 2000}}, topo, {{6730, 2000}}})},
             {"meio", {{470, 2000}, {700, 2000}, {6500, 2000}, {6730, 2000}}},
             {"bot", concat({{{470, 2000}}, lmy(topo, b), {{6730, 2000}}})}};
  d.nucleos = {V2{600, 2000}, V2{6600, 2000}};
  d.bases = {V2{170, 2000}, V2{7030, 2000}};

  // Fields that no builder sets, such as raioBase, variada and retangulos, keep the defaults of
  // ArenaDef.
  d.ouroInicial = 300;
  d.ouroPorSegundo = 3;
  d.xpPorSegundo = 1;
  d.primeiraOnda = 20;
  d.intervaloOndas = 30;
  d.tempoLimite = 1500;
  d.tempoRendicao = 360;
  d.vidaEstruturas = 1;
  d.nivelInicial = 1;
  d.curaNaBase = true;
  d.retornoPermitido = true;
  return d;
}

ArenaDef criarRuina() {
  constexpr double a = 4400, b = 1800;
  ArenaDef d;
  d.id = "ruina";
  d.nome = {"Ruína do Eclipse", "Eclipse Ruin", "日蝕の廃墟"};
  d.descricao = {"Templo em ruínas sob o eclipse. Heróis sorteados, luta sem parar.",
                 "A ruined temple under the eclipse. Random heroes, nonstop fighting.",
                 "日蝕の下の廃墟の神殿。ランダムなヒーローで休みなく戦う。"};
  d.largura = a;
  d.altura = b;
  d.caminhos = {{{{500, 900}, {3900, 900}}, 600, "rota"}};
  d.clareiras = {{420, 900, 460, "base"}, {3980, 900, 460, "base"}, {2200, 900, 420, "fosso"}};
  d.rotas = {{"meio", {{420, 900}, {740, 900}, {3660, 900}, {3980, 900}}}};
  d.torres = {{0, "meio", 0, 1150, 900}, {1, "meio", 0, 3250, 900}};
  d.nucleos = {V2{560, 900}, V2{3840, 900}};
  d.bases = {V2{150, 900}, V2{4250, 900}};
  // Written out by hand because x = 2200 is the centre line: quatro would return each of these
  // points twice and double the camps.
  d.acampamentos = {{"reliquia_n", "reliquia", 2200, 690, 30, 40},
                    {"reliquia_s", "reliquia", 2200, 1110, 30, 40}};
  for (const auto& imagem : quatro({{1650, 690}, {2000, 1140}}, a, b))
    for (const V2& p : imagem) d.arbustos.push_back({p.x, p.y, 130});

  // Faster than vale: 1400 starting gold against 300, 6 per second against 3, and a time limit of
  // 780 against 1500.
  d.ouroInicial = 1400;
  d.ouroPorSegundo = 6;
  d.xpPorSegundo = 6;
  d.primeiraOnda = 8;
  d.intervaloOndas = 25;
  d.tempoLimite = 780;
  d.tempoRendicao = 240;
  d.vidaEstruturas = 1.3;
  d.nivelInicial = 3;
  d.curaNaBase = true;
  d.retornoPermitido = false;
  return d;
}

// This arena does not use the mirror helpers, so its symmetry about x = 2600 and y = 1400 is kept
// by hand. Moving one tower or bush means moving its images too: x 1700 pairs with 3500, y 700
// with 2100.
ArenaDef criarGelo() {
  ArenaDef d;
  d.id = "gelo";
  d.nome = {"Bastião do Degelo", "Thaw Bastion", "雪解けの砦"};
  d.descricao = {"Duas rotas sobre um lago congelado, com pontes de cristal e santuários centrais.",
                 "Two lanes above a frozen lake, with crystal bridges and central shrines.",
                 "凍った湖の上の2レーン。結晶の橋と中央の聖域。"};
  d.largura = 5200;
  d.altura = 2800;
  const Pontos topo{{430, 1400}, {900, 700}, {4300, 700}, {4770, 1400}};
  const Pontos baixo{{430, 1400}, {900, 2100}, {4300, 2100}, {4770, 1400}};
  d.caminhos = {{topo, 420, "rota"},
                {baixo, 420, "rota"},
                {{{1500, 700}, {1500, 1400}, {1500, 2100}}, 300, "ponte"},
                {{{3700, 700}, {3700, 1400}, {3700, 2100}}, 300, "ponte"},
                {{{2600, 700}, {2600, 2100}}, 400, "ponte"},
                {{{1500, 1400}, {3700, 1400}}, 330, "ponte"}};
  d.clareiras = {{430, 1400, 480, "base"},
                 {4770, 1400, 480, "base"},
                 {1500, 1400, 300, "clareira"},
                 {2600, 1400, 350, "fosso"},
                 {3700, 1400, 300, "clareira"}};
  // The lanes reuse the path points unchanged, since those already begin and end at the base
  // clearing centres.
  d.rotas = {{"top", topo}, {"bot", baixo}};
  d.torres = {{0, "top", 0, 1700, 700},  {0, "top", 1, 1000, 700},  {1, "top", 0, 3500, 700},
              {1, "top", 1, 4200, 700},  {0, "bot", 0, 1700, 2100}, {0, "bot", 1, 1000, 2100},
              {1, "bot", 0, 3500, 2100}, {1, "bot", 1, 4200, 2100}};
  d.nucleos = {V2{430, 1400}, V2{4770, 1400}};
  d.bases = {V2{230, 1400}, V2{4970, 1400}};
  d.acampamentos = {{"gelo_furia", "furia", 1500, 1400, 30, 90},
                    {"gelo_fluxo", "fluxo", 3700, 1400, 30, 90},
                    {"gelo_sentinela", "sentinela", 2600, 1400, 120, 150}};
  d.arbustos = {{1800, 875, 120}, {3400, 875, 120}, {1800, 1925, 120}, {3400, 1925, 120}};

  d.ouroInicial = 300;
  d.ouroPorSegundo = 3;
  d.xpPorSegundo = 1;
  d.primeiraOnda = 20;
  d.intervaloOndas = 30;
  d.tempoLimite = 1200;
  d.tempoRendicao = 240;
  d.vidaEstruturas = 0.85;
  d.nivelInicial = 1;
  d.curaNaBase = true;
  d.retornoPermitido = true;
  return d;
}

ArenaDef criarPonte() {
  constexpr double a = 5200, b = 2200;
  ArenaDef d;
  d.id = "ponte";
  d.nome = {"Ponte Estelar", "Starbridge", "スターブリッジ"};
  d.descricao = {"Uma rota só sobre o vazio cósmico. Lutas rápidas, 3 contra 3.",
                 "A single lane over the cosmic void. Fast 3v3 fights.",
                 "宇宙の虚空に架かる一本道。素早い3対3。"};
  d.largura = a;
  d.altura = b;
  d.caminhos.push_back({{{560, 1100}, {4640, 1100}}, 460, "ponte"});
  // Pontos is spelled out so the braced list has a type to deduce. The second trail ends at x =
  // 2600, its own left-right image, so the two sides meet there.
  for (const Pontos& t :
       {Pontos{{1450, 1100}, {1750, 560}, {2250, 1100}}, Pontos{{1750, 560}, {2600, 430}}})
    for (auto& imagem : quatro(t, a, b)) d.caminhos.push_back({std::move(imagem), 250, "trilha"});

  d.clareiras = {{450, 1100, 500, "base"},
                 {4750, 1100, 500, "base"},
                 {2600, 400, 300, "fosso"},
                 {2600, 1800, 300, "fosso"}};
  // Kept in a variable because the camps below stand on the same four centres.
  const auto clareiras = quatro({{1750, 560}}, a, b);
  for (const auto& imagem : clareiras)
    d.clareiras.push_back({imagem[0].x, imagem[0].y, 240, "clareira"});

  for (const auto& imagem : quatro({{2300, 1290}, {1750, 560}, {2200, 470}}, a, b))
    for (const V2& p : imagem) d.arbustos.push_back({p.x, p.y, 140});

  // Here the inner tower comes first, while gelo lists the outer one first; nivel tells them
  // apart, not the position in the list.
  d.torres = {{0, "meio", 1, 1250, 1100},
              {0, "meio", 0, 2000, 1100},
              {1, "meio", 1, 3950, 1100},
              {1, "meio", 0, 3200, 1100}};
  const auto& c = clareiras;
  // Indices follow quatro, so c[1] is (1750, 1640), the lower clearing on team 0's side. The id
  // does not always match the kind: "sentinela2" has tipo "fluxo".
  d.acampamentos = {{"a_top_p1", "pequeno1", c[0][0].x, c[0][0].y, 25, 60},
                    {"a_bot_buff", "furia", c[1][0].x, c[1][0].y, 25, 90},
                    {"u_top_p1", "pequeno1", c[2][0].x, c[2][0].y, 25, 60},
                    {"u_bot_buff", "furia", c[3][0].x, c[3][0].y, 25, 90},
                    {"sentinela", "sentinela", 2600, 400, 90, 120},
                    {"sentinela2", "fluxo", 2600, 1800, 60, 100}};
  d.rotas = {{"meio", {{450, 1100}, {760, 1100}, {4440, 1100}, {4750, 1100}}}};
  d.nucleos = {V2{580, 1100}, V2{4620, 1100}};
  d.bases = {V2{160, 1100}, V2{5040, 1100}};

  d.ouroInicial = 400;
  d.ouroPorSegundo = 3.2;
  d.xpPorSegundo = 3;
  d.primeiraOnda = 15;
  d.intervaloOndas = 26;
  d.tempoLimite = 960;
  d.tempoRendicao = 240;
  d.vidaEstruturas = 1;
  d.nivelInicial = 1;
  d.curaNaBase = true;
  d.retornoPermitido = true;
  return d;
}

ArenaDef criarPonteCaos() {
  ArenaDef d;
  d.id = "ponte_caos";
  d.nome = {"Ponte do Caos", "Chaos Bridge", "混沌の橋"};
  d.descricao = {
      "Heróis aleatórios, uma rota e curas disputadas. Os selos dos núcleos abrem aos 12 min.",
      "Random heroes, one lane and contested heals. The core seals open at 12 min.",
      "ランダム英雄で一本道と回復地点を争う。12分でコアの封印が解ける。"};
  d.largura = 6000;
  d.altura = 2400;
  // The band covers y from 720 to 1680, which takes in the towers, the central camp and both
  // bushes.
  d.caminhos = {{{{420, 1200}, {5580, 1200}}, 960, "ponte"}};
  d.clareiras = {{430, 1200, 480, "base"}, {5570, 1200, 480, "base"}};
  d.rotas = {{"meio", {{500, 1200}, {1700, 1200}, {3000, 1200}, {4300, 1200}, {5500, 1200}}}};
  d.torres = {{0, "meio", 0, 2050, 1200},
              {0, "meio", 1, 1220, 1200},
              {1, "meio", 0, 3950, 1200},
              {1, "meio", 1, 4780, 1200}};
  d.nucleos = {V2{640, 1200}, V2{5360, 1200}};
  d.bases = {V2{190, 1200}, V2{5810, 1200}};
  d.acampamentos = {{"farol_da_ponte", "sentinela", 3000, 1200, 360, 240}};
  // Symmetric through the centre point, not across the centre line.
  d.arbustos = {{2390, 842, 98}, {3610, 1558, 98}};

  d.ouroInicial = 1050;
  d.ouroPorSegundo = 5;
  d.xpPorSegundo = 5;
  d.primeiraOnda = 32;
  d.intervaloOndas = 26;
  d.tempoLimite = 1080;
  d.tempoRendicao = 480;
  d.vidaEstruturas = 1.5;
  d.nivelInicial = 3;
  // The only arena with base healing off; like ruina, it also sets retornoPermitido to false.
  d.curaNaBase = false;
  d.retornoPermitido = false;
  return d;
}

}  // namespace

// Exact match by linear search. The pointer refers into this arena, so the caller must keep the
// arena alive while using it. Asking gelo for "meio" gives null.
const std::vector<V2>* ArenaDef::rota(std::string_view nome) const {
  for (const auto& [n, pontos] : rotas)
    if (n == nome) return &pontos;
  return nullptr;
}

// An arena with id "vale", variada set, variante 7 and baseAmpla gives "vale#7+b". The variante
// counts only when variada is set, and a plain arena's key is just its id.
std::string ArenaDef::chaveDesenho() const {
  std::string k = id;
  if (variada) k += "#" + std::to_string(variante);
  if (baseAmpla) k += "+b";
  if (nucleoCentral) k += "+n";
  return k;
}

// Function-local statics: built once, even when first read from two threads.
ArenaPtr arenaVale() {
  // Later calls copy the same pointer, so all holders share one object.
  static const ArenaPtr a = std::make_shared<const ArenaDef>(criarVale());
  return a;
}
ArenaPtr arenaRuina() {
  static const ArenaPtr a = std::make_shared<const ArenaDef>(criarRuina());
  return a;
}
ArenaPtr arenaGelo() {
  static const ArenaPtr a = std::make_shared<const ArenaDef>(criarGelo());
  return a;
}
ArenaPtr arenaPonte() {
  static const ArenaPtr a = std::make_shared<const ArenaDef>(criarPonte());
  return a;
}
ArenaPtr arenaPonteCaos() {
  static const ArenaPtr a = std::make_shared<const ArenaDef>(criarPonteCaos());
  return a;
}

// Only the chosen arena gets built. A new arena needs its own test here, or its id silently gives
// vale.
ArenaPtr arenaPorId(std::string_view id) {
  if (id == "ponte") return arenaPonte();
  if (id == "ponte_caos") return arenaPonteCaos();
  if (id == "gelo") return arenaGelo();
  if (id == "ruina") return arenaRuina();
  return arenaVale();
}

}  // namespace sim
