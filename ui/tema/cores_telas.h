#pragma once
// Colours single screens own beside the palette roles: a chat bubble, the chronicles' shade,
// the intro's night. Read by name from here.
#include "ui/tema/alfa.h"

#include <QColor>

struct CoresTelas {
    QColor balaoChatMeu = QColor::fromRgba(0xFF103D42);
    QColor sombraCapitulo = QColor::fromRgba(0xEE03080F);
    QColor fundoIntro = QColor::fromRgba(0xFF02060D);
    QColor barraAssistir = QColor::fromRgba(0xFF11192B); // the replay and spectator bars, each with its alpha
    QColor centelhaEscolhida = QColor::fromRgba(0xFF123A46);
    QColor ressonanciaEscolhida = QColor::fromRgba(0xFF1F1640);
    QColor seloPrata = QColor::fromRgba(0xFFCFD8E3);
    QColor notaB = QColor::fromRgba(0xFF7FE7FF);
};

inline const CoresTelas& coresTelas()
{
    static const CoresTelas c;
    return c;
}
