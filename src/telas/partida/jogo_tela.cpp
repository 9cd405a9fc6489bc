/*
 * Runs the match screen: it stacks the widgets, drives the frame loop and turns mouse, keyboard
 * and controller events into messages for the match source. The ticker calls aoQuadro, which steps
 * the input, advances the client state, sends what that yields, moves the camera and asks for a
 * repaint. The slower reconstruir brings panels, HUD and painter settings in line with the same
 * state, and it also runs after a panel, resize or quality change. Being in the background or
 * having the menu open stops the ticker, and podeEntradaDesktop is the shared gate that decides
 * whether match input counts.
 */
#include "src/telas/partida/jogo_tela.h"

#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "plataforma/tarefa_solta.h"
#include "plataforma/ticker.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/estado/telemetria_quadros.h"
#include "src/partida/hud/hud_desktop.h"
#include "src/partida/hud/momentos_combate.h"
#include "src/partida/hud/peca_hud.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo/emotes_partida.h"
#include "src/partida/mundo/mundo_pintor.h"
#include "src/partida/mundo/som_partida.h"
#include "src/partida/sessao/entrada_desktop.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_local.h"
#include "src/partida/sessao/protocolo_partida.h"
#include "src/servicos/arte.h"
#include "src/servicos/controles_jogo.h"
#include "src/servicos/desempenho_aparelho.h"
#include "src/servicos/loadouts.h"
#include "src/servicos/som.h"
#include "src/servicos/voz_sistema.h"
#include "src/telas/partida/camadas/camadas_hud.h"
#include "src/telas/partida/camadas/chat_partida.h"
#include "src/telas/partida/camadas/loja_partida.h"
#include "src/telas/partida/entrada_partida.h"
#include "src/telas/partida/fluxo_partida.h"
#include "src/telas/partida/jogo_tela_fim.h"
#include "ui/kit/feedback.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A panel's slot in the layer stack: named, empty until the panel opens in it, and transparent
// to the pointer.
class CamadaReserva : public QWidget {
public:
    CamadaReserva(const QString& nome, QWidget* pai)
        : QWidget(pai)
    {
        setObjectName(nome);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
};

// Monotonic microseconds since the first call. The zero point is arbitrary, so the value is meant
// for differences such as a paint's duration.
std::int64_t agoraUs()
{
    static const QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.nsecsElapsed() / 1000;
}

// The hero's shop list in the player's loadout (the recommended set when none is active).
std::vector<std::string> itensDaLoja(const Loadouts* loadouts, const sim::HeroiDef& d)
{
    std::vector<std::string> r;
    const ConjuntoLoadout uso = loadouts ? loadouts->emUso(d) : ConjuntoLoadout::recomendado(d);
    // The loadout's order is kept, because proximoItem suggests the first entry that can be
    // bought. Ids the item table does not know are dropped here.
    for (const QString& item : uso.itens) {
        const std::string id = item.toStdString();
        if (sim::itemPorId(id))
            r.push_back(id);
    }
    return r;
}

// Once the match's objects are gone (its route deletes the source and the client state after
// this screen), the heap they used goes back to the system instead of staying with the process:
// image decoding on worker threads leaves freed memory in per-thread arenas.
void devolverMemoriaLivre()
{
#if defined(__GLIBC__)
    // The timer hangs on qApp because this runs from the screen's destructor, and a timer tied to
    // the screen would die with it.
    QTimer::singleShot(2000, qApp, [] { malloc_trim(0); });
#endif
}

} // namespace

// The world: the painter over the client state, repainted on every accepted frame, and the mouse.
class MundoVista : public QWidget {
public:
    explicit MundoVista(JogoTela* tela)
        : QWidget(tela)
        , tela_(tela)
    {
        setObjectName(QStringLiteral("camada-mundo"));
        setMouseTracking(true);
        // Qt no longer clears the background for this widget, so pintarMundo has to cover the
        // whole area, even before there is a painter.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // A click must not move the keyboard here; mousePc gives the focus to the screen itself.
        setFocusPolicy(Qt::NoFocus);
    }

    // Set by aoQuadro for an accepted frame and cleared by the paint that follows. Repaints with
    // another cause, such as an uncovered window, therefore add no timing record.
    bool temposPendentes = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const std::int64_t inicio = agoraUs();
        tela_->pintarMundo(p, size());
        const std::int64_t fim = agoraUs();
        if (temposPendentes) {
            temposPendentes = false;
            // The record is laid out from the frame's tick: first the rebuild time, then the paint
            // time. With a tick at 1000000, 2000 us of rebuilding and 5000 us of painting, it
            // reads 1000000, 1000000, 1002000, 1002000, 1007000.
            const std::int64_t v = tela_->vsyncAtual_;
            const std::int64_t b = tela_->buildUltimoUs_;
            tela_->aoTempos({ TemposQuadro { v, v, v + b, v + b, v + b + (fim - inicio) } });
            // Cleared once recorded, so rebuild time collected from here on counts towards the
            // next frame.
            tela_->buildUltimoUs_ = 0;
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        tela_->mousePc(e->position(), e->buttons());
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override { tela_->moverPonteiro(e->position(), e->buttons()); }
    // Without a pointer passoDesktop skips edge panning, so the camera does not keep sliding once
    // the mouse has left.
    void leaveEvent(QEvent*) override { tela_->moverPonteiro(std::nullopt); }
    bool event(QEvent* e) override
    {
        // A trackpad pinch arrives as native zoom steps: their product is the gesture's scale.
        if (e->type() == QEvent::NativeGesture) {
            auto* g = static_cast<QNativeGestureEvent*>(e);
            if (g->gestureType() == Qt::BeginNativeGesture || g->gestureType() == Qt::EndNativeGesture) {
                // The pinch is closed at the beginning as well as at the end, so a new gesture
                // does not depend on the last one having ended properly.
                tela_->fimPinca();
            } else if (g->gestureType() == Qt::ZoomNativeGesture) {
                // Each event carries a relative step, so 0.1 becomes a factor of 1.1 and two such
                // steps multiply to 1.21. The 2 stands in for the finger count that a native
                // gesture does not report.
                tela_->moverCamera(2, tela_->camera_.acumularGesto(1 + g->value()), g->position());
            }
            return true;
        }
        return QWidget::event(e);
    }
    void wheelEvent(QWheelEvent* e) override
    {
        // One notch (120 eighths of a degree) counts as 100 pixels; down is positive.
        tela_->rolar(-e->angleDelta().y() / 120.0 * 100.0);
        e->accept();
    }

private:
    JogoTela* tela_;
};

// The source and the client state are held by reference and are still used in the destructor, so
// both must outlive the screen.
JogoTela::JogoTela(FontePartida& fonte, EstadoCliente& estado, bool online, QString partidaId, QString heroi, bool observador,
    QWidget* rodape, bool laboratorioTreino, QWidget* pai)
    : QWidget(pai)
    , fonte_(fonte)
    , estado_(estado)
    , online_(online)
    , partidaId_(std::move(partidaId))
    , heroi_(std::move(heroi))
    , observador_(observador)
    , rodape_(rodape)
    , laboratorioTreino_(laboratorioTreino)
    , tp_(TP::de(pai))
{
    setObjectName(QStringLiteral("jogo-tela"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    quadros_.inicioMs = Relogio::atual().monotonoMs();
    // Must come before entrada_, which is built on this hero definition.
    def_ = &sim::heroiPorId(heroi_.toStdString());
    entrada_ = std::make_unique<EntradaPartida>(estado_, *def_);

    // Layers, bottom to top.
    mundo_ = new MundoVista(this);
    moldura_ = new MolduraUlt(this);
    moldura_->hide();
    camadas_.push_back({ mundo_, nullptr });
    camadas_.push_back({ moldura_, nullptr });
    // Asks the factory for a layer of that name and falls back to an empty slot, so the name keeps
    // its place in the stack and camada() finds it either way.
    const auto camadaNova = [this](const char* n) -> Camada {
        const QString nome = QString::fromLatin1(n);
        if (const CamadaCriada c = criarCamadaHud(nome, *this); c.widget)
            return { c.widget, c.hud };
        return { new CamadaReserva(nome, this), nullptr };
    };
    camadas_.push_back(camadaNova("camada-vinheta-morte"));
    // An observer gets no HUD, so hud_ stays null and later uses have to check it.
    if (!observador_) {
        HudDesktop::Acoes acoes;
        // The last argument marks an upgrade, so comando handles the key as a skill upgrade and
        // not as a cast.
        acoes.evoluir = [this](const QString& k) { acaoDesktop(k, false, true); };
        acoes.sinais = [this] { mostrarSinais(); };
        acoes.chat = [this] { acaoDesktop(QStringLiteral("chat")); };
        acoes.enviar = [this](const Json& m) { enviar(m); };
        hud_ = new HudDesktop(estado_, *def_, online_, std::move(acoes), this);
        hud_->botaoEmotes()->camada = this;
        camadas_.push_back({ hud_, nullptr });
    }
    // The order is the stacking order, later names on top, and reconstruir raises the layers in
    // this same order.
    for (const char* nome : { "camada-hud-taticas", "camada-barra-topo", "camada-avisos", "camada-faixas-abate", "camada-moldura-abate",
             "camada-loja", "camada-chat", "camada-placar", "camada-remake", "camada-fim", "camada-menu" })
        camadas_.push_back(camadaNova(nome));
    // Called once the stack is complete, so a lookup by name with camada() already finds the
    // slots.
    instalarLoja(*this);
    instalarChat(*this);
    instalarPlacar(*this);
    instalarFim(*this);
    // The footer becomes a child of this screen and goes in last. dispor gives it a strip at the
    // bottom, and reconstruir raises it above the rest.
    if (rodape_) {
        rodape_->setParent(this);
        rodape_->show();
        camadas_.push_back({ rodape_.data(), nullptr });
    }

    // Start.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState s) { cicloDeVida(s == Qt::ApplicationActive); });
    lerQualidade();
    soltarTarefa(VozSistema::iniciar());
    DesempenhoAparelho::estado().observar(this, [this] { aparelhoMudou(); });
    PoliticaGrafica::preferencias().observar(this, [this] { lerQualidade(); });
    soltarTarefa(DesempenhoAparelho::iniciar());
    controles_ = ControlesJogo::escutar(
        this, [this](const EventoControle& e) { gamepad(e); },
        [this](int id) {
            if (entrada_->controleSaiu(id))
                limparEntradaDesktop();
        });
    Som::definirVolumeEfeitos(estado_.controles.volumeEfeitos);
    estado_.aoSom = [](const QString& cue) { SomPartida::tocar(cue); };
    estado_.aoSomHabilidade = [](const QString& h, int skill, double volume) { SomPartida::habilidade(h, skill, volume); };
    estado_.aoMusicaChefe = [](bool em) {
        if (em)
            SomPartida::combateComColosso();
        else
            SomPartida::encerrarChefe();
    };
    // Read once directly, so the flag is right even if the connection never changes afterwards.
    conectado_ = fonte_.conectado().valor();
    conexao_ = fonte_.conectado().observar(this, [this] {
        conectado_ = fonte_.conectado().valor();
        reconstruir();
    });
    iniciarTicker();
    SomPartida::musica(estado_.arena ? QString::fromStdString(estado_.arena->id) : QStringLiteral("vale"));

    // Hero icons of the roster; an id that cannot name an asset keeps its drawn fallback.
    for (const JogadorSala& j : estado_.roster) {
        // A player without a hero yet gets the icon of this default id.
        const QString id = j.heroi.value_or(QStringLiteral("aegis"));
        if (!idDeArteValido(id))
            continue;
        soltarTarefa(ArtePartida::carregar(ArtePartida::iconeHeroi(id)));
    }
    reconstruir();
}

JogoTela::~JogoTela()
{
    // The callbacks that point at this screen are cut first, so none arrives while its members are
    // being taken down.
    disconnect(qGuiApp, nullptr, this, nullptr);
    DesempenhoAparelho::estado().disconnect(this);
    PoliticaGrafica::preferencias().disconnect(this);
    soltarTarefa(VozSistema::parar());
    // Sent while the client state and the frame counters still exist; the function itself drops
    // observers and short sessions.
    enviarTelemetria();
    pararTicker();
    disconnect(controles_);
    // All three hooks go: a hook left behind would play into a screen that no longer exists.
    estado_.aoSom = nullptr;
    estado_.aoSomHabilidade = nullptr;
    estado_.aoMusicaChefe = nullptr;
    disconnect(conexao_);
    SomPartida::pararMusica();
    // The match's art goes with it, down to what the cache keeps between matches.
    ArtePartida::aparar();
    devolverMemoriaLivre();
}

const sim::HeroiDef& JogoTela::def() const { return *def_; }

bool JogoTela::souLocal() const { return dynamic_cast<FonteLocal*>(&fonte_) != nullptr; }

// The size is zero until the client state has an arena, and callers pass it to the camera as it
// is.
QSizeF JogoTela::tamanhoArena() const { return estado_.arena ? QSizeF(estado_.arena->largura, estado_.arena->altura) : QSizeF(0, 0); }

bool JogoTela::aberto(PainelPartida p) const
{
    switch (p) {
    case PainelPartida::loja:
        return lojaAberta_;
    case PainelPartida::placar:
        return placarAberto_;
    case PainelPartida::chat:
        return chatAberto_;
    }
    return false;
}

// Changes just the flag. The layer appears or disappears at the next reconstruir, so a caller that
// wants it at once has to call that too.
void JogoTela::definirPainel(PainelPartida p, bool v)
{
    switch (p) {
    case PainelPartida::loja:
        lojaAberta_ = v;
        break;
    case PainelPartida::placar:
        placarAberto_ = v;
        break;
    case PainelPartida::chat:
        chatAberto_ = v;
        break;
    }
}

// The deadline is on the match clock, not the wall clock: 3 seconds asked for at clock 100 end at
// 103.
void JogoTela::avisarCompraRapida(double segundos) { compraRapidaAte_ = estado_.relogio + segundos; }

// ---- Ticker and lifecycle ----

void JogoTela::iniciarTicker()
{
    // A second subscription would overwrite tickerId_ and leave the first one impossible to
    // cancel, so repeated calls do nothing.
    if (tickerAtivo_)
        return;
    TickerQuadros* t = TickerQuadros::de(this);
    // With no ticker to be had the flag stays false, and a later call tries again.
    if (!t)
        return;
    tickerId_ = t->inscrever(this, [this](TickerQuadros::us d) { aoQuadro(d.count()); });
    tickerAtivo_ = true;
}

void JogoTela::pararTicker()
{
    if (!tickerAtivo_)
        return;
    if (TickerQuadros* t = TickerQuadros::de(this))
        t->cancelar(tickerId_);
    tickerAtivo_ = false;
}

void JogoTela::cicloDeVida(bool resumido)
{
    SomPartida::primeiroPlano(resumido);
    VozSistema::primeiroPlano(resumido);
    DesempenhoAparelho::primeiroPlano(resumido);
    // The services above are told on each call, but the steps below act on a real change and must
    // not run twice for the same state.
    if (resumido == primeiroPlano_)
        return;
    primeiroPlano_ = resumido;
    // Ends the current measuring run, so the time spent away does not show up as one huge frame.
    quadros_.metricas.interromper();
    auto* local = dynamic_cast<FonteLocal*>(&fonte_);
    if (resumido) {
        if (local)
            local->pausado = pausaLocal_;
        quadros_.retomar();
        // With the menu open the match stays unpresented and the ticker stopped; fecharMenu starts
        // them again.
        estado_.apresentar(!menuAberto_);
        if (!menuAberto_)
            iniciarTicker();
    } else {
        // Key and button releases may go to another window from now on, so held input is dropped
        // before the loop stops.
        fimPinca();
        limparEntradaDesktop();
        if (local) {
            pausaLocal_ = local->pausado;
            local->pausado = true;
        }
        estado_.apresentar(false);
        pararTicker();
    }
}

void JogoTela::abrirMenu()
{
    // Observers have no match menu: asking for it leaves the screen, with no result attached.
    if (observador_) {
        sair(std::nullopt);
        return;
    }
    if (menuAberto_)
        return;
    // Comes first so that the stop message is sent before a local source is paused and the ticker
    // ends.
    limparEntradaDesktop();
    menuAberto_ = true;
    quadros_.metricas.interromper();
    if (auto* local = dynamic_cast<FonteLocal*>(&fonte_)) {
        pausaLocal_ = local->pausado;
        local->pausado = true;
    }
    estado_.apresentar(false);
    pararTicker();
    reconstruir();
}

void JogoTela::fecharMenu()
{
    if (!menuAberto_)
        return;
    menuAberto_ = false;
    if (primeiroPlano_)
        if (auto* local = dynamic_cast<FonteLocal*>(&fonte_))
            local->pausado = pausaLocal_;
    quadros_.retomar();
    estado_.apresentar(primeiroPlano_);
    // Graphics and chat preferences may have been changed from the menu, so they are read again.
    lerQualidade();
    // If the menu is closed in the background the ticker stays off, and cicloDeVida starts it on
    // return.
    if (primeiroPlano_)
        iniciarTicker();
    reconstruir();
}

void JogoTela::sair(std::optional<bool> venceu)
{
    // Leaving can be asked for from several places, such as the menu and the end panel; the signal
    // goes out once, with the first caller's result.
    if (saiu_)
        return;
    saiu_ = true;
    // An observer has no result, so the signal carries an empty value. For a player, an empty
    // venceu means leaving before the outcome was known.
    if (observador_) {
        emit saiu(QVariant());
        return;
    }
    FimPartida f;
    f.partidaId = partidaId_;
    f.online = online_;
    f.venceu = venceu;
    emit saiu(QVariant::fromValue(f));
}

void JogoTela::continuarAposFim()
{
    if (!estado_.fim)
        return;
    sair(venci());
}

// ---- Frame loop ----

int JogoTela::fpsAlvo() const
{
    // Zero means no limit, and aoTempos has to pick a reference rate of its own in that case.
    if (quadros_.fpsEfetivo <= 0)
        return 0;
    return fpsDesktopComTaxa(quadros_.fpsEfetivo, quadros_.hzTela ? quadros_.hzTela : hzDesktopNaVista(this));
}

void JogoTela::aoQuadro(std::int64_t t)
{
    // A tick that comes too early for the target rate is dropped whole. The time step is taken
    // after this test, so the next accepted frame covers the skipped time.
    if (!quadros_.ritmo.aceitar(t, fpsAlvo()))
        return;
    vsyncAtual_ = t;
    const double dt = quadros_.passo(t);
    dtUltimo_ = dt;
    anuncioVoz();
    // Comparing with the value last sent gives one message per change of the setting instead of
    // one per frame.
    if (!observador_ && estado_.regras200() && autoEvoluirEnviado_ != estado_.controles.autoEvoluir) {
        autoEvoluirEnviado_ = estado_.controles.autoEvoluir;
        enviar(protocolo::cliente::autoEvoluir(estado_.controles.autoEvoluir));
    }
    // Runs before the direction is read, so a walk order or a cleared input already counts in this
    // frame.
    passoDesktop(dt);
    const QPointF mover = entrada_->mover();
    // The state advances on each accepted frame but does not always return an input, so there may
    // be nothing to send.
    if (auto in = estado_.quadro(dt, mover.x(), mover.y()))
        fonte_.enviar(*in);
    if (online_ && !observador_)
        if (auto p = estado_.pingSeHora())
            fonte_.enviar(*p);
    // Comes after the state has advanced, so the camera follows the position predicted for this
    // frame.
    seguirCamera(dt);
    gatilhosEfeitos();
    vozEFim();
    ++quadros_.quadro;
    mundo_->temposPendentes = true;
    mundo_->update();
    // The world is repainted on each accepted frame, while panels and HUD follow at the pace
    // hudDevido sets.
    if (quadros_.hudDevido(dt))
        reconstruir();
}

void JogoTela::aoTempos(const std::vector<TemposQuadro>& tempos)
{
    // Paints behind the menu or in the background do not follow the frame loop and would distort
    // the figures.
    if (!primeiroPlano_ || menuAberto_)
        return;
    int f = fpsAlvo();
    // Without a limit the screen's own rate is the yardstick, rounded: 59.94 becomes 60 and 143.9
    // becomes 144. An unknown, non-finite, non-positive or absurd rate counts as 60.
    if (f == 0) {
        const std::optional<double> hz = quadros_.hzTela ? quadros_.hzTela : hzDesktopNaVista(this);
        f = hz && std::isfinite(*hz) && *hz > 0 && *hz < 1000 ? int(std::lround(*hz)) : 60;
    }
    quadros_.registrar(tempos, f);
}

// Speaks the newest announcement or, failing that, the newest kill. It looks at the last entry of
// each list, so when several arrive between two frames the earlier ones stay silent.
void JogoTela::anuncioVoz()
{
    if (!estado_.avisos().anuncios.empty()) {
        const Anuncio& a = estado_.avisos().anuncios.back();
        // The time is part of the key, so the same text announced later is spoken again. Seventeen
        // digits are enough to tell two different doubles apart.
        const QString chave = a.texto + QLatin1Char('@') + QString::number(a.em, 'g', 17);
        if (ultimoAnuncio_ != chave) {
            // Marked as seen before the age test: an announcement already older than 1.5 seconds
            // is skipped for good instead of being tested again.
            ultimoAnuncio_ = chave;
            if (estado_.relogio - a.em < 1.5) {
                soltarTarefa(VozSistema::falar(a.texto, estado_.tp.lingua));
            }
        }
    }
    if (!estado_.avisos().feed.empty()) {
        const ItemFeed& f = estado_.avisos().feed.back();
        if (ultimoFeed_ != f.em) {
            ultimoFeed_ = f.em;
            // Kills give way to announcements: while one is listed the kill is marked as seen but
            // not spoken.
            if (estado_.relogio - f.em < 1.5 && estado_.avisos().anuncios.empty()) {
                QString texto = f.titulo(estado_.tp);
                // An entry without a title gets a general line chosen by side: if the killer is on
                // the player's team an enemy fell, otherwise an ally did.
                if (texto.isEmpty())
                    texto = estado_.tp.texto205(f.timeAssassino == estado_.time ? QStringLiteral("mobile_inimigo_derrotado")
                                                                                : QStringLiteral("mobile_aliado_derrotado"));
                soltarTarefa(VozSistema::falar(texto, estado_.tp.lingua));
            }
        }
    }
}

void JogoTela::vozEFim()
{
    if (fimTratado_ || !estado_.fim)
        return;
    // Set before anything else, so the result is played and spoken once although this runs on each
    // frame.
    fimTratado_ = true;
    // A remade match has no winner, so there is no victory or defeat to play.
    if (estado_.fim->refeita())
        return;
    const bool v = venci();
    SomPartida::resultado(v);
    static const TextoL vitoria { "VITÓRIA", "VICTORY", "勝利" };
    static const TextoL derrota { "DERROTA", "DEFEAT", "敗北" };
    soltarTarefa(VozSistema::falar(estado_.tp.t(v ? vitoria : derrota), estado_.tp.lingua, true));
    reconstruir();
}

// Also false while the match is still running, so check estado_.fim before reading it as a defeat.
bool JogoTela::venci() const
{
    if (!estado_.fim)
        return false;
    return estado_.fim->vencedor == estado_.time;
}

// Strength of the ultimate's flourish, from 0 to 1 over 1.1 seconds. It climbs during the first 18
// percent and then falls evenly: with 0.902 s left x is 0.18 and the result 1, with 0.451 s left x
// is 0.59 and the result 0.5.
double JogoTela::ultK() const
{
    const double r = ultAte_ - estado_.relogio;
    if (r <= 0)
        return 0;
    const double x = 1 - r / 1.1;
    if (x < 0.18)
        return std::max(0.0, x / 0.18);
    return std::clamp(1 - (x - 0.18) / 0.82, 0.0, 1.0);
}

// Zooms in by up to 9 percent at the peak. Drawing and the mouse conversion both use this factor,
// so a click still lands on what is seen during the zoom.
double JogoTela::escalaUltAgora() const { return reduzirAnimacoes_ ? 1.0 : 1 + 0.09 * ultK(); }

std::optional<QRectF> JogoTela::areaAviso() const
{
    for (const Camada& c : camadas_) {
        const auto* pecas = qobject_cast<const CamadaPecas*>(c.widget);
        if (!pecas || !pecas->isVisible() || pecas->objectName() != QLatin1String("camada-barra-topo"))
            continue;
        const PecaHud* aviso = pecas->achar(QStringLiteral("objetivo_topo"));
        if (!aviso || !aviso->isVisible())
            return std::nullopt;
        // Mapped to the screen and then shifted to the world widget's origin, because the painter
        // works in that widget's coordinates.
        return QRectF(QRect(aviso->mapTo(this, QPoint(0, 0)) - mundo_->pos(), aviso->size()));
    }
    return std::nullopt;
}

QPointF JogoTela::tremor() const
{
    const double r = tremorAte_ - estado_.relogio;
    if (r <= 0 || !estado_.controles.tremor || reduzirAnimacoes_)
        return {};
    // The swing shrinks evenly with the time left: 14 at 0.45 s, 7 at 0.225 s. The ultimate's
    // shorter 0.25 s shake therefore starts at about 7.8.
    const double a = r * 14 / 0.45;
    const double t = estado_.relogio;
    // The two axes swing at different speeds, so the path does not repeat along one line, and the
    // vertical swing is 60 percent of the horizontal.
    return { std::sin(71 * t) * a, std::cos(53 * t) * a * 0.6 };
}

void JogoTela::gatilhosEfeitos()
{
    const double agora = estado_.relogio;
    const std::optional<int> meu = estado_.meuId;
    for (const EfeitoVisual& f : estado_.efeitos().lista) {
        // Only effects that have just begun may trigger. The window is shorter than the 0.45 and
        // 1.1 second timers set below, so an effect seen on several frames does not restart its
        // own timer.
        if (agora - f.inicio >= 0.06)
            continue;
        if (f.tipo == EspecieEfeito::lancamento && meu && f.entidade == *meu && f.variante == 3 && agora > ultAte_) {
            ultAte_ = agora + 1.1;
            // The later end wins: with a tower shake running until 10.45, an ultimate at 10.1
            // would end at 10.35 and must not cut it short.
            tremorAte_ = std::max(tremorAte_, agora + 0.25);
        } else if (f.tipo == EspecieEfeito::torre && agora > tremorAte_) {
            tremorAte_ = agora + 0.45;
        }
    }
}

void JogoTela::aparelhoMudou()
{
    const GraphicsDevice d = aparelhoGraficos(true, this);
    const EffectiveGraphics ef = quadros_.escolha.efetivo(d);
    quadros_.fpsEfetivo = quadros_.escolha.limite(d);
    // A low-tier device is held at level 0 whatever the player chose; the policy then works out
    // the level from this and the device's current state.
    quadros_.politica.nivelManual = d.tier == DeviceTier::low ? 0 : quadros_.escolha.qualidadeCombate(d);
    int nivel = quadros_.politica.qualidade(DesempenhoAparelho::estado().valor());
    // Level 3 is reached only from here: a desktop where the policy gave 2, the ultra profile is
    // in use and the effective settings were not degraded.
    if (d.desktop() && nivel == 2 && quadros_.escolha.perfil(d) == GraphicsPreset::ultra && !ef.degraded)
        nivel = 3;
    const int efeitos = quadros_.escolha.preset == GraphicsPreset::custom ? int(quadros_.escolha.custom.effects) : 2;
    // Rebuilding is costly and device reports can repeat, so it happens only when the level or the
    // effects setting differs.
    if (nivel != quadros_.qualidade || efeitos != estado_.controles.efeitosPerfil) {
        quadros_.qualidade = nivel;
        estado_.controles.efeitosPerfil = efeitos;
        reconstruir();
    }
}

void JogoTela::lerQualidade()
{
    // The lambda captures nothing and takes the screen as a parameter, because parameters live in
    // the coroutine's frame while captures would go with the temporary lambda.
    soltarTarefa([](QPointer<JogoTela> eu) -> QCoro::Task<> {
        EscolhaGraficos e;
        try {
            PreferenciasGraficos graficos(true);
            auto t = graficos.carregar();
            e = co_await std::move(t);
        } catch (...) {
        }
        // The screen may have been closed during the wait. If loading failed, e still holds the
        // default choice and is applied like a loaded one.
        if (!eu)
            co_return;
        eu->quadros_.escolha = e;
        eu->quadros_.automatico = e.preset == GraphicsPreset::automatic;
        eu->quadros_.politica.automatico = false;
        // Measurements made under the old settings must not count against the new ones.
        eu->quadros_.orcamento.reiniciar();
        eu->quadros_.ritmo.reiniciar();
        eu->aparelhoMudou();
        // Keeps the level the first load arrived at; later loads leave it alone.
        if (eu->quadros_.qualidadeIni < 0)
            eu->quadros_.qualidadeIni = eu->quadros_.qualidade;
        const Preferencias& prefs = Preferencias::instancia();
        eu->estado_.chat().traduzirChat = prefs.booleano(QStringLiteral("tx_chat_traduzir")).value_or(true);
        eu->estado_.chat().silenciarTodos = prefs.booleano(QStringLiteral("tx_chat_silenciar_todos")).value_or(false);
    }(QPointer<JogoTela>(this)));
}

// Call this after changing either chat flag: lerQualidade reads both back when the menu closes and
// would otherwise restore the old values.
void JogoTela::gravarPrefsChat()
{
    auto& prefs = Preferencias::instancia();
    soltarTarefa(prefs.definirBooleano(QStringLiteral("tx_chat_traduzir"), estado_.chat().traduzirChat));
    soltarTarefa(prefs.definirBooleano(QStringLiteral("tx_chat_silenciar_todos"), estado_.chat().silenciarTodos));
}

TelemetriaPartida JogoTela::telemetria() const
{
    // Whole seconds since the screen was built, held at zero or above.
    const std::int64_t duracao = std::max<std::int64_t>(0, (Relogio::atual().monotonoMs() - quadros_.inicioMs) / 1000);
    TelemetriaPartida t;
    t.partidaId = partidaId_;
    t.online = online_;
    if (estado_.arena)
        t.arena = estado_.arena->id;
    quadros_.relatorio(t, duracao, quadros_.escolha.limite(aparelhoGraficos(true, this)));
    t.rede = estado_.metricas.resumo();
    return t;
}

void JogoTela::enviarTelemetria()
{
    const auto& gancho = ganchoTelemetriaQuadros();
    // Fewer than 300 frames, or less than 20 seconds below, says too little about performance to
    // be worth a report.
    if (!gancho || observador_ || quadros_.quadros < 300)
        return;
    if ((Relogio::atual().monotonoMs() - quadros_.inicioMs) / 1000 < 20)
        return;
    Json j;
    // This runs from the destructor, which an exception must not leave, so a report that cannot be
    // built is dropped.
    try {
        j = telemetria().json();
    } catch (...) {
        return;
    }
    gancho(j);
}

// ---- Actions ----

void JogoTela::enviar(Json m)
{
    if (!m.is_object())
        return;
    // Actions go out with the prediction's current sequence number. The per-frame inputs do not
    // pass through here but go straight to the source.
    fonte_.enviar(protocolo::cliente::comQ(std::move(m), estado_.predicao().seq));
}

void JogoTela::vibrar()
{
    // No haptics on the desktop: the setting is honoured by doing nothing either way.
    (void)estado_.controles.vibrar;
}

std::optional<UnidadeR> JogoTela::alvoRapido(double alcance) const { return entrada_->alvoRapido(alcance); }

// Suggests the first loadout item that the match sells, the player lacks and that would not be a
// second pair of boots. With six items held there is no room, so there is no suggestion.
std::optional<QString> JogoTela::proximoItem() const
{
    const std::vector<QString> inv = estado_.itens();
    if (inv.size() >= 6)
        return std::nullopt;
    bool temBota = false;
    for (const QString& i : inv)
        if (const sim::ItemDef* d = sim::itemPorId(i.toStdString()); d && d->bota)
            temBota = true;
    const auto catalogo = estado_.catalogoItens();
    for (const std::string& id : itensDaLoja(loadouts_, *def_)) {
        const bool vendido = std::any_of(catalogo.begin(), catalogo.end(), [&](const sim::ItemDef* d) { return d && d->id == id; });
        const sim::ItemDef* d = sim::itemPorId(id);
        if (!vendido || !d)
            continue;
        if (std::find(inv.begin(), inv.end(), qs(id)) != inv.end())
            continue;
        if (d->bota && temBota)
            continue;
        return qs(id);
    }
    return std::nullopt;
}

void JogoTela::lancar(const QString& k, std::optional<QPointF> alvo)
{
    if (const auto a = acaoDoNome(k))
        lancar(*a, alvo);
}

void JogoTela::lancar(AcaoJogador k, std::optional<QPointF> alvo)
{
    vibrar();
    if (auto m = entrada_->lancamento(k, alvo))
        enviar(std::move(*m));
}

void JogoTela::sinal(const QString& tipo)
{
    const UnidadeR* meu = estado_.ultimoMeu();
    // The signal is placed at the player's last known position, or at 0, 0 before there has been
    // one.
    enviar(protocolo::cliente::sinal(ss(tipo), meu ? meu->x : 0.0, meu ? meu->y : 0.0));
}

void JogoTela::soltarJ()
{
    entrada_->pararMovimento();
    // A zero time step with no direction asks for the stop message right away. Callers such as
    // abrirMenu halt the ticker next, so waiting for the next frame would leave the hero walking.
    if (auto in = estado_.quadro(0, 0, 0))
        fonte_.enviar(*in);
}

void JogoTela::abrirLoja()
{
    lojaAberta_ = true;
    reconstruir();
}

void JogoTela::centralizarCamera()
{
    camera_.centralizar();
    dispor();
    reconstruir();
}

// Needed whenever something else takes over the input: the release of a held key would then go
// elsewhere, and the hero would go on walking.
void JogoTela::limparEntradaDesktop()
{
    entrada_->limpar();
    soltarJ();
}

// ---- Input ----

bool JogoTela::podeEntradaDesktop() const
{
    return primeiroPlano_ && !menuAberto_ && !chatAberto_ && !lojaAberta_ && !placarAberto_ && !estado_.fim;
}

bool JogoTela::teclaDesktop(int tecla, Qt::KeyboardModifiers mods, bool repeticao)
{
    const auto c = EntradaPartida::tecla(tecla, mods, repeticao);
    if (!c)
        return false;
    // With the gate closed two keys still pass: menu, which closes open panels, and the scoreboard
    // key while the scoreboard is up, so that it can be closed again. Other keys return false and
    // go on to Qt.
    if (!podeEntradaDesktop() && c->acao != AcaoJogador::menu && !(c->acao == AcaoJogador::placar && placarAberto_))
        return false;
    comando(*c);
    return true;
}

void JogoTela::acaoDesktop(const QString& acao, bool controle, bool evoluir)
{
    if (const auto a = acaoDoNome(acao))
        comando(ComandoPartida { *a, controle, evoluir });
}

void JogoTela::comando(const ComandoPartida& c)
{
    const AcaoJogador acao = c.acao;
    if (acao == AcaoJogador::menu) {
        // The menu action doubles as "back": with a panel open it closes the panels, and another
        // press opens the menu.
        if (chatAberto_ || lojaAberta_ || placarAberto_) {
            chatAberto_ = lojaAberta_ = placarAberto_ = false;
            reconstruir();
        } else {
            abrirMenuPartida(*this);
        }
        return;
    }
    if (acao == AcaoJogador::placar && (podeEntradaDesktop() || placarAberto_)) {
        placarAberto_ = !placarAberto_;
        limparEntradaDesktop();
        reconstruir();
        return;
    }
    // Tested again here because controller commands and HUD buttons arrive without passing through
    // teclaDesktop.
    if (!podeEntradaDesktop())
        return;
    if (acao == AcaoJogador::camera) {
        centralizarCamera();
        return;
    }
    // Observers may open the scoreboard and centre the camera; what follows would act on a hero
    // they do not have.
    if (observador_)
        return;
    if (acao == AcaoJogador::loja) {
        limparEntradaDesktop();
        abrirLoja();
        return;
    }
    if (acao == AcaoJogador::chat) {
        if (!online_)
            return;
        limparEntradaDesktop();
        chatAberto_ = true;
        reconstruir();
        return;
    }
    const std::optional<QPointF> ponteiro = entrada_->ponteiro();
    const bool lanca = !c.evoluir && acao != AcaoJogador::retorno && acao != AcaoJogador::atk && acao != AcaoJogador::frasco;
    // The pointer is handed over in world coordinates, or left empty when the mouse is off the
    // world, and entrada_ may answer with no message at all.
    if (auto m = entrada_->mensagem(c, ponteiro ? std::optional<QPointF>(mundoPc(*ponteiro)) : std::nullopt)) {
        if (lanca)
            vibrar();
        enviar(std::move(*m));
    }
}

void JogoTela::mousePc(QPointF pos, Qt::MouseButtons botoes)
{
    if (!podeEntradaDesktop() || observador_)
        return;
    setFocus(Qt::MouseFocusReason);
    entrada_->definirPonteiro(pos);
    if (botoes & Qt::RightButton)
        entrada_->andarPara(mundoPc(pos), estado_.mapa);
}

void JogoTela::moverPonteiro(std::optional<QPointF> pos, Qt::MouseButtons botoes)
{
    const std::optional<QPointF> antes = entrada_->ponteiro();
    // Stored even while input is blocked, so the position is current when a panel closes and the
    // next drag does not jump.
    entrada_->definirPonteiro(pos);
    if (pos && antes && podeEntradaDesktop() && (botoes & Qt::MiddleButton))
        panDesktop(-(*pos - *antes));
}

void JogoTela::rolar(double dy)
{
    if (!podeEntradaDesktop() || !std::isfinite(dy))
        return;
    camera_.rolar(dy);
    dispor();
    reconstruir();
}

void JogoTela::passoDesktop(double dt)
{
    if (!podeEntradaDesktop()) {
        // Clearing just when there is movement or a destination keeps the stop message from going
        // out on each frame while a panel is open.
        if (!entrada_->mover().isNull() || entrada_->destino())
            limparEntradaDesktop();
        return;
    }
    if (const auto p = entrada_->ponteiro())
        panDesktop(direcaoBorda(*p, camera_.tamanho()) * dt * 560);
    if (observador_)
        return;
    entrada_->passo();
}

void JogoTela::panDesktop(QPointF d) { camera_.pan(d, tamanhoArena()); }

QPointF JogoTela::mundoPc(QPointF p) const
{
    // Uses the same centre and zoom as the painter but leaves out the shake, so aim stays steady
    // while the picture trembles.
    return mundoSobCursor(p, camera_.tamanho(), centroVisto(), camera_.escala() * escalaUltAgora());
}

QPointF JogoTela::centroVisto(QPointF desvio) const
{
    // The shake is added before the limit is applied, so a trembling view obeys the same map
    // bounds as a still one.
    return CameraPartida::dentroDoMapa(camera_.centro() + desvio, camera_.tamanho(), camera_.escala() * escalaUltAgora(), tamanhoArena());
}

void JogoTela::moverCamera(int ponteiros, double escalaGesto, QPointF focal)
{
    const bool antes = camera_.emPinca();
    camera_.pinca(ponteiros, escalaGesto, focal, tamanhoArena(), estado_.pausaVisual());
    // The step that starts a pinch changes no layout; dispor runs from the second step on.
    if (antes && camera_.emPinca())
        dispor();
}

void JogoTela::fimPinca() { camera_.fimPinca(); }

void JogoTela::gamepad(const EventoControle& e)
{
    // The gate is passed along instead of returning early, so entrada_ still sees controller
    // events while a panel is open.
    if (const auto c = entrada_->controle(e, podeEntradaDesktop()))
        comando(*c);
}

void JogoTela::seguirCamera(double dt)
{
    const UnidadeR* meu = estado_.ultimoMeu();
    // The camera leaves the hero alone while the player looks at the map, has panned freely or the
    // view is paused.
    if (!meu || camera_.olhandoMapa() || camera_.livre() || estado_.pausaVisual())
        return;
    const bool vivo = meu->vida >= 1;
    // A living hero is followed at the predicted position, which reacts before the server's
    // answer; a dead one, or one not yet anchored, at the position in the state.
    const QPointF foco = vivo && estado_.predicao().ancorado ? QPointF(estado_.predicao().previstoX, estado_.predicao().previstoY) : QPointF(meu->x, meu->y);
    camera_.seguir(dt, foco, entrada_->mover(), vivo);
}

void JogoTela::olharMapa(QPointF p, QSizeF minimapa)
{
    // Written as "not greater than zero" so that a NaN size is refused too, before it is used as a
    // divisor.
    if (!estado_.arena || !(minimapa.width() > 0) || !(minimapa.height() > 0))
        return;
    const double w = estado_.arena->largura;
    const double h = estado_.arena->altura;
    // Scales from minimap to arena: x 50 on a minimap 200 wide, in an arena 4000 wide, gives 1000.
    // A drag beyond the edge is held at the border.
    camera_.olharPara(QPointF(std::clamp(p.x() / minimapa.width() * w, 0.0, w), std::clamp(p.y() / minimapa.height() * h, 0.0, h)));
}

void JogoTela::soltarMapa() { camera_.soltarMapa(); }

void JogoTela::olharObjetivo(QPointF p)
{
    camera_.olharPara(p);
    // The earlier return is cancelled first, or it would cut a second look short before its own
    // two seconds.
    retornoMapa_.cancelar();
    retornoMapa_ = Relogio::atual().depois(this, std::chrono::milliseconds(2000), [this] { camera_.soltarMapa(); });
}

// ---- Layers ----

QWidget* JogoTela::camada(const QString& nome) const
{
    for (const Camada& c : camadas_)
        if (c.widget && c.widget->objectName() == nome)
            return c.widget;
    return nullptr;
}

void JogoTela::keyPressEvent(QKeyEvent* e)
{
    if (teclaDesktop(e->key(), e->modifiers(), e->isAutoRepeat()))
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

bool JogoTela::event(QEvent* e)
{
    // The match takes the keyboard as soon as it is shown.
    if (e->type() == QEvent::Show)
        setFocus(Qt::OtherFocusReason);
    // Tab must not walk the focus away from the match.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::event(e);
}

void JogoTela::resizeEvent(QResizeEvent*)
{
    dispor();
    reconstruir();
}

void JogoTela::dispor()
{
    // The camera learns the new size first, since reconstruir judges from it whether there is
    // anything to show.
    camera_.dispor(QSizeF(size()));
    for (const Camada& camada : camadas_) {
        QWidget* c = camada.widget;
        if (!c)
            continue;
        if (c == rodape_.data()) {
            const int alt = c->sizeHint().height();
            // The footer keeps its preferred height, 6 pixels above the bottom with 8 at each
            // side: 20 high in a 720 window puts it at y 694. The other layers fill the screen.
            c->setGeometry(8, height() - 6 - alt, std::max(0, width() - 16), alt);
        } else {
            c->setGeometry(rect());
        }
    }
}

void JogoTela::pintarMundo(QPainter& p, const QSizeF& t)
{
    if (!pintor_ || t.isEmpty()) {
        p.fillRect(QRectF(QPointF(), t), Qt::black);
        return;
    }
    pintor_->dt = dtUltimo_;
    // Nothing thrown may leave a paint handler: that ends the process.
    try {
        pintor_->pintar(p, t);
    } catch (const std::exception& e) {
        // A paint that fails would probably fail again on each frame, so the log takes the first
        // three and then stays quiet.
        if (avisosPintura_++ < 3)
            qWarning("match world not painted: %s", e.what());
    }
}

// Brings widgets and painter in line with the current state. It can be called at any moment and as
// often as needed, since it derives everything from the state and the panel flags.
void JogoTela::reconstruir()
{
    const std::int64_t inicio = agoraUs();
    tp_ = TP::de(this);
    estado_.semAnimacoes = reduzirAnimacoes_;
    const QSizeF tamanho = camera_.tamanho();
    const bool usavel = tamanho.width() > 0 && tamanho.height() > 0;
    // Only the fixed layers here: hiding a shown panel's layer for a moment would take its focus.
    for (const Camada& camada : camadas_) {
        QWidget* c = camada.widget;
        if (c && c != rodape_.data() && (!usavel || c == mundo_ || c == hud_ || c == moldura_))
            c->setVisible(usavel && (c == mundo_ || c == hud_ || c == moldura_));
    }
    if (!usavel)
        return;
    // Created at the first usable size and then kept, so settings that can change later are copied
    // into it again below.
    if (!pintor_) {
        QPointer<JogoTela> eu(this);
        pintor_ = std::make_unique<MundoPintor>(
            [eu](MundoPintor& m) {
                if (!eu)
                    return;
                const CameraPartida& cam = eu->camera_;
                // Taken when the painter calls, so camera and shake are those of the moment and
                // not of the last rebuild, which may be several frames old.
                const QPointF c = eu->centroVisto(eu->tremor());
                m.cameraX = c.x();
                m.cameraY = c.y();
                m.zoom = cam.escala() * eu->escalaUltAgora();
                // Based on the window size and pixel density, without the player's zoom, so
                // zooming does not change it.
                m.escalaChao = CameraPartida::escalaBase(cam.tamanho()) * eu->devicePixelRatioF();
                m.areaFaixas = FaixasAbate::areaOcupada(eu->estado_, cam.tamanho());
                m.areaAviso = eu->areaAviso();
                m.mira.reset();
                m.alvoId.reset();
                // Ambience is cut back only under the automatic preset; a player who chose the
                // graphics keeps them even when the frame budget is exceeded.
                m.ambienteReduzido = eu->quadros_.automatico && eu->quadros_.orcamento.excedido;
            },
            tp_.lingua, estado_, centroVisto().x(), centroVisto().y(), camera_.escala() * escalaUltAgora(), std::nullopt, std::nullopt, std::nullopt, quadros_.qualidade,
            quadros_.qualidade == 0 || reduzirAnimacoes_);
    }
    pintor_->lingua = tp_.lingua;
    pintor_->qualidade = quadros_.qualidade;
    pintor_->semMovimento = quadros_.qualidade == 0 || reduzirAnimacoes_;
    const double k = ultK();
    moldura_->setVisible(k > 0);
    if (k > 0) {
        const sim::SkillDef& ult = def_->ult;
        moldura_->definir(k, tp_.t(TextoL { ult.nome.pt, ult.nome.en, ult.nome.ja }));
    }
    const UnidadeR* meu = estado_.ultimoMeu();
    const auto mostrar = [this](const char* nome, bool v) {
        if (QWidget* c = camada(QString::fromLatin1(nome)))
            c->setVisible(v);
    };
    mostrar("camada-vinheta-morte", !observador_ && estado_.mortoMs() > 0);
    mostrar("camada-hud-taticas", !observador_ && estado_.taticas() && meu && meu->vida > 0);
    mostrar("camada-barra-topo", true);
    mostrar("camada-avisos", true);
    mostrar("camada-faixas-abate", !estado_.avisos().faixas.empty());
    mostrar("camada-moldura-abate", true);
    mostrar("camada-loja", lojaAberta_);
    mostrar("camada-chat", chatAberto_);
    mostrar("camada-placar", placarAberto_);
    // One bit per panel, so the exclusive-or below yields just the ones that changed: going from
    // shop (1) to shop and menu (9) gives 8 and logs the menu alone.
    const int paineis = (lojaAberta_ ? 1 : 0) | (chatAberto_ ? 2 : 0) | (placarAberto_ ? 4 : 0) | (menuAberto_ ? 8 : 0);
    if (paineis != paineisVistos_) {
        const int mudou = paineis ^ paineisVistos_;
        paineisVistos_ = paineis;
        const char* nomes[] = { "loja", "chat", "placar", "menu" };
        for (int i = 0; i < 4; ++i)
            if (mudou & (1 << i))
                qCInfo(logPartida).noquote() << "painel" << nomes[i] << ((paineis & (1 << i)) ? "abre" : "fecha");
    }
    mostrar("camada-remake", online_ && !observador_ && !estado_.fim);
    mostrar("camada-fim", estado_.fim.has_value() && !observador_);
    mostrar("camada-menu", menuAberto_);
    const VistaPartida v = vista();
    // Runs after the visibility has been settled, because hidden layers are skipped; a panel just
    // opened gets its content in this same pass.
    for (const Camada& c : camadas_)
        if (c.widget && c.hud && c.widget->isVisible())
            c.hud->atualizar(v);
    if (hud_) {
        hud_->atualizar(tp_, entrada_->ativos());
        // The HUD is raised first and the other layers after it, which leaves it directly above
        // the world and below panels and frames, whatever its place in the list.
        hud_->raise();
    }
    for (const Camada& c : camadas_)
        if (c.widget && c.widget != mundo_ && c.widget != hud_)
            c.widget->raise();
    if (rodape_)
        rodape_->raise();
    mundo_->update();
    // Comes after the panels have been hidden, as a closed one may still have held the keyboard.
    retomarTeclado();
    emit hudTick();
    // Added up, because several rebuilds can fall between two frames; the paint that records them
    // resets the sum.
    buildUltimoUs_ += agoraUs() - inicio;
}

void JogoTela::retomarTeclado()
{
    if (hasFocus() || !isVisible() || !podeEntradaDesktop())
        return;
    QWidget* f = QApplication::focusWidget();
    if (f && f != this && f->isVisible()) {
        // A dialog, menu or panel above the match keeps the keyboard while it is up; once it has
        // gone (or when the focus sits on a closed layer of the match or on the stack itself) the
        // match has it again.
        Rota* dela = rotaDe(f);
        // Focus on another route, such as a dialog, is left alone. A widget on the match's own
        // route or on none gives it up.
        if (dela && dela != rotaDe(this))
            return;
    }
    setFocus(Qt::OtherFocusReason);
    qCInfo(logPartida) << "teclado de volta";
}

void JogoTela::mostrarSinais()
{
    // The screen and the texts are passed by value, since the question can stay open after the
    // screen has gone.
    soltarTarefa([](QPointer<JogoTela> eu, TP tp) -> QCoro::Task<> {
        static const TextoL atacar { "Atacar!", "Attack!", "攻撃！" };
        static const TextoL recuar { "Recuar!", "Retreat!", "退却！" };
        static const TextoL reunir { "Reunir!", "Group up!", "集合！" };
        QList<OpcaoPergunta> opcoes;
        opcoes << OpcaoPergunta { QStringLiteral("atacar"), tp.t(atacar), VarianteBotao::primario }
               << OpcaoPergunta { QStringLiteral("recuar"), tp.t(recuar), VarianteBotao::secundario }
               << OpcaoPergunta { QStringLiteral("reunir"), tp.t(reunir), VarianteBotao::secundario };
        if (!eu)
            co_return;
        auto pergunta = perguntarTarvix(eu, tp.texto205(QStringLiteral("mobile_sinais")), QString(), opcoes);
        const std::optional<QVariant> v = co_await std::move(pergunta);
        // A dismissed question brings no value, and then no signal is sent. Otherwise the option's
        // id itself is the signal type.
        if (eu && v && v->isValid())
            eu->sinal(v->toString());
    }(QPointer<JogoTela>(this), tp_));
}

#include "moc_jogo_tela.cpp"
