#pragma once
// Scatter over the arena with a fixed hash and generator, so an arena always gives the same
// picture: jungle canopies, ground details and the theme's decor pieces.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

#include "sim/src/dados/arenas.h"

class Gravador;
class QPainter;
class TemaMapa;
struct PaletaArena;
namespace sim {
class Mapa;
}

// FNV-1a of the arena id: the seed of every scatter.
std::uint32_t hashArena(const std::string& id);

// The scatter generator (xorshift32 with a splitmix start): the same seed, the same draws.
class Sorteador {
public:
    explicit Sorteador(std::uint32_t semente);
    double u(); // uniform in [0, 1)
    int inteiro(int n) { return std::min(n - 1, int(u() * n)); }

private:
    std::uint32_t s_;
};

struct DecorArena {
    double x = 0, y = 0;
    double escala = 1;
    double variacao = 0;
    QImage imagem;
    std::optional<double> ancora;
    std::function<void(QPainter&, bool)> desenhoCodigo;
    // What `desenhoCodigo` covers around (x, y) and the name of its look, so that a painter can
    // keep it as an image (empty: drawn every time).
    QRectF caixaCodigo;
    QString chaveCodigo;

    void desenhar(QPainter& p, const QString& tema, bool translucido = false) const;
    // The same with the theme's fallback code and palette already looked up (once a frame).
    void desenhar(QPainter& p, const QString& codigo, const PaletaArena& pal, bool translucido) const;
};

// The vector fallback of a decor piece without an image.
void decorCodigo(QPainter& p, const QString& codigo, const PaletaArena& pal, double x, double y, double c, double d);

void gravarMata(Gravador& g, const sim::ArenaDef& a, const sim::Mapa& m, const TemaMapa& tema);
void gravarDetalhesChao(Gravador& g, const sim::ArenaDef& a, const sim::Mapa& m, const PaletaArena& pal, const TemaMapa& tema);

struct DecorPosto {
    QList<DecorArena> borda;
    QList<DecorArena> fundo;
};
// Places the theme decor; records the border glows and the deep pieces.
DecorPosto posicionarDecor(Gravador& g, const sim::ArenaDef& a, const sim::Mapa& m, const TemaMapa& tema, const PaletaArena& pal);
