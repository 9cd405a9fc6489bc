#pragma once
// A match room as the match screens read it: the keys of "ola" and "sala" the match route acts
// on and the roster's players, read once when the room arrives so the screens never look into
// the map.
#include "plataforma/json.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

struct JogadorSala {
    // Both teams' slots; a longer roster is cut.
    static constexpr std::size_t maxJogadores = 10;

    std::optional<int> slot; // none unless a whole number within ±1,000,000
    std::optional<int> time; // -1..1; none when it is not a number
    QString nome;
    QString conta;
    QString avatar;
    QString moldura;
    QString liga = QStringLiteral("brasa");
    bool bot = false;
    QString rota;
    bool preenchimento = false;
    std::optional<QString> heroi; // absent until chosen; another kind than text in its text form
    QString sugestao;
    bool travado = false;
    QString skin;
    QString croma;
    std::optional<QString> spell;
    std::optional<QString> quarta;
    std::optional<QString> ress;
    std::optional<QString> talento;
    bool pronto = false;

    bool operator==(const JogadorSala&) const = default;

    // The hero, or empty while none is chosen.
    QString heroiOuVazio() const { return heroi.value_or(QString()); }
    bool noSlot(int s) const { return slot && *slot == s; }

    static JogadorSala ler(const Json& m);
    // A room's "roster": maps only, at most `maxJogadores`; anything but a list is empty.
    static std::vector<JogadorSala> lerLista(const Json& roster);
    // The entry of slot `s` in `roster`, or null.
    static const JogadorSala* doSlot(const std::vector<JogadorSala>& roster, int s);
};

// The room keys the match route itself reads; the hero-select screen reads the rest.
struct SalaPartida {
    std::vector<JogadorSala> roster;
    std::optional<QString> arena; // a text only
    std::optional<QString> tema; // a text only
    int semente = 0; // truncated and saturated; 0 when not a number
    bool mapaVivo = false;
    bool baseAmpla = false;
    bool regras201 = false;
    bool chatLivre = false;
    bool pilotoAuto = false;
    bool laboratorioTreino = false;

    static SalaPartida ler(const Json& sala);
};
