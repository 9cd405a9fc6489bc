#pragma once
// The celebration panel a screen opens after granting rewards: a burst of particles behind the
// title, the rewards, the wallet change counted up, and one button that closes it.
#include "plataforma/json.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QWidget>

#include <qcoro/qcorotask.h>

class Animacao;

struct ParticulaFesta {
    QPointF centro;
    double raio = 0;
    QColor cor; // alpha included
};
// The 22 particles of the burst over a band `largura` wide centred on `centro`, at eased
// progress `t` (0..1). The generator restarts from the same seed each call, so the particles
// keep their directions for the whole burst.
QList<ParticulaFesta> particulasFesta(double largura, QPointF centro, double t);

// The burst: one 1100 ms run when created, then resting at its end.
class ExplosaoFesta : public QWidget {
public:
    explicit ExplosaoFesta(QWidget* pai = nullptr);
    double progresso() const; // eased
    Animacao* animacao() const { return a_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Animacao* a_;
};

// One wallet row: the currency whose amount changed, from and to.
struct LinhaCarteira {
    QString moeda;
    double antes = 0;
    double depois = 0;
    bool operator==(const LinhaCarteira&) const = default;
};
// The rows for "lumens" then "prismas": only currencies both objects hold as numbers with
// different amounts; none unless both objects are given.
QList<LinhaCarteira> linhasCarteira(const Json& antes, const Json& depois);

// Plays the reward sound and shows the panel; completes when it has been closed (its button or
// any other way). `antes`/`depois` are wallet objects, null when not given.
QCoro::Task<> mostrarFesta(QWidget* contexto, Json recompensas, QString titulo, Json antes = nullptr, Json depois = nullptr);
