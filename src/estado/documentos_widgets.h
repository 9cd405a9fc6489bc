#pragma once
// The match detail (GET "/partidas/<id>/detalhe"), its honour candidates and the report reply
// (POST "/denunciar") as plain models, read once by the matches service. Replies are hostile:
// a missing list is empty, entries that are not maps are skipped, flags count only when exactly
// true, numbers are clamped and the lists are capped.
#include "plataforma/json.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

// One row of the scoreboard.
struct JogadorDetalhe {
    static constexpr qsizetype maxItens = 6;
    std::optional<int> slot;
    std::optional<int> time; // team index
    QString nome;
    QString heroi = QStringLiteral("aegis");
    bool bot = false;
    bool eu = false; // the viewer's own row
    bool mvp = false;
    qint64 k = 0, d = 0, a = 0;
    double ouro = 0;
    double danoHerois = 0;
    QStringList itens; // the six slots; an entry that is no text is an empty slot
    qint64 honras = 0;
};

// Another human player the viewer may honour.
struct CandidatoHonra {
    std::optional<int> slot;
    QString nome;
    QString heroi = QStringLiteral("aegis");
    bool temTime = false; // the entry names a team
    bool aliado = false; // on the viewer's team

    // The candidates a caller hands over as maps ("aliado" among their keys).
    static std::vector<CandidatoHonra> lerLista(const Json& lista);
};

struct DetalhePartida {
    static constexpr std::size_t maxJogadores = 20;
    std::optional<int> euSlot; // none when the viewer was not in the match
    std::optional<int> vencedor;
    std::string modo, arena;
    double duracaoS = 0;
    std::vector<JogadorDetalhe> jogadores;
    std::optional<int> honraDada; // the slot already honoured

    // The viewer's team: the team of the row in the own slot, else 0.
    int meuTime() const;
    // Every player that is neither a bot nor the viewer.
    std::vector<CandidatoHonra> candidatosHonra() const;
    static DetalhePartida ler(const Json& r);
};

struct RespostaDenuncia {
    bool repetida = false; // this player was already reported for this match
    bool automatica = false; // confirmed at once by the match's evidence
    static RespostaDenuncia ler(const Json& r);
};
