/*
 * Both the drawing and temFolha look up the same sheet in the art cache, and a null image there
 * selects the icon path.
 */
#include "src/partida/hud/retrato_vivo.h"

#include "src/partida/hud/peca_hud.h"
#include "src/partida/mundo/arte_partida.h"
#include "ui/kit/icones.h"

#include <QPainter>

#include <algorithm>

QRectF RetratoVivo::celula(double largura, int indice)
{
    // Index 4 on a sheet 300 wide gives the square at (100, 100) with side 100.
    const int i = std::clamp(indice, 0, 5);
    const double c = largura / 3;
    return QRectF(c * (i % 3), c * (i / 3), c, c);
}

bool RetratoVivo::temFolha() const { return !ArtePartida::img(ArtePartida::expressoes(heroi, skin)).isNull(); }

void RetratoVivo::pintar(QPainter& p, const QRectF& r) const
{
    const QImage folha = ArtePartida::img(ArtePartida::expressoes(heroi, skin));
    if (folha.isNull()) {
        pintarImagemHud(p, r, ArtePartida::iconeHeroi(heroi), Gx::perfil);
        return;
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(r, folha, celula(folha.width(), expressao));
    p.restore();
}
