#include "host/sonda_e2e.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

namespace {

// A widget counts only when it is shown, has a size, and a click at its centre lands on it (or
// on one of its children): one covered by a panel or still outside its window is not ready.
bool alcancavel(QWidget* w)
{
    if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
        return false;
    QWidget* topo = w->window();
    const QPoint c = w->mapTo(topo, w->rect().center());
    if (!topo->rect().contains(c))
        return false;
    QWidget* la = topo->childAt(c);
    if (!la)
        return w == topo;
    return la == w || w->isAncestorOf(la);
}

// A name may carry a scope, "Tela/aba-1": the widget "aba-1" inside one named "Tela".
QList<QWidget*> alcancaveis(const QString& nome)
{
    const qsizetype barra = nome.lastIndexOf(QLatin1Char('/'));
    const QString escopo = barra >= 0 ? nome.left(barra) : QString();
    const QString proprio = nome.mid(barra + 1);
    const auto dentro = [&escopo](QWidget* w) {
        if (escopo.isEmpty())
            return true;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (p->objectName() == escopo)
                return true;
        return false;
    };
    QList<QWidget*> achados;
    for (QWidget* topo : QApplication::topLevelWidgets()) {
        if (!topo->isVisible())
            continue;
        if (escopo.isEmpty() && !topo->objectName().isEmpty() && (proprio.isEmpty() || topo->objectName() == proprio)
            && alcancavel(topo))
            achados << topo;
        const auto filhos = topo->findChildren<QWidget*>();
        for (QWidget* w : filhos) {
            if (w->objectName().isEmpty() || (!proprio.isEmpty() && w->objectName() != proprio))
                continue;
            if (dentro(w) && alcancavel(w))
                achados << w;
        }
    }
    return achados;
}

QByteArray retangulo(QWidget* w)
{
    const QPoint p = w->mapToGlobal(QPoint(0, 0));
    return QByteArray::number(p.x()) + ' ' + QByteArray::number(p.y()) + ' '
        + QByteArray::number(w->width()) + ' ' + QByteArray::number(w->height());
}

// A screen or panel transition runs while the kit's "transicao" overlay (or the guide's leaving
// picture) is shown.
bool emTransicao()
{
    for (QWidget* topo : QApplication::topLevelWidgets()) {
        if (!topo->isVisible())
            continue;
        const auto filhos = topo->findChildren<QWidget*>();
        for (QWidget* f : filhos)
            if (f->isVisible()
                && (f->objectName() == QLatin1String("transicao") || f->objectName() == QLatin1String("guia-saida")))
                return true;
    }
    return false;
}

// "onde <name> [n]": the screen rectangle (x y w h) of the n-th (from 1) reachable widget of
// that name, or "nada". "em <x> <y>": the names under a screen point. "quieto": "sim" when no
// transition runs. "lista": every reachable named widget, one a line, for a failing step.
QByteArray responder(const QByteArray& linha)
{
    const QList<QByteArray> partes = linha.trimmed().split(' ');
    if (partes.value(0) == "onde" && partes.size() >= 2) {
        const auto achados = alcancaveis(QString::fromUtf8(partes[1]));
        const int n = partes.size() >= 3 ? partes[2].toInt() : 1;
        if (n < 1 || n > achados.size())
            return "nada\n";
        return retangulo(achados[n - 1]) + '\n';
    }
    if (partes.value(0) == "em" && partes.size() >= 3) {
        // The named widgets under a screen point, innermost first: what a click there reaches.
        const QPoint p(partes[1].toInt(), partes[2].toInt());
        QWidget* w = QApplication::widgetAt(p);
        QByteArray r;
        for (; w; w = w->parentWidget())
            if (!w->objectName().isEmpty())
                r += w->objectName().toUtf8() + ' ';
        return r.trimmed() + '\n';
    }
    if (partes.value(0) == "quieto")
        return emTransicao() ? "nao\n" : "sim\n";
    if (partes.value(0) == "lista") {
        QByteArray r;
        for (QWidget* w : alcancaveis({}))
            r += w->objectName().toUtf8() + ' ' + retangulo(w) + '\n';
        return r;
    }
    return "?\n";
}

} // namespace

void iniciarSondaE2e()
{
    const QString caminho = qEnvironmentVariable("TARVIX_E2E_SONDA");
    if (caminho.isEmpty())
        return;
    auto* servidor = new QLocalServer(qApp);
    QLocalServer::removeServer(caminho);
    if (!servidor->listen(caminho)) {
        qWarning("e2e probe: cannot listen on %s", qPrintable(caminho));
        return;
    }
    QObject::connect(servidor, &QLocalServer::newConnection, servidor, [servidor] {
        while (QLocalSocket* s = servidor->nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QLocalSocket::readyRead, s, [s] {
                if (!s->canReadLine()) {
                    if (s->bytesAvailable() > 256) // a name, not a file
                        s->disconnectFromServer();
                    return;
                }
                const QByteArray pedido = s->readLine(256);
                // Input the script sent before asking (a click, a key) reaches the event loop
                // within a few milliseconds; answering a moment later, from the loop itself
                // (no nested event processing), tells what followed it.
                QTimer::singleShot(30, s, [s, pedido] {
                    s->write(responder(pedido));
                    s->disconnectFromServer();
                });
            });
        }
    });
}
