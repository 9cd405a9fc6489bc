/*
 * Derives the arena of a match in a chain: fetch it by id, widen the bases, move the cores, then
 * stretch and shake it. Each step that changes something copies the ArenaDef, edits the copy and
 * returns it as a new shared constant, so the arena passed in stays intact for other holders. The
 * steps depend on their order: cores move only in a widened arena, and the shaking is keyed to the
 * final width. Random shifts are computed per point, so adding or reordering points leaves the
 * draws of the others alone.
 */
#include "sim/src/variacao_arena.h"

#include <algorithm>
#include <cmath>

#include "sim/src/arredondar.h"

namespace sim {

namespace {

std::vector<V2> deslocarX(const std::vector<V2>& pontos, double r) {
  std::vector<V2> res;
  res.reserve(pontos.size());
  for (const V2& p : pontos) res.emplace_back(p.x + r, p.y);
  return res;
}

// Draws of the variation: a short-lived generator per point, seeded from the match
// seed, the point's rounded distances from the two centre lines and a salt. Mirror
// images therefore draw the same values, and the match's own generator is untouched.
class Variacao {
 public:
  Variacao(std::int64_t seed, double largura, double altura)
      : s_(static_cast<std::uint64_t>(seed)),
        w_(largura),
        h_(altura),
        cx_(largura / 2),
        cy_(altura / 2) {}

  // The draw is multiplied by the side of the centre the point lies on, so mirrored points move in
  // mirrored ways: with the centre at 500 and dx = 20, 300 goes to 280 and 700 to 720. A point
  // within 1 of a centre line gets sign 0 and stays on it. The result is kept 60 inside the edges.
  V2 tremer(const V2& p, double amplitude, std::uint64_t sal) const {
    const auto [qx, qy] = quadrantes(p);
    const std::uint64_t h =
        (s_ * 73856093u) ^ (qx * 19349663u) ^ (qy * 83492791u) ^ (sal * 2654435761u);
    Sorteio g(static_cast<std::int64_t>(h));
    // The first value is discarded; using it, or swapping dx and dy below, would change the arena
    // every seed gives.
    g.proximo();
    const double dx = g.entre(-amplitude, amplitude);
    const double dy = g.entre(-amplitude, amplitude);
    const double sx = p.x > cx_ + 1 ? 1 : p.x < cx_ - 1 ? -1 : 0;
    const double sy = p.y > cy_ + 1 ? 1 : p.y < cy_ - 1 ? -1 : 0;
    return {std::clamp(p.x + sx * dx, 60.0, w_ - 60), std::clamp(p.y + sy * dy, 60.0, h_ - 60)};
  }

  double fator(const V2& p, std::uint64_t sal, double lo, double hi) const {
    const auto [qx, qy] = quadrantes(p);
    const std::uint64_t h = (s_ * 2246822519u) ^ (qx * 3266489917u) ^ (qy * 668265263u) ^ sal;
    Sorteio g(static_cast<std::int64_t>(h));
    g.proximo();
    return g.entre(lo, hi);
  }

 private:
  // Distances lose their sign here: with the centre at 500, both 300 and 700 give 200, hence the
  // same hash.
  std::pair<std::uint64_t, std::uint64_t> quadrantes(const V2& p) const {
    return {static_cast<std::uint64_t>(arredondarInt64(std::fabs(p.x - cx_))),
            static_cast<std::uint64_t>(arredondarInt64(std::fabs(p.y - cy_)))};
  }

  std::uint64_t s_;
  double w_, h_, cx_, cy_;
};

}  // namespace

double recuoBaseDe(std::string_view id) {
  if (id == "vale") return 700;
  if (id == "ponte") return 520;
  return 0;
}

ArenaPtr ampliarBase(const ArenaPtr& arena) {
  const double r = recuoBaseDe(arena->id);
  // The baseAmpla test keeps a second call from widening the arena again.
  if (r <= 0 || arena->baseAmpla) return arena;
  const ArenaDef& a = *arena;
  const double w = a.largura;
  ArenaDef d = a;

  // The base points stay 0.12 r further in from the edges; everything else moves r inward.
  d.bases = {V2{a.bases[0].x + 0.12 * r, a.bases[0].y},
             V2{w + 2 * r - (w - a.bases[1].x) - 0.12 * r, a.bases[1].y}};
  // For r = 700 the cores move by 700, base 0 by only 84 and base 1 by 1316, so each base-to-core
  // gap grows by 616.
  d.nucleos = {V2{a.nucleos[0].x + r, a.nucleos[0].y}, V2{a.nucleos[1].x + r, a.nucleos[1].y}};

  d.clareiras.clear();
  for (int t = 0; t < 2; ++t) {
    const double g = d.bases[t].x;
    const double h = d.nucleos[t].x;
    // The clearing is centred between base and core and reaches 300 past both: x of 184 and 1000
    // give centre 592 and radius 708.
    d.clareiras.push_back({(g + h) / 2, d.bases[t].y, std::fabs(h - g) / 2 + 300, "base"});
  }
  for (const Clareira& c : a.clareiras) d.clareiras.push_back({c.x + r, c.y, c.raio, c.tipo});

  d.caminhos.clear();
  for (const Caminho& c : a.caminhos)
    d.caminhos.push_back({deslocarX(c.pontos, r), c.largura, c.tipo});
  // The routes move by r but the bases do not, so two new paths bridge the gap. They read the
  // unshifted route from `a` and add r themselves, and expect it to run from side 0 to side 1.
  if (!a.rotas.empty() && !a.rotas.front().second.empty()) {
    const auto& primeira = a.rotas.front().second;
    d.caminhos.push_back(
        {{d.bases[0], V2{primeira.front().x + r, primeira.front().y}}, 420, "rota"});
    d.caminhos.push_back({{d.bases[1], V2{primeira.back().x + r, primeira.back().y}}, 420, "rota"});
  }

  for (auto& q : d.retangulos) q[0] += r;
  for (auto& [nome, pontos] : d.rotas) pontos = deslocarX(pontos, r);
  for (TorreDef& t : d.torres) t.x += r;
  for (AcampamentoDef& c : d.acampamentos) c.x += r;
  for (Arbusto& b : d.arbustos) b.x += r;

  d.largura = w + 2 * r;
  d.raioBase = a.raioBase * 1.35;
  d.baseAmpla = true;
  // Cleared so that centralizarNucleo will accept the widened arena.
  d.nucleoCentral = false;
  return std::make_shared<const ArenaDef>(std::move(d));
}

// The new core sits 55% of the way from base to old core: base 184 and core 1000 give 632.8. A
// path joins it to the old spot, and every route is extended to start and end at the new cores.
ArenaPtr centralizarNucleo(const ArenaPtr& arena) {
  if (arena->nucleoCentral || !arena->baseAmpla) return arena;
  const ArenaDef& a = *arena;
  ArenaDef d = a;
  for (int t = 0; t < 2; ++t)
    d.nucleos[t] = {a.bases[t].x + (a.nucleos[t].x - a.bases[t].x) * 0.55, a.nucleos[t].y};
  for (int t = 0; t < 2; ++t) d.caminhos.push_back({{d.nucleos[t], a.nucleos[t]}, 460, "rota"});
  for (auto& [nome, pontos] : d.rotas) {
    pontos.insert(pontos.begin(), d.nucleos[0]);
    pontos.push_back(d.nucleos[1]);
  }
  d.baseAmpla = true;
  d.nucleoCentral = true;
  return std::make_shared<const ArenaDef>(std::move(d));
}

ArenaPtr variarArena(const ArenaPtr& arena, std::int64_t seed, double f) {
  const ArenaDef& a = *arena;
  ArenaDef d = a;
  const double w = a.largura * f;
  // Takes the stretched width because points are stretched before they are shaken; the old width
  // would put the centre line in the wrong place.
  const Variacao v(seed, w, a.altura);
  const auto esticar = [f](const V2& p) { return V2{p.x * f, p.y}; };

  for (Caminho& c : d.caminhos) {
    // Only inner bends of trails move; the ends stay put, so a trail still meets what it joined.
    const bool dobra = c.tipo == "trilha" && c.pontos.size() >= 3;
    for (std::size_t i = 0; i < c.pontos.size(); ++i) {
      const V2 p = esticar(c.pontos[i]);
      const bool interior = i > 0 && i + 1 < c.pontos.size();
      c.pontos[i] = dobra && interior ? v.tremer(p, 140, 11) : p;
    }
  }
  for (Arbusto& b : d.arbustos) {
    const V2 p = esticar({b.x, b.y});
    const V2 n = v.tremer(p, 150, 23);
    // The scale is drawn from p, not from the shaken n, and with its own salt, so it does not
    // depend on the shift.
    b = {n.x, n.y, b.raio * v.fator(p, 31, 0.85, 1.2)};
  }
  for (Clareira& c : d.clareiras) c.x *= f;
  for (auto& q : d.retangulos) {
    q[0] *= f;
    q[2] *= f;
  }
  // Routes, towers, cores, bases and camps are stretched but not shaken, which keeps them aligned
  // with each other.
  for (auto& [nome, pontos] : d.rotas)
    for (V2& p : pontos) p = esticar(p);
  for (TorreDef& t : d.torres) t.x *= f;
  for (V2& p : d.nucleos) p = esticar(p);
  for (V2& p : d.bases) p = esticar(p);
  for (AcampamentoDef& c : d.acampamentos) c.x *= f;

  d.largura = w;
  d.variada = true;
  d.variante = seed;
  return std::make_shared<const ArenaDef>(std::move(d));
}

ArenaPtr arenaDaPartida(std::string_view id, bool baseAmpla, bool mapaVivo, bool regras201,
                        std::int64_t seed) {
  ArenaPtr a = arenaPorId(id);
  if (baseAmpla) a = ampliarBase(a);
  // regras201 has no effect unless the arena is widened by now.
  if (regras201 && a->baseAmpla) a = centralizarNucleo(a);
  if (!mapaVivo) return a;
  // The id as given: an id that falls back to vale is not stretched.
  const double fator = id == "vale" ? 1.08 : id == "ponte" ? 1.05 : 1.0;
  return variarArena(a, seed, fator);
}

}  // namespace sim
