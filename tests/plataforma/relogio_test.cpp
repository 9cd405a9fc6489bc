/*
 * Drives timers and coroutine waits on a clock that moves only when told to, so minutes of delay
 * take no real time. RelogioManualEscopo puts its manual clock behind Relogio::atual() for the
 * length of a test, which is how code that asks for the current clock gets it. avancar then runs
 * whatever falls due on the way, in time order.
 */
#include "plataforma/relogio.h"

#include <QObject>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <vector>

namespace {

// A retry loop with exponential back-off capped at 60 s, as services write them.
QCoro::Task<int> tentarComEspera(int falhas, std::vector<std::int64_t>* instantes)
{
    int espera = 2'000;
    for (int tentativa = 0;; ++tentativa) {
        instantes->push_back(Relogio::atual().monotonoMs());
        if (tentativa >= falhas)
            co_return tentativa;
        co_await Relogio::atual().esperar(std::chrono::milliseconds(espera));
        espera = std::min(espera * 2, 60'000);
    }
}

TEST(RelogioManual, RodaUmaEsperaDeSessentaSegundosNaHora)
{
    RelogioManualEscopo escopo;
    std::vector<std::int64_t> instantes;
    auto tarefa = tentarComEspera(8, &instantes);
    // The coroutine runs up to its first wait as soon as it is called, so one instant is already
    // noted.
    EXPECT_EQ(instantes.size(), 1u);

    escopo.relogio.avancar(std::chrono::minutes(10));
    EXPECT_EQ(QCoro::waitFor(tarefa), 8);
    // The waits are 2, 4, 8, 16, 32 and then 60 s three times, since 64 is capped; their running
    // sums are these instants.
    EXPECT_EQ(instantes, (std::vector<std::int64_t> { 0, 2'000, 6'000, 14'000, 30'000, 62'000, 122'000, 182'000, 242'000 }));
    EXPECT_EQ(escopo.relogio.monotonoMs(), 600'000);
}

TEST(RelogioManual, DisparaEmOrdemDeTempoERespeitaCancelamentoEDono)
{
    RelogioManualEscopo escopo;
    auto& r = escopo.relogio;
    std::vector<std::string> log;
    auto* dono = new QObject;
    r.depois(nullptr, std::chrono::milliseconds(300), [&] { log.push_back("300"); });
    r.depois(nullptr, std::chrono::milliseconds(100), [&] { log.push_back("100"); });
    r.depois(dono, std::chrono::milliseconds(200), [&] { log.push_back("dono"); });
    auto cancelado = r.depois(nullptr, std::chrono::milliseconds(150), [&] { log.push_back("cancelado"); });
    int tiques = 0;
    auto periodico = r.aCada(nullptr, std::chrono::milliseconds(120), [&] { ++tiques; });

    cancelado.cancelar();
    delete dono;
    r.avancar(std::chrono::milliseconds(299));
    EXPECT_EQ(log, (std::vector<std::string> { "100" }));
    r.avancar(std::chrono::milliseconds(1));
    EXPECT_EQ(log, (std::vector<std::string> { "100", "300" }));
    // The 120 ms timer fired at 120 and 240; the next would be at 360.
    EXPECT_EQ(tiques, 2);
    periodico.cancelar();
    r.avancar(std::chrono::seconds(5));
    EXPECT_EQ(tiques, 2);
    EXPECT_EQ(r.pendentes(), 0);
}

TEST(RelogioManual, RelogioDeParedeAndaJuntoEPodeSerAjustado)
{
    RelogioManualEscopo escopo(1'000'000);
    escopo.relogio.avancar(std::chrono::milliseconds(500));
    EXPECT_EQ(Relogio::atual().agoraMs(), 1'000'500);
    escopo.relogio.ajustarEpoca(5'000'000);
    EXPECT_EQ(Relogio::atual().agoraMs(), 5'000'000);
    // Adjusting the wall clock leaves the monotonic time at the 500 ms advanced, so measured
    // intervals do not jump.
    EXPECT_EQ(Relogio::atual().monotonoMs(), 500);
}

} // namespace
