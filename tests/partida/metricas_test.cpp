// Ping smoothing and loss, and the frame-pacing summary sent as telemetry.
#include "src/partida/sessao/metricas.h"

#include <gtest/gtest.h>

TEST(MetricasRede, SuavizaJitterPerdaEJanelaDe20)
{
    MetricasRede r;
    EXPECT_TRUE(r.resumo()["ping_ms"].is_null());
    EXPECT_EQ(r.enviarSeHora(2000), 1);
    EXPECT_EQ(r.enviarSeHora(4000), 2);
    EXPECT_EQ(r.enviarSeHora(6000), 3);
    EXPECT_EQ(r.enviarSeHora(8000), 4);
    // The ping of 2000 is 6000 ms old and lost; the one of 4000 is exactly 4000 ms old and waits.
    EXPECT_EQ(r.resultados, std::deque<bool> { false });
    EXPECT_TRUE(r.pendentes.contains(2));

    r.responder(3, 6100);
    r.responder(4, 8200);
    EXPECT_EQ(r.pingMs, 130); // round(100 * 0.7 + 200 * 0.3)
    EXPECT_DOUBLE_EQ(r.jitter, 6.25);
    r.responder(2, 8200); // 4200 ms: answered too late, a loss
    EXPECT_EQ(r.resultados, (std::deque<bool> { false, true, true, false }));
    EXPECT_DOUBLE_EQ(r.perda(), 0.5);
    r.responder(99, 8300); // never sent
    EXPECT_EQ(r.resultados.size(), 4u);

    for (int i = 0; i < 25; ++i) {
        const auto c = r.enviarSeHora(10'000 + i * 2000);
        ASSERT_TRUE(c);
        r.responder(*c, 10'050 + i * 2000);
    }
    EXPECT_EQ(r.resultados.size(), 20u);
    EXPECT_EQ(r.perda(), 0);
    const Json rede = r.resumo();
    EXPECT_EQ(rede["ping_ms"], *r.pingMs);
    EXPECT_EQ(rede["perda"], 0.0);
}

TEST(MetricasQuadros, HistogramaEResumo)
{
    MetricasQuadros q;
    EXPECT_EQ(q.resumo(), (Json { { "amostras", 0 }, { "pausas", 0 } }));

    std::int64_t t = 0;
    q.vsync(t);
    for (int i = 0; i < 148; ++i)
        q.vsync(t += 16'667);
    EXPECT_EQ(q.histograma[67], 148);
    q.vsync(t += 60'000); // a hitch
    q.vsync(t += 2'000'000); // two seconds away: the overflow bucket
    q.vsync(t); // not increasing: ignored, the series goes on
    EXPECT_EQ(q.histograma[4000], 1);
    EXPECT_EQ(q.excessoUs, 2'000'000);
    EXPECT_EQ(q.amostras, 150);
    EXPECT_EQ(q.travadas, 2);

    const Json r = q.resumo();
    const std::vector<std::string> chaves = { "amostras", "pausas", "fps_intervalos", "fps_1pct", "quadro_medio_ms",
        "travadas_50ms", "pior_intervalo_ms" };
    std::vector<std::string> lidas;
    for (const auto& [k, v] : r.items())
        lidas.push_back(k);
    EXPECT_EQ(lidas, chaves);
    // 150 samples: k = 2, the 2 s overflow and the 60 ms bucket (240 * 250 µs).
    EXPECT_DOUBLE_EQ(r["fps_1pct"].get<double>(), 2e6 / (2'000'000 + 60'000));
    const double total = 148 * 16'667.0 + 60'000 + 2'000'000;
    EXPECT_DOUBLE_EQ(r["fps_intervalos"].get<double>(), 150 * 1e6 / total);
    EXPECT_DOUBLE_EQ(r["quadro_medio_ms"].get<double>(), total / 150 / 1000);
    EXPECT_DOUBLE_EQ(r["pior_intervalo_ms"].get<double>(), 2000);

    // The first frame after a pause starts a new series without the gap.
    q.interromper();
    q.vsync(t + 10'000'000);
    EXPECT_EQ(q.amostras, 150);
    EXPECT_EQ(q.pausas, 1);
}
