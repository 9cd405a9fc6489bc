#pragma once
// The screen of a running match: the world, the HUD and overlays over a match source and the
// client state it feeds, and the player's keyboard, mouse and game-controller input turned into
// action messages. The creator owns the source and the client state and wires the source's
// messages into the state; the screen never closes either. It leaves through `saiu`.
#include "plataforma/json.h"
#include "plataforma/relogio.h"
#include "src/partida/sessao/metricas.h"
#include "src/partida/sessao/textos_partida.h"
#include "src/servicos/controles_jogo.h"
#include "src/servicos/graficos.h"
#include "src/servicos/politica_grafica.h"
#include "src/telas/partida/ritmo_quadros.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class EstadoCliente;
class FontePartida;
class HudDesktop;
class MolduraUlt;
class MundoPintor;
class MundoVista;
struct UnidadeR;
namespace sim {
struct HeroiDef;
}

// The five times of one displayed frame (µs), as the frame-timing report gives them.
struct TemposQuadro {
    std::int64_t vsync = 0;
    std::int64_t buildInicio = 0;
    std::int64_t buildFim = 0;
    std::int64_t rasterInicio = 0;
    std::int64_t rasterFim = 0;
};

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

    FontePartida& fonte;
    EstadoCliente& estado;
    const bool online;
    const QString partidaId;
    const QString heroi;
    const bool observador;
    const QPointer<QWidget> rodape;
    const bool laboratorioTreino;

    // ---- Screen state (read by the layers, the panels and the tests) ----
    int quadro = 0; // accepted frames; the world repaints on each
    std::int64_t ultimoTempo = 0;
    RitmoQuadros ritmo;
    double hudAcum = 0;
    int hud = 0; // HUD ticks, about 15 a second
    double fps = 60;
    double fpsTempo = 0;
    int fpsQuadros = 0;
    int quadros = 0;
    int lentos = 0;
    int travadas = 0;
    std::int64_t piorUs = 0;
    std::int64_t buildUs = 0;
    std::int64_t rasterUs = 0;
    int qualidadeIni = -1;
    std::int64_t inicioMs = 0;
    MetricasQuadros metricas;
    int qualidade = 1;
    bool automatico = false;
    PoliticaGrafica politica;
    OrcamentoAmbiente orcamento;
    EscolhaGraficos escolha;
    int fpsEfetivo = 60;
    std::optional<double> hzTela; // tests: the display rate to assume (none: ask the view)

    double camX = 0;
    double camY = 0;
    double escala = 1;
    double zoomFator = 1;
    double escalaPinca = 1;
    bool pinca = false;
    bool cameraPronta = false;
    bool cameraLivre = false;
    bool olhandoMapa = false;
    double olharX = 0;
    double olharY = 0;
    QSizeF tamanho;

    std::optional<int> controleAtivo;
    bool gatilho = false;
    QPointF analogicoEsq;
    QPointF analogicoDir;
    std::optional<QPointF> ponteiro;
    std::optional<QPointF> destino;
    std::vector<QPointF> rota;
    double destinoAte = 0;
    QPointF mover;
    QPointF direcao { 1, 0 };
    std::map<QString, int> slotsAtivos;

    bool lojaAberta = false;
    bool placarAberto = false;
    bool chatAberto = false;
    bool menuAberto = false;
    bool primeiroPlano = true;
    bool pausaLocal = false;
    bool conectado = true;
    bool recargaInstantanea = false;
    double compraRapidaAte = -1;

    std::optional<QString> ultimoAnuncio;
    std::optional<double> ultimoFeed;
    bool fimTratado = false;
    std::optional<bool> autoEvoluirEnviado;
    double ultAte = -1;
    double tremorAte = 0;
    bool reduzirAnimacoes = false; // the platform never asks on Linux; tests may

    TP tp;

    // ---- Operations the layers and panels call ----
    // Sends an action with the latest input number "q".
    void enviar(Json mensagem);
    // A cast or ward for action `k`, aimed at `alvo` (world) when given.
    void lancar(const QString& k, std::optional<QPointF> alvo = std::nullopt);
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
    Json telemetria() const;
    void enviarTelemetria();
    // The application state changed ("resumed" = active).
    void cicloDeVida(bool resumido);

    // ---- Input ----
    bool podeEntradaDesktop() const;
    // Handled or ignored.
    bool teclaDesktop(int tecla, Qt::KeyboardModifiers mods, bool repeticao);
    void acaoDesktop(const QString& acao, bool controle = false, bool evoluir = false);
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
    void atualizarGatilho(double valor);

    // ---- Layers ----
    const sim::HeroiDef& def() const;
    HudDesktop* hudDesktop() const { return hud_; }
    QWidget* camada(const QString& nome) const;
    // The world widget's painter for the current rebuild.
    MundoPintor* pintor() const { return pintor_.get(); }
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

    const sim::HeroiDef* def_ = nullptr;
    std::unique_ptr<MundoPintor> pintor_;
    MundoVista* mundo_ = nullptr;
    MolduraUlt* moldura_ = nullptr;
    HudDesktop* hud_ = nullptr;
    std::vector<QWidget*> camadas_;
    int tickerId_ = 0;
    bool tickerAtivo_ = false;
    QMetaObject::Connection controles_;
    QMetaObject::Connection conexao_;
    std::int64_t vsyncAtual_ = 0;
    std::int64_t buildUltimoUs_ = 0;
    bool saiu_ = false;
    Temporizador retornoMapa_;
    QPointF focalPinca_;
    double dtUltimo_ = 0;
    double gestoAcumulado_ = 1;
};
