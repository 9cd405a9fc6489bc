#include "sim/src/mapa.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>

#include "sim/src/arredondar.h"

namespace sim {

namespace {

constexpr double kCelulaIa = 80;
constexpr double kRaioIa = 30;
constexpr double kDiagonal = 1.4142;
constexpr int kMaxRetiradas = 20000;
constexpr std::size_t kMaxCache = 4000;
constexpr double kCelulaArbustos = 200;

int celulasPara(double comprimento, double lado) {
  return std::max(0, paraInt(std::ceil(comprimento / lado)));
}

}  // namespace

namespace {

// The neighbour order of the search: rows -1, 0, 1 and, inside each, columns -1, 0, 1.
constexpr int kPassoCol[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kPassoLin[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

}  // namespace

Mapa::Mapa(ArenaPtr a)
    : arena(std::move(a)),
      colunas(celulasPara(arena->largura, 40)),
      linhas(celulasPara(arena->altura, 40)),
      colIa(celulasPara(arena->largura, kCelulaIa)),
      linIa(celulasPara(arena->altura, kCelulaIa)) {
  grade_.assign(static_cast<std::size_t>(colunas) * linhas, 0);
  for (int i = 0; i < linhas; ++i)
    for (int j = 0; j < colunas; ++j)
      if (andavelGeo((j + 0.5) * celula, (i + 0.5) * celula))
        grade_[static_cast<std::size_t>(i) * colunas + j] = 1;
  largura_ = arena->largura;
  altura_ = arena->altura;

  const std::size_t n = static_cast<std::size_t>(colIa) * linIa;
  gradeIa_.assign(n, 0);
  for (int i = 0; i < linIa; ++i)
    for (int j = 0; j < colIa; ++j)
      if (cabe((j + 0.5) * kCelulaIa, (i + 0.5) * kCelulaIa, kRaioIa))
        gradeIa_[static_cast<std::size_t>(i) * colIa + j] = 1;

  passos_.assign(n, 0);
  for (int i = 0; i < linIa; ++i)
    for (int j = 0; j < colIa; ++j) {
      if (!abertaIa(j, i)) continue;
      std::uint8_t bits = 0;
      for (int k = 0; k < 8; ++k) {
        const int dc = kPassoCol[k], dr = kPassoLin[k];
        if (!abertaIa(j + dc, i + dr)) continue;
        // No corner cutting: both cells beside a diagonal step must be open.
        if (dc != 0 && dr != 0 && (!abertaIa(j + dc, i) || !abertaIa(j, i + dr))) continue;
        bits |= static_cast<std::uint8_t>(1u << k);
      }
      passos_[static_cast<std::size_t>(i) * colIa + j] = bits;
    }
  colDe_.resize(n);
  linDe_.resize(n);
  for (std::size_t c = 0; c < n; ++c) {
    colDe_[c] = static_cast<int>(c) % colIa;
    linDe_[c] = static_cast<int>(c) / colIa;
  }
  const int lado = std::max(colIa, linIa);
  modulo_.resize(2 * static_cast<std::size_t>(lado) + 1);
  for (int d = -lado; d <= lado; ++d) modulo_[static_cast<std::size_t>(d + lado)] = std::abs(d);

  colArbustos_ = celulasPara(arena->largura, kCelulaArbustos);
  linArbustos_ = celulasPara(arena->altura, kCelulaArbustos);
  const std::size_t nc = static_cast<std::size_t>(colArbustos_) * linArbustos_;
  std::vector<std::vector<std::uint16_t>> porCelula(nc);
  const auto& bs = arena->arbustos;
  for (std::size_t b = 0; b < bs.size() && b < 65535; ++b) {
    const Arbusto& a = bs[b];
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.raio)) continue;
    const double r = std::abs(a.raio);  // the test squares it
    const int c0 = std::clamp(paraInt(std::floor((a.x - r) / kCelulaArbustos)), 0, colArbustos_ - 1);
    const int c1 = std::clamp(paraInt(std::floor((a.x + r) / kCelulaArbustos)), 0, colArbustos_ - 1);
    const int l0 = std::clamp(paraInt(std::floor((a.y - r) / kCelulaArbustos)), 0, linArbustos_ - 1);
    const int l1 = std::clamp(paraInt(std::floor((a.y + r) / kCelulaArbustos)), 0, linArbustos_ - 1);
    for (int l = l0; l <= l1; ++l)
      for (int c = c0; c <= c1; ++c)
        porCelula[static_cast<std::size_t>(l) * colArbustos_ + c].push_back(static_cast<std::uint16_t>(b));
  }
  limiteArbustosX_ = colArbustos_ * kCelulaArbustos;
  limiteArbustosY_ = linArbustos_ * kCelulaArbustos;
  arbustosPorCelula_ = bs.size() < 65535;
  inicioArbustos_.assign(nc + 1, 0);
  for (std::size_t c = 0; c < nc; ++c) {
    inicioArbustos_[c + 1] = inicioArbustos_[c] + static_cast<std::uint32_t>(porCelula[c].size());
    arbustosCelula_.insert(arbustosCelula_.end(), porCelula[c].begin(), porCelula[c].end());
  }
}

int Mapa::arbustoEm(double x, double y) const {
  const auto& bs = arena->arbustos;
  const auto dentro = [&](std::size_t i) {
    return dist2(x, y, bs[i].x, bs[i].y) < bs[i].raio * bs[i].raio;
  };
  // A point inside the grid only meets the bushes listed for its cell; anything else (outside
  // the arena, not a number, an arena with too many bushes) takes the whole list.
  if (x >= 0 && y >= 0 && x < limiteArbustosX_ && y < limiteArbustosY_ && arbustosPorCelula_) {
    const std::size_t c = static_cast<std::size_t>(static_cast<int>(y / kCelulaArbustos)) * colArbustos_ +
                          static_cast<std::size_t>(static_cast<int>(x / kCelulaArbustos));
    for (std::uint32_t k = inicioArbustos_[c]; k < inicioArbustos_[c + 1]; ++k)
      if (dentro(arbustosCelula_[k])) return arbustosCelula_[k];
    return -1;
  }
  for (std::size_t i = 0; i < bs.size(); ++i)
    if (dentro(i)) return static_cast<int>(i);
  return -1;
}

bool Mapa::andavelGeo(double x, double y) const {
  for (const Caminho& c : arena->caminhos) {
    const double meia = c.largura / 2;
    const double lim = meia * meia;
    for (std::size_t k = 0; k + 1 < c.pontos.size(); ++k) {
      const V2& p = c.pontos[k];
      const V2& q = c.pontos[k + 1];
      const double dx = q.x - p.x, dy = q.y - p.y;
      const double l = dx * dx + dy * dy;
      double t = l < 1e-9 ? 0 : ((x - p.x) * dx + (y - p.y) * dy) / l;
      t = std::clamp(t, 0.0, 1.0);
      if (dist2(x, y, p.x + t * dx, p.y + t * dy) <= lim) return true;
    }
  }
  for (const Clareira& c : arena->clareiras)
    if (dist2(x, y, c.x, c.y) <= c.raio * c.raio) return true;
  for (const auto& r : arena->retangulos)
    if (r[0] <= x && x <= r[0] + r[2] && r[1] <= y && y <= r[1] + r[3]) return true;
  return false;
}

bool Mapa::cabe(double x, double y, double raio) const {
  const double o = 0.6 * raio;
  return andavel(x, y) && andavel(x + o, y) && andavel(x - o, y) && andavel(x, y + o) &&
         andavel(x, y - o);
}

V2 Mapa::mover(double x, double y, double dx, double dy, double raio) const {
  if (cabe(x + dx, y + dy, raio)) return {x + dx, y + dy};
  if (std::fabs(dx) > 1e-6 && cabe(x + dx, y, raio)) return {x + dx, y};
  if (std::fabs(dy) > 1e-6 && cabe(x, y + dy, raio)) return {x, y + dy};
  if (std::sqrt(dx * dx + dy * dy) > 1e-6) {
    const V2 a{x + (dx - dy) * 0.7071 * 0.6, y + (dx + dy) * 0.7071 * 0.6};
    if (cabe(a.x, a.y, raio)) return a;
    const V2 b{x + (dx + dy) * 0.7071 * 0.6, y + (dy - dx) * 0.7071 * 0.6};
    if (cabe(b.x, b.y, raio)) return b;
  }
  return {x, y};
}

bool Mapa::linhaLivre(double x1, double y1, double x2, double y2) const {
  const double d = distancia(x1, y1, x2, y2);
  const int n = paraInt(std::ceil(d / 30));
  // Every fourth point first: a wall is most often wider than that, so a blocked line is
  // found blocked sooner. The answer does not depend on the order the points are asked in.
  constexpr int kSalto = 4;
  for (int primeiro = 1; primeiro <= kSalto; ++primeiro)
    for (int i = primeiro; i < n; i += kSalto) {
      const double t = static_cast<double>(i) / n;
      if (!andavel(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t)) return false;
    }
  return true;
}

V2 Mapa::ateParede(double x1, double y1, double x2, double y2, double raio, bool atravessa) const {
  const double d = distancia(x1, y1, x2, y2);
  if (!(d >= 1)) return {x1, y1};
  const int n = paraInt(std::ceil(d / 20));
  V2 res{x1, y1};
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    const V2 p{x1 + (x2 - x1) * t, y1 + (y2 - y1) * t};
    if (cabe(p.x, p.y, raio))
      res = p;
    else if (!atravessa)
      break;
  }
  return res;
}

V2 Mapa::maisProximoAndavel(double x, double y, double raio) const {
  if (cabe(x, y, raio)) return {x, y};
  for (double d = 40; d < 800; d += 40) {
    for (int i = 0; i < 16; ++i) {
      const double a = i * std::numbers::pi / 8;
      const V2 p{x + std::cos(a) * d, y + std::sin(a) * d};
      if (cabe(p.x, p.y, raio)) return p;
    }
  }
  return {x, y};
}

bool Mapa::abertaIa(int coluna, int linha) const {
  if (coluna < 0 || linha < 0 || coluna >= colIa || linha >= linIa) return false;
  return gradeIa_[static_cast<std::size_t>(linha) * colIa + coluna] != 0;
}

V2 Mapa::centroIa(int indice) const {
  return {(indice % colIa + 0.5) * kCelulaIa, (indice / colIa + 0.5) * kCelulaIa};
}

std::optional<int> Mapa::celulaIa(double x, double y) const {
  if (colIa <= 0 || linIa <= 0) return std::nullopt;
  const int col = std::clamp(paraInt(std::floor(x / kCelulaIa)), 0, colIa - 1);
  const int lin = std::clamp(paraInt(std::floor(y / kCelulaIa)), 0, linIa - 1);
  if (abertaIa(col, lin)) return col + lin * colIa;
  for (int s = 1; s <= 3; ++s)
    for (int dr = -s; dr <= s; ++dr)
      for (int dc = -s; dc <= s; ++dc)
        if (abertaIa(col + dc, lin + dr)) return col + dc + (lin + dr) * colIa;
  return std::nullopt;
}

void Heap::crescer(std::size_t n) {
  const std::size_t tamanho = std::max<std::size_t>(64, 8 * (n + 2));
  prioridades_.resize(tamanho);
  celulas_.resize(tamanho);
  prioridades_[0] = 0;  // the least key, above the root
}

std::optional<std::vector<int>> Mapa::buscarCelulas(int inicio, int fim) {
  // Made by the first search, so a copy of a map that never searched (a match built to be
  // copied, the client's map) carries none.
  if (estado_.empty()) estado_.assign(static_cast<std::size_t>(colIa) * linIa, Estado{0, -2, 0});
  // A fresh stamp stands for refilling every buffer (cost +inf, predecessor -2, open).
  busca_ += 2;
  if (busca_ < 2) {  // wrapped
    for (Estado& e : estado_) e.marca = 0;
    busca_ = 2;
  }
  const std::uint32_t b = busca_, fechado = b + 1;
  // dCol[c] and dLin[l]: the distances, in cells, of column c and row l from the goal's.
  const double* const centro = modulo_.data() + std::max(colIa, linIa);
  const double* const dCol = centro - colDe_[fim];
  const double* const dLin = centro - linDe_[fim];
  // Octile distance in cells; the coefficient is the double 1.4142 - 2, as in the step cost.
  const auto octil = [](double dc, double dr) {
    return dc + dr + (kDiagonal - 2) * std::min(dc, dr);
  };
  const int colunasIa = colIa;
  static constexpr double kCustoPasso[8] = {kDiagonal, 1, kDiagonal, 1, 1, kDiagonal, 1, kDiagonal};

  // Locals, not members: a member may alias the buffers, so it would be stored on every
  // write to one.
  Estado* const estado = estado_.data();
  const std::uint8_t* const passos = passos_.data();
  std::size_t n = 0;
  heap_.reservar(1);
  std::uint64_t* pri = heap_.prioridades_.data();
  std::int32_t* cel = heap_.celulas_.data();
  std::size_t comprimento = heap_.prioridades_.size();

  estado[inicio] = Estado{0, -2, b};
  Heap::inserir(pri, cel, n, inicio, octil(dCol[colDe_[inicio]], dLin[linDe_[inicio]]));
  int retiradas = 0;
  while (retiradas < kMaxRetiradas && n != 0) {
    const int p = Heap::retirar(pri, cel, n);
    ++retiradas;
    if (p == fim) {
      retiradas_ = retiradas;
      heap_.n_ = n;
      // One walk back, into the heap's cell list (free now: the next search refills it from
      // empty and reads no cell past its count), then copied out reversed. Each step of the
      // walk waits for the last one's load, so a second walk to count first cost more.
      std::size_t k = 0;
      for (int c = fim; c != inicio; c = estado[c].anterior) {
        if (k == heap_.celulas_.size()) {
          heap_.celulas_.resize(2 * k);
          cel = heap_.celulas_.data();
        }
        cel[k++] = c;
      }
      return std::vector<int>(std::make_reverse_iterator(cel + k), std::make_reverse_iterator(cel));
    }
    Estado& ep = estado[p];
    if (ep.marca == fechado) continue;
    ep.marca = fechado;
    // Room for the eight pushes this pop may make.
    if (comprimento < 4 * (n + 8) + 8) {
      heap_.crescer(n + 8);
      pri = heap_.prioridades_.data();
      cel = heap_.celulas_.data();
      comprimento = heap_.prioridades_.size();
    }
    const double base = ep.custo;
    // The rows above, of and below p, and the heuristic's distances from p's column and row:
    // each step below reads them at constant offsets.
    Estado* const linhas[3] = {&ep - colunasIa, &ep, &ep + colunasIa};
    const int celulas[3] = {p - colunasIa, p, p + colunasIa};
    const double* const hCol = dCol + colDe_[p];
    const double* const hLin = dLin + linDe_[p];
    // Read once into registers: the pointers and indices would otherwise crowd out b and p.
    const double hc[3] = {hCol[-1], hCol[0], hCol[1]};
    const double hl[3] = {hLin[-1], hLin[0], hLin[1]};
    // Steps in their fixed order, unrolled, so that each one's offsets and cost are constants.
    const unsigned bits = passos[p];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
      if (!(bits & (1u << k))) continue;
      Estado& ev = linhas[kPassoLin[k] + 1][kPassoCol[k]];
      // 0: reached by this search, 1: closed, anything else: untouched by it.
      const std::uint32_t d = ev.marca - b;
      if (d == 1) continue;
      const double novo = base + kCustoPasso[k];
      if (d != 0 || novo < ev.custo) {
        ev = Estado{novo, p, b};
        Heap::inserir(pri, cel, n, celulas[kPassoLin[k] + 1] + kPassoCol[k],
                      novo + octil(hc[kPassoCol[k] + 1], hl[kPassoLin[k] + 1]));
      }
    }
  }
  retiradas_ = retiradas;
  heap_.n_ = n;
  return std::nullopt;
}

std::size_t Mapa::bytes() const {
  std::size_t n = grade_.size() + gradeIa_.size() + passos_.size() +
                  estado_.size() * sizeof(Estado) + (colDe_.size() + linDe_.size()) * 4 +
                  modulo_.size() * 8 +
                  inicioArbustos_.size() * 4 + arbustosCelula_.size() * 2;
  for (const auto& [chave, pontos] : cache_) n += 48 + pontos.capacity() * sizeof(V2);
  return n;
}

std::vector<V2> Mapa::caminho(double x1, double y1, double x2, double y2) {
  const V2 alvo{x2, y2};
  if (linhaLivre(x1, y1, x2, y2)) return {alvo};
  const auto s = celulaIa(x1, y1);
  const auto g = celulaIa(x2, y2);
  if (!s || !g) return {alvo};
  const std::int64_t chave = static_cast<std::int64_t>(*s) * 100000 + *g;
  if (const auto it = cache_.find(chave); it != cache_.end()) {
    std::vector<V2> res = it->second;
    res.push_back(alvo);
    return res;
  }
  const auto celulas = buscarCelulas(*s, *g);
  if (!celulas) return {alvo};

  std::vector<V2> pontos;
  pontos.reserve(celulas->size());
  for (int c : *celulas) pontos.push_back(centroIa(c));
  // Line-of-sight smoothing: from the current point jump to the farthest visible waypoint.
  std::vector<V2> suave;
  V2 atual{x1, y1};
  const std::size_t n = pontos.size();
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t k = n - 1; k > j; --k) {
      if (linhaLivre(atual.x, atual.y, pontos[k].x, pontos[k].y)) {
        j = k;
        break;
      }
    }
    suave.push_back(pontos[j]);
    atual = pontos[j];
  }
  if (cache_.size() > kMaxCache) cache_.clear();
  std::vector<V2> res = suave;
  cache_[chave] = std::move(suave);
  res.push_back(alvo);
  return res;
}

}  // namespace sim
