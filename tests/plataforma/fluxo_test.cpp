/*
 * Checks two ways of telling listeners about a value. Fluxo queues each event and delivers it on a
 * later event loop turn, so processar has to run before a listener sees anything, and the
 * listeners are those present at that moment. Observavel calls back without waiting for the loop.
 */
#include "plataforma/fluxo.h"
#include "plataforma/notificador.h"
#include "tests/apoio/laco.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(Fluxo, EntregaNumaVoltaPosteriorAosOuvintesPresentesNaEntrega)
{
    Fluxo<int> fluxo;
    std::vector<std::string> log;
    QObject a;
    fluxo.escutar(&a, [&](int v) { log.push_back("a" + std::to_string(v)); });
    fluxo.emitir(1);
    EXPECT_TRUE(log.empty()); // never synchronously

    // Added after the emit but before delivery: still gets it.
    QObject b;
    fluxo.escutar(&b, [&](int v) { log.push_back("b" + std::to_string(v)); });
    processar(3);
    EXPECT_EQ(log, (std::vector<std::string> { "a1", "b1" }));
}

TEST(Fluxo, OuvinteCanceladoOuDestruidoAntesDaEntregaNaoRecebe)
{
    Fluxo<int> fluxo;
    int recebidos = 0;
    auto* dono = new QObject;
    fluxo.escutar(dono, [&](int) { ++recebidos; });
    // Without an owner nothing removes this listener by itself, so the returned id is the way to
    // cancel it. The other one goes with its owner.
    const int id = fluxo.escutar(nullptr, [&](int) { ++recebidos; });
    fluxo.emitir(1);
    delete dono;
    fluxo.cancelar(id);
    processar(3);
    EXPECT_EQ(recebidos, 0);
    EXPECT_EQ(fluxo.ouvintes(), 0);
}

TEST(Fluxo, EventosNaOrdemEmQueForamEmitidos)
{
    Fluxo<QString> fluxo;
    QStringList vistos;
    fluxo.escutar(nullptr, [&](const QString& s) { vistos << s; });
    fluxo.emitir(QStringLiteral("x"));
    fluxo.emitir(QStringLiteral("y"));
    fluxo.emitir(QStringLiteral("z"));
    processar(3);
    EXPECT_EQ(vistos, (QStringList { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z") }));
}

TEST(Observavel, AnunciaSoMudancasReais)
{
    Observavel<int> v(3);
    int avisos = 0;
    QObject contexto;
    v.observar(&contexto, [&] { ++avisos; });
    v.definir(3);
    v.definir(4);
    v.definir(4);
    v.definir(5);
    // From 3, setting 3, 4, 4, 5 changes the value twice; the two repeats are silent.
    EXPECT_EQ(avisos, 2);
    EXPECT_EQ(v.valor(), 5);
}

} // namespace
