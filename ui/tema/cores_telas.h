#pragma once
// Colours single screens own beside the palette roles: a chat bubble, the chronicles' shade,
// the intro's night. Read by name from here.
#include "ui/tema/alfa.h"

#include <QColor>

struct CoresTelas {
    QColor balaoChatMeu = QColor::fromRgba(0xFF103D42);
    QColor sombraCapitulo = QColor::fromRgba(0xEE03080F);
    QColor fundoIntro = QColor::fromRgba(0xFF02060D);
    QColor textoIntroClaro = QColor::fromRgba(0xFF171531); // brand marks on a light intro

    // The menu scenery's five roles.
    struct Cenario {
        QColor noite = QColor::fromRgba(0xFF080E22);
        QColor bruma = QColor::fromRgba(0xFF3E4468);
        QColor serra = QColor::fromRgba(0xFF101C35);
        QColor solo = QColor::fromRgba(0xFF183D52);
        QColor destaque = QColor::fromRgba(0xFF82E6ED);
    } cenario;

    // League badges by league id (an unknown league is muted).
    struct Ligas {
        QColor brasa = QColor::fromRgba(0xFFE0703A);
        QColor cobalto = QColor::fromRgba(0xFF4F8CFF);
        QColor ambar = QColor::fromRgba(0xFFFFB347);
        QColor solar = QColor::fromRgba(0xFFFFE066);
        QColor astral = QColor::fromRgba(0xFF9FF3FF);
    } ligas;

    // Item rarity, from common up.
    struct Raridades {
        QColor comum = QColor::fromRgba(0xFFA9B4C2);
        QColor raro = QColor::fromRgba(0xFF59B8FF);
        QColor epico = QColor::fromRgba(0xFFB36BFF);
        QColor lendario = QColor::fromRgba(0xFFFFB84D);
        QColor mitico = QColor::fromRgba(0xFFFF5F7E);
    } raridades;

    // Currency gems: the lumen star and the shading of the gold coin and the prism kite.
    struct Gemas {
        QColor lumen = QColor::fromRgba(0xFF7FE7FF);
        QColor bordaOuro = QColor::fromRgba(0xFFB7802A);
        QColor prismaClaro = QColor::fromRgba(0xFFE9DCFF);
        QColor prismaEscuro = QColor::fromRgba(0xFF5B2FB8);
    } gemas;

    // The staff tools: a log line's warning, a mail sent.
    QColor avisoRegistroAdmin = QColor::fromRgba(0xFFFFB547);
    QColor enviadoCorreioAdmin = QColor::fromRgba(0xFF4CD964);

    // The match screens: watch bars, chosen spell and resonance, the silver seal, a B grade.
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
