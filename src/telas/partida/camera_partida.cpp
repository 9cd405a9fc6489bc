/*
 * Keeps the world point at the centre of the match view and turns pixel gestures into movement of
 * it. Zoom changes touch only zoom_; escala_, which divides pixel distances into world units,
 * follows at the next dispor(). seguir() does not look at livre_ or olhandoMapa_, so its caller
 * decides when the hero is followed.
 */
#include "src/telas/partida/camera_partida.h"

#include <algorithm>
#include <cmath>

double CameraPartida::escalaBase(QSizeF t)
{
    const double w = t.width();
    const double h = t.height();
    // Fits a 1600 by 740 view: 800 by 740 gives min(0.5, 1) = 0.5.
    return w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h) ? std::min(w / 1600, h / 740) : 0.0;
}

void CameraPartida::dispor(QSizeF t)
{
    tamanho_ = t;
    // An unusable size keeps the last scale instead of setting it to 0.
    if (const double e = escalaBase(t); e > 0)
        escala_ = e * zoom_;
}

void CameraPartida::posicionar(QPointF p)
{
    x_ = p.x();
    y_ = p.y();
}

void CameraPartida::definirZoom(double zoom) { zoom_ = zoom; }

void CameraPartida::pan(QPointF d, QSizeF arena)
{
    if (!(escala_ > 0) || d.isNull() || !std::isfinite(d.x()) || !std::isfinite(d.y()))
        return;
    livre_ = true;
    x_ = std::clamp(x_ + d.x() / escala_, 0.0, arena.width());
    y_ = std::clamp(y_ + d.y() / escala_, 0.0, arena.height());
}

void CameraPartida::rolar(double dy) { zoom_ = std::clamp(zoom_ - dy / 650, 0.85, 1.25); }

void CameraPartida::pinca(int ponteiros, double escalaGesto, QPointF focal, QSizeF arena, bool pausado)
{
    if (ponteiros != 2 || pausado || !std::isfinite(escalaGesto) || !std::isfinite(focal.x()) || !std::isfinite(focal.y())) {
        pinca_ = false;
        return;
    }
    // The first update only sets the reference, so the view does not jump when the fingers land.
    if (!pinca_) {
        pinca_ = true;
        escalaPinca_ = escalaGesto;
        focalPinca_ = focal;
        return;
    }
    livre_ = true;
    const QPointF d = focal - focalPinca_;
    focalPinca_ = focal;
    if (escala_ > 0 && !arena.isEmpty()) {
        // Subtracted, unlike in pan(): the map moves along with the fingers.
        x_ = std::clamp(x_ - d.x() / escala_, 0.0, arena.width());
        y_ = std::clamp(y_ - d.y() / escala_, 0.0, arena.height());
    }
    // escalaGesto is cumulative, so only its ratio to the last update counts: 1.0 to 1.1 zooms by
    // 1.1.
    if (escalaPinca_ > 0)
        zoom_ = std::clamp(zoom_ * escalaGesto / escalaPinca_, 0.85, 1.25);
    escalaPinca_ = escalaGesto;
}

void CameraPartida::fimPinca()
{
    pinca_ = false;
    gestoAcumulado_ = 1;
}

double CameraPartida::acumularGesto(double fator)
{
    gestoAcumulado_ *= std::clamp(fator, 0.5, 2.0);
    return gestoAcumulado_;
}

void CameraPartida::centralizar()
{
    livre_ = false;
    pinca_ = false;
    zoom_ = 1;
    // Makes the next seguir() jump to the hero instead of gliding.
    pronta_ = false;
}

void CameraPartida::seguir(double dt, QPointF foco, QPointF mover, bool vivo)
{
    const double m = std::hypot(mover.x(), mover.y());
    const QPointF alvo = m > 0.15 && vivo ? QPointF(mover.x() / m * 140, mover.y() / m * 90) : QPointF();
    // Capped at 1 so a long frame cannot overshoot the target.
    const double k = std::min(2.5 * dt, 1.0);
    olhar_ += (alvo - olhar_) * k;
    if (pronta_) {
        const double k2 = std::min(10 * dt, 1.0);
        x_ += (foco.x() + olhar_.x() - x_) * k2;
        y_ += (foco.y() + olhar_.y() - y_) * k2;
    } else {
        x_ = foco.x() + olhar_.x();
        y_ = foco.y() + olhar_.y();
        pronta_ = true;
    }
}

void CameraPartida::olharPara(QPointF p)
{
    olhandoMapa_ = true;
    x_ = p.x();
    y_ = p.y();
}

QPointF CameraPartida::dentroDoMapa(QPointF centro, QSizeF vista, double escala, QSizeF arena)
{
    if (!(escala > 0) || !std::isfinite(escala) || !(arena.width() > 0) || !(arena.height() > 0) || !std::isfinite(centro.x())
        || !std::isfinite(centro.y()) || !(vista.width() >= 0) || !(vista.height() >= 0))
        return centro;
    const auto eixo = [](double v, double metade, double extensao) {
        // With an arena of 1000, a half view of 200 limits the centre to 200..800; one of 600
        // gives 500.
        return metade * 2 >= extensao ? extensao / 2 : std::clamp(v, metade, extensao - metade);
    };
    return { eixo(centro.x(), vista.width() / escala / 2, arena.width()), eixo(centro.y(), vista.height() / escala / 2, arena.height()) };
}
