/*
 * Runs a tactics match on its own clock: avancar jumps from one due time to the next, alternating
 * preparation and combat until at most one seat is left. Preparation pays the seats, fills the
 * shops and plays the bots, and is the only phase in which aplicar accepts a human's action.
 * Combat works on units copied from the board pieces, so deaths there leave the pieces intact; the
 * survivors decide who loses health. Shops and items draw from one seeded generator, so the order
 * of draws affects the result. mensagem turns all this into one seat's view.
 */
#include "sim/src/tatica/partida_tatica.h"

#include "sim/src/dados/herois.h"
#include "sim/src/json.h"
#include "sim/src/tatica/catalogo.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace sim {

namespace {

constexpr int kNivelMax = 8;
constexpr int kItens = 9;

// Experience needed to leave a level: 8 at level 2. The surplus carries over, so level 2 with 9
// points becomes level 3 with 1.
int xpParaSubir(int nivel) { return nivel * 4; }

// Board cells are offset rows (odd rows half a cell to the right); the distance is counted in
// steps between touching cells.
int distanciaHex(int x1, int y1, int x2, int y2) {
  // Shears the offset rows into axial coordinates, where half the sum below is the step count.
  // From (3, 0) to (3, 2): q is 3 and 2, dq = 1, dr = -2, so (1 + 2 + 1) / 2 = 2.
  const int q1 = x1 - (y1 - (y1 & 1)) / 2;
  const int q2 = x2 - (y2 - (y2 & 1)) / 2;
  const int dq = q1 - q2;
  const int dr = y1 - y2;
  return (std::abs(dq) + std::abs(dr) + std::abs(dq + dr)) / 2;
}

double multEstrelas(int estrelas) { return estrelas >= 3 ? 3.2 : estrelas == 2 ? 1.8 : 1.0; }

// A star stands for three copies, so selling returns the full price paid: a two-star hero of cost
// 3 gives 9. An id outside the catalogue counts as cost 1.
int valorPeca(const std::string& heroi, int estrelas) {
  const HeroiTatico* h = buscarHeroiTatico(heroi);
  const int custo = h ? h->custo : 1;
  return custo * (estrelas >= 3 ? 9 : estrelas == 2 ? 3 : 1);
}

}  // namespace

PartidaTatica::PartidaTatica(std::int64_t semente, int humanos, RegrasTatica regras)
    : regras_(regras), sorteio_(semente) {
  // Bots must be marked before the first preparation, which already plays their turn.
  for (int i = 0; i < kAssentos; ++i) jogadores_[size_t(i)].bot = i >= humanos;
  iniciarPreparo();
}

bool PartidaTatica::terminada() const { return fase_ == Fase::fim; }

// A placing of 0 means the seat is still in the match.
int PartidaTatica::vivos() const {
  int n = 0;
  for (const Jogador& j : jogadores_) n += j.colocacao == 0;
  return n;
}

// A negative x marks the bench, so the bench count elsewhere is the number of pieces minus this
// one.
int PartidaTatica::naMesa(const Jogador& j) const {
  int n = 0;
  for (const Peca& p : j.pecas) n += p.x >= 0;
  return n;
}

// The pointer is good only until a piece is added or erased.
PartidaTatica::Peca* PartidaTatica::peca(Jogador& j, int id) {
  for (Peca& p : j.pecas)
    if (p.id == id) return &p;
  return nullptr;
}

void PartidaTatica::rolarLoja(Jogador& j) {
  // Dearer heroes appear as the level rises.
  const int custoMax = std::min(5, 1 + j.nivel / 2);
  // The pool always holds the cost 1 heroes, so the draw never sees an empty list. Level 1 offers
  // only those; level 8 reaches cost 5.
  std::vector<const HeroiTatico*> pool;
  for (const HeroiTatico& h : heroisTaticos())
    if (h.custo <= custoMax) pool.push_back(&h);
  for (std::string& s : j.loja) s = pool[size_t(sorteio_.inteiro(int(pool.size())))]->heroi->id;
}

void PartidaTatica::iniciarPreparo() {
  ++rodada_;
  fase_ = Fase::preparo;
  lutas_.clear();
  for (Jogador& j : jogadores_) {
    if (j.colocacao) continue;
    // Interest is counted on the gold held before the payment: 37 gold earns 5 + 3 and becomes 40
    // + 5.
    j.ouro += 5 + std::min(j.ouro / 10, 5);
    if (j.nivel < kNivelMax) {
      j.xp += 2;
      while (j.nivel < kNivelMax && j.xp >= xpParaSubir(j.nivel)) j.xp -= xpParaSubir(j.nivel++);
    }
    // Monster rounds leave an item behind.
    if (rodada_ > 1 && rodada_ <= regras_.rodadasPve + 1) j.inventario.push_back(sorteio_.inteiro(kItens));
    // A lock keeps the shop, bought slots staying empty, but a shop with nothing left is refilled
    // even when locked.
    if (!j.trava || j.loja[0].empty() && j.loja[1].empty() && j.loja[2].empty() && j.loja[3].empty() && j.loja[4].empty())
      rolarLoja(j);
  }
  for (int i = 0; i < kAssentos; ++i)
    if (jogadores_[size_t(i)].bot && !jogadores_[size_t(i)].colocacao) jogarBot(i);
  // avancar has set the clock to the exact due time, so a late call does not lengthen the phase.
  fimFaseMs_ = agoraMs_ + regras_.preparoMs;
  ++versao_;
}

// Cost 3 with two stars gives (400 + 450) * 1.8 = 1530 health and (40 + 45) * 1.8 = 153 attack,
// before items.
PartidaTatica::Unidade PartidaTatica::unidadeDe(const Peca& p, int dono, int lado) const {
  const HeroiTatico* h = buscarHeroiTatico(p.heroi);
  const int custo = h ? h->custo : 1;
  const double m = multEstrelas(p.estrelas);
  Unidade u;
  u.id = p.id;
  u.dono = dono;
  u.lado = lado;
  u.heroi = p.heroi;
  u.estrelas = p.estrelas;
  // Side 1 is turned half a circle to face side 0: a piece at (2, 5) fights from (4, 2).
  u.x = lado ? 6 - p.x : p.x;
  u.y = lado ? 7 - p.y : p.y;
  u.hpMax = int((400 + 150 * custo) * m);
  u.ataque = int((40 + 15 * custo) * m);
  // By remainder of 3, an item gives attack (0), health (1) or both (2). The bonus comes after the
  // star multiplier and is not scaled by it.
  for (const int it : p.itens) {
    if (it % 3 != 1) u.ataque += 15;
    if (it % 3 != 0) u.hpMax += 120;
  }
  u.hp = u.hpMax;
  const Papel papel = h ? h->heroi->papel : Papel::guardiao;
  u.alcance = papel == Papel::arcanista || papel == Papel::atirador || papel == Papel::tecela ? 3 : 1;
  u.curandeiro = papel == Papel::tecela;
  return u;
}

void PartidaTatica::iniciarCombate() {
  fase_ = Fase::combate;
  lutas_.clear();
  const bool pve = rodada_ <= regras_.rodadasPve;
  std::vector<int> vivos;
  for (int i = 0; i < kAssentos; ++i)
    if (!jogadores_[size_t(i)].colocacao) vivos.push_back(i);
  // Side 1 units take l.b as their owner, so l.b must be set before this is called for them.
  const auto lado = [this](Luta& l, int assento, int s) {
    for (const Peca& p : jogadores_[size_t(assento)].pecas)
      if (p.x >= 0) l.u.push_back(unidadeDe(p, s == 0 ? assento : l.b, s));
  };
  if (pve) {
    for (const int a : vivos) {
      Luta l;
      l.a = a;
      lado(l, a, 0);
      // Round r brings r monsters: round 2 has two, each with 420 health and 45 attack. Since k
      // also indexes the catalogue, rodadasPve must not exceed its size.
      for (int k = 0; k < rodada_; ++k) {
        Unidade m;
        m.id = 100000 + k;
        m.lado = 1;
        m.heroi = heroisTaticos()[size_t(k)].heroi->id;
        m.x = 2 + 2 * k % 5;
        m.y = 1 + k % 2;
        m.hp = m.hpMax = 300 + 60 * rodada_;
        m.ataque = 25 + 10 * rodada_;
        m.monstro = true;
        l.u.push_back(m);
      }
      lutas_.push_back(std::move(l));
    }
  } else {
    // Pairs rotate from round to round; an odd seat out meets a copy of the first seat's board.
    std::rotate(vivos.begin(), vivos.begin() + rodada_ % int(vivos.size()), vivos.end());
    // With seats 0 to 4 in round 4 the rotated order is 4, 0, 1, 2, 3: 4 meets 0, 1 meets 2, and 3
    // meets a copy of 4's board.
    for (size_t i = 0; i < vivos.size(); i += 2) {
      Luta l;
      l.a = vivos[i];
      l.b = i + 1 < vivos.size() ? vivos[i + 1] : -1;
      lado(l, l.a, 0);
      // For a copied board l.b stays -1, so its result costs the copied seat nothing.
      lado(l, l.b >= 0 ? l.b : vivos[0], 1);
      lutas_.push_back(std::move(l));
    }
  }
  fimFaseMs_ = agoraMs_ + regras_.combateMs;
  proximoPassoMs_ = agoraMs_ + regras_.passoCombateMs;
  ++versao_;
}

// Units act in list order and each blow lands at once, so a unit killed earlier in the step does
// not act. The dead stay in the list with 0 health.
void PartidaTatica::passoCombate() {
  for (Luta& l : lutas_) {
    if (l.acabou) continue;
    // Effects cover one step only. A finished fight is skipped above and keeps those of its last
    // step.
    l.fx.clear();
    for (Unidade& u : l.u) {
      if (u.hp <= 0) continue;
      // Turns spent walking count too, so a skill turn can pass without a blow.
      ++u.golpes;
      const bool skill = u.golpes % 3 == 0;
      if (u.curandeiro && skill) {
        Unidade* ferido = nullptr;
        // Picks the ally with the lowest share of health, itself included. Cross products avoid
        // division: 300/600 comes before 500/900 because 270000 < 300000. With nobody hurt, the
        // healer attacks instead.
        for (Unidade& o : l.u)
          if (o.lado == u.lado && o.hp > 0 && o.hp < o.hpMax && (!ferido || o.hp * ferido->hpMax < ferido->hp * o.hpMax)) ferido = &o;
        if (ferido) {
          const int cura = std::min(u.ataque, ferido->hpMax - ferido->hp);
          ferido->hp += cura;
          l.fx.push_back({ferido->id, cura, true, true});
          continue;
        }
      }
      Unidade* alvo = nullptr;
      int melhor = 1 << 20;
      for (Unidade& o : l.u) {
        if (o.lado == u.lado || o.hp <= 0) continue;
        const int d = distanciaHex(u.x, u.y, o.x, o.y);
        // The strict comparison keeps the first of equally near enemies in list order.
        if (d < melhor) {
          melhor = d;
          alvo = &o;
        }
      }
      // With no enemy standing the fight is decided, and the remaining turns are dropped.
      if (!alvo) break;
      if (melhor <= u.alcance) {
        // Whole-number arithmetic rounds down: a skill with 45 attack deals 67. The effect reports
        // this full damage even when less health was left.
        const int dano = skill ? u.ataque * 3 / 2 : u.ataque;
        alvo->hp = std::max(0, alvo->hp - dano);
        l.fx.push_back({alvo->id, dano, false, skill});
        continue;
      }
      // One step to the free touching cell nearest the target.
      int bx = u.x, by = u.y, bd = melhor;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = u.x + dx, ny = u.y + dy;
          // Only six of the eight surrounding offsets touch a cell on offset rows; the distance
          // test rejects the other two, which depend on the row's parity.
          if (nx < 0 || nx > 6 || ny < 0 || ny > 7 || distanciaHex(u.x, u.y, nx, ny) != 1) continue;
          bool livre = true;
          for (const Unidade& o : l.u) livre = livre && !(o.hp > 0 && o.x == nx && o.y == ny);
          const int d = distanciaHex(nx, ny, alvo->x, alvo->y);
          // bd starts at the current distance, so a unit moves only if it gets closer and
          // otherwise waits in place.
          if (livre && d < bd) {
            bd = d;
            bx = nx;
            by = ny;
          }
        }
      u.x = bx;
      u.y = by;
    }
    bool vivos[2] = {false, false};
    for (const Unidade& u : l.u) vivos[u.lado] = vivos[u.lado] || u.hp > 0;
    // A side with no units loses here on the first step, since nobody on it has health.
    l.acabou = !vivos[0] || !vivos[1];
  }
  ++versao_;
}

void PartidaTatica::encerrarCombate() {
  std::vector<int> caidos;
  for (const Luta& l : lutas_) {
    int vivos[2] = {0, 0};
    int estrelas[2] = {0, 0};
    for (const Unidade& u : l.u)
      if (u.hp > 0) {
        ++vivos[u.lado];
        estrelas[u.lado] += u.estrelas;
      }
    // Winning means strictly more survivors and pays 1 gold. On a tie, such as a fight cut by
    // time, both seats lose health.
    const auto perde = [&](int assento, int lado) {
      if (assento < 0) return;
      Jogador& j = jogadores_[size_t(assento)];
      if (vivos[lado] > vivos[1 - lado]) {
        ++j.ouro;
        return;
      }
      // Facing survivors of 2, 1 and 1 stars costs 2 + 4 = 6 health.
      j.vida -= 2 + estrelas[1 - lado];
      if (j.vida <= 0) caidos.push_back(assento);
    };
    perde(l.a, 0);
    perde(l.b, 1);
  }
  // Those who fall together are placed by the health they ended on, then by seat.
  std::stable_sort(caidos.begin(), caidos.end(),
                   [this](int a, int b) { return jogadores_[size_t(a)].vida > jogadores_[size_t(b)].vida; });
  int lugar = vivos();
  for (const int c : caidos) {
    jogadores_[size_t(c)].vida = 0;
    jogadores_[size_t(c)].colocacao = lugar--;
  }
  // Nobody may be left if the last seats fall together; the countdown above has then already given
  // out first place.
  if (vivos() <= 1) {
    for (Jogador& j : jogadores_)
      if (!j.colocacao) j.colocacao = 1;
    fase_ = Fase::fim;
    lutas_.clear();
    ++versao_;
    return;
  }
  iniciarPreparo();
}

// Each event is handled at its own due time, so one long call gives the same state as several
// short ones adding up to it. A negative ms counts as 0.
void PartidaTatica::avancar(int ms) {
  const int alvo = agoraMs_ + std::max(0, ms);
  while (fase_ != Fase::fim) {
    int proximo = fimFaseMs_;
    if (fase_ == Fase::combate) proximo = std::min(proximo, proximoPassoMs_);
    if (proximo > alvo) break;
    agoraMs_ = proximo;
    if (fase_ == Fase::preparo) {
      iniciarCombate();
    } else if (agoraMs_ >= fimFaseMs_) {
      // When a combat step and the end of the phase fall due together, the end wins and that step
      // is not played.
      encerrarCombate();
    } else {
      passoCombate();
      proximoPassoMs_ += regras_.passoCombateMs;
      // Once all fights are over the phase ends one step later, leaving the last effects visible
      // for that interval. The minimum never extends the phase.
      if (std::all_of(lutas_.begin(), lutas_.end(), [](const Luta& l) { return l.acabou; }))
        fimFaseMs_ = std::min(fimFaseMs_, agoraMs_ + regras_.passoCombateMs);
    }
  }
  if (fase_ != Fase::fim) agoraMs_ = alvo;
}

bool PartidaTatica::comprarXp(Jogador& j) {
  if (j.nivel >= kNivelMax || j.ouro < 4) return false;
  j.ouro -= 4;
  j.xp += 4;
  while (j.nivel < kNivelMax && j.xp >= xpParaSubir(j.nivel)) j.xp -= xpParaSubir(j.nivel++);
  return true;
}

// Merges three equal pieces into one with another star and starts again, as the result may
// complete a new trio: nine one-star copies end as a single three-star piece.
void PartidaTatica::combinar(Jogador& j) {
  for (bool mudou = true; mudou;) {
    mudou = false;
    for (size_t i = 0; i < j.pecas.size() && !mudou; ++i) {
      // This reference dies with the erase below, which is why the loop stops as soon as mudou is
      // set.
      const Peca& base = j.pecas[i];
      if (base.estrelas >= 3) continue;
      std::vector<size_t> iguais;
      for (size_t k = 0; k < j.pecas.size(); ++k)
        if (j.pecas[k].heroi == base.heroi && j.pecas[k].estrelas == base.estrelas) iguais.push_back(k);
      if (iguais.size() < 3) continue;
      iguais.resize(3);
      // The merged piece stands where a board copy stood, else on the bench.
      size_t fica = iguais[0];
      for (const size_t k : iguais)
        if (j.pecas[k].x >= 0) {
          fica = k;
          break;
        }
      // The copy keeps the id, place and items of the piece that stays.
      Peca nova = j.pecas[fica];
      nova.estrelas += 1;
      // Items from the other two fill the merged piece up to three, and the rest return to the
      // inventory.
      for (const size_t k : iguais)
        if (k != fica)
          for (const int it : j.pecas[k].itens) (nova.itens.size() < 3 ? nova.itens : j.inventario).push_back(it);
      // Erasing from the highest index down keeps the lower ones valid.
      for (auto it = iguais.rbegin(); it != iguais.rend(); ++it) j.pecas.erase(j.pecas.begin() + long(*it));
      j.pecas.push_back(std::move(nova));
      mudou = true;
    }
  }
}

// Bench room is checked before merging, so a full bench refuses even a copy that would complete a
// trio.
bool PartidaTatica::comprar(int assento, int slot) {
  Jogador& j = jogadores_[size_t(assento)];
  if (slot < 0 || slot >= kLojaSlots || j.loja[size_t(slot)].empty()) return false;
  const HeroiTatico* h = buscarHeroiTatico(j.loja[size_t(slot)]);
  if (!h || j.ouro < h->custo || int(j.pecas.size()) - naMesa(j) >= kBancoMax) return false;
  j.ouro -= h->custo;
  j.pecas.push_back({.id = proximoId_++, .heroi = j.loja[size_t(slot)]});
  j.loja[size_t(slot)].clear();
  // May erase and reorder pieces, so no pointer into j.pecas survives a purchase.
  combinar(j);
  return true;
}

bool PartidaTatica::vender(int assento, int id) {
  Jogador& j = jogadores_[size_t(assento)];
  const auto it = std::find_if(j.pecas.begin(), j.pecas.end(), [id](const Peca& p) { return p.id == id; });
  if (it == j.pecas.end()) return false;
  j.ouro += valorPeca(it->heroi, it->estrelas);
  j.inventario.insert(j.inventario.end(), it->itens.begin(), it->itens.end());
  j.pecas.erase(it);
  return true;
}

bool PartidaTatica::mover(int assento, int id, const Json* jx, const Json* jy) {
  Jogador& j = jogadores_[size_t(assento)];
  Peca* p = peca(j, id);
  if (!p) return false;
  // Leaving out both coordinates, or sending them as null, asks for the bench; giving only one is
  // refused below.
  if (!jx && !jy) {
    if (p->x < 0) return true;
    if (int(j.pecas.size()) - naMesa(j) >= kBancoMax) return false;
    p->x = p->y = -1;
    return true;
  }
  if (!jx || !jy || !jx->is_number_integer() || !jy->is_number_integer()) return false;
  const auto x = jx->get<std::int64_t>(), y = jy->get<std::int64_t>();
  // Checked at 64 bits, before the casts to int, so a huge value cannot wrap into the board.
  if (x < 0 || x > 6 || y < 4 || y > 7) return false;
  Peca* outra = nullptr;
  for (Peca& o : j.pecas)
    if (o.x == x && o.y == y) outra = &o;
  if (outra == p) return true;
  // A swap leaves the number of pieces on the board unchanged, so only a bench piece going to a
  // free cell is held to the level's limit.
  if (outra) {
    // A swap: the other piece takes this one's place, the bench included.
    outra->x = p->x;
    outra->y = p->y;
  } else if (p->x < 0 && naMesa(j) >= j.nivel) {
    return false;
  }
  p->x = int(x);
  p->y = int(y);
  return true;
}

// item is a position in the inventory, not a kind of item; later positions shift down by one after
// use.
bool PartidaTatica::equipar(int assento, int id, int item) {
  Jogador& j = jogadores_[size_t(assento)];
  Peca* p = peca(j, id);
  if (!p || item < 0 || item >= int(j.inventario.size()) || p->itens.size() >= 3) return false;
  p->itens.push_back(j.inventario[size_t(item)]);
  j.inventario.erase(j.inventario.begin() + item);
  return true;
}

// Refused actions get the same reply with ok false and leave versao_ alone.
Json PartidaTatica::aplicar(int assento, const Json& acao) {
  bool ok = false;
  if (assento >= 0 && assento < kAssentos && acao.is_object() && fase_ == Fase::preparo &&
      !jogadores_[size_t(assento)].colocacao && !jogadores_[size_t(assento)].bot) {
    Jogador& j = jogadores_[size_t(assento)];
    const auto campo = [&acao](const char* k) -> const Json* {
      const auto it = acao.find(k);
      return it == acao.end() || it->is_null() ? nullptr : &*it;
    };
    // A missing or non-integer field becomes -1, which the slot and inventory checks reject. The
    // clamp makes the casts to int exact.
    const auto inteiro = [&](const char* k) -> std::int64_t {
      const Json* v = campo(k);
      return v && v->is_number_integer() ? std::clamp<std::int64_t>(v->get<std::int64_t>(), -1, 1 << 30) : -1;
    };
    const Json* nome = campo("acao");
    const std::string a = nome && nome->is_string() ? nome->get<std::string>() : std::string();
    if (a == "travar") {
      j.trava = !j.trava;
      ok = true;
    } else if (a == "xp") {
      ok = comprarXp(j);
    } else if (a == "rolar") {
      ok = j.ouro >= 2;
      if (ok) {
        j.ouro -= 2;
        // A paid roll replaces the whole shop, locked or not.
        rolarLoja(j);
      }
    } else if (a == "comprar") {
      // Here "id" is the shop slot; for selling, moving and equipping it is the piece's id.
      ok = comprar(assento, int(inteiro("id")));
    } else if (a == "vender") {
      ok = vender(assento, int(inteiro("id")));
    } else if (a == "mover") {
      ok = mover(assento, int(inteiro("id")), campo("x"), campo("y"));
    } else if (a == "equipar") {
      ok = equipar(assento, int(inteiro("id")), int(inteiro("item")));
    }
    if (ok) ++versao_;
  }
  return {{"t", "acao"}, {"ok", ok}};
}

void PartidaTatica::jogarBot(int assento) {
  Jogador& j = jogadores_[size_t(assento)];
  // Buying comes first because it can merge and erase pieces, which would break the loop over them
  // below.
  for (int s = 0; s < kLojaSlots; ++s) comprar(assento, s);
  for (Peca& p : j.pecas) {
    if (p.x >= 0 || naMesa(j) >= j.nivel) continue;
    for (int c = 0; c < 28 && p.x < 0; ++c) {
      // Starts at column 3 of row 4: c = 0, 1, 2, 3 give columns 3, 2, 5, 0. Adding 14 keeps the
      // remainder from going negative. The 28 tries reach 16 different cells, more than the
      // highest level allows on the board.
      const int x = (3 + (c % 7) * (c % 2 ? -1 : 1) + 7 * 2) % 7, y = 4 + c / 7;
      bool livre = true;
      for (const Peca& o : j.pecas) livre = livre && !(o.x == x && o.y == y);
      if (livre) {
        p.x = x;
        p.y = y;
      }
    }
  }
  while (!j.inventario.empty() && !j.pecas.empty() && j.pecas.front().itens.size() < 3) equipar(assento, j.pecas.front().id, 0);
  // Bought once per round, leaving at least 6 gold.
  if (j.ouro >= 10) comprarXp(j);
}

const PartidaTatica::Luta* PartidaTatica::lutaDe(int assento) const {
  for (const Luta& l : lutas_)
    if (l.a == assento || l.b == assento) return &l;
  return nullptr;
}

Json PartidaTatica::unidadeJson(const Unidade& u) const {
  Json r = {{"id", u.id}, {"heroi", u.heroi}, {"x", u.x}, {"y", u.y}, {"hp", u.hp}, {"estrelas", u.estrelas}};
  if (u.monstro) r["monstro"] = true;
  return r;
}

Json PartidaTatica::mensagem(int assento) const {
  const Jogador& j = jogadores_[size_t(std::clamp(assento, 0, kAssentos - 1))];
  // A fallen seat is told the match is over while the others play on.
  const bool fim = fase_ == Fase::fim || j.colocacao != 0;
  const char* fase = fim ? "fim" : fase_ == Fase::combate ? "combate" : "preparo";
  // Unit positions are sent as the fight holds them, so "lado" tells the second seat that its
  // pieces stand on the turned side.
  const Luta* luta = fase_ == Fase::combate ? lutaDe(assento) : nullptr;
  Json r = {{"t", "tatica"},
            {"protocolo", 1},
            {"fase", fase},
            {"rodada", rodada_},
            {"pve", rodada_ <= regras_.rodadasPve},
            {"restante_ms", fim ? 0 : std::max(0, fimFaseMs_ - agoraMs_)},
            {"lado", luta && luta->b == assento ? 1 : 0}};
  Json jogadores = Json::array();
  for (int i = 0; i < kAssentos; ++i) {
    const Jogador& o = jogadores_[size_t(i)];
    Json e = {{"slot", i}, {"bot", o.bot}, {"vida", o.vida}};
    if (o.colocacao) e["colocacao"] = o.colocacao;
    jogadores.push_back(std::move(e));
  }
  r["jogadores"] = std::move(jogadores);
  Json eu = {{"slot", assento}, {"ouro", j.ouro}, {"nivel", j.nivel}, {"vida", j.vida}};
  if (j.colocacao) eu["colocacao"] = j.colocacao;
  Json campo = Json::array(), pecas = Json::array(), loja = Json::array();
  std::map<std::string, std::vector<std::string>> contagem;  // synergy key -> distinct heroes
  for (const Peca& p : j.pecas) {
    // A bench piece goes out with a null x and no y.
    Json pj = {{"id", p.id}, {"heroi", p.heroi}, {"estrelas", p.estrelas}, {"x", nullptr}};
    if (p.x >= 0) {
      pj["x"] = p.x;
      pj["y"] = p.y;
      campo.push_back({{"id", p.id}, {"heroi", p.heroi}, {"x", p.x}, {"y", p.y}, {"estrelas", p.estrelas}});
      if (const HeroiTatico* h = buscarHeroiTatico(p.heroi)) {
        for (const std::string& k : {"o" + std::to_string(h->heroi->indice % 5), "p" + std::to_string(int(h->heroi->papel))}) {
          auto& v = contagem[k];
          // Two copies of one hero count once towards a synergy, and bench pieces not at all.
          if (std::find(v.begin(), v.end(), p.heroi) == v.end()) v.push_back(p.heroi);
        }
      }
    }
    pecas.push_back(std::move(pj));
  }
  // Bought slots are sent as null rather than dropped, so a position still matches the slot number
  // that buying expects.
  for (const std::string& s : j.loja) loja.push_back(s.empty() ? Json(nullptr) : Json(s));
  Json sinergias = Json::object();
  for (const auto& [k, v] : contagem) sinergias[k] = int(v.size());
  eu["campo"] = std::move(campo);
  eu["pecas"] = std::move(pecas);
  eu["loja"] = std::move(loja);
  eu["sinergias"] = std::move(sinergias);
  eu["inventario"] = j.inventario;
  eu["trava"] = j.trava;
  r["eu"] = std::move(eu);
  if (luta) {
    Json u = Json::array();
    for (const Unidade& x : luta->u) u.push_back(unidadeJson(x));
    Json fx = Json::array();
    for (const Luta::Efeito& e : luta->fx)
      fx.push_back({{"para", e.para}, {e.cura ? "cura" : "dano", e.valor}, {"skill", e.skill}});
    Json combate = Json::object();
    combate["u"] = std::move(u);
    combate["fx"] = std::move(fx);
    r["combate"] = std::move(combate);
  }
  return r;
}

}  // namespace sim
