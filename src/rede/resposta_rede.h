#pragma once
// Ending a reply early without Qt reporting its error twice.
#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>

// Ends `r` early (a time-out). A failure the network thread has already sent waits in the event
// queue: it is delivered first, and a reply that has just failed is left as it is. Aborting it
// instead would make Qt report its error a second time.
inline void abortarResposta(QNetworkReply* r)
{
    QPointer<QNetworkReply> g(r);
    if (!g || g->isFinished())
        return;
    QCoreApplication::sendPostedEvents(g, QEvent::MetaCall);
    if (g && !g->isFinished() && g->error() == QNetworkReply::NoError)
        g->abort();
}
