/*
 * Picks the art behind the lobby screens by trying the candidates in order, and paints the veil
 * laid over it, which returns early when both colours are fully transparent and skips the gradient
 * when they are equal.
 */
#include "src/telas/lobby/fundo_lobby.h"

#include "src/servicos/arte.h"

#include <QLinearGradient>
#include <QPainter>

QString arteFundoLobby(std::initializer_list<QString> candidatas)
{
    for (const QString& c : candidatas)
        if (Arte::existe(c))
            return c;
    return Arte::arena(QStringLiteral("vale"));
}

VeuLobby::VeuLobby(QColor topo, QColor baixo, QWidget* pai)
    : QWidget(pai)
    , topo_(topo)
    , baixo_(baixo)
{
}

void VeuLobby::paintEvent(QPaintEvent*)
{
    if (topo_.alpha() == 0 && baixo_.alpha() == 0)
        return;
    QPainter p(this);
    if (topo_ == baixo_) {
        p.fillRect(rect(), topo_);
        return;
    }
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, topo_);
    g.setColorAt(1, baixo_);
    p.fillRect(rect(), g);
}
