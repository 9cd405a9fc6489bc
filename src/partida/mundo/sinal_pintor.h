#pragma once
// The connection-quality icon: three bars, coloured by ping and loss.
#include <QColor>

#include <optional>

class QPainter;
class QSizeF;

struct EstiloSinal {
    QColor cinza { 0xFF9DB3C6u };
    QColor vermelho { 0xFFFF5D5Du };
    QColor amarelo { 0xFFFFC65Cu };
    QColor verde { 0xFF58E08Fu };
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

    std::optional<int> pingMs;
    double perda;
    EstiloSinal estilo;

    // Lit bars (0..3) and their colour.
    int barrasAcesas() const;
    QColor cor() const;

    void pintar(QPainter& p, const QSizeF& tamanho) const;
    bool deveRepintar(const SinalPintor& antigo) const;
};
