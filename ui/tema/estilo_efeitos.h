#pragma once
// The colours of the match world's effects, once: the effect painters read them from here.
#include "ui/tema/tema.h"

#include <QColor>

#include <array>
#include <string_view>
#include <utility>

struct EstiloEfeitos {
    QColor sombraProjetil = QColor(0, 0, 0, 77);
    QColor timeAzul = paleta().ciano; // the team in slots 0-4
    QColor timeRosa = paleta().rosa;
    QColor disparoNeutro = QColor::fromRgba(0xFFFFE4A8); // a bolt of a tower or a creep
    QColor ouro = paleta().ouro;
    QColor raioCritico = QColor::fromRgba(0xFFFFE08A);
    // A hit by its variant: plain, critical, frost, burn, poison.
    std::array<QColor, 5> golpe { paleta().branco, paleta().ouro, QColor::fromRgba(0xFF9FE6FF), QColor::fromRgba(0xFFFF7A3D),
        QColor::fromRgba(0xFF7CFF8C) };
    QColor faiscaNivel = QColor::fromRgba(0xFFFFF2B0);
    QColor retorno = QColor::fromRgba(0xFF8FD8FF);
    QColor salto = paleta().violeta;
    QColor moeda = QColor::fromRgba(0xFFFFD24A);
    QColor magico = QColor::fromRgba(0xFFB48CFF);
    QColor cura = QColor::fromRgba(0xFF58E08F);
    // An item's active by item id; any other item glows gold.
    std::array<std::pair<std::string_view, QColor>, 6> itens { {
        { "lamina_eclipse", QColor::fromRgba(0xFFB48CFF) },
        { "brasa_viva", QColor::fromRgba(0xFFFF8A3D) },
        { "couraca_cardos", QColor::fromRgba(0xFF8FE36B) },
        { "egide_crepusculo", QColor::fromRgba(0xFFD7A6FF) },
        { "botas_relampago", QColor::fromRgba(0xFF7FD4FF) },
        { "coroa_colheita", QColor::fromRgba(0xFFFFD36B) },
    } };
    QColor itemPadrao = paleta().ouro;
};

inline const EstiloEfeitos& estiloEfeitos()
{
    static const EstiloEfeitos e;
    return e;
}
