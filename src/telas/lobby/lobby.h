#pragma once
// The signed-in player's main menu and the place where a found match opens: it follows the
// shared queue (accept prompt, match-found flash, the match, its conclusion and results),
// reports queue errors, reads the friends for the social column and shows live banners.
// `LobbyOffline` stands in while start-up found no network.
#include "plataforma/json.h"
#include "src/conta_jogo/lembrete_vincular.h"
#include "src/estado/documentos_lobby.h"
#include "src/estado/documentos_sessao.h"
#include "src/estado/documentos_sociais.h"
#include "src/navegacao/passos_entrada.h"
#include "src/partida/sessao/abrir_partida.h"
#include "src/partida/sessao/partida_pronta.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class BotaoTarvix;
class LobbyDesktop;
class Jogo;
class Fila;
class RotuloTarvix;
class TelaSemRede;
class Temporizador;
class QLabel;

// What a match route hands back: its id, whether it was online and, unless the player left
// before the end, whether the own team won.
struct ResultadoPartida {
    QString partidaId;
    bool online = false;
    std::optional<bool> venceu;
};
// The route result as the lobby reads it: the match client's `FimPartida`, or a map
// {"partidaId", "online", "venceu"}; none for anything else.
std::optional<ResultadoPartida> lerResultadoPartida(const QVariant& v);

// Plays a ready match from a lobby screen: the central state knows a match runs (and that it
// ended, on every way out), the opener — a copy, so it outlives the screen — plays it, the queue
// learns how it ended, and an online end shows the results.
QCoro::Task<> jogarPartidaPronta(QPointer<QWidget> tela, QPointer<Jogo> jogo, QPointer<Fila> fila, AbrirPartidaOnline abrir, PartidaPronta pronta);
// Opens the match the queue has ready from a lobby screen: the found sound, `antes` (the
// lobby's flash), the music paused while it plays, and on every way out, an exception
// included: `fim` (the screen's own clean-up), the queue's local state dropped, the music back.
QCoro::Task<> abrirPartidaDaFila(QPointer<QWidget> tela, QPointer<Jogo> jogo, QPointer<Fila> fila, AbrirPartidaOnline abrir, PartidaPronta pronta,
    std::function<QCoro::Task<>()> antes, std::function<void()> fim);

// What the lobby shows for a queue stop with an error code.
struct AcaoErroFila {
    enum class Tipo { vincular,
        outroModo,
        toast } tipo
        = Tipo::toast;
    QString titulo;
    QString texto;
    QString botao;
};
AcaoErroFila acaoErroFila(const QString& codigo, const RecusaFila& recusa, const Jogo& jogo, const QString& lingua);

class Lobby : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds intervaloAmigos { 20'000 };

    Lobby(Jogo& jogo, AbrirPartidaOnline abrir, QWidget* pai = nullptr);
    ~Lobby() override;

    Jogo& jogo() const { return jogo_; }
    Fila& fila();
    // The friends to show: none for a guest, a blocked player or a list of an older session.
    std::vector<JogadorSocial> amigosVisiveis() const;
    bool abrindoPartida() const { return abrindo_; }
    const std::optional<FaixaAviso>& faixaAtual() const { return faixa_; }
    // Opens the mode selection; the chosen mode is the selection's business.
    QCoro::Task<> jogar();
    // Reads the friends now (the 20-s timer calls it too).
    void lerAmigos();
    // The entry chain, run once after the first frame.
    QCoro::Task<> avisosDeEntrada();
    // May show the guest link reminder (after entry and after every match).
    QCoro::Task<> lembrarVinculo();
    bool podeLembrar() const;
    LembreteVincular& lembrete() { return lembrete_; }
    bool guiaAtiva() const { return guiaAtiva_; }
    // A tap on the live banner: its mail.
    void abrirFaixa();
    // The first-steps guide over this menu (from the start when told).
    QCoro::Task<> rodarGuiaDoLobby(bool doZero = false);

protected:
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    // A language change redraws the lobby at once, covered or not.
    void changeEvent(QEvent* e) override;

private:
    bool noTopo() const;
    void filaMudou();
    void erroFila(const QString& codigo, const RecusaFila& recusa);
    void mostrarFaixa(const FaixaAviso& f);
    void redesenhar();
    void jogoMudou();
    void agendarPronta();
    static QCoro::Task<> abrirPartida(QPointer<Lobby> eu, PartidaPronta pronta);
    static QCoro::Task<> flashEncontrada(QWidget* contexto);
    static QCoro::Task<> agirErro(QPointer<Lobby> eu, AcaoErroFila a);

    Jogo& jogo_;
    AbrirPartidaOnline abrir_;
    Fila* fila_ = nullptr;
    bool abrindo_ = false;
    bool aceiteMostrado_ = false;
    std::optional<FaixaAviso> faixa_;
    int inscricaoFaixas_ = 0;
    std::unique_ptr<Temporizador> timerAmigos_, timerRedesenho_, timerFaixa_;
    bool agendada_ = false;
    LembreteVincular lembrete_ { QStringLiteral("tarvix"), { 5, 15, 30, 60, 100, 150, 200 }, std::chrono::seconds(72'000) };
    bool lembrando_ = false;
    bool ligacaoOferecida_ = false;
    bool guiaAtiva_ = false;
    bool textoAquecido_ = false;
    QString ultimaTroca_;

    LobbyDesktop* desktop_ = nullptr;
    QWidget* faixaWidget_ = nullptr;
    RotuloTarvix* faixaTexto_ = nullptr;
    QWidget* colunaAmigos_ = nullptr;
};

class LobbyOffline : public QWidget {
    Q_OBJECT
public:
    explicit LobbyOffline(Jogo& jogo, QWidget* pai = nullptr);
    bool ocupado() const { return ocupado_; }
    QCoro::Task<> tentarDeNovo();

protected:
    // The retry holds the keyboard focus: Return retries.
    void showEvent(QShowEvent* e) override;

private:
    static QCoro::Task<> tentarEm(QPointer<LobbyOffline> eu, Jogo* jogo);
    Jogo& jogo_;
    bool ocupado_ = false;
    TelaSemRede* semRede_ = nullptr;
};
