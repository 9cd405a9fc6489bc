#pragma once
// The in-match sound controller over the app's sound service: match music, cues, skill sounds,
// the colossus fight music and the result.
#include <QString>

#include <cstdint>

class SomPartida {
public:
    SomPartida() = delete;

    // The app went to the foreground (true) or left it; music and effects follow.
    static void primeiroPlano(bool v);
    static bool emPrimeiroPlano();
    // Milliseconds since the controller was first used (from the clock in force).
    static std::int64_t relogioMs();

    // The arena's music ("ponte_caos" plays the bridge's).
    static void musica(const QString& arena);
    // A match cue ("ouro", "golpe", ...); ids that cannot name a file play nothing.
    static void tocar(const QString& cue);
    static void habilidade(const QString& heroi, int skill, double volume);
    static void resultado(bool venceu);
    // Boss music for 10 s from the last call, then back to the match music.
    static void combateComColosso();
    static void encerrarChefe();
    static bool chefeAtivo();
    // Ends the match music; the menu music returns.
    static void pararMusica();
    static const QString& arenaAtual();
};
