#pragma once
#include "ui/tema/texto.h"

#include <algorithm>

// The style shrunk by half points (down to `minimo`) until the text fits `largura` on one line;
// drawn with maxLinhas 1, whatever still does not fit is cut with "…".
inline EstiloTexto estiloQueCabe(const QString& texto, const EstiloTexto& estilo, double largura, double minimo)
{
    EstiloTexto e = estilo;
    while (e.tamanho > minimo && larguraTexto(texto, e) > largura)
        e = e.comTamanho(std::max(minimo, e.tamanho - 0.5));
    return e;
}
