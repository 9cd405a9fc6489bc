/*
 * Holds one reading of ping and loss with the style to paint it in, and compares two readings to
 * tell whether a repaint is due.
 */
#pragma once
// The connection-quality icon: three bars, coloured by ping and loss.
#include "ui/tema/tema.h"

#include <QColor>

#include <optional>

class QPainter;
class QSizeF;

// The defaults are read from the palette each time a style is built, so an existing style keeps
// its colours.
struct EstiloSinal {
    QColor cinza = paleta().apagado;
    QColor vermelho = paleta().erro;
    QColor amarelo = paleta().ouro;
    QColor verde = paleta().verde;
    double opacidadeApagada = 0.35;
    double raio = 1;
};

class SinalPintor {
public:
    SinalPintor(std::optional<int> pingMs, double perda, const EstiloSinal& estilo = {})
        : pingMs(pingMs)
        , perda(perda)
        , estilo(estilo)
    {
    }

    // Empty lights no bar, whatever the loss.
    std::optional<int> pingMs;
    double perda;
    EstiloSinal estilo;

    // Lit bars (0..3) and their colour.
    int barrasAcesas() const;
    QColor cor() const;

    void pintar(QPainter& p, const QSizeF& tamanho) const;
    bool deveRepintar(const SinalPintor& antigo) const;
};
