// One world frame at 1280 x 720 in the middle of a ten-bot match on vale: ten heroes, waves,
// towers, a core, effects, fog, bars, names and numbers, with the ground tiles warm. Reports the
// median, the 99th percentile and the worst frame over the run.
#include "sim/src/config_partida.h"
#include "sim/src/dados/herois.h"
#include "sim/src/eventos_catalogo.h"
#include "sim/src/partida.h"
#include "sim/src/retrato.h"
#include "sim/src/unidades.h"
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/mundo/mundo_pintor.h"
#include "src/partida/mundo/temas_mapa.h"
#include "src/partida/sessao/estado_cliente.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>

namespace {

// Processor time of the whole process (the raster engine may share large fills with its threads).
double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

sim::ConfigPartida dezBots()
{
    sim::ConfigPartida c;
    c.arena = sim::arenaVale();
    c.modo = "classica";
    c.seed = 3;
    c.arvore_itens = c.regras_191 = c.regras_200 = c.regras_205 = c.taticas = true;
    const auto& t = sim::herois();
    for (int s = 0; s < 10; ++s) {
        sim::JogadorCfg j;
        j.slot = s;
        j.time = s < 5 ? 0 : 1;
        j.nome = "Bot " + std::to_string(s);
        j.heroi = t[std::size_t(s * 5 + 3) % t.size()].id;
        j.bot = true;
        c.jogadores.push_back(j);
    }
    return c;
}

void quadroMundo(benchmark::State& s)
{
    const sim::ConfigPartida cfg = dezBots();
    sim::Partida p(cfg);
    Json roster = Json::array();
    for (const auto& j : cfg.jogadores)
        roster.push_back(Json { { "slot", j.slot }, { "time", j.time }, { "nome", j.nome }, { "bot", true }, { "heroi", j.heroi } });
    // Into the game until heroes fight near a tower, then a second of snapshots.
    int slot = 0;
    while (p.estado().tick < 15 * 900) {
        p.passo();
        if (p.estado().tick < 15 * 300 || p.estado().tick % 5)
            continue;
        bool achou = false;
        for (const sim::Heroi* h : p.estado().herois) {
            int n = 0;
            for (const sim::Heroi* o : p.estado().herois)
                n += o->vida > 0 && std::hypot(o->x - h->x, o->y - h->y) < 900;
            if (h->vida > 0 && n >= 5) {
                slot = h->slot;
                achou = true;
                break;
            }
        }
        if (achou)
            break;
    }
    EstadoCliente e(p.estado().arena, ConfigControles {}, slot, p.heroiDoSlot(slot)->time, JogadorSala::lerLista(roster), TP("pt"));
    e.tema = TemasMapa::nativo("vale").id();
    for (int i = 0; i < 15; ++i) {
        p.passo();
        e.quadro(1.0 / 15, 0, 0);
        e.receber(sim::retratoPara(p, slot));
        if (auto ev = sim::eventosPara(p, slot))
            e.receber(*ev);
    }
    QCoro::waitFor(CenaArena::de(e.arena, e.mapa, e.tema)->preaquecer(2));
    const sim::Heroi* h = p.heroiDoSlot(slot);
    MundoPintor m(nullptr, "pt", e, h->x, h->y - 60, 0.62, std::nullopt, std::nullopt, std::nullopt, 2, false);
    QImage img(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 20; ++i) { // tiles of the view and the text caches warm
        QPainter pt(&img);
        m.pintar(pt, QSizeF(1280, 720));
        pt.end();
        QCoreApplication::processEvents();
    }
    RegistroQuadro reg;
    m.registro = &reg;
    std::vector<double> tempos, cpu;
    std::map<QString, double> porCamada;
    const double base = e.relogio;
    int n = 0;
    tempos.reserve(1000);
    // The raster engine hands large fills to the global thread pool; painting from one of the
    // pool's own threads keeps each frame on one thread (range(0) = 1), as a busy machine sees it.
    const auto umQuadro = [&] {
        e.relogio = base + (n++ % 12) / 60.0; // the clock moves as in play over the last snapshots' effects
        e.interpolacao().cacheEm.reset();
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuMs();
        QPainter pt(&img);
        m.pintar(pt, QSizeF(1280, 720));
        pt.end();
        tempos.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        cpu.push_back(cpuMs() - c0);
        for (std::size_t i = 0; i < reg.camadas.size(); ++i)
            porCamada[reg.camadas[i]] += (i + 1 < reg.camadas.size() ? reg.inicioMs[i + 1] : reg.fimMs) - reg.inicioMs[i];
    };
    for (auto _ : s) {
        if (s.range(0) == 1) {
            QSemaphore feito;
            QThreadPool::globalInstance()->start([&] {
                umQuadro();
                feito.release();
            });
            feito.acquire();
        } else {
            umQuadro();
        }
    }
    std::sort(cpu.begin(), cpu.end());
    s.counters["cpu_mediana_ms"] = cpu[cpu.size() / 2];
    s.counters["cpu_pior_ms"] = cpu.back();
    std::sort(tempos.begin(), tempos.end());
    s.counters["mediana_ms"] = tempos[tempos.size() / 2];
    s.counters["p99_ms"] = tempos[std::min(tempos.size() - 1, tempos.size() * 99 / 100)];
    s.counters["pior_ms"] = tempos.back();
    s.counters["unidades"] = double(reg.unidades.size());
    s.counters["efeitos"] = double(e.efeitos().lista.size());
    s.counters["fontes_nevoa"] = reg.fontesNevoa;
    for (const auto& [c, ms] : porCamada)
        s.counters["ms_" + c.toStdString()] = ms / double(tempos.size());
}
BENCHMARK(quadroMundo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
