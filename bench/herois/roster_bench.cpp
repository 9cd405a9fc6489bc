// The hero roster's first paint at 1280 x 720: the 50 cards built from a "/herois" reply and the
// part of the grid the window shows painted once, with the art already read (the second and later runs hit the cache).
#include "sim/src/dados/herois.h"
#include "src/telas/herois/tela_herois.h"

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

HeroisConta conta()
{
    Json lista = Json::array();
    int i = 0;
    for (const sim::HeroiDef& h : sim::herois()) {
        Json e { { "id", h.id }, { "possui", i % 3 == 0 }, { "rotacao", i % 7 == 0 }, { "preco", { { "lumens", 4800 }, { "prismas", 490 } } } };
        if (i % 3 == 0)
            e["maestria"] = { { "nivel", i % 5 }, { "pontos", 1000 * i } };
        lista.push_back(std::move(e));
        ++i;
    }
    return HeroisConta::de(Json { { "herois", std::move(lista) } });
}

void primeiraPintura(benchmark::State& st)
{
    const bool pintar = st.range(0) != 0;
    const HeroisConta c = conta();
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : st) {
        QWidget grade;
        auto* g = new QGridLayout(&grade);
        g->setSpacing(8);
        int i = 0;
        for (const sim::HeroiDef* h : heroisListados(c, std::nullopt, false, QStringLiteral("pt"))) {
            g->addWidget(new CartaoHeroi(*h, c.de(qs(h->id)), h->id == "aegis", QStringLiteral("pt")), i / 7, i % 7);
            ++i;
        }
        grade.resize(1280, 1800);
        grade.ensurePolished();
        if (!pintar)
            continue;
        QPainter p(&img);
        // What the scroll view shows: the first rows; the rest paint as they scroll in.
        grade.render(&p, QPoint(), QRegion(0, 0, 1280, 720));
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(primeiraPintura)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
