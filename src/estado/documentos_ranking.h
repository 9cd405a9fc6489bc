#pragma once
// The ranking replies as plain models, read once by the ranking service: a board's rows and the
// player's own standing ("/ranking?..."), and the optional boards ("/ranking/modos"). Rows are
// capped and maps only; ranks and points clamped.
#include "plataforma/json.h"
#include "src/estado/documentos_sociais.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

// A player's row on a board.
struct LinhaQuadro : PessoaSocial {
    static constexpr qint64 maxPosicao = 1'000'000'000;
    static constexpr qint64 maxPontos = 999'999'999'999;

    std::optional<qint64> pos; // none when the row has no rank
    qint64 pontos = 0;
    QString pais;
    Json liga; // the league map; null when absent
    QString ligaId;
    static LinhaQuadro ler(const Json& m);
};

// The player's own standing ("eu").
struct PosicaoPropria {
    std::optional<qint64> pos;
    qint64 pontos = 0;
    Json liga; // the league map; null when absent
    QString ligaId;
    // A guest account or a hidden profile: the board does not list the player.
    bool foraDoQuadro = false;
    static PosicaoPropria ler(const Json& eu);
};

struct DocumentoQuadro {
    static constexpr std::size_t maxLinhas = 500;
    std::vector<LinhaQuadro> lista;
    PosicaoPropria eu;
    static DocumentoQuadro ler(const Json& r);
};

// GET "/ranking/modos": the boards of the optional modes.
struct QuadrosOpcionais {
    bool arenaTatica = false;
    bool ponteCaos = false;
    static QuadrosOpcionais ler(const Json& r);
};
