#pragma once
// The in-match sound controller: named cues, skill sounds with fallbacks, and the match, boss
// and result music, all played through the sound service.
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>

class SomPartida {
public:
    SomPartida() = delete;

    // The app went to the foreground (true) or left it; music and effects follow.
    static void primeiroPlano(bool v);
    static bool emPrimeiroPlano();
    // Milliseconds since the controller was first used (from the clock in force).
    static std::int64_t relogioMs();

    // What the controller asks of the sound service; tests replace it.
    struct Saida {
        std::function<void(const QString& arquivo, double volume, bool aviso)> efeito;
        std::function<void(const QString& faixa, std::optional<QString> ambiente)> musicaDaPartida;
        std::function<void()> musicaDoMenu; // leaves match mode
        std::function<std::optional<QString>(const QString& arquivo)> arquivoDeAudio;
        std::function<bool()> podeTocar; // effects on, not muted, app in the foreground
        std::function<double()> volumeEfeitos;
    };
    static Saida& saida();
    static Saida saidaPadrao();

    // The match starts: match track and the arena's ambience; the repeat guard is emptied.
    static void musica(const QString& arena);
    // A cue of the table; an unknown name plays nothing.
    static void tocar(const QString& cue);
    // The hero's skill sound (skill 1..4), or the fallback by skill.
    static void habilidade(const QString& heroi, int skill, double volume);
    // Boss music for 10 s, restarted on every call.
    static void combateComColosso();
    static void encerrarChefe();
    static void resultado(bool venceu);
    static void pararMusica();

    // State, for the match screen and tests.
    static bool ativo();
    static std::optional<QString> musicaAtual();
    static bool chefeAtivo(); // the boss timer runs

private:
    static void tocarArquivo(const QString& arquivo, const QString& chave, double volume, bool aviso = false);
};
