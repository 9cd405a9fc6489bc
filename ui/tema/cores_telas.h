#pragma once
// Colours single screens own beside the palette roles: a chat bubble, the chronicles' shade,
// the intro's night. Read by name from here.
#include "ui/tema/alfa.h"

#include <QColor>

struct CoresTelas {
    QColor balaoChatMeu = QColor::fromRgba(0xFF103D42);
    QColor sombraCapitulo = QColor::fromRgba(0xEE03080F);
    QColor fundoIntro = QColor::fromRgba(0xFF02060D);
};

inline const CoresTelas& coresTelas()
{
    static const CoresTelas c;
    return c;
}
