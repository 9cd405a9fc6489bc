#pragma once
// Colours single screens own beside the palette roles: a chat bubble, the chronicles' shade,
// the intro's night. Read by name from here.
#include "ui/tema/alfa.h"

#include <QColor>

struct CoresTelas {
    QColor balaoChatMeu = QColor::fromRgba(0xFF103D42);
    QColor sombraCapitulo = QColor::fromRgba(0xEE03080F);
    QColor fundoIntro = QColor::fromRgba(0xFF02060D);
    // The staff tools: a wallet's lumens, a log line's warning, a mail sent.
    QColor lumensAdmin = QColor::fromRgba(0xFF7FE7FF);
    QColor avisoRegistroAdmin = QColor::fromRgba(0xFFFFB547);
    QColor enviadoCorreioAdmin = QColor::fromRgba(0xFF4CD964);
};

inline const CoresTelas& coresTelas()
{
    static const CoresTelas c;
    return c;
}
