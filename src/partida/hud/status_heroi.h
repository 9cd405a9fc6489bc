#pragma once
// The own hero's status card: a chip per known timed buff with its seconds left, and the bar of
// the passive's memory value when the hero has one.
#include <QColor>
#include <QSizeF>
#include <QString>

#include <vector>

class EstadoCliente;
class QPainter;
namespace sim {
struct HeroiDef;
}
enum class Gx;

struct ChipBuff {
    QString id;
    int segundos = 0;
    QString nome;
    QString dica; // name, description and seconds
    QColor cor;
    Gx icone;
};

struct StatusHeroi {
    const EstadoCliente& estado;
    const sim::HeroiDef& def;
    QString lingua;

    std::vector<ChipBuff> chips() const;
    // The memory bar's fill (0..1), or none when it is not shown.
    std::optional<double> memoria() const;
    QString dicaMemoria() const;
    // The card's size at width `largura`; empty when it shows nothing.
    QSizeF tamanho(double largura) const;
    void pintar(QPainter& p, const QSizeF& t) const;
};
