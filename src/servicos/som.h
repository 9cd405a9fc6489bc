#pragma once
// Music, the ambient loop and interface effects outside the match world.
//
// Audio channel "tarvix/audio" (canais::audio). The client owns numbered players (0..31: 0 music,
// 1 ambient, 2..7 effects, 8..9 alerts); the host decodes sounds handed to it as bytes and plays
// them with low latency.
//   "carregar"    {chave: text, bytes: bytes (OGG or WAV)} -> true. Decodes and keeps the
//                 sound under `chave` (replacing one already there). Error "formato" when the
//                 bytes do not decode.
//   "descarregar" {chave} -> true. Forgets the sound; players using it stop.
//   "tocar"       {tocador: int, chave, volume: 0..1, repetir: bool} -> int reproducao.
//                 Starts the sound from its beginning on that player (whatever it played
//                 stops); `repetir` loops it until stopped. Error "sem_som" for an unknown key.
//   "volume"      {tocador, volume: 0..1} -> true.
//   "pausar"      {tocador} -> true. Keeps the position.
//   "retomar"     {tocador} -> true. Continues a paused player; nothing otherwise.
//   "parar"       {tocador} -> true.
//   "volumeGeral" {volume: 0..1} -> true. Scales every player.
//   "pararTudo"   -> true.
// Events on the same channel name (CanalEventos): {evento: "fim", tocador, reproducao} when a
// play ends by itself or is stopped; `reproducao` tells a late notice from the current play.
// Volumes outside 0..1 are clamped; a player outside 0..31 or a missing key is error "argumento";
// no device at all is "unavailable". Every failure on the client side is silence.
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

enum class ContextoSom { lobby,
    historia,
    herois,
    competitivo,
    escolha,
    loja,
    vitoria,
    derrota,
    partidaTatica };

QString faixaDoContexto(ContextoSom contexto);

// The sound switches and music volume chosen inside a match, announced to whoever keeps them for
// the account (the central state listens; the match's panels do not hold it).
class EscolhasSom : public QObject {
    Q_OBJECT
public:
    static EscolhasSom& instancia();
    // False, and nothing sent, when no one listens: the caller keeps the choice on this device.
    bool anunciar(std::optional<bool> som, std::optional<bool> musica, std::optional<double> volume);

signals:
    void mudaram(std::optional<bool> som, std::optional<bool> musica, std::optional<double> volume);
};

class Som {
public:
    Som() = delete;

    // Flags and volumes. Setting `som` or `volumeEfeitos` re-applies the effects gain.
    static bool som();
    static void definirSom(bool ligado);
    static bool musica();
    static void definirMusica(bool ligada);
    static bool vibracao();
    static void definirVibracao(bool ligada);
    static double volumeMusica();
    static void definirVolumeMusica(double v);
    static double volumeEfeitos();
    static void definirVolumeEfeitos(double v); // clamped to 0..1
    static double volumeAmbiente();
    static void definirVolumeAmbiente(double v); // clamped to 0..1
    static bool mudo();
    static bool emPrimeiroPlano();
    static bool emPartida();
    static std::optional<QString> faixaPartida();
    static std::optional<QString> ambientePartida();
    static ContextoSom contexto();

    // The name itself when "assets/audio/" + name exists, otherwise none (silence).
    static std::optional<QString> arquivoDeAudio(const QString& nome);

    // Effects: return at once, the sound plays in the background.
    static void efeito(const QString& arquivo, bool aviso = false, double volume = 0.7);
    static void toque();
    static void fala();
    static void carta();
    static void achou();
    static void erro();
    static void festa();
    static void vitoria();
    static void derrota();
    static void estrela();
    static void confirmar();
    static void moeda();
    static void impactoTatico(bool cura, bool skill);
    static void vibrarCurto();

    // Music and mixing.
    static QCoro::Task<> atualizarMusica(bool aposPartida = false, std::optional<bool> emPrimeiroPlano = std::nullopt);
    static void trocarContexto(ContextoSom contexto);
    static QCoro::Task<> pausarMusica();
    static QCoro::Task<> musicaDaPartida(QString faixa, std::optional<QString> ambiente);
    static QCoro::Task<> volume(double x);
    static QCoro::Task<> definirMudo(bool mudo);
    static QCoro::Task<> carregarMixagem();
    static QCoro::Task<> salvarVolumeAmbiente();

    // Tests: back to the start values with fresh players.
    static void reiniciar();
};

// The route observer `ObservadorSom` and the marker widget `ContextoSonoro`: contexto_sonoro.h.
