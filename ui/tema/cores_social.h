#pragma once
// Colours the social and account screens own beside the palette roles: the highlighted row of
// the mail and the ranking, the podium's silver and bronze, the account sheets' light face and
// the sign-in providers' own brand colours. Read by name from here.
#include <QColor>

struct CoresSocial {
    QColor fundoLinhaDestacada = QColor::fromRgba(0xFF123A46); // the selected letter, the own ranking row
    QColor prata = QColor::fromRgba(0xFFD8E2EC);
    QColor bronze = QColor::fromRgba(0xFFE0703A);

    // The account sheets' light face.
    QColor contaClaraFundo = QColor::fromRgba(0xFFFFFBF2);
    QColor contaClaraBorda = QColor::fromRgba(0x1F000000);
    QColor contaClaraTexto = QColor::fromRgba(0xFF2B2420);
    QColor contaClaraTextoSuave = QColor::fromRgba(0xFF7A6E66);
    QColor contaClaraDestaque = QColor::fromRgba(0xFF2F7D4F);
    QColor contaClaraAviso = QColor::fromRgba(0xFFB86E00);
    QColor contaClaraPerigo = QColor::fromRgba(0xFFB3261E);

    // Sign-in providers draw their marks and buttons in their own colours.
    QColor marcaGVermelho = QColor::fromRgba(0xFFEA4335);
    QColor marcaGAmarelo = QColor::fromRgba(0xFFFBBC05);
    QColor marcaGVerde = QColor::fromRgba(0xFF34A853);
    QColor marcaGAzul = QColor::fromRgba(0xFF4285F4);
    QColor marcaFAzul = QColor::fromRgba(0xFF1877F2);
    QColor provedorEscuro = QColor::fromRgba(0xFF111111); // fill and edge of the dark button
    QColor provedorBordaClara = QColor::fromRgba(0xFFDADCE0);
    QColor provedorRotuloClaro = QColor::fromRgba(0xFF1F1F1F);
};

inline const CoresSocial& coresSocial()
{
    static const CoresSocial c;
    return c;
}
