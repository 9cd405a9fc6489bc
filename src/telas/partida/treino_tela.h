#pragma once
// Local training: a match against bots simulated inside the client. The route runs its own hero
// pick over a local room, fills both teams with bots, preloads, builds the match and shows the
// match screen over a `FonteLocal`, so every screen sees the messages of an online match.
#include "plataforma/json.h"
#include "plataforma/relogio.h"
#include "sim/src/primitivas.h"
#include "src/partida/sessao/sala_treino.h"
#include "src/partida/sessao/treino_config.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sim {
class Partida;
class Simulacao;
}
class EstadoCliente;
class FonteLocal;
class Loadouts;
struct FimPartida;

class TreinoTela : public QWidget {
    Q_OBJECT
public:
    // The steps that reach outside the route; tests pass quick ones.
    struct Passos {
        // Graphics level, theme, skins and art of the match; gives the quality level.
        std::function<QCoro::Task<int>(QString arena, Json roster, QString tema, std::function<void(double)> progresso)> preCarregar;
        // Ground tiles of the arena before play.
        std::function<QCoro::Task<>(EstadoCliente& estado, int qualidade)> aquecerChao;
        // The fourth action of the hero's active saved loadout, if any.
        std::function<std::optional<std::string>(const QString& heroi)> quartaSalva;
    };
    // The app's steps; the fourth action is read from `loadouts`.
    static Passos passosPadrao(const Loadouts& loadouts);

    // `loadouts`: the player's saved sets, which the pick and the match read. A step left empty
    // is the app's own.
    TreinoTela(TreinoConfig config, Loadouts& loadouts, Passos passos, QWidget* pai = nullptr);
    TreinoTela(TreinoConfig config, Loadouts& loadouts, QWidget* pai = nullptr);
    ~TreinoTela() override;

    // The generator's seed: the wall clock's milliseconds, low 31 bits, 0 read as 0x9E3779B9.
    static std::int64_t sementeDoRelogio();
    // The bot names, in the order they are given out.
    static const std::array<const char*, 9>& nomesBots();

    const TreinoConfig config;
    QString fase = QStringLiteral("escolha"); // "escolha", "carregando" or "jogo"
    SalaTreino sala;
    double progresso = 0;
    sim::Sorteio sorteio;
    std::int64_t faseEmMs = 0; // wall clock when the room's "ate_ms" started
    bool comecou = false;
    std::optional<std::int64_t> sementePartida; // drawn at the start

    // The pick screen's send operation: pick messages change the player's room entry.
    void enviarEscolha(const Json& mensagem);
    // Runs the start once, while the screen lives.
    void comecarUmaVez();
    // Players per team of the start (1..3 on the small arenas, else 1..5).
    int porTime() const;
    // The player's entry followed by the bots, drawn from `sorteio`.
    std::vector<JogadorSala> rosterComBots();

    FonteLocal* fonte() const { return fonte_.get(); }
    EstadoCliente* estado() const { return estado_.get(); }
    // The running match, read-only; null before the start.
    const sim::Partida* partida() const;
    QWidget* telaAtual() const { return tela_; }
    bool travaAtiva() const { return travaTimer_.ativo(); }
    // Starts of the match so far (at most one).
    int inicios() const { return inicios_; }

signals:
    void faseMudou(const QString& fase);

private:
    static QCoro::Task<> comecar(QPointer<TreinoTela> eu);

    void entrar(const QString& novaFase);
    void reconstruir();
    // The player's hero in the room, empty while none.
    QString heroiEscolhido() const;

    Loadouts& loadouts_;
    const Passos passos_;
    std::unique_ptr<sim::Simulacao> simulacao_;
    std::unique_ptr<EstadoCliente> estado_;
    std::unique_ptr<FonteLocal> fonte_; // declared last: closed and gone before the match
    Temporizador travaTimer_;
    QWidget* tela_ = nullptr;
    int inicios_ = 0;
};

// Pushes the training route over the menu scenery with content downloads held off; resumes
// with its end, or none when the player left the pick or `contexto` is gone.
QCoro::Task<std::optional<FimPartida>> abrirTreinoLocal(QWidget* contexto, TreinoConfig config, Loadouts& loadouts, TreinoTela::Passos passos = {});

// Start-up: the lobby screens open local training through this route, over `loadouts`.
void registrarTreinoLocal(Loadouts& loadouts);
