#pragma once
// The screen of a running match: the world, the HUD and overlays over a match source and the
// client state it feeds, and the player's keyboard, mouse and game-controller input turned into
// action messages. The creator owns the source and the client state and wires the source's
// messages into the state; the screen never closes either. It leaves through `saiu`.
#include "plataforma/json.h"
#include "plataforma/relogio.h"
#include "src/partida/sessao/textos_partida.h"
#include "src/telas/partida/camera_partida.h"
#include "src/telas/partida/quadros_tela.h"
#include "src/telas/partida/vista_partida.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CamadaHud;
class EntradaPartida;
class EstadoCliente;
class FontePartida;
class HudDesktop;
class Loadouts;
class MolduraUlt;
class MundoPintor;
class MundoVista;
struct ComandoPartida;
struct EventoControle;
struct UnidadeR;
enum class AcaoJogador : std::uint8_t;
namespace sim {
struct HeroiDef;
}

class JogoTela : public QWidget {
    Q_OBJECT
public:
    // online: the match runs on the server (play or spectating); partidaId: the match id, "treino"
    // in local training; heroi: the own (or followed) hero; observador: spectating or replay;
    // rodape: a bar laid over the bottom edge (taken over by the screen); laboratorioTreino: the
    // training tools are on.
    JogoTela(FontePartida& fonte, EstadoCliente& estado, bool online, QString partidaId, QString heroi, bool observador = false,
        QWidget* rodape = nullptr, bool laboratorioTreino = false, QWidget* pai = nullptr);
    ~JogoTela() override;

    FontePartida& fonte() const { return fonte_; }
    EstadoCliente& estado() const { return estado_; }
    bool online() const { return online_; }
    const QString& partidaId() const { return partidaId_; }
    const QString& heroi() const { return heroi_; }
    bool observador() const { return observador_; }
    QWidget* rodape() const { return rodape_.data(); }
    bool laboratorioTreino() const { return laboratorioTreino_; }
    // The player's saved sets, which the shop list follows; without them (spectating, replays)
    // it is the hero's recommended set.
    void usarLoadouts(const Loadouts& loadouts) { loadouts_ = &loadouts; }
    const TP& tp() const { return tp_; }

    // ---- The screen's parts ----
    const CameraPartida& camera() const { return camera_; }
    CameraPartida& camera() { return camera_; }
    // The world point at the centre of what is drawn: the camera plus `desvio` (the shake), held
    // so that the view never shows beyond the map.
    QPointF centroVisto(QPointF desvio = {}) const;
    const EntradaPartida& entrada() const { return *entrada_; }
    EntradaPartida& entrada() { return *entrada_; }
    const QuadrosTela& quadros() const { return quadros_; }
    // The one view the HUD layers read.
    VistaPartida vista() const { return VistaPartida(*this); }

    // ---- Screen state ----
    bool aberto(PainelPartida p) const;
    // Opens or closes a panel's layer as of the next rebuild.
    void definirPainel(PainelPartida p, bool aberto);
    bool menuAberto() const { return menuAberto_; }
    bool primeiroPlano() const { return primeiroPlano_; }
    bool conectado() const { return conectado_; }
    bool recargaInstantanea() const { return recargaInstantanea_; }
    void alternarRecargaInstantanea() { recargaInstantanea_ = !recargaInstantanea_; }
    double compraRapidaAte() const { return compraRapidaAte_; }
    // The buy-at-base notice, for `segundos`.
    void avisarCompraRapida(double segundos);
    bool fimTratado() const { return fimTratado_; }
    double ultAte() const { return ultAte_; }
    double tremorAte() const { return tremorAte_; }
    // The ultimate's frame until `ate` (client seconds).
    void definirUltAte(double ate) { ultAte_ = ate; }
    bool reduzirAnimacoes() const { return reduzirAnimacoes_; }
    // The platform never asks on Linux; tests may.
    void definirReduzirAnimacoes(bool v) { reduzirAnimacoes_ = v; }
    double fps() const { return quadros_.fps; }
    int qualidade() const { return quadros_.qualidade; }
    void definirQualidade(int q) { quadros_.qualidade = q; }
    // Tests: the display rate to assume, and the rate cap.
    void definirHzTela(std::optional<double> hz) { quadros_.hzTela = hz; }
    void definirFpsEfetivo(int fps) { quadros_.fpsEfetivo = fps; }

    // ---- Operations the layers and panels call ----
    // Sends an action with the latest input number "q".
    void enviar(Json mensagem);
    // A cast or ward for action `k`, aimed at `alvo` (world) when given.
    void lancar(const QString& k, std::optional<QPointF> alvo = std::nullopt);
    void lancar(AcaoJogador k, std::optional<QPointF> alvo = std::nullopt);
    std::optional<UnidadeR> alvoRapido(double alcance) const;
    std::optional<QString> proximoItem() const;
    void vibrar();
    void abrirLoja();
    void centralizarCamera();
    void limparEntradaDesktop();
    // Opens the in-match menu: pauses the screen (observers leave at once).
    void abrirMenu();
    void fecharMenu();
    void gravarPrefsChat();
    bool venci() const;
    double ultK() const;
    double escalaUltAgora() const;
    QPointF tremor() const;
    void sinal(const QString& tipo);
    void soltarJ();
    // The quick-ping chooser; sends the chosen signal.
    void mostrarSinais();
    // Leaves the screen with the match's record (none for observers).
    void sair(std::optional<bool> venceu);
    // The end overlay's continue: leaves with the result.
    void continuarAposFim();

    // ---- Frame loop ----
    int fpsAlvo() const;
    void aoQuadro(std::int64_t tUs);
    void aoTempos(const std::vector<TemposQuadro>& tempos);
    void aparelhoMudou();
    void lerQualidade();
    TelemetriaPartida telemetria() const;
    void enviarTelemetria();
    // The application state changed ("resumed" = active).
    void cicloDeVida(bool resumido);

    // ---- Input ----
    bool podeEntradaDesktop() const;
    // Handled or ignored.
    bool teclaDesktop(int tecla, Qt::KeyboardModifiers mods, bool repeticao);
    void acaoDesktop(const QString& acao, bool controle = false, bool evoluir = false);
    void comando(const ComandoPartida& c);
    void mousePc(QPointF pos, Qt::MouseButtons botoes);
    void moverPonteiro(std::optional<QPointF> pos, Qt::MouseButtons botoes = Qt::NoButton);
    // A scroll of `dy` pixels (down positive).
    void rolar(double dy);
    void passoDesktop(double dt);
    void panDesktop(QPointF deslocamento);
    QPointF mundoPc(QPointF tela) const;
    // One update of a two-finger scale gesture on the world (trackpad pinch): the finger count,
    // the gesture's scale since it began and its focal point. `fimPinca` at its start and end.
    void moverCamera(int ponteiros, double escalaGesto, QPointF focal);
    void fimPinca();
    void gamepad(const EventoControle& e);

    // ---- Layers ----
    const sim::HeroiDef& def() const;
    HudDesktop* hudDesktop() const { return hud_; }
    QWidget* camada(const QString& nome) const;
    // The world widget's painter for the current rebuild.
    MundoPintor* pintor() const { return pintor_.get(); }
    // The keyboard back to the match once no panel, menu or dialog of it is up.
    void retomarTeclado();
    // Rebuilds the layer stack now (the HUD tick).
    void reconstruir();

    // ---- Camera held on a map point ----
    // A point of a minimap of `minimapa` pixels: the matching arena point, clamped.
    void olharMapa(QPointF p, QSizeF minimapa);
    void soltarMapa();
    // An objective: held there for 2 s, then back to the hero.
    void olharObjetivo(QPointF p);

signals:
    // The screen is done: a FimPartida for players, an invalid value for observers.
    void saiu(const QVariant& fim);
    // After every rebuild of the layer stack (the HUD tick): the panels refresh.
    void hudTick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

private:
    // Where the top bar's objective notice stands over the world this tick, in the world view's pixels.
    std::optional<QRectF> areaAviso() const;
    friend class MundoVista;
    void iniciarTicker();
    void pararTicker();
    void vozEFim();
    void seguirCamera(double dt);
    void gatilhosEfeitos();
    void dispor();
    void pintarMundo(QPainter& p, const QSizeF& tamanho);
    void anuncioVoz();
    bool souLocal() const;
    QSizeF tamanhoArena() const;

    struct Camada {
        QWidget* widget;
        CamadaHud* hud; // none for the world, the frame, the panels' slots and the bottom bar
    };

    FontePartida& fonte_;
    EstadoCliente& estado_;
    const bool online_;
    const QString partidaId_;
    const QString heroi_;
    const bool observador_;
    const QPointer<QWidget> rodape_;
    const bool laboratorioTreino_;
    const Loadouts* loadouts_ = nullptr;
    TP tp_;

    const sim::HeroiDef* def_ = nullptr;
    CameraPartida camera_;
    std::unique_ptr<EntradaPartida> entrada_;
    QuadrosTela quadros_;

    bool lojaAberta_ = false;
    bool placarAberto_ = false;
    bool chatAberto_ = false;
    int paineisVistos_ = 0; // the panels last logged open, one bit each
    bool menuAberto_ = false;
    bool primeiroPlano_ = true;
    bool pausaLocal_ = false;
    bool conectado_ = true;
    bool recargaInstantanea_ = false;
    double compraRapidaAte_ = -1;
    std::optional<QString> ultimoAnuncio_;
    std::optional<double> ultimoFeed_;
    bool fimTratado_ = false;
    std::optional<bool> autoEvoluirEnviado_;
    double ultAte_ = -1;
    double tremorAte_ = 0;
    bool reduzirAnimacoes_ = false;

    std::unique_ptr<MundoPintor> pintor_;
    MundoVista* mundo_ = nullptr;
    MolduraUlt* moldura_ = nullptr;
    HudDesktop* hud_ = nullptr;
    std::vector<Camada> camadas_;
    int tickerId_ = 0;
    bool tickerAtivo_ = false;
    QMetaObject::Connection controles_;
    QMetaObject::Connection conexao_;
    std::int64_t vsyncAtual_ = 0;
    std::int64_t buildUltimoUs_ = 0;
    bool saiu_ = false;
    Temporizador retornoMapa_;
    double dtUltimo_ = 0;
    int avisosPintura_ = 0; // a frame's fault repeats every frame: a few lines say it
};
