// Text faces loaded in idle turns: the work ends (no timer left waking an idle window), goes one
// style per turn, and stops with its owner.
#include "ui/tema/aquecer_texto.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

int timers(const QObject& o) { return int(o.findChildren<QTimer*>().size()); }

TEST(AquecerTexto, UmEstiloPorVoltaEParaAoTerminar)
{
    QObject dono;
    aquecerTexto(&dono, { corpoEstilo(13), tituloEstilo(22), corpoEstilo(11.5, { .peso = 800 }) });
    ASSERT_EQ(timers(dono), 1);
    // One pass of the loop warms one style: input waits for one style at most.
    QCoreApplication::processEvents();
    EXPECT_EQ(timers(dono), 1);
    for (int i = 0; i < 10 && timers(dono) > 0; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(timers(dono), 0) << "a finished warm-up keeps a zero-interval timer running";
}

TEST(AquecerTexto, DonoQueSaiLevaOQueFalta)
{
    auto dono = std::make_unique<QObject>();
    aquecerTexto(dono.get(), estilosFrequentes());
    QCoreApplication::processEvents();
    dono.reset();
    // Nothing left to fire into a dead owner.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    SUCCEED();
}

} // namespace
