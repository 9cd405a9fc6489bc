#pragma once
// The match's own colours beside the palette roles: map art and the arenas' built-in palettes,
// unit and team shades, floating numbers, emote faces. Paint code under src/partida and the
// match screens take them from here by name.
#include "ui/tema/alfa.h"
#include "ui/tema/tema.h"

#include <QColor>

#include <array>

// The six colours an arena is painted with when its theme names none.
struct CoresArena {
    QColor chao, parede, caminho, agua, borda, brilho;
};

// A floating number: its fill and its outline.
struct CoresNumero {
    QColor cheio, borda;
};

// The drawn base (when a map theme brings no base art).
struct CoresBase {
    QColor pedraBacia = QColor::fromRgba(0xFFD9D4C8);
    QColor madeiraEscura = QColor::fromRgba(0xFF6A4A2E);
    QColor madeiraClara = QColor::fromRgba(0xFF9A7448);
    QColor toldo = QColor::fromRgba(0xFFEFE6D2);
    QColor violeta = QColor::fromRgba(0xFF9A7BFF);
    QColor verde = QColor::fromRgba(0xFF46E07A);
    QColor mastro = QColor::fromRgba(0xFF9A8A6A);
    QColor pedraMuro = QColor::fromRgba(0xFF8A8F99);
};

// What a map theme falls back to for the pieces it leaves out.
struct CoresMapa {
    QColor arbusto = QColor::fromRgba(0xFF1F6B4A);
    QColor detalheEscuro = QColor::fromRgba(0xFF2F7A4A);
    QColor detalheClaro = QColor::fromRgba(0xFF4F9A5A);
    QColor terra = QColor::fromRgba(0xFF3B3122);
    QColor mataClara = QColor::fromRgba(0xFF357A58);
    QColor mataMedia = QColor::fromRgba(0xFF1A4E38);
    QColor mataEscura = QColor::fromRgba(0xFF081F16);
};

// The sentinel's four kinds (ember, tide, gale, rock) and the elder.
struct CoresSentinela {
    std::array<QColor, 4> tipos { QColor::fromRgba(0xFFFF9254), QColor::fromRgba(0xFF54C9F5), QColor::fromRgba(0xFF8AE8BE),
        QColor::fromRgba(0xFFC3A0EC) };
    QColor ancia = QColor::fromRgba(0xFFFFDB79);
};

// The emote faces drawn in code.
struct CoresEmote {
    QColor azul = QColor::fromRgba(0xFF5AB8FF);
    QColor tealClaro = QColor::fromRgba(0xFFAAFFF4);
    QColor creme = QColor::fromRgba(0xFFFFF3C4);
    QColor corpoChoro = QColor::fromRgba(0xFF6FD3E6);
    QColor corpoBravo = QColor::fromRgba(0xFFFF8A7A);
    QColor corpoSusto = QColor::fromRgba(0xFF9FF0E6);
    QColor corpoSono = QColor::fromRgba(0xFF7FC9D6);
    QColor corpoNeutro = QColor::fromRgba(0xFF0F7F86);
};

struct CoresPartida {
    // Sides beyond the two team roles (ciano, rosa).
    QColor aliadoHeroi = QColor::fromRgba(0xFF3FB7FF);
    QColor aliadoTropa = QColor::fromRgba(0xFF4F9DFF);
    QColor inimigo = QColor::fromRgba(0xFFFF4F5E);
    QColor neutro = QColor::fromRgba(0xFFFFA23F);
    QColor aliadoAcessivel = QColor::fromRgba(0xFF57BDFF);
    QColor inimigoAcessivel = QColor::fromRgba(0xFFFF943F);

    // Health bars.
    QColor vidaPropria = QColor::fromRgba(0xFF46E07A);
    QColor vidaPerdida = QColor::fromRgba(0xEEFFF0C0);

    // Floating numbers.
    CoresNumero numeroAbate { QColor::fromRgba(0xFFFFC65C), QColor::fromRgba(0xFF3A2400) };
    CoresNumero numeroOuro { QColor::fromRgba(0xFFFFD24A), QColor::fromRgba(0xFF3A2400) };
    CoresNumero numeroCura { QColor::fromRgba(0xFF5DFF8F), QColor::fromRgba(0xFF04260F) };
    CoresNumero numeroMagico { QColor::fromRgba(0xFFC9A2FF), QColor::fromRgba(0xFF1E0838) };
    CoresNumero numeroVerdadeiro { QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0xFF10202E) };
    CoresNumero numeroCritico { QColor::fromRgba(0xFFFF7A2E), QColor::fromRgba(0xFF3A0C00) };
    CoresNumero numeroFisico { QColor::fromRgba(0xFFFFD28A), QColor::fromRgba(0xFF2A1500) };
    CoresNumero numeroSofrido { QColor::fromRgba(0xFFFF5252), QColor::fromRgba(0xFF2E0000) };

    // Units drawn in code.
    QColor neutroCorpo = QColor::fromRgba(0xFFFF9C3F);
    QColor corpoMorto = QColor::fromRgba(0xFF424242);
    QColor torrePedra = QColor::fromRgba(0xFFD8DDE6);
    QColor torreMorta = QColor::fromRgba(0xFF333333);
    QColor superTropaCoroa = QColor::fromRgba(0xFFF8E5AC);
    QColor reliquiaNucleo = QColor::fromRgba(0xFFFFE0B0);
    QColor bonecoCorpo = QColor::fromRgba(0xFF513D68);
    QColor bonecoCrista = QColor::fromRgba(0xFFFFC57B);
    QColor lavagemAtordoado = QColor::fromRgba(0x55FFE066);
    QColor lavagemPreso = QColor::fromRgba(0x5577FF99);

    // Ground marks.
    QColor curaPonte = QColor::fromRgba(0xFF56E7AE);
    QColor curaPonteCruz = QColor::fromRgba(0xFF53EDB0);
    QColor alvoMarcado = QColor::fromRgba(0xFFFF5A4E);

    // Map art.
    QColor margemRio = QColor::fromRgba(0xFF5D6A72);
    QColor ponteTrilho = QColor::fromRgba(0xFF8F9AA3);
    QColor ponteRebite = QColor::fromRgba(0xFFC9D1D6);
    QColor passaros = QColor::fromRgba(0x66405262);
    QColor pilarEscuro = QColor::fromRgba(0xFF3B2A22);
    QColor pilarClaro = QColor::fromRgba(0xFF6A4A3A);
    QColor copaEscura = QColor::fromRgba(0xFF0F3B2E);
    QColor copaMedia = QColor::fromRgba(0xFF1E5A43);
    QColor copaClara = QColor::fromRgba(0xFF2F7A5A);
    QColor decorTinta = QColor::fromRgba(0xFFD7D7DF);
    CoresArena arenaPonte { QColor::fromRgba(0xFF2F2A45), QColor::fromRgba(0xFF07051A), QColor::fromRgba(0xFF6C5C8E),
        QColor::fromRgba(0xFF1A1240), QColor::fromRgba(0xFFD9B56A), QColor::fromRgba(0xFFB68CFF) };
    CoresArena arenaGelo { QColor::fromRgba(0xFF263F52), QColor::fromRgba(0xFF101C2E), QColor::fromRgba(0xFF6DA1BA),
        QColor::fromRgba(0xFF307FAA), QColor::fromRgba(0xFFBFF4FF), QColor::fromRgba(0xFF9BEAFF) };
    CoresArena arenaRuina { QColor::fromRgba(0xFF3A2A20), QColor::fromRgba(0xFF120907), QColor::fromRgba(0xFF6B4A35),
        QColor::fromRgba(0xFF4A1D0E), QColor::fromRgba(0xFFFF8A3D), QColor::fromRgba(0xFFFF6A2A) };
    CoresArena arenaVale { QColor::fromRgba(0xFF1C3A33), QColor::fromRgba(0xFF0A1A17), QColor::fromRgba(0xFF57606B),
        QColor::fromRgba(0xFF1F5FD0), QColor::fromRgba(0xFF8FD8FF), QColor::fromRgba(0xFF27E8D2) };
    CoresBase base;
    CoresMapa mapa;
    CoresSentinela sentinela;

    // The minimap's ground by arena, and its rivers.
    QColor minimapaChao = QColor::fromRgba(0xFF2B5A4C);
    QColor minimapaPonte = QColor::fromRgba(0xFF4B3F70);
    QColor minimapaRuina = QColor::fromRgba(0xFF5A3D2A);
    QColor minimapaRio = QColor::fromRgba(0xFF2A5FB0);
    QColor inibidorMorto = QColor::fromRgba(0xFF393E4C);

    // HUD and the match's layers.
    QColor avisoRetorno = QColor::fromRgba(0xFF8FD8FF);
    QColor alvoNeutro = QColor::fromRgba(0xFFFFA94D);
    QColor alvoNeutroVida = QColor::fromRgba(0xFFE08A2E);
    QColor alvoInimigoVida = QColor::fromRgba(0xFFE0414F);
    QColor vidaAliadoRetrato = QColor::fromRgba(0xFF3FD27A);
    QColor itemSemOuro = QColor::fromRgba(0x557FC8FF);
    QColor lojaAviso = QColor::fromRgba(0xFFFF6B5E);
    QColor lojaItem = QColor::fromRgba(0xFF12263A);
    QColor lojaItemEscolhido = QColor::fromRgba(0xFF1C3A58);
    QColor balaoEscolha = QColor::fromRgba(0xF0283C52);
    QColor faixaUltimate = QColor::fromRgba(0xFF120C02);
    QColor retratoApagado = QColor::fromRgba(0x99404A56);
    QColor vinhetaMorte = QColor::fromRgba(0x30061024);

    CoresEmote emote;
};

inline const CoresPartida& coresPartida()
{
    static const CoresPartida c;
    return c;
}
