// Fog of war: what each team sees, bushes, and wards.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "sim/src/arredondar.h"
#include "sim/src/partida.h"

namespace sim {

namespace {

bool entraEmArbusto(const Unidade& u) { return u.ehHeroi() || u.ehTropa(); }

// A unit hidden in a bush is seen from its own bush, or from this close.
constexpr double kPertoNoArbusto = 260;

}  // namespace

int Partida::arbustoDe(double x, double y) const { return mapa.arbustoEm(x, y); }

namespace {

struct Observador {
  double x, y, r2;
  int arbusto;
  std::uint32_t unidade;  // its index in the match's unit list
};

// What the pass reads of a unit, gathered once: the units themselves lie far apart in memory.
struct Corpo {
  double x, y, r2;
  int time, arbusto;
  int coluna, linha;  // its cell, or -1 off the grid (not a finite point)
  bool exposto;
};

// Both teams' observers by cells at least as tall as the longest sight, and as wide or a
// `fatias`-th of that: a unit can only be seen from its own row of cells and the two beside it,
// within the longest sight of its column. A row's cells lie side by side in the list, so each
// row is one run; narrower cells end it closer to the sight. Whether anyone sees a unit does
// not depend on the order the observers are asked in.
class GradeObservadores : public GradeQuadrada {
 public:
  // Sizes the cells for the longest sight squared; false when the grid does not fit (a sight
  // or the arena that is not a finite positive number, or too many cells).
  bool medir(double rmax2, double largura, double altura, int fatias) {
    // A little wider than the longest sight, so that rounding in `faixa` never puts two
    // points within sight of each other two rows apart, or beyond the columns asked.
    const double lado = std::sqrt(rmax2) * 1.001;
    if (!(lado >= 1) || !std::isfinite(lado)) return false;
    lado_ = lado;
    fatias_ = std::max(1, fatias);
    return GradeQuadrada::medir(lado / fatias_, lado, largura, altura) && celulas() <= 4096;
  }

  // The cell of (x, y); false off the grid.
  bool celula(double x, double y, int& coluna, int& linha) const {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    coluna = faixaX(x);
    linha = faixaY(y);
    return true;
  }

  // Team t's observers, `lista` indexing the living units of that team; those without a cell
  // are left out. Those in one of the arena's `arbustos` bushes are listed apart, by bush once
  // they are many.
  void montar(int t, const std::vector<Corpo>& corpos, const std::vector<std::uint32_t>& lista, std::size_t arbustos) {
    const std::size_t n = static_cast<std::size_t>(col_) * static_cast<std::size_t>(lin_);
    std::vector<std::size_t>& inicio = inicio_[static_cast<std::size_t>(t)];
    std::vector<Observador>& porCelula = porCelula_[static_cast<std::size_t>(t)];
    inicio.assign(n + 1, 0);
    for (const std::uint32_t k : lista)
      if (corpos[k].coluna >= 0) ++inicio[indice(corpos[k]) + 1];
    for (std::size_t c = 0; c < n; ++c) inicio[c + 1] += inicio[c];
    porCelula.resize(inicio[n]);
    cursor_.assign(inicio.begin(), inicio.end() - 1);
    std::vector<Observador>& emArbusto = emArbusto_[static_cast<std::size_t>(t)];
    emArbusto.clear();
    for (const std::uint32_t k : lista) {
      const Corpo& o = corpos[k];
      if (o.coluna < 0) continue;
      porCelula[cursor_[indice(o)]++] = {o.x, o.y, o.r2, o.arbusto, k};
      if (o.arbusto >= 0) emArbusto.push_back({o.x, o.y, o.r2, o.arbusto, k});
    }
    // A bush's observers side by side, the bushes in order; one beyond the arena's bushes
    // leaves the list as it is.
    std::vector<std::size_t>& inicioArbusto = inicioArbusto_[static_cast<std::size_t>(t)];
    inicioArbusto.clear();
    if (emArbusto.size() <= kListaArbustos) return;
    inicioArbusto.assign(arbustos + 1, 0);
    for (const Observador& o : emArbusto) {
      if (static_cast<std::size_t>(o.arbusto) >= arbustos) {
        inicioArbusto.clear();
        return;
      }
      ++inicioArbusto[static_cast<std::size_t>(o.arbusto) + 1];
    }
    for (std::size_t b = 0; b < arbustos; ++b) inicioArbusto[b + 1] += inicioArbusto[b];
    cursor_.assign(inicioArbusto.begin(), inicioArbusto.end() - 1);
    porArbusto_.resize(emArbusto.size());
    for (const Observador& o : emArbusto) porArbusto_[cursor_[static_cast<std::size_t>(o.arbusto)]++] = o;
    emArbusto.swap(porArbusto_);
  }

  // Calls `f(o)` for every observer o of team t that may be within sight of unit u until it
  // returns true. A row's three cells lie side by side in the list, so each row is one run.
  template <typename F>
  bool algum(int t, const Corpo& u, F&& f) const {
    if (u.coluna < 0) return false;
    int k0, k1;
    colunas(u, k0, k1);
    return varrer(t, k0, k1, std::max(0, u.linha - 1), std::min(lin_ - 1, u.linha + 1), f);
  }

  // As `algum`, for a unit hidden in a bush, which only an observer in its bush or within
  // `perto` of it may see: those in its bush are asked, then only the cells of `algum`'s that
  // the square of half-side `perto` around it touches.
  template <typename F>
  bool algumEscondido(int t, const Corpo& u, double perto, F&& f) const {
    if (u.coluna < 0) return false;
    const std::vector<Observador>& emArbusto = emArbusto_[static_cast<std::size_t>(t)];
    const std::vector<std::size_t>& inicioArbusto = inicioArbusto_[static_cast<std::size_t>(t)];
    const auto b = static_cast<std::size_t>(u.arbusto);
    if (inicioArbusto.empty()) {
      for (const Observador& o : emArbusto)
        if (o.arbusto == u.arbusto && f(o)) return true;
    } else if (b + 1 < inicioArbusto.size()) {
      for (std::size_t k = inicioArbusto[b]; k < inicioArbusto[b + 1]; ++k)
        if (f(emArbusto[k])) return true;
    }
    int k0, k1;
    colunas(u, k0, k1);
    return varrer(t, std::max(k0, faixaX(u.x - perto)), std::min(k1, faixaX(u.x + perto)),
                  std::max(u.linha - 1, faixaY(u.y - perto)), std::min(u.linha + 1, faixaY(u.y + perto)), f);
  }

 private:
  // The columns from which anyone may see u.
  void colunas(const Corpo& u, int& k0, int& k1) const {
    if (fatias_ == 1) {
      k0 = std::max(0, u.coluna - 1);
      k1 = std::min(col_ - 1, u.coluna + 1);
    } else {
      k0 = faixaX(u.x - lado_);
      k1 = faixaX(u.x + lado_);
    }
  }

  template <typename F>
  bool varrer(int t, int k0, int k1, int l0, int l1, F&& f) const {
    const std::vector<std::size_t>& inicio = inicio_[static_cast<std::size_t>(t)];
    const Observador* const base = porCelula_[static_cast<std::size_t>(t)].data();
    for (int l = l0; l <= l1; ++l) {
      const auto i = static_cast<std::size_t>(l * col_);
      const Observador* o = base + inicio[i + static_cast<std::size_t>(k0)];
      const Observador* const fim = base + inicio[i + static_cast<std::size_t>(k1) + 1];
      for (; o != fim; ++o)
        if (f(*o)) return true;
    }
    return false;
  }

  std::size_t indice(const Corpo& o) const {
    return static_cast<std::size_t>(o.linha) * static_cast<std::size_t>(col_) + static_cast<std::size_t>(o.coluna);
  }
  double lado_ = 1;
  int fatias_ = 1;
  std::array<std::vector<std::size_t>, 2> inicio_;
  std::vector<std::size_t> cursor_;
  std::array<std::vector<Observador>, 2> porCelula_;  // copies, in cell order
  std::array<std::vector<Observador>, 2> emArbusto_;  // those in a bush, copies too
  std::array<std::vector<std::size_t>, 2> inicioArbusto_;  // where each bush's list starts, when by bush
  std::vector<Observador> porArbusto_;
  static constexpr std::size_t kListaArbustos = 16;  // up to this many, the list is scanned whole
};

}  // namespace

void Partida::visao_() {
  static thread_local std::vector<Corpo> corpos;
  static thread_local std::array<std::vector<std::uint32_t>, 2> doTime;  // living units of each side
  // The living units each side must look for (not its own, not structures), in list order.
  static thread_local std::array<std::vector<std::uint32_t>, 2> alvos;
  static thread_local std::vector<Observador> observadores;
  static thread_local std::vector<const Vigia*> vigiasDoTime;
  static thread_local GradeObservadores grade;
  // Filled through plain pointers and counts: appends that write the unit between them would
  // reload the lists' ends from memory every time.
  const std::size_t n = unidades.size();
  corpos.resize(n);
  for (auto& l : doTime) l.resize(n);
  for (auto& l : alvos) l.resize(n);
  Corpo* const corpo = corpos.data();
  std::array<std::uint32_t*, 2> lado{doTime[0].data(), doTime[1].data()};
  std::array<std::size_t, 2> nLado{0, 0};
  std::array<std::uint32_t*, 2> alvo{alvos[0].data(), alvos[1].data()};
  std::array<std::size_t, 2> nAlvos{0, 0};
  Unidade* const* const lista = unidades.data();
  double rmax2 = 0;
  for (std::size_t k = 0; k < n; ++k) {
    Unidade* const u = lista[k];
    u->indiceVisao = static_cast<std::uint32_t>(k);
    if (!entraEmArbusto(*u)) {
      u->arbusto = -1;
    } else if (u->x != u->arbustoX || u->y != u->arbustoY) {
      // Bushes never move: a unit that stayed put is still in the same one.
      u->arbusto = arbustoDe(u->x, u->y);
      u->arbustoX = u->x;
      u->arbustoY = u->y;
    }
    const double r = raioVisao(*u, regras_200);
    const auto i = static_cast<std::uint32_t>(k);
    const bool estrutura = u->estrutura();
    if (u->vivo) {
      if (u->time == 0 || u->time == 1) {
        rmax2 = std::max(rmax2, r * r);
        const auto t = static_cast<std::size_t>(u->time);
        lado[t][nLado[t]++] = i;
      }
      if (!estrutura) {
        // Both stores always, each count moved only for the other sides: no branch on the side.
        alvo[0][nAlvos[0]] = i;
        alvo[1][nAlvos[1]] = i;
        nAlvos[0] += u->time != 0;
        nAlvos[1] += u->time != 1;
      }
    }
    corpo[k] = {u->x, u->y, r * r, u->time, u->arbusto, -1, -1,
                tempo < u->agressaoAte};
    // Its own side and structures are always seen; the dead by nobody else.
    u->visivel = {u->time == 0 || estrutura, u->time == 1 || estrutura};
  }
  doTime[0].resize(nLado[0]);
  doTime[1].resize(nLado[1]);
  alvos[0].resize(nAlvos[0]);
  alvos[1].resize(nAlvos[1]);
  // One grid for both teams, sized for the longest sight of either.
  // A crowd's cells are a sixth as wide: more cells to count, fewer observers per walk.
  constexpr std::size_t kMultidao = 128;
  const bool comGrade =
      celulas_ && grade.medir(rmax2, arena->largura, arena->altura, nLado[0] + nLado[1] > kMultidao ? 6 : 1);
  if (comGrade) {
    for (Corpo& c : corpos)
      if (!grade.celula(c.x, c.y, c.coluna, c.linha)) c.coluna = c.linha = -1;
  }
  for (int T = 0; T < 2; ++T) {
    const auto t = static_cast<std::size_t>(T);
    vigiasDoTime.clear();
    for (const Vigia& v : vigias)
      if (v.time == T) vigiasDoTime.push_back(&v);
    if (comGrade) {
      grade.montar(T, corpos, doTime[t], arena->arbustos.size());
    } else {
      observadores.clear();
      for (const std::uint32_t k : doTime[t])
        observadores.push_back({corpos[k].x, corpos[k].y, corpos[k].r2, corpos[k].arbusto, k});
    }
    for (const std::uint32_t i : alvos[t]) {
      const Corpo& u = corpos[i];
      // Seen by any observer or any ward: neither order changes the answer.
      const bool noArbusto = u.arbusto >= 0;
      const bool exposto = u.exposto;
      std::uint32_t quem = 0;
      const auto ve = [&](const Observador& o) {
        const double d2 = dist2(o.x, o.y, u.x, u.y);
        if (!(d2 <= o.r2 && (!noArbusto || exposto || d2 <= kPertoNoArbusto * kPertoNoArbusto || u.arbusto == o.arbusto))) return false;
        quem = o.unidade;
        return true;
      };
      Unidade& alvo = *lista[i];
      // Whoever saw it last time most likely still does: asked first, it spares the search.
      const Unidade* antes = alvo.vistoPor[t];
      bool visto = false;
      if (celulas_ && antes && antes->indiceVisao < n && lista[antes->indiceVisao] == antes && antes->vivo &&
          antes->time == T) {
        const Corpo& c = corpos[antes->indiceVisao];
        visto = ve({c.x, c.y, c.r2, c.arbusto, antes->indiceVisao});
      }
      if (!visto) {
        if (comGrade) {
          // A unit of slack covers the rounding between the squared distance and the square.
          visto = noArbusto && !exposto ? grade.algumEscondido(T, u, kPertoNoArbusto + 1, ve) : grade.algum(T, u, ve);
        } else {
          for (std::size_t k = 0; k < observadores.size() && !visto; ++k) visto = ve(observadores[k]);
        }
        if (visto) alvo.vistoPor[t] = lista[quem];
      }
      for (std::size_t k = 0; k < vigiasDoTime.size() && !visto; ++k) {
        const double d2 = dist2(vigiasDoTime[k]->x, vigiasDoTime[k]->y, u.x, u.y);
        visto = d2 <= 422500 && (!noArbusto || d2 < 270400);
      }
      alvo.visivel[t] = visto;
    }
  }
}

bool Partida::pontoVisivel(int time, double x, double y) const {
  for (const Unidade* u : unidades)
    if (u->vivo && u->time == time) {
      const double r = raioVisao(*u, regras_200);
      if (dist2(u->x, u->y, x, y) < r * r) return true;
    }
  for (const Vigia& v : vigias)
    if (v.time == time && dist2(v.x, v.y, x, y) < 422500) return true;
  return false;
}

void Partida::vigias_() {
  std::erase_if(vigias, [&](const Vigia& v) { return v.fim <= tempo; });
  for (Heroi* h : herois) {
    if (h->cargasVigia >= 2 || tempo < h->proximaCargaVigia) continue;
    h->cargasVigia += 1;
    if (h->cargasVigia < 2) h->proximaCargaVigia = tempo + 90;
  }
}

bool Partida::colocarVigia(Heroi& h, std::optional<double> x, std::optional<double> y) {
  if (!regras_200 || !h.vivo || h.cargasVigia < 1) return false;
  double px = x.value_or(h.x), py = y.value_or(h.y);
  const double d = distancia(h.x, h.y, px, py);
  if (d > 450) {
    px = h.x + (px - h.x) / d * 450;
    py = h.y + (py - h.y) / d * 450;
  }
  const auto meus =
      std::count_if(vigias.begin(), vigias.end(), [&](const Vigia& v) { return v.slot == h.slot; });
  if (meus >= 2) {
    auto velha = std::find_if(vigias.begin(), vigias.end(),
                              [&](const Vigia& v) { return v.slot == h.slot; });
    vigias.erase(velha);
  }
  vigias.push_back(Vigia{h.time, h.slot, px, py, tempo + 75});
  if (h.cargasVigia == 2) h.proximaCargaVigia = tempo + 90;
  h.cargasVigia -= 1;
  efeitoFx_("vg", px, py, h.time, {double(h.id), arredondar(px), arredondar(py)});
  return true;
}

}  // namespace sim
