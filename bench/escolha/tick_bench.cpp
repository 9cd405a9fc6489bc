// The hero-select screen's 250-ms tick on a 10-slot draft at 1280 x 720: the tick alone (every
// view brought up to date), and the tick followed by painting the whole screen; the same for the
// loadout phase with its five standing figures.
#include "plataforma/relogio.h"
#include "src/servicos/loadouts.h"
#include "src/telas/partida/escolha_tela.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Builds two fixed rooms as JSON and hands each to one measuring routine, which puts the screen in
// a window, moves a manual clock by 250 ms per iteration and, in the painted variants, renders the
// window into an image. The loadout room is the draft room edited in place, so a change to the
// draft roster reaches both phases. The routine keeps its own list of iteration times beside the
// library's timing and takes the median and 99th percentile from that list.
Json salaDraft()
{
    Json roster = Json::array();
    const char* herois[] = { "", "bront", "elowen", "", "astrel", "dravia", "", "domrik", "fenwyn", "" };
    for (int s = 0; s < 10; ++s) {
        Json e { { "slot", s }, { "time", s < 5 ? 0 : 1 }, { "nome", "Jogador " + std::to_string(s) }, { "rota", "meio" } };
        // For a slot without a hero the key is left out, not set to an empty text.
        if (*herois[s])
            e["heroi"] = herois[s];
        if (s == 3)
            e["sugestao"] = "darrow";
        roster.push_back(std::move(e));
    }
    return Json { { "escolha", "draft" }, { "ate_ms", 30'000 }, { "bans", Json::array({ "eiruna", "aegis", "arvossa" }) },
        { "draft", { { "slots", { 0, 5 } }, { "acao", "pick" }, { "time", 0 }, { "total", 4 } } }, { "roster", std::move(roster) } };
}

// The same roster once the own hero is locked: the loadout phase.
Json salaLoadout()
{
    Json s = salaDraft();
    s["escolha"] = "livre";
    s.erase("draft");
    // Index 0 is also slot 0, because the draft roster is pushed in slot order.
    s["roster"][0]["heroi"] = "aegis";
    s["roster"][0]["travado"] = true;
    return s;
}

// `nome`: the picture of the last painted frame, in TARVIX_BENCH_FOTOS (the temporary folder
// when unset).
void medir(benchmark::State& st, bool pintar, Json (*sala)() = salaDraft, const char* nome = "escolha")
{
    // Must come before the first clock reading, so that `agora` and the chat line's time are on
    // the manual clock.
    RelogioManualEscopo relogio;
    Loadouts loadouts;
    loadouts.carregado = true;
    const std::int64_t agora = relogio.relogio.agoraMs();
    std::vector<Json> chat { Json { { "slot", 1 }, { "nome", "Jogador 1" }, { "em", agora }, { "frase", "vou_topo" } } };
    // Declared after the clock and the loadouts, so it is destroyed before them, together with its
    // child screen.
    QWidget janela;
    auto* tela = new EscolhaTela(
        loadouts, sala(), 0, [](const Json&) {}, agora, chat, {}, &janela);
    janela.resize(1280, 720);
    tela->resize(1280, 720);
    janela.show();
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    for (auto _ : st) {
        const auto inicio = std::chrono::steady_clock::now();
        relogio.relogio.avancar(std::chrono::milliseconds(250)); // one tick
        if (pintar) {
            QPainter p(&img);
            janela.render(&p);
        }
        benchmark::DoNotOptimize(img.bits());
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count());
        // Runs after the sample is stored: feeding the room in again once the countdown is at zero
        // stays out of `ms`, though the library's own time includes it.
        if (tela->segundos() == 0)
            tela->atualizar(sala(), relogio.relogio.agoraMs(), chat);
    }
    if (pintar) {
        const QString pasta = qEnvironmentVariableIsEmpty("TARVIX_BENCH_FOTOS") ? QDir::tempPath() : qEnvironmentVariable("TARVIX_BENCH_FOTOS");
        const QString foto = QDir(pasta).filePath(QStringLiteral("bench_%1.png").arg(QLatin1String(nome)));
        if (img.save(foto))
            st.SetLabel(foto.toStdString());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        st.counters["mediana_ms"] = ms[ms.size() / 2];
        // With 200 samples this is index 198 and the median index 100; with 100 samples or fewer
        // it is the slowest one.
        st.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
}

void TickDraft(benchmark::State& st) { medir(st, false); }
void TickDraftPintado(benchmark::State& st) { medir(st, true, salaDraft, "escolha_draft"); }
void TickLoadout(benchmark::State& st) { medir(st, false, salaLoadout); }
void TickLoadoutPintado(benchmark::State& st) { medir(st, true, salaLoadout, "escolha_loadout"); }
BENCHMARK(TickDraft)->Unit(benchmark::kMillisecond);
BENCHMARK(TickDraftPintado)->Unit(benchmark::kMillisecond);
BENCHMARK(TickLoadout)->Unit(benchmark::kMillisecond);
BENCHMARK(TickLoadoutPintado)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A platform already set in the environment wins; either way it must be settled before
    // QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
