// Path queries on the vale arena: `caminho` with and without its cache, and the bare
// A* search against Boost.Graph's astar_search on the same graph and the same queries.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include "sim/src/mapa.h"

namespace {

using sim::Mapa;
using sim::V2;
using Relogio = std::chrono::steady_clock;

// BM_CaminhoRepetido indexes the first 3,000 queries, so this must not drop below that.
constexpr int kConsultas = 10000;

struct Consulta {
    V2 de, para;
};

// Building this in full before any timed loop keeps the map load and the query draw out of the
// figures. `mapa` is declared first because the constructor body draws points from it.
struct Cenario {
    Mapa mapa { sim::arenaVale() };
    std::vector<Consulta> consultas;
    // Shorter than `consultas`: pairs joined by a free straight line, or with an end that has no
    // search cell, are left out.
    std::vector<std::pair<int, int>> buscas; // (start cell, goal cell) of queries that need a search

    Cenario()
    {
        // The fixed seed makes each run ask the same queries, so figures can be compared between
        // runs.
        sim::Sorteio s(20240611);
        const auto a = mapa.arena;
        // Draws again until the point is walkable. The loop has no retry limit, so an arena
        // without walkable ground would hang here.
        const auto ponto = [&] {
            for (;;) {
                const V2 p { s.entre(0, a->largura), s.entre(0, a->altura) };
                if (mapa.andavel(p.x, p.y))
                    return p;
            }
        };
        consultas.reserve(kConsultas);
        for (int i = 0; i < kConsultas; ++i)
            consultas.push_back({ ponto(), ponto() });
        for (const auto& c : consultas) {
            if (mapa.linhaLivre(c.de.x, c.de.y, c.para.x, c.para.y))
                continue;
            const auto g = mapa.celulaIa(c.de.x, c.de.y), h = mapa.celulaIa(c.para.x, c.para.y);
            if (g && h)
                buscas.push_back({ *g, *h });
        }
    }
};

// Built on the first call and shared by all the benchmarks. The map's path cache is shared too, so
// each benchmark of `caminho` clears it rather than rely on the order they run in.
Cenario& cenario()
{
    static Cenario c;
    return c;
}

// Sorts the caller's samples in place, so anything that depends on their order must be worked out
// first. `us` must not be empty. With 30,000 samples the median is the one at index 15,000 and the
// 99th percentile the one at 29,700.
void relatar(benchmark::State& st, std::vector<double>& us, const char* prefixo = "")
{
    std::sort(us.begin(), us.end());
    const std::string p = prefixo;
    st.counters[p + "mediana_us"] = us[us.size() / 2];
    st.counters[p + "p99_us"] = us[us.size() * 99 / 100];
    st.counters[p + "pior_us"] = us.back();
}

double micros(Relogio::time_point a, Relogio::time_point b)
{
    // A floating-point duration keeps the fraction of a microsecond, which matters for cache hits.
    return std::chrono::duration<double, std::micro>(b - a).count();
}

void BM_CaminhoSemCache(benchmark::State& st)
{
    auto& c = cenario();
    std::vector<double> us;
    for (auto _ : st) {
        for (const auto& q : c.consultas) {
            // Cleared before each query but ahead of `t0`: the clearing stays out of the per-query
            // samples, though it still counts in the time the library reports for the iteration.
            c.mapa.limparCache();
            const auto t0 = Relogio::now();
            auto r = c.mapa.caminho(q.de.x, q.de.y, q.para.x, q.para.y);
            const auto t1 = Relogio::now();
            benchmark::DoNotOptimize(r);
            us.push_back(micros(t0, t1));
        }
    }
    st.counters["consultas"] = kConsultas;
    st.counters["buscas"] = static_cast<double>(c.buscas.size());
    relatar(st, us);
}
BENCHMARK(BM_CaminhoSemCache)->Iterations(3)->Unit(benchmark::kMillisecond);

// As a match asks: one cache for all queries, in order.
void BM_CaminhoComCache(benchmark::State& st)
{
    auto& c = cenario();
    std::vector<double> us;
    for (auto _ : st) {
        st.PauseTiming();
        // Each iteration starts from an empty cache; otherwise the second and third would find
        // entries left by the one before.
        c.mapa.limparCache();
        st.ResumeTiming();
        for (const auto& q : c.consultas) {
            const auto t0 = Relogio::now();
            auto r = c.mapa.caminho(q.de.x, q.de.y, q.para.x, q.para.y);
            const auto t1 = Relogio::now();
            benchmark::DoNotOptimize(r);
            us.push_back(micros(t0, t1));
        }
    }
    st.counters["consultas"] = kConsultas;
    relatar(st, us);
}
BENCHMARK(BM_CaminhoComCache)->Iterations(3)->Unit(benchmark::kMillisecond);

// Queries asked again while their entries are cached (the first 3,000, within the limit).
void BM_CaminhoRepetido(benchmark::State& st)
{
    auto& c = cenario();
    const std::size_t n = 3000;
    std::vector<double> us;
    for (auto _ : st) {
        st.PauseTiming();
        c.mapa.limparCache();
        // This untimed pass fills the cache with the same queries that the timed pass below asks
        // again.
        for (std::size_t i = 0; i < n; ++i) {
            const auto& q = c.consultas[i];
            benchmark::DoNotOptimize(c.mapa.caminho(q.de.x, q.de.y, q.para.x, q.para.y));
        }
        st.ResumeTiming();
        for (std::size_t i = 0; i < n; ++i) {
            const auto& q = c.consultas[i];
            const auto t0 = Relogio::now();
            auto r = c.mapa.caminho(q.de.x, q.de.y, q.para.x, q.para.y);
            const auto t1 = Relogio::now();
            benchmark::DoNotOptimize(r);
            us.push_back(micros(t0, t1));
        }
    }
    st.counters["consultas"] = static_cast<double>(n);
    relatar(st, us);
}
BENCHMARK(BM_CaminhoRepetido)->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- The same searches with Boost.Graph ----

using Grafo = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
    boost::property<boost::edge_weight_t, double>>;
using Vertice = boost::graph_traits<Grafo>::vertex_descriptor;

// Copies the open cells into a Boost graph. Vertices are numbered densely in cell order, and the
// two tables translate both ways: if cells 0 and 2 are open and 1 is blocked, cell 2 is vertex 1
// and `verticeDe[1]` is -1.
struct GrafoBoost {
    Grafo g;
    std::vector<int> celulaDe; // vertex -> cell
    std::vector<int> verticeDe; // cell -> vertex or -1
    int colIa;

    explicit GrafoBoost(const Mapa& m)
        : colIa(m.colIa)
    {
        verticeDe.assign(m.gradeIa().size(), -1);
        for (int c = 0; c < static_cast<int>(m.gradeIa().size()); ++c)
            if (m.gradeIa()[c]) {
                // The size before the push is the index the cell is about to get.
                verticeDe[c] = static_cast<int>(celulaDe.size());
                celulaDe.push_back(c);
            }
        // With `vecS` storage, vertices are numbered from 0 in order of creation, so vertex `v`
        // stands for `celulaDe[v]`.
        for (std::size_t v = 0; v < celulaDe.size(); ++v)
            boost::add_vertex(g);
        // The same graph: 8 neighbours over open cells, no corner cutting, 1 and 1.4142.
        for (int c : celulaDe) {
            const int col = c % m.colIa, lin = c / m.colIa;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    if ((dc == 0 && dr == 0) || !m.abertaIa(col + dc, lin + dr))
                        continue;
                    const bool diag = dc && dr;
                    // A diagonal step needs both cells beside it open: from (0,0) to (1,1), both
                    // (1,0) and (0,1).
                    if (diag && (!m.abertaIa(col + dc, lin) || !m.abertaIa(col, lin + dr)))
                        continue;
                    // Edges are directed, and each open cell adds only its outgoing ones; the
                    // opposite edge comes when the loop reaches the neighbour.
                    boost::add_edge(verticeDe[c], verticeDe[col + dc + (lin + dr) * m.colIa], diag ? 1.4142 : 1.0, g);
                }
        }
    }
};

// Estimates the cost left as if no cell were blocked, so it never exceeds the real cost and A*
// still finds a shortest path.
struct Octil : boost::astar_heuristic<Grafo, double> {
    const GrafoBoost* gb;
    int alvoCol, alvoLin;
    double operator()(Vertice v) const
    {
        const int c = gb->celulaDe[v];
        const double dc = std::abs(c % gb->colIa - alvoCol), dr = std::abs(c / gb->colIa - alvoLin);
        // Diagonal steps cover the shorter axis, straight ones the rest. For dc = 5 and dr = 3: 8
        // - 0.5858 * 3 = 6.2426, which is 3 * 1.4142 + 2.
        return dc + dr + (1.4142 - 2) * std::min(dc, dr);
    }
};

struct Achou { };
// `astar_search` has no return path for stopping early, so the visitor throws to leave it once the
// target is reached.
struct ParaNoAlvo : boost::default_astar_visitor {
    Vertice alvo;
    // Called when a vertex leaves the queue, not when it is first seen. By then its distance is
    // final; stopping at discovery could return a longer path.
    void examine_vertex(Vertice u, const Grafo&) const
    {
        if (u == alvo)
            throw Achou {};
    }
};

// Keeps the search's working arrays between calls so that allocating them is not timed;
// `astar_search` resets them for each vertex at the start. The graph is held by reference and must
// outlive this object.
struct BuscaBoost {
    const GrafoBoost& gb;
    std::vector<Vertice> anterior;
    std::vector<double> dist, custo;
    std::vector<boost::default_color_type> cor;

    explicit BuscaBoost(const GrafoBoost& b)
        : gb(b)
        , anterior(boost::num_vertices(b.g))
        , dist(anterior.size())
        , custo(anterior.size())
        , cor(anterior.size())
    {
    }

    // Takes cells, not vertices. Both must be open: a blocked one maps to -1, which is no valid
    // index.
    std::optional<double> operator()(int de, int para)
    {
        const Vertice s = gb.verticeDe[de], t = gb.verticeDe[para];
        Octil h;
        h.gb = &gb;
        h.alvoCol = para % gb.colIa;
        h.alvoLin = para / gb.colIa;
        ParaNoAlvo vis;
        vis.alvo = t;
        try {
            boost::astar_search(gb.g, s, h, vis, anterior.data(), custo.data(), dist.data(),
                boost::get(boost::edge_weight, gb.g), boost::get(boost::vertex_index, gb.g), cor.data(),
                std::less<double>(), boost::closed_plus<double>(), std::numeric_limits<double>::infinity(),
                0.0);
        } catch (const Achou&) {
            // The arrays belong to this object, so the target's distance survives the exception
            // that ended the search.
            return dist[t];
        }
        // A normal return means the queue ran dry without meeting the target, so there is no path.
        return std::nullopt;
    }
};

// Prices a path as the Boost graph does, so that the lengths can be compared. `celulas` should
// begin after `de`, since an entry equal to the cell before it would add 1.
double comprimento(const Mapa& m, int de, const std::vector<int>& celulas)
{
    double total = 0;
    for (int c : celulas) {
        // A step is diagonal when both column and row change. With 10 columns, 23 to 34 costs
        // 1.4142 and 23 to 24 costs 1.
        total += (c % m.colIa != de % m.colIa && c / m.colIa != de / m.colIa) ? 1.4142 : 1.0;
        de = c;
    }
    return total;
}

void BM_BuscaNossa(benchmark::State& st)
{
    auto& c = cenario();
    std::vector<double> us;
    for (auto _ : st) {
        for (const auto& [de, para] : c.buscas) {
            const auto t0 = Relogio::now();
            auto r = c.mapa.buscarCelulas(de, para);
            const auto t1 = Relogio::now();
            benchmark::DoNotOptimize(r);
            us.push_back(micros(t0, t1));
        }
    }
    st.counters["buscas"] = static_cast<double>(c.buscas.size());
    relatar(st, us);
}
BENCHMARK(BM_BuscaNossa)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BuscaBoost(benchmark::State& st)
{
    auto& c = cenario();
    // The graph and the working arrays are built before the loop, so Boost is charged for
    // searching only.
    const GrafoBoost gb(c.mapa);
    BuscaBoost busca(gb);
    std::vector<double> us;
    for (auto _ : st) {
        for (const auto& [de, para] : c.buscas) {
            const auto t0 = Relogio::now();
            auto r = busca(de, para);
            const auto t1 = Relogio::now();
            benchmark::DoNotOptimize(r);
            us.push_back(micros(t0, t1));
        }
    }
    st.counters["buscas"] = static_cast<double>(c.buscas.size());
    relatar(st, us);
}
BENCHMARK(BM_BuscaBoost)->Iterations(3)->Unit(benchmark::kMillisecond);

// Both on every search, interleaved: equal lengths and the time ratio. Each search is timed
// several times and counts by its median, so one preempted run on a busy machine does not make
// a query look slow.
void BM_Comparacao(benchmark::State& st)
{
    auto& c = cenario();
    const GrafoBoost gb(c.mapa);
    BuscaBoost busca(gb);
    constexpr int kVezes = 7;
    std::vector<double> nossa, boost;
    int diferentes = 0;
    for (auto _ : st) {
        diferentes = 0;
        nossa.clear();
        boost.clear();
        for (const auto& [de, para] : c.buscas) {
            double tn[kVezes], tb[kVezes];
            for (int v = 0; v < kVezes; ++v) {
                const auto t0 = Relogio::now();
                const auto a = c.mapa.buscarCelulas(de, para);
                const auto t1 = Relogio::now();
                const auto b = busca(de, para);
                const auto t2 = Relogio::now();
                tn[v] = micros(t0, t1);
                tb[v] = micros(t1, t2);
                // Checked on the first repeat only, after the clock readings. The tolerance
                // absorbs rounding, as the same steps summed in another order can differ in the
                // last digits.
                if (v == 0 && (a.has_value() != b.has_value() || (a && std::fabs(comprimento(c.mapa, de, *a) - *b) > 1e-9)))
                    ++diferentes;
            }
            // Puts the median at index 3, the fourth smallest of seven, without a full sort.
            std::nth_element(tn, tn + kVezes / 2, tn + kVezes);
            std::nth_element(tb, tb + kVezes / 2, tb + kVezes);
            nossa.push_back(tn[kVezes / 2]);
            boost.push_back(tb[kVezes / 2]);
        }
    }
    double somaN = 0, somaB = 0;
    for (double v : nossa)
        somaN += v;
    for (double v : boost)
        somaB += v;
    std::vector<double> razoes;
    // Pairs the two times of the same search by index, so it must run before `relatar` sorts each
    // vector on its own. The floor of 0.001 us avoids dividing by zero.
    for (std::size_t i = 0; i < nossa.size(); ++i)
        razoes.push_back(boost[i] / std::max(nossa[i], 1e-3));
    std::sort(razoes.begin(), razoes.end());
    st.counters["comprimentos_diferentes"] = diferentes;
    // Long searches dominate this ratio of sums, while the median ratio below gives each search
    // the same weight.
    st.counters["razao_total_boost_sobre_nossa"] = somaB / somaN;
    st.counters["razao_por_busca_mediana"] = razoes[razoes.size() / 2];
    relatar(st, nossa, "nossa_");
    relatar(st, boost, "boost_");
    // Reads back counters that the two `relatar` calls have just written, so it must follow them.
    st.counters["razao_mediana_boost_sobre_nossa"] = st.counters["boost_mediana_us"] / st.counters["nossa_mediana_us"];
    if (diferentes)
        st.SkipWithError("path lengths differ from Boost.Graph");
}
// One iteration is enough, since each search is already repeated `kVezes` times inside it.
BENCHMARK(BM_Comparacao)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
