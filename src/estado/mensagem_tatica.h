#pragma once
// What the tactics arena's match socket says, read once into plain values: the frame's kind, an
// action's outcome, and a state message whose every field is typed and within bounds.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

struct UnidadeTatica {
    std::int64_t id = 0;
    QString heroi;
    int x = 0; // 0..6
    int y = 0; // 0..7
    std::optional<std::int64_t> hp;
    int estrelas = 1;
    bool monstro = false;
};

struct PecaTatica {
    std::int64_t id = 0;
    QString heroi;
    int estrelas = 1;
    bool noBanco = true;
};

struct JogadorTatico {
    std::int64_t slot = 0;
    bool bot = false;
    std::int64_t vida = 0;
    std::optional<std::int64_t> colocacao;
};

struct EfeitoTatico {
    std::int64_t para = 0;
    std::optional<std::int64_t> cura;
    std::int64_t dano = 0;
    bool skill = false;
};

struct MensagemTatica {
    QString fase; // "preparo", "combate", "fim" or whatever else the server said
    std::int64_t rodada = 0;
    bool pve = false;
    std::int64_t restanteMs = 0;
    std::int64_t lado = 0;
    std::vector<JogadorTatico> jogadores;
    struct Eu {
        std::int64_t slot = 0;
        std::int64_t ouro = 0;
        std::int64_t nivel = 0;
        std::int64_t vida = 0;
        std::optional<std::int64_t> colocacao;
        std::vector<UnidadeTatica> campo;
        std::vector<PecaTatica> pecas;
        std::vector<std::optional<QString>> loja; // none: an empty slot that keeps its index
        std::vector<std::pair<QString, std::int64_t>> sinergias; // in the message's order
        std::vector<std::int64_t> inventario;
        bool trava = false;
    } eu;
    bool temCombate = false;
    std::vector<UnidadeTatica> unidadesCombate;
    std::vector<EfeitoTatico> efeitos;
    // The first "fx" entry when it is a map: (has "cura", "skill" is true); it picks the sound.
    std::optional<std::pair<bool, bool>> primeiroEfeito;
};

struct QuadroTatico {
    enum class Tipo { descartado, acao, estado };
    Tipo tipo = Tipo::descartado;
    bool ok = false; // an action's outcome
    MensagemTatica mensagem;
    const char* motivo = ""; // why a frame was dropped, for the log
};

namespace quadroTatico {
inline constexpr qsizetype tamanhoMaximo = 256 * 1024;
inline constexpr int profundidadeMaxima = 16;

// The longest list a legal state message holds; entries past it are not read. Eight players;
// the board's 56 cells (the own units and a fight's units, one effect per unit and step); the
// own half's 28 cells and the bench's 9 for the pieces (each group filled in list order); 5 shop slots; 11 synergies (5 origins,
// 6 roles); and no more items than a full set of pieces can carry, three each.
inline constexpr std::size_t maxJogadores = 8;
inline constexpr std::size_t maxCasas = 7 * 8;
inline constexpr std::size_t maxBanco = 9;
inline constexpr std::size_t maxPecasNaMesa = 7 * 4;
inline constexpr std::size_t maxPecas = maxPecasNaMesa + maxBanco;
inline constexpr std::size_t maxLoja = 5;
inline constexpr std::size_t maxSinergias = 5 + 6;
inline constexpr std::size_t maxInventario = 3 * maxPecas;
inline constexpr std::size_t maxEfeitos = maxCasas;

// One text frame. Oversized, nested too deep, not a map, another kind or protocol, or a state
// message whose top-level fields or "eu" have the wrong kind: dropped. Bad list entries and
// units off the board are skipped; every list stops at its bound above; numbers saturate.
QuadroTatico ler(const QByteArray& utf8);
} // namespace quadroTatico

// One action of the board on the match socket: {"acao": name} and the fields it takes, in
// the order the server logs them.
struct AcaoTatica {
    const char* nome = "";
    std::optional<std::int64_t> id;
    std::optional<std::int64_t> x;
    std::optional<std::int64_t> y;
    std::optional<std::int64_t> item;
    QString texto() const;
};
