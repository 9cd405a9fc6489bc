#pragma once
// Small moving touches over the arena ground: river ripples, tufts beside bushes, three birds.
// A fixed budget per quality and one reused segment buffer, so a frame never allocates.
#include <QColor>
#include <QPen>
#include <QRectF>

#include <array>
#include <vector>

#include "sim/src/dados/arenas.h"

class QPainter;

class CenarioVivo {
public:
    explicit CenarioVivo(const sim::ArenaDef& arena);

    // Draws on a painter in world units; gives the number of shapes drawn.
    int pintar(QPainter& p, const QRectF& visao, int nivel, QColor corOndas, bool parado, double t, QColor corTufos);

    const std::vector<sim::V2>& pontosRio() const { return rio_; }
    const std::vector<sim::V2>& pontosTufo() const { return tufos_; }

private:
    void desenharTracos(QPainter& p, int n);

    std::vector<sim::V2> rio_;
    std::vector<sim::V2> tufos_;
    QPen caneta_;
    std::array<QLineF, 144> tracos_ {};
    double largura_ = 0;
    double altura_ = 0;
};
