#pragma once
// The floating combat numbers: each distinct (text, size, fill, outline) recorded once with its
// outline and kept in a bounded cache shared by every match of the process.
#include <QColor>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <tuple>

#include "src/partida/mundo/texto_rasterizado.h"
#include "src/partida/sessao/cache_partida.h"

class QPainter;

class NumerosCombate {
public:
    explicit NumerosCombate(int limite = 600);

    // Draws `texto` centred on `centro` (world units) at `pop` times its font size on screen
    // (`u` world units a screen pixel), moved below `evitar` when it would overlap it; gives
    // the rectangle drawn. Throws ErroRasterizacao when the text cannot be recorded.
    QRectF pintar(QPainter& p, QPointF centro, QColor contorno, QColor preenchimento, std::optional<QRectF> evitar,
        double pop, double tamanho, double u, const QString& texto);

    int tamanho() const { return cache_.tamanho(); }
    int gravacoes() const { return gravacoes_; }
    int descartes() const { return descartes_; }

private:
    using Chave = std::tuple<QString, double, unsigned, unsigned>;
    CachePartida<Chave, std::shared_ptr<const TextoRasterizado>> cache_;
    int gravacoes_ = 0;
    int descartes_ = 0;
};
