#pragma once
// Colours single screens own beside the palette roles: a chat bubble, the chronicles' shade,
// the intro's night. Read by name from here.
#include "ui/tema/alfa.h"

#include <QColor>

#include <array>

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

// The lobby's, the store's and the shared widgets' own shades beside the palette roles; the
// veils and glass fills are given opaque and take their alpha where they are painted.
struct CoresLobby {
    QColor revisaoJogoLimpo = QColor::fromRgba(0xFF9FF3FF);
    QColor verdeEnviado = QColor::fromRgba(0xFF4ADE80);
    QColor fundoAvisoRosa = QColor::fromRgba(0xFF3A1220);
    QColor violetaClaro = QColor::fromRgba(0xFFE2D4FF); // prisma prices
    QColor azulClaro = QColor::fromRgba(0xFF7FE7FF);
    QColor cianoPalido = QColor::fromRgba(0xFFC9F6FF); // lumens amounts
    QColor bronze = QColor::fromRgba(0xFFB7802A);
    QColor desligado = QColor::fromRgba(0xFF5B6B7A);
    QColor vidro = QColor::fromRgba(0xFF0A1622);
    QColor fundoCartao = QColor::fromRgba(0xFF081320);
    QColor noite = QColor::fromRgba(0xFF081420);
    QColor estandarte = QColor::fromRgba(0xFF0A1826);
    QColor veu = QColor::fromRgba(0xFF050B14);
    QColor fundoModoSala = QColor::fromRgba(0xFF0C2234);
    QColor fundoPainelOuro = QColor::fromRgba(0xFF10283A);
    QColor azulCorreio = QColor::fromRgba(0xFF8FD3FF);
    QColor fundoFeito = QColor::fromRgba(0xFF2B2210); // a claimed calendar day
    QColor fundoTeal = QColor::fromRgba(0xFF0C2A33);
    QColor fundoMetaFeita = QColor::fromRgba(0xFF302B20);
    QColor passeAzulCinza = QColor::fromRgba(0xFF5E7A96);
    QColor passeAmbar = QColor::fromRgba(0xFF8A5A12);
    QColor passeVioletaEscuro = QColor::fromRgba(0xFF2A1846);
    QColor passeAzulEscuro = QColor::fromRgba(0xFF10243A);
    QColor azulModo = QColor::fromRgba(0xFF0D2140);
    QColor azulModoInterno = QColor::fromRgba(0xFF12305A);
    QColor azulModoCentro = QColor::fromRgba(0xFF123A5C);
    QColor brilhoModo = QColor::fromRgba(0xFFBFE8FF);
    QColor anelModo = QColor::fromRgba(0xFF7FC4FF);
    QColor aroDourado = QColor::fromRgba(0xFFFFB84D); // pass, founder and astral frames
    QColor aroRubi = QColor::fromRgba(0xFFFF5F7E); // top and convergent frames
    QColor veuAvatar = QColor::fromRgba(0xFF0A1220);
    QColor fundoDialogo = QColor::fromRgba(0xFF07131F);
    QColor fundoNarracao = QColor::fromRgba(0xFF050D16);
    QColor sombraDialogo = QColor::fromRgba(0xFF02060C);
    QColor textoNarracao = QColor::fromRgba(0xFFCFE3F2);
    QColor etiquetaDialogo = QColor::fromRgba(0xFF0B1A2A);
    QColor ausente = QColor::fromRgba(0xFFD9A441); // away presence
    QColor fundoGrupo = QColor::fromRgba(0xFF0A1B2B);
    QColor papelVanguarda = QColor::fromRgba(0xFFFF8A4C);
    QColor papelDuelista = QColor::fromRgba(0xFFFF5D7A);
    QColor suporteFundo = QColor::fromRgba(0xFF10172B);
    QColor suporteBorda = QColor::fromRgba(0xFF9677B9);
    QColor suporteTeal = QColor::fromRgba(0xFF79DEDF);
    QColor suporteLaranja = QColor::fromRgba(0xFFF8BC72);
    QColor rotaTopo = QColor::fromRgba(0xFFFF9A5C);
    QColor rotaBase = QColor::fromRgba(0xFF59B8FF);
    QColor fundoRota = QColor::fromRgba(0xFF0C1D33);
    QColor fundoPrevia = QColor::fromRgba(0xFF07121B);
    // The airship banner.
    QColor balaoClaro = QColor::fromRgba(0xFF9FF8EE);
    QColor balaoEscuro = QColor::fromRgba(0xFF0F6E72);
    QColor costuraBalao = QColor::fromRgba(0xFF052A2E);
    QColor contornoBalao = QColor::fromRgba(0xFF0A3A3E);
    QColor cordaDirigivel = QColor::fromRgba(0xFF7A4A10);
    QColor heliceDirigivel = QColor::fromRgba(0xFFCFD8DC);
    QColor contornoCesto = QColor::fromRgba(0xFF5A3A0C);
    QColor fundoBanner = QColor::fromRgba(0xFF152437);
    // Fallback avatars, picked by a hash of the name.
    std::array<QRgb, 10> jogadores { 0xFF7C4DFF, 0xFF26A69A, 0xFFEF6C00, 0xFF5C6BC0, 0xFFD81B60, 0xFF00897B, 0xFF8D6E63, 0xFF43A047, 0xFF1E88E5, 0xFFF4511E };
};

inline const CoresLobby& coresLobby()
{
    static const CoresLobby c;
    return c;
}
