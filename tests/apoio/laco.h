#pragma once
// The one way a test gives the event loop its turns.
#include <QCoreApplication>
#include <QEvent>

// Runs what is pending, deferred deletes included (processEvents alone leaves those).
inline void processar(int voltas = 5)
{
    for (int i = 0; i < voltas; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
