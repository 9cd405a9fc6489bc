/*
 * Runs the match screen: it stacks the layers, turns mouse, keyboard and controller input into
 * messages for the source, and paints the world from the client state. Each accepted ticker frame
 * steps the input, lets the state produce the message to send, then moves the camera and asks for
 * a repaint. The layers are refreshed less often, at about 15 Hz, and at once when the screen's
 * own state changes. Mouse orders and sticks meet in shared fields such as mover and destino. The
 * ticker runs while the app is in the foreground with the menu closed.
 */
#include "src/partida/jogo_tela.h"

#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/partida/camadas_hud.h"
#include "src/partida/chat_partida.h"
#include "src/partida/emotes_partida.h"
#include "src/partida/entrada_desktop.h"
#include "src/partida/estado_cliente.h"
#include "src/partida/fluxo_partida.h"
#include "src/partida/fonte_local.h"
#include "src/partida/hud_desktop.h"
#include "src/partida/jogo_tela_fim.h"
#include "src/partida/loja_partida.h"
#include "src/partida/momentos_combate.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/mundo_pintor.h"
#include "src/partida/som_partida.h"
#include "src/servicos/loadouts.h"
#include "src/servicos/arte.h"
#include "src/servicos/desempenho_aparelho.h"
#include "src/servicos/som.h"
#include "src/servicos/voz_sistema.h"
#include "src/telemetria_quadros.h"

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

// The value under `k` of an object, if any.
const Json* campoDe(const Json& j, const char* k)
{
    // Anything but an object yields null, so callers can probe loosely typed messages without
    // checking first. The pointer aims into `j` and lasts only as long as that value stays
    // unchanged.
    if (!j.is_object())
        return nullptr;
    const auto it = j.find(k);
    return it == j.end() ? nullptr : &*it;
}

double comprimento(QPointF v) { return std::hypot(v.x(), v.y()); }

// A panel's slot in the layer stack: named, empty until the panel opens in it, and transparent
// to the pointer.
class CamadaReserva : public QWidget {
public:
    CamadaReserva(const QString& nome, QWidget* pai)
        : QWidget(pai)
    {
        setObjectName(nome);
        // The slot lies over the world at full size, so without this it would swallow the clicks
        // meant for the layers below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
};

// The controller's buttons and the action each runs.
QString acaoDoControle(const QString& entrada)
{
    static const QHash<QString, QString> m {
        { QStringLiteral("a"), QStringLiteral("s1") },
        { QStringLiteral("x"), QStringLiteral("s2") },
        { QStringLiteral("b"), QStringLiteral("s3") },
        { QStringLiteral("y"), QStringLiteral("ult") },
        { QStringLiteral("lb"), QStringLiteral("spell") },
        { QStringLiteral("rb"), QStringLiteral("vigia") },
        { QStringLiteral("l3"), QStringLiteral("frasco") },
        { QStringLiteral("cima"), QStringLiteral("ativo1") },
        { QStringLiteral("direita"), QStringLiteral("ativo2") },
        { QStringLiteral("rt"), QStringLiteral("atk") },
        { QStringLiteral("baixo"), QStringLiteral("retorno") },
        { QStringLiteral("esquerda"), QStringLiteral("loja") },
        { QStringLiteral("r3"), QStringLiteral("camera") },
        { QStringLiteral("voltar"), QStringLiteral("placar") },
        { QStringLiteral("iniciar"), QStringLiteral("menu") },
    };
    // An unknown button gives an empty string, which the controller handler takes as "no action".
    return m.value(entrada);
}

// Halves away from zero, kept a real number so the wire shows "1235.0".
double redondo(double v) { return std::round(v); }

std::int64_t agoraUs()
{
    // Counts from the first call, so only differences between two readings mean anything; a
    // reading must not be mixed with the ticker's timestamps.
    static const QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.nsecsElapsed() / 1000;
}

const sim::SkillDef* skillDe(const sim::HeroiDef& d, const QString& k)
{
    if (k == QLatin1String("s1"))
        return &d.s1;
    if (k == QLatin1String("s2"))
        return &d.s2;
    if (k == QLatin1String("s3"))
        return &d.s3;
    if (k == QLatin1String("ult"))
        return &d.ult;
    return nullptr;
}

// The hero's shop list in the player's loadout (the recommended set when none is active).
std::vector<std::string> itensDaLoja(const sim::HeroiDef& d)
{
    std::vector<std::string> r;
    for (const QString& item : Loadouts::i().emUso(d).itens) {
        const std::string id = item.toStdString();
        // An id saved in the loadout that the item table does not know is skipped; the order of
        // the rest is kept, since proximoItem buys by it.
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
    // The timer hangs on the application object, not on the screen, because the screen is already
    // being destroyed when this is called.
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
        // Qt no longer clears the background, so pintarMundo has to cover the whole area, which is
        // why it fills black when it has no painter.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

    bool temposPendentes = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const std::int64_t inicio = agoraUs();
        tela_->pintarMundo(p, size());
        const std::int64_t fim = agoraUs();
        // Only a paint asked for by a ticker frame is measured; a repaint from another cause finds
        // the flag down and leaves the statistics alone.
        if (temposPendentes) {
            temposPendentes = false;
            const std::int64_t v = tela_->vsyncAtual_;
            const std::int64_t b = tela_->buildUltimoUs_;
            // The timeline is put together from durations: layer work first, painting right after
            // it, both starting at the frame's vsync. With 2000 µs of building and 5000 µs of
            // painting the frame counts as 7000 µs, and the idle time between the two is left out.
            tela_->aoTempos({ TemposQuadro { v, v, v + b, v + b, v + b + (fim - inicio) } });
            tela_->buildUltimoUs_ = 0;
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        tela_->mousePc(e->position(), e->buttons());
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override { tela_->moverPonteiro(e->position(), e->buttons()); }
    void leaveEvent(QEvent*) override { tela_->moverPonteiro(std::nullopt); }
    bool event(QEvent* e) override
    {
        // A trackpad pinch arrives as native zoom steps: their product is the gesture's scale.
        if (e->type() == QEvent::NativeGesture) {
            auto* g = static_cast<QNativeGestureEvent*>(e);
            if (g->gestureType() == Qt::BeginNativeGesture || g->gestureType() == Qt::EndNativeGesture) {
                tela_->fimPinca();
            } else if (g->gestureType() == Qt::ZoomNativeGesture) {
                // Limiting each step to 0.5..2 keeps the product positive, which moverCamera needs
                // because it divides by the previous scale.
                tela_->gestoAcumulado_ *= std::clamp(1 + g->value(), 0.5, 2.0);
                tela_->moverCamera(2, tela_->gestoAcumulado_, g->position());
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

JogoTela::JogoTela(FontePartida& fonte_, EstadoCliente& estado_, bool online_, QString partidaId_, QString heroi_, bool observador_,
    QWidget* rodape_, bool laboratorioTreino_, QWidget* pai)
    : QWidget(pai)
    , fonte(fonte_)
    , estado(estado_)
    , online(online_)
    , partidaId(std::move(partidaId_))
    , heroi(std::move(heroi_))
    , observador(observador_)
    , rodape(rodape_)
    , laboratorioTreino(laboratorioTreino_)
    , tp(TP::de(pai))
{
    setObjectName(QStringLiteral("jogo-tela"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    inicioMs = Relogio::atual().monotonoMs();
    def_ = &sim::heroiPorId(heroi.toStdString());
    ArtePartida::arquivosEmotes = [] { return Emotes::arquivos(); };

    // Layers, bottom to top.
    mundo_ = new MundoVista(this);
    moldura_ = new MolduraUlt(this);
    moldura_->hide();
    camadas_.push_back(mundo_);
    camadas_.push_back(moldura_);
    const auto camadaNova = [this](const char* n) -> QWidget* {
        QWidget* c = criarCamadaHud(QString::fromLatin1(n), *this);
        // When no layer is built for the name, an empty hidden slot takes its place, so the stack
        // order stays the same and camada() still finds the name.
        return c ? c : new CamadaReserva(QString::fromLatin1(n), this);
    };
    camadas_.push_back(camadaNova("camada-vinheta-morte"));
    // An observer gets no HUD, so hud_ stays null and each later use has to test it.
    if (!observador) {
        HudDesktop::Acoes acoes;
        acoes.evoluir = [this](const QString& k) { acaoDesktop(k, false, true); };
        acoes.sinais = [this] { mostrarSinais(); };
        acoes.chat = [this] { acaoDesktop(QStringLiteral("chat")); };
        acoes.enviar = [this](const Json& m) { enviar(m); };
        hud_ = new HudDesktop(estado, *def_, online, std::move(acoes), this);
        hud_->botaoEmotes()->camada = this;
        camadas_.push_back(hud_);
    }
    for (const char* nome : { "camada-hud-taticas", "camada-barra-topo", "camada-avisos", "camada-faixas-abate", "camada-moldura-abate",
             "camada-loja", "camada-chat", "camada-placar", "camada-remake", "camada-fim", "camada-menu" })
        camadas_.push_back(camadaNova(nome));
    // The installers run after the named layers exist, so a lookup through camada() already works
    // for them.
    instalarLoja(*this);
    instalarChat(*this);
    instalarPlacar(*this);
    instalarFim(*this);
    if (rodape) {
        rodape->setParent(this);
        rodape->show();
        // Pushed last, and reconstruir raises it once more at the end, so the footer stays above
        // the other layers.
        camadas_.push_back(rodape);
    }

    // Start.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState s) { cicloDeVida(s == Qt::ApplicationActive); });
    lerQualidade();
    [[maybe_unused]] auto voz = VozSistema::iniciar();
    DesempenhoAparelho::estado().observar(this, [this] { aparelhoMudou(); });
    PoliticaGrafica::preferencias().observar(this, [this] { lerQualidade(); });
    [[maybe_unused]] auto aparelho = DesempenhoAparelho::iniciar();
    controles_ = ControlesJogo::escutar(
        this, [this](const EventoControle& e) { gamepad(e); },
        [this](int id) {
            // Losing the controller in use frees the seat for another one and also stops the hero,
            // which would otherwise keep walking in the last stick direction.
            if (controleAtivo && *controleAtivo == id) {
                controleAtivo.reset();
                limparEntradaDesktop();
            }
        });
    Som::definirVolumeEfeitos(estado.controles.volumeEfeitos);
    estado.aoSom = [](const QString& cue) { SomPartida::tocar(cue); };
    estado.aoSomHabilidade = [](const QString& h, int skill, double volume) { SomPartida::habilidade(h, skill, volume); };
    estado.aoMusicaChefe = [](bool em) {
        if (em)
            SomPartida::combateComColosso();
        else
            SomPartida::encerrarChefe();
    };
    conectado = fonte.conectado().valor();
    // The value is read once just above because the observer is used here for later changes; each
    // change also refreshes the layers.
    conexao_ = fonte.conectado().observar(this, [this] {
        conectado = fonte.conectado().valor();
        reconstruir();
    });
    iniciarTicker();
    SomPartida::musica(estado.arena ? QString::fromStdString(estado.arena->id) : QStringLiteral("vale"));

    // Hero icons of the roster; an id that cannot name an asset keeps its drawn fallback.
    if (estado.roster.is_array())
        for (const Json& j : estado.roster) {
            const Json* h = campoDe(j, "heroi");
            // An entry without a hero falls back to "aegis"; a value that is not a string is
            // turned into its JSON text and then has to pass the id check below.
            const QString id = !h ? QStringLiteral("aegis") : h->is_string() ? qs(h->get<std::string>())
                                                                             : qs(h->dump());
            if (!idDeArteValido(id))
                continue;
            // The path is a parameter and not a capture: a coroutine copies its parameters into
            // its own frame, while the captures of this temporary lambda would be gone after the
            // first suspension. A failed load is swallowed, as it concerns one icon.
            [](QString c) -> QCoro::Task<> {
                try {
                    auto t = ArtePartida::carregar(c);
                    co_await std::move(t);
                } catch (...) {
                }
            }(ArtePartida::iconeHeroi(id));
        }
    reconstruir();
}

JogoTela::~JogoTela()
{
    // The QObject base drops its connections only after this class's members are destroyed, so the
    // observers are cut by hand here, before a callback can reach a half-destroyed screen.
    disconnect(qGuiApp, nullptr, this, nullptr);
    DesempenhoAparelho::estado().disconnect(this);
    PoliticaGrafica::preferencias().disconnect(this);
    [[maybe_unused]] auto voz = VozSistema::parar();
    // Sent while the widget, the client state and the counters are still intact, since the report
    // reads all three.
    enviarTelemetria();
    pararTicker();
    disconnect(controles_);
    // All three hooks go: a hook left behind would play into a screen that no longer exists.
    estado.aoSom = nullptr;
    estado.aoSomHabilidade = nullptr;
    estado.aoMusicaChefe = nullptr;
    disconnect(conexao_);
    SomPartida::pararMusica();
    // The match's art goes with it, down to what the cache keeps between matches.
    ArtePartida::aparar();
    devolverMemoriaLivre();
}

const sim::HeroiDef& JogoTela::def() const { return *def_; }

bool JogoTela::souLocal() const { return dynamic_cast<FonteLocal*>(&fonte) != nullptr; }

// ---- Ticker and lifecycle ----

void JogoTela::iniciarTicker()
{
    if (tickerAtivo_)
        return;
    TickerQuadros* t = TickerQuadros::de(this);
    // Without a ticker the flag stays down, so a later call tries again; with the flag up a second
    // call does nothing and the screen is not registered twice.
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
    // Two background states in a row, such as inactive and then suspended, both arrive as false;
    // the second stops here, so pausing and resuming run once per real change.
    if (resumido == primeiroPlano)
        return;
    primeiroPlano = resumido;
    metricas.interromper();
    auto* local = dynamic_cast<FonteLocal*>(&fonte);
    if (resumido) {
        if (local)
            local->pausado = pausaLocal;
        ultimoTempo = 0;
        ritmo.reiniciar();
        estado.apresentar(!menuAberto);
        politica.reiniciarJanela();
        orcamento.reiniciarJanela();
        // With the menu open the ticker stays off, and closing the menu starts it later. Both
        // places check the other condition, which keeps frames from running behind the menu or in
        // the background.
        if (!menuAberto)
            iniciarTicker();
    } else {
        fimPinca();
        // Goes before the ticker stops: it sends the input that halts the hero, and no later frame
        // would send one.
        limparEntradaDesktop();
        if (local) {
            pausaLocal = local->pausado;
            local->pausado = true;
        }
        estado.apresentar(false);
        pararTicker();
    }
}

void JogoTela::abrirMenu()
{
    // An observer has no match of their own to pause, so the menu action leaves the screen at
    // once.
    if (observador) {
        sair(std::nullopt);
        return;
    }
    if (menuAberto)
        return;
    limparEntradaDesktop();
    menuAberto = true;
    metricas.interromper();
    if (auto* local = dynamic_cast<FonteLocal*>(&fonte)) {
        pausaLocal = local->pausado;
        local->pausado = true;
    }
    estado.apresentar(false);
    pararTicker();
    reconstruir();
}

void JogoTela::fecharMenu()
{
    if (!menuAberto)
        return;
    menuAberto = false;
    if (primeiroPlano)
        if (auto* local = dynamic_cast<FonteLocal*>(&fonte))
            local->pausado = pausaLocal;
    ultimoTempo = 0;
    ritmo.reiniciar();
    politica.reiniciarJanela();
    orcamento.reiniciarJanela();
    estado.apresentar(primeiroPlano);
    lerQualidade();
    if (primeiroPlano)
        iniciarTicker();
    reconstruir();
}

void JogoTela::sair(std::optional<bool> venceu)
{
    // The latch makes the signal go out once, even if the end screen and the menu both ask to
    // leave.
    if (saiu_)
        return;
    saiu_ = true;
    if (observador) {
        // The receiver tells the two cases apart by the value: an observer leaves with an empty
        // one, a player with a FimPartida whose venceu may be unset.
        emit saiu(QVariant());
        return;
    }
    FimPartida f;
    f.partidaId = partidaId;
    f.online = online;
    f.venceu = venceu;
    emit saiu(QVariant::fromValue(f));
}

void JogoTela::continuarAposFim()
{
    if (!estado.fim)
        return;
    sair(venci());
}

// ---- Frame loop ----

int JogoTela::fpsAlvo() const
{
    // A limit of zero or less is passed on as 0, which aoTempos reads as "use the screen's own
    // rate".
    if (fpsEfetivo <= 0)
        return 0;
    return fpsDesktopComTaxa(fpsEfetivo, hzTela ? hzTela : hzDesktopNaVista(this));
}

void JogoTela::aoQuadro(std::int64_t t)
{
    // A frame the pacing refuses ends here before touching the clock, so its time is part of the
    // next accepted frame's step.
    if (!ritmo.aceitar(t, fpsAlvo()))
        return;
    vsyncAtual_ = t;
    double bruto = double(t - ultimoTempo) / 1e6;
    if (!(bruto >= 0))
        bruto = 0;
    // The step is capped at 0.1 s. After a pause ultimoTempo is 0 and the raw difference is huge;
    // the cap keeps movement and camera from leaping on that first frame.
    const double dt = std::clamp(bruto, 0.0, 0.1);
    dtUltimo_ = dt;
    ultimoTempo = t;
    if (dt > 0) {
        fpsTempo += bruto;
        ++fpsQuadros;
        if (fpsTempo >= 1) {
            fps = fpsQuadros / fpsTempo;
            fpsTempo = 0;
            fpsQuadros = 0;
        }
    }
    anuncioVoz();
    // Compared with the value last sent, so the message goes out when the setting changes and not
    // on each frame.
    if (!observador && estado.regras200() && autoEvoluirEnviado != estado.controles.autoEvoluir) {
        autoEvoluirEnviado = estado.controles.autoEvoluir;
        enviar(Json { { "t", "auto_evoluir" }, { "on", estado.controles.autoEvoluir } });
    }
    // Must come before the state's own step: it fills mover, which the next call turns into the
    // input message. The camera and the effects come later because they read the state that step
    // leaves behind.
    passoDesktop(dt);
    if (auto in = estado.quadro(dt, mover.x(), mover.y()))
        fonte.enviar(*in);
    if (online && !observador)
        if (auto p = estado.pingSeHora())
            fonte.enviar(*p);
    seguirCamera(dt);
    gatilhosEfeitos();
    vozEFim();
    ++quadro;
    mundo_->temposPendentes = true;
    mundo_->update();
    hudAcum += dt;
    // The 3 ms of slack let four frames of 16 ms (64 ms) reach the 66.7 ms period, where a strict
    // test would wait for a fifth. What exceeds the period is carried over, never below zero. A
    // step of zero refreshes at once.
    if (hudAcum >= 1.0 / 15 - 0.003 || dt == 0) {
        hudAcum = std::max(0.0, hudAcum - 1.0 / 15);
        ++hud;
        reconstruir();
    }
}

void JogoTela::aoTempos(const std::vector<TemposQuadro>& tempos)
{
    if (!primeiroPlano || menuAberto)
        return;
    int f = fpsAlvo();
    if (f == 0) {
        const std::optional<double> hz = hzTela ? hzTela : hzDesktopNaVista(this);
        // With no fixed limit the budget is judged against the screen's rate; an absent,
        // non-finite, non-positive or absurdly high reading falls back to 60.
        f = hz && std::isfinite(*hz) && *hz > 0 && *hz < 1000 ? int(std::lround(*hz)) : 60;
    }
    for (const TemposQuadro& r : tempos) {
        metricas.vsync(r.vsync);
        const std::int64_t total = r.rasterFim - r.vsync;
        ++quadros;
        buildUs += r.buildFim - r.buildInicio;
        rasterUs += r.rasterFim - r.rasterInicio;
        // Raster time counts against the budget only in automatic mode and above the lowest
        // quality, where there is still something to reduce.
        if (automatico && qualidade > 0)
            orcamento.registrarRaster(r.rasterFim - r.rasterInicio, f);
        // The two counters overlap: a frame of 120 ms adds one to lentos and one to travadas,
        // while one of 40 ms adds to lentos alone.
        if (total > 34'000)
            ++lentos;
        if (total > 100'000)
            ++travadas;
        piorUs = std::max(piorUs, total);
    }
}

void JogoTela::anuncioVoz()
{
    if (!estado.anuncios.empty()) {
        const Anuncio& a = estado.anuncios.back();
        // Seventeen digits write a double exactly, so the same text announced at two different
        // times gives two keys and is spoken twice.
        const QString chave = a.texto + QLatin1Char('@') + QString::number(a.em, 'g', 17);
        if (ultimoAnuncio != chave) {
            // Marked as seen before the age test, so an announcement already 1.5 s old is dropped
            // for good and not spoken late.
            ultimoAnuncio = chave;
            if (estado.relogio - a.em < 1.5) {
                [[maybe_unused]] auto t = VozSistema::falar(a.texto, estado.tp.lingua);
            }
        }
    }
    if (!estado.feed.empty()) {
        const ItemFeed& f = estado.feed.back();
        if (ultimoFeed != f.em) {
            ultimoFeed = f.em;
            // The kill feed speaks only while the announcement list is empty, so the two voices do
            // not overlap. The entry is already marked by then and is not spoken afterwards.
            if (estado.relogio - f.em < 1.5 && estado.anuncios.empty()) {
                QString texto = f.titulo(estado.tp);
                if (texto.isEmpty())
                    texto = estado.tp.texto205(f.timeAssassino == estado.time ? QStringLiteral("mobile_inimigo_derrotado")
                                                                              : QStringLiteral("mobile_aliado_derrotado"));
                [[maybe_unused]] auto t = VozSistema::falar(texto, estado.tp.lingua);
            }
        }
    }
}

void JogoTela::vozEFim()
{
    if (fimTratado || !estado.fim)
        return;
    // Set before the early return, so a remade match is also handled once; it just gets no result
    // sound or speech, having no winner to tell.
    fimTratado = true;
    const Json* modo = campoDe(*estado.fim, "fim");
    if (modo && modo->is_string() && modo->get<std::string>() == "refeita")
        return;
    const bool v = venci();
    SomPartida::resultado(v);
    static const TextoL vitoria { "VITÓRIA", "VICTORY", "勝利" };
    static const TextoL derrota { "DERROTA", "DEFEAT", "敗北" };
    [[maybe_unused]] auto t = VozSistema::falar(estado.tp.t(v ? vitoria : derrota), estado.tp.lingua, true);
    reconstruir();
}

bool JogoTela::venci() const
{
    if (!estado.fim)
        return false;
    const Json* v = campoDe(*estado.fim, "vencedor");
    if (!v || !v->is_number())
        return false;
    const double n = v->get<double>();
    // The range is checked before the conversion, since turning a double that does not fit into an
    // int is undefined. A missing or unusable winner counts as not having won.
    if (!std::isfinite(n) || std::abs(n) > 1e9)
        return false;
    return int(n) == estado.time;
}

double JogoTela::ultK() const
{
    const double r = ultAte - estado.relogio;
    if (r <= 0)
        return 0;
    // Share of the 1.1 s effect already gone. The value climbs to 1 over the first 18% and then
    // falls evenly to 0: at x = 0.09 it is 0.5, and at x = 0.5 it is 1 - 0.32 / 0.82, about 0.61.
    const double x = 1 - r / 1.1;
    if (x < 0.18)
        return std::max(0.0, x / 0.18);
    return std::clamp(1 - (x - 0.18) / 0.82, 0.0, 1.0);
}

double JogoTela::escalaUltAgora() const { return reduzirAnimacoes ? 1.0 : 1 + 0.09 * ultK(); }

QPointF JogoTela::tremor() const
{
    const double r = tremorAte - estado.relogio;
    if (r <= 0 || !estado.controles.tremor || reduzirAnimacoes)
        return {};
    // The swing dies down with the time left: 0.45 s gives 14 world units and 0.225 s gives 7. The
    // different frequencies below keep the two axes from moving in step.
    const double a = r * 14 / 0.45;
    const double t = estado.relogio;
    return { std::sin(71 * t) * a, std::cos(53 * t) * a * 0.6 };
}

void JogoTela::gatilhosEfeitos()
{
    const double agora = estado.relogio;
    const std::optional<int> meu = estado.meuId;
    for (const EfeitoVisual& f : estado.efeitos().lista) {
        // Effects stay in the list for several frames, so only fresh ones count. The comparisons
        // with ultAte and tremorAte below stop the same effect from starting the pulse or the
        // shake again on the next frame.
        if (agora - f.inicio >= 0.06)
            continue;
        if (f.tipo == EspecieEfeito::lancamento && meu && f.entidade == *meu && f.variante == 3 && agora > ultAte) {
            ultAte = agora + 1.1;
            // The maximum keeps a longer shake, such as one from a tower, from being cut short.
            tremorAte = std::max(tremorAte, agora + 0.25);
        } else if (f.tipo == EspecieEfeito::torre && agora > tremorAte) {
            tremorAte = agora + 0.45;
        }
    }
}

void JogoTela::aparelhoMudou()
{
    const GraphicsDevice d = aparelhoGraficos(true, this);
    const EffectiveGraphics ef = escolha.efetivo(d);
    fpsEfetivo = escolha.limite(d);
    politica.nivelManual = d.tier == DeviceTier::low ? 0 : escolha.qualidadeCombate(d);
    int nivel = politica.qualidade(DesempenhoAparelho::estado().valor());
    // Level 3 is never chosen by the policy's cap here; it takes a desktop, the ultra profile and
    // settings that were not degraded, on top of level 2.
    if (d.desktop() && nivel == 2 && escolha.perfil(d) == GraphicsPreset::ultra && !ef.degraded)
        nivel = 3;
    const int efeitos = escolha.preset == GraphicsPreset::custom ? int(escolha.custom.effects) : 2;
    // The frame limit above takes effect on its own; the layers are rebuilt only when quality or
    // effects really changed, as this also runs on each device reading.
    if (nivel != qualidade || efeitos != estado.controles.efeitosPerfil) {
        qualidade = nivel;
        estado.controles.efeitosPerfil = efeitos;
        reconstruir();
    }
}

void JogoTela::lerQualidade()
{
    // The weak pointer is a parameter so that it lives in the coroutine's frame. If loading fails,
    // the default choice is applied instead.
    [](QPointer<JogoTela> eu) -> QCoro::Task<> {
        EscolhaGraficos e;
        try {
            PreferenciasGraficos graficos(true);
            auto t = graficos.carregar();
            e = co_await std::move(t);
        } catch (...) {
        }
        // The screen may have been closed while the preferences were loading, so nothing of it may
        // be touched before this test.
        if (!eu)
            co_return;
        eu->escolha = e;
        eu->automatico = e.preset == GraphicsPreset::automatic;
        eu->politica.automatico = false;
        eu->orcamento.reiniciar();
        eu->ritmo.reiniciar();
        eu->aparelhoMudou();
        // A negative value means not recorded yet: the first load sets the starting quality for
        // telemetry, and later reloads, such as on closing the menu, leave it.
        if (eu->qualidadeIni < 0)
            eu->qualidadeIni = eu->qualidade;
        const Preferencias& prefs = Preferencias::instancia();
        eu->estado.traduzirChat = prefs.booleano(QStringLiteral("tx_chat_traduzir")).value_or(true);
        eu->estado.silenciarTodos = prefs.booleano(QStringLiteral("tx_chat_silenciar_todos")).value_or(false);
    }(QPointer<JogoTela>(this));
}

void JogoTela::gravarPrefsChat()
{
    auto& prefs = Preferencias::instancia();
    [[maybe_unused]] auto a = prefs.definirBooleano(QStringLiteral("tx_chat_traduzir"), estado.traduzirChat);
    [[maybe_unused]] auto b = prefs.definirBooleano(QStringLiteral("tx_chat_silenciar_todos"), estado.silenciarTodos);
}

Json JogoTela::telemetria() const
{
    const std::int64_t duracao = std::max<std::int64_t>(0, (Relogio::atual().monotonoMs() - inicioMs) / 1000);
    const double fpsMedio = duracao > 0 ? std::clamp(double(quadros) / double(duracao), 0.0, 240.0) : 0.0;
    // At least 1, so a match without measured frames reports averages of 0 instead of dividing by
    // zero. The sums are in microseconds, hence the further division by 1000 for milliseconds.
    const double q = std::max(1, quadros);
    Json j = Json::object();
    j["partida_id"] = ss(partidaId);
    j["online"] = online;
    j["arena"] = estado.arena ? estado.arena->id : std::string("vale");
    j["duracao_s"] = duracao;
    j["quadros"] = quadros;
    j["fps_medio"] = std::llround(fpsMedio);
    j["lentos"] = lentos;
    j["travadas"] = travadas;
    j["pior_ms"] = std::llround(double(piorUs) / 1000);
    j["build_ms"] = double(buildUs) / q / 1000;
    j["raster_ms"] = double(rasterUs) / q / 1000;
    j["qualidade_ini"] = qualidadeIni;
    j["qualidade_fim"] = qualidade;
    j["auto"] = automatico;
    j["fps_alvo"] = escolha.limite(aparelhoGraficos(true, this));
    j["intervalos"] = metricas.resumo();
    j["rede"] = estado.metricas.resumo();
    return j;
}

void JogoTela::enviarTelemetria()
{
    const auto& gancho = ganchoTelemetriaQuadros();
    // Matches under 300 frames or 20 seconds are not reported, because their averages would mostly
    // describe loading.
    if (!gancho || observador || quadros < 300)
        return;
    if ((Relogio::atual().monotonoMs() - inicioMs) / 1000 < 20)
        return;
    Json j;
    try {
        j = telemetria();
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
    // The message was taken by value, so stamping the state's sequence number on it does not alter
    // the caller's copy. The inputs that come out of the state's own step go to the source
    // directly and skip this.
    m["q"] = estado.seq;
    fonte.enviar(m);
}

void JogoTela::vibrar()
{
    // No haptics on the desktop: the setting is honoured by doing nothing either way.
    (void)estado.controles.vibrar;
}

std::optional<UnidadeR> JogoTela::alvoRapido(double alcance) const
{
    const UnidadeR* meu = estado.ultimoMeu();
    if (!meu || estado.quadros.empty())
        return std::nullopt;
    // Measured from the predicted position when there is one, since the last received frame lags
    // behind what the player sees.
    const double px = estado.ancorado ? estado.previstoX : meu->x;
    const double py = estado.ancorado ? estado.previstoY : meu->y;
    const bool fraco = estado.controles.alvoMenorVida;
    const UnidadeR* melhor = nullptr;
    double melhorNota = std::numeric_limits<double>::infinity();
    for (const UnidadeR& u : estado.quadros.back().unidades) {
        if (u.tipo != 0 || u.time == estado.time || u.vida < 1)
            continue;
        const double d = std::hypot(u.x - px, u.y - py);
        // Targets up to 220 beyond the reach still count. The negated comparison also discards a
        // NaN distance.
        if (!(d <= alcance + 220))
            continue;
        // The lowest score wins. With the weakest-first setting, half health at distance 300
        // scores 500 + 60 = 560 and beats full health at distance 100, which scores 1020;
        // otherwise distance alone decides.
        const double nota = fraco ? double(u.vida) / std::max(1, u.vidaMax) * 1000 + d * 0.2 : d;
        if (nota < melhorNota) {
            melhorNota = nota;
            melhor = &u;
        }
    }
    if (!melhor)
        return std::nullopt;
    // Returned as a copy, because the pointer aims into the frame list, which changes when new
    // frames arrive.
    return *melhor;
}

std::optional<QString> JogoTela::proximoItem() const
{
    const std::vector<QString> inv = estado.itens();
    if (inv.size() >= 6)
        return std::nullopt;
    bool temBota = false;
    for (const QString& i : inv)
        if (const sim::ItemDef* d = sim::itemPorId(i.toStdString()); d && d->bota)
            temBota = true;
    const auto catalogo = estado.catalogoItens();
    // The first entry in loadout order that the match sells, that is not owned and that would not
    // be a second pair of boots is suggested; a full inventory of six suggests nothing.
    for (const std::string& id : itensDaLoja(*def_)) {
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
    vibrar();
    const auto comPonto = [](Json m, std::optional<QPointF> p, const char* kx, const char* ky) {
        // A missing or non-finite point leaves the coordinates out altogether, so the message
        // still goes, just without an aim.
        if (p && std::isfinite(p->x()) && std::isfinite(p->y())) {
            m[kx] = redondo(p->x());
            m[ky] = redondo(p->y());
        }
        return m;
    };
    if (k == QLatin1String("vigia")) {
        enviar(comPonto(Json { { "t", "vigia" } }, alvo, "x", "y"));
        return;
    }
    if (k == QLatin1String("ativo1") || k == QLatin1String("ativo2")) {
        const auto it = slotsAtivos.find(k);
        // The action works only while a slot is mapped to it; an empty slot sends nothing.
        if (it == slotsAtivos.end())
            return;
        if (!alvo)
            if (const auto u = alvoRapido(700))
                alvo = QPointF(u->x, u->y);
        enviar(comPonto(Json { { "t", "cast" }, { "k", "ativo" }, { "alvo", it->second } }, alvo, "ax", "ay"));
        return;
    }
    const bool spell = k == QLatin1String("spell");
    const QString proprio = estado.spell();
    // These two spells are sent without a point when the player gave none, so the automatic aiming
    // below must not fill one in.
    const bool direcional = spell && (proprio == QLatin1String("salto") || proprio == QLatin1String("arrancada"));
    if (!alvo && !direcional) {
        double alcance = 0;
        if (spell) {
            alcance = sim::centelhaPorId(proprio.toStdString()).alcance;
        } else if (const sim::SkillDef* s = skillDe(*def_, k)) {
            // The larger of reach and radius, so an area skill centred on the hero with reach 0
            // still has a distance to look for targets in.
            alcance = std::max(s->alcance, s->raio);
        }
        // Without quick aim the shot goes along the current movement, or the last heading when
        // standing still. A skill of reach 600 while moving right aims 540 ahead, a spell of the
        // same reach 600, and neither less than 120. With quick aim and nobody in range no point
        // is sent.
        if (!estado.controles.miraRapida) {
            const double m = comprimento(mover);
            const QPointF dir = m > 0.15 ? mover / m : direcao;
            const double dist = spell ? std::max(alcance, 120.0) : std::max(alcance * 0.9, 120.0);
            const UnidadeR* meu = estado.ultimoMeu();
            const QPointF base = estado.ancorado ? QPointF(estado.previstoX, estado.previstoY) : meu ? QPointF(meu->x, meu->y)
                                                                                                     : QPointF();
            alvo = base + dir * dist;
        } else if (const auto u = alvoRapido(alcance)) {
            alvo = QPointF(u->x, u->y);
        }
    }
    enviar(comPonto(Json { { "t", "cast" }, { "k", ss(k) } }, alvo, "ax", "ay"));
}

void JogoTela::sinal(const QString& tipo)
{
    const UnidadeR* meu = estado.ultimoMeu();
    enviar(Json { { "t", "sinal" }, { "tipo", ss(tipo) }, { "x", meu ? meu->x : 0.0 }, { "y", meu ? meu->y : 0.0 } });
}

void JogoTela::soltarJ()
{
    // Sends a zero movement right away instead of waiting for the next frame, since callers such
    // as abrirMenu stop the ticker straight after; otherwise the last direction sent would stand.
    mover = {};
    if (auto in = estado.quadro(0, 0, 0))
        fonte.enviar(*in);
}

void JogoTela::abrirLoja()
{
    lojaAberta = true;
    reconstruir();
}

void JogoTela::centralizarCamera()
{
    cameraLivre = false;
    pinca = false;
    zoomFator = 1;
    // Makes seguirCamera jump to the hero on its next run instead of gliding there from wherever
    // the free camera was.
    cameraPronta = false;
    dispor();
    reconstruir();
}

void JogoTela::limparEntradaDesktop()
{
    destino.reset();
    rota.clear();
    ponteiro.reset();
    analogicoEsq = {};
    analogicoDir = {};
    gatilho = false;
    soltarJ();
}

// ---- Input ----

bool JogoTela::podeEntradaDesktop() const
{
    return primeiroPlano && !menuAberto && !chatAberto && !lojaAberta && !placarAberto && !estado.fim;
}

bool JogoTela::teclaDesktop(int tecla, Qt::KeyboardModifiers mods, bool repeticao)
{
    // Holding a key down acts once. The false result hands the repeat on to the default key
    // handling.
    if (repeticao)
        return false;
    const auto acao = acaoDaTecla(tecla, mods.testFlag(Qt::KeypadModifier));
    if (!acao)
        return false;
    // Menu and an open scoreboard get through the gate, because the same keys have to close what
    // they opened.
    if (!podeEntradaDesktop() && *acao != QLatin1String("menu") && !(*acao == QLatin1String("placar") && placarAberto))
        return false;
    acaoDesktop(*acao, false, mods.testFlag(Qt::ControlModifier));
    return true;
}

void JogoTela::acaoDesktop(const QString& acao, bool controle, bool evoluir)
{
    if (acao == QLatin1String("menu")) {
        // The menu action first closes open panels, and only a second press opens the match menu.
        if (chatAberto || lojaAberta || placarAberto) {
            chatAberto = lojaAberta = placarAberto = false;
            reconstruir();
        } else {
            abrirMenuPartida(*this);
        }
        return;
    }
    if (acao == QLatin1String("placar") && (podeEntradaDesktop() || placarAberto)) {
        placarAberto = !placarAberto;
        limparEntradaDesktop();
        reconstruir();
        return;
    }
    // The order from here on matters: the camera is open to observers too, the actions down to the
    // flask need no living hero, and the rest stops when the hero is absent or dead.
    if (!podeEntradaDesktop())
        return;
    if (acao == QLatin1String("camera")) {
        centralizarCamera();
        return;
    }
    if (observador)
        return;
    if (acao == QLatin1String("loja")) {
        limparEntradaDesktop();
        abrirLoja();
        return;
    }
    if (acao == QLatin1String("chat")) {
        if (!online)
            return;
        limparEntradaDesktop();
        chatAberto = true;
        reconstruir();
        return;
    }
    if (acao == QLatin1String("retorno")) {
        if (estado.arena && estado.arena->retornoPermitido)
            enviar(Json { { "t", "retorno" } });
        return;
    }
    if (acao == QLatin1String("atk")) {
        enviar(Json { { "t", "cast" }, { "k", "atk" } });
        return;
    }
    if (acao == QLatin1String("frasco")) {
        if (estado.frasco() && estado.frascoMs() == 0)
            enviar(Json { { "t", "frasco" } });
        return;
    }
    const UnidadeR* meu = estado.ultimoMeu();
    if (!meu || meu->vida < 1)
        return;
    if (evoluir) {
        // The state decides which skills may level up; a request outside its list is not sent.
        const auto evo = estado.podeEvoluir();
        if (std::find(evo.begin(), evo.end(), acao) != evo.end())
            enviar(Json { { "t", "evoluir" }, { "k", ss(acao) } });
        return;
    }
    if (acao == QLatin1String("s3")) {
        const Json* quarta = campoDe(estado.eu, "quarta");
        // Blocked when the state names another choice in "quarta"; while that field is absent the
        // skill goes through.
        if (!estado.regras200() || (quarta && quarta->is_string() && quarta->get<std::string>() != "s3"))
            return;
    } else if (acao == QLatin1String("spell")) {
        if (!estado.centelhaAtiva())
            return;
    } else if (acao == QLatin1String("vigia")) {
        if (!estado.regras200())
            return;
    }
    std::optional<QPointF> alvo;
    // The right stick aims up to 900 units from the hero, and a mouse or keyboard action aims at
    // the pointer. With the stick at rest or no pointer the target stays empty, and lancar picks
    // one.
    if (controle) {
        const QPointF s = vetorAnalogico(analogicoDir);
        if (!s.isNull()) {
            const QPointF base = estado.ancorado ? QPointF(estado.previstoX, estado.previstoY) : QPointF(meu->x, meu->y);
            alvo = base + s * 900;
        }
    } else if (ponteiro) {
        alvo = mundoPc(*ponteiro);
    }
    lancar(acao, alvo);
}

void JogoTela::mousePc(QPointF pos, Qt::MouseButtons botoes)
{
    if (!podeEntradaDesktop() || observador)
        return;
    setFocus(Qt::MouseFocusReason);
    ponteiro = pos;
    // Any button updates the pointer and takes the focus, but only the right one gives a move
    // order.
    if (!(botoes & Qt::RightButton) || !estado.arena)
        return;
    const QPointF w = mundoPc(pos);
    // A click beyond the edge is pulled back into the arena, so the hero walks to the nearest edge
    // point.
    const QPointF alvo(std::clamp(w.x(), 0.0, estado.arena->largura), std::clamp(w.y(), 0.0, estado.arena->altura));
    destino = alvo;
    const UnidadeR* meu = estado.ultimoMeu();
    const QPointF inicio = estado.ancorado ? QPointF(estado.previstoX, estado.previstoY) : meu ? QPointF(meu->x, meu->y)
                                                                                               : alvo;
    rota = rotaDoClique(estado.mapa, inicio, alvo);
    // The order expires after 12 s of match time, so a goal the hero cannot reach does not make it
    // push against a wall forever.
    destinoAte = estado.relogio + 12;
}

void JogoTela::moverPonteiro(std::optional<QPointF> pos, Qt::MouseButtons botoes)
{
    const std::optional<QPointF> antes = ponteiro;
    ponteiro = pos;
    // Dragging moves the camera against the pointer, so the ground seems to follow the hand. The
    // first move after entering has no earlier position and drags nothing.
    if (pos && antes && podeEntradaDesktop() && (botoes & Qt::MiddleButton))
        panDesktop(-(*pos - *antes));
}

void JogoTela::rolar(double dy)
{
    if (!podeEntradaDesktop() || !std::isfinite(dy))
        return;
    // One wheel notch of 100 changes the zoom by about 0.154, so two notches from 1 already hit
    // the upper or lower limit.
    zoomFator = std::clamp(zoomFator - dy / 650, 0.85, 1.25);
    dispor();
    reconstruir();
}

void JogoTela::passoDesktop(double dt)
{
    if (!podeEntradaDesktop()) {
        // Clearing sends a stop input, so it is done only while there is movement or a destination
        // left, not on each frame a panel is open.
        if (!mover.isNull() || destino)
            limparEntradaDesktop();
        return;
    }
    if (ponteiro)
        panDesktop(direcaoBorda(*ponteiro, tamanho) * dt * 560);
    if (observador)
        return;
    const UnidadeR* meu = estado.ultimoMeu();
    // Dropping the destination here also protects the walk below: with no unit the branch that
    // reads its position cannot be reached.
    if (!meu || meu->vida < 1) {
        destino.reset();
        rota.clear();
    }
    const QPointF s = vetorAnalogico(analogicoEsq);
    // A moved stick beats a click order and cancels it; the click order is followed only while the
    // stick rests.
    if (s.isNull()) {
        if (!destino || estado.relogio >= destinoAte) {
            destino.reset();
            rota.clear();
            mover = {};
        } else {
            const QPointF p = estado.ancorado ? QPointF(estado.previstoX, estado.previstoY) : QPointF(meu->x, meu->y);
            // With no route the hero heads straight for the point. A null direction means there is
            // nowhere left to go and ends the order.
            mover = rota.empty() ? direcaoDoDestino(p, *destino) : direcaoNaRota(p, rota);
            if (mover.isNull()) {
                destino.reset();
                rota.clear();
            }
        }
    } else {
        destino.reset();
        rota.clear();
        mover = s;
    }
    // The last non-zero heading is kept after the hero stops, since lancar aims along it.
    if (const double m = comprimento(mover); m > 0)
        direcao = mover / m;
}

void JogoTela::panDesktop(QPointF d)
{
    // A null shift leaves before the camera is marked free, so a pointer resting away from the
    // borders does not detach it from the hero. The scale is checked because the shift is divided
    // by it.
    if (!(escala > 0) || d.isNull() || !std::isfinite(d.x()) || !std::isfinite(d.y()))
        return;
    cameraLivre = true;
    const double w = estado.arena ? estado.arena->largura : 0;
    const double h = estado.arena ? estado.arena->altura : 0;
    camX = std::clamp(camX + d.x() / escala, 0.0, w);
    camY = std::clamp(camY + d.y() / escala, 0.0, h);
}

// Uses the same scale as the painter, ultimate zoom included, so a click during the pulse lands on
// the spot that is drawn there.
QPointF JogoTela::mundoPc(QPointF p) const { return mundoSobCursor(p, tamanho, QPointF(camX, camY), escala * escalaUltAgora()); }

void JogoTela::moverCamera(int ponteiros, double escalaGesto, QPointF focal)
{
    if (ponteiros != 2 || estado.pausaVisual() || !std::isfinite(escalaGesto) || !std::isfinite(focal.x()) || !std::isfinite(focal.y())) {
        pinca = false;
        return;
    }
    // The first event of a gesture only records scale and focus; there is nothing to compare with
    // yet, and using it would make the view jump.
    if (!pinca) {
        pinca = true;
        escalaPinca = escalaGesto;
        focalPinca_ = focal;
        return;
    }
    cameraLivre = true;
    const QPointF d = focal - focalPinca_;
    focalPinca_ = focal;
    if (escala > 0 && estado.arena) {
        camX = std::clamp(camX - d.x() / escala, 0.0, estado.arena->largura);
        camY = std::clamp(camY - d.y() / escala, 0.0, estado.arena->altura);
    }
    // Only the ratio to the previous event is applied: a gesture going from 1.0 to 1.1 multiplies
    // the zoom by 1.1. The result stays within the same limits as the wheel.
    if (escalaPinca > 0)
        zoomFator = std::clamp(zoomFator * escalaGesto / escalaPinca, 0.85, 1.25);
    escalaPinca = escalaGesto;
    dispor();
}

void JogoTela::fimPinca()
{
    pinca = false;
    gestoAcumulado_ = 1;
}

void JogoTela::gamepad(const EventoControle& e)
{
    const bool eixo = e.entrada == QLatin1String("lx") || e.entrada == QLatin1String("ly") || e.entrada == QLatin1String("rx")
        || e.entrada == QLatin1String("ry");
    const QString acao = eixo ? QString() : acaoDoControle(e.entrada);
    if (!podeEntradaDesktop() && acao != QLatin1String("menu") && acao != QLatin1String("placar"))
        return;
    // One controller plays at a time. The first to push past 0.18 takes the seat, so slight stick
    // drift does not claim it, and keeps it until it disconnects.
    if (controleAtivo && *controleAtivo != e.id)
        return;
    if (!controleAtivo) {
        if (!(std::abs(e.valor) > 0.18))
            return;
        controleAtivo = e.id;
    }
    const double v = std::isfinite(e.valor) ? std::clamp(e.valor, -1.0, 1.0) : 0.0;
    if (e.entrada == QLatin1String("lx"))
        analogicoEsq = QPointF(v, analogicoEsq.y());
    else if (e.entrada == QLatin1String("ly"))
        analogicoEsq = QPointF(analogicoEsq.x(), -v);
    else if (e.entrada == QLatin1String("rx"))
        analogicoDir = QPointF(v, analogicoDir.y());
    else if (e.entrada == QLatin1String("ry"))
        analogicoDir = QPointF(analogicoDir.x(), -v);
    else if (e.entrada == QLatin1String("rt"))
        atualizarGatilho(v);
    else if (!acao.isEmpty() && v > 0.5)
        acaoDesktop(acao, true);
}

void JogoTela::atualizarGatilho(double valor)
{
    const bool pressionado = valor > 0.5;
    // Attacks on the way down only: the readings 0.6, 0.9, 0.3, 0.7 give two attacks, one at 0.6
    // and one at 0.7.
    if (pressionado && !gatilho)
        acaoDesktop(QStringLiteral("atk"), true);
    gatilho = pressionado;
}

void JogoTela::seguirCamera(double dt)
{
    const UnidadeR* meu = estado.ultimoMeu();
    if (!meu || olhandoMapa || cameraLivre || estado.pausaVisual())
        return;
    const bool vivo = meu->vida >= 1;
    const double m = comprimento(mover);
    // The camera looks ahead of a moving hero by up to 140 sideways and 90 vertically, and drifts
    // back to the centre when the hero stops or dies.
    const QPointF alvo = m > 0.15 && vivo ? QPointF(mover.x() / m * 140, mover.y() / m * 90) : QPointF();
    // The share of the gap closed this frame, capped at 1 so a long step cannot overshoot. At 60
    // fps it is about 0.04 for the look-ahead and about 0.17 for the camera itself, which
    // therefore follows much faster.
    const double k = std::min(2.5 * dt, 1.0);
    olharX += (alvo.x() - olharX) * k;
    olharY += (alvo.y() - olharY) * k;
    const QPointF foco = vivo && estado.ancorado ? QPointF(estado.previstoX, estado.previstoY) : QPointF(meu->x, meu->y);
    if (cameraPronta) {
        const double k2 = std::min(10 * dt, 1.0);
        camX += (foco.x() + olharX - camX) * k2;
        camY += (foco.y() + olharY - camY) * k2;
    } else {
        camX = foco.x() + olharX;
        camY = foco.y() + olharY;
        cameraPronta = true;
    }
}

void JogoTela::olharMapa(QPointF p, QSizeF minimapa)
{
    if (!estado.arena || !(minimapa.width() > 0) || !(minimapa.height() > 0))
        return;
    olhandoMapa = true;
    // The position on the minimap scales to the arena: 50 on a map 200 wide in an arena 8000 wide
    // gives 2000. Following stays off until soltarMapa.
    camX = std::clamp(p.x() / minimapa.width() * estado.arena->largura, 0.0, estado.arena->largura);
    camY = std::clamp(p.y() / minimapa.height() * estado.arena->altura, 0.0, estado.arena->altura);
}

void JogoTela::soltarMapa() { olhandoMapa = false; }

void JogoTela::olharObjetivo(QPointF p)
{
    olhandoMapa = true;
    camX = p.x();
    camY = p.y();
    // The earlier timer is cancelled first, or it would end this second look before its full 2 s.
    retornoMapa_.cancelar();
    retornoMapa_ = Relogio::atual().depois(this, std::chrono::milliseconds(2000), [this] { olhandoMapa = false; });
}

// ---- Layers ----

QWidget* JogoTela::camada(const QString& nome) const
{
    for (QWidget* c : camadas_)
        if (c && c->objectName() == nome)
            return c;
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
    // Must run before the rebuild, which does nothing until the size recorded here is usable.
    dispor();
    reconstruir();
}

void JogoTela::dispor()
{
    tamanho = QSizeF(size());
    const double w = tamanho.width();
    const double h = tamanho.height();
    const bool usavel = w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h);
    // The tighter side decides: 1920 x 1080 gives min(1.2, 1.46) = 1.2, times the zoom. An
    // unusable size keeps the previous scale.
    if (usavel)
        escala = std::min(w / 1600, h / 740) * zoomFator;
    for (QWidget* c : camadas_) {
        if (!c)
            continue;
        // The footer keeps its own height at the bottom edge, while the other layers cover the
        // whole screen.
        if (c == rodape.data()) {
            const int alt = c->sizeHint().height();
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
        static int avisos = 0; // a frame's fault repeats every frame: a few lines say it
        if (avisos++ < 3)
            qWarning("match world not painted: %s", e.what());
    }
}

void JogoTela::reconstruir()
{
    const std::int64_t inicio = agoraUs();
    tp = TP::de(this);
    estado.semAnimacoes = reduzirAnimacoes;
    const bool usavel = tamanho.width() > 0 && tamanho.height() > 0;
    // Only the fixed layers here: hiding a shown panel's layer for a moment would take its focus.
    for (QWidget* c : camadas_)
        if (c && c != rodape.data() && (!usavel || c == mundo_ || c == hud_ || c == moldura_))
            c->setVisible(usavel && (c == mundo_ || c == hud_ || c == moldura_));
    if (!usavel)
        return;
    // Created at the first usable size and then kept; the fields set further down bring language,
    // quality and motion up to date on each rebuild.
    if (!pintor_) {
        QPointer<JogoTela> eu(this);
        pintor_ = std::make_unique<MundoPintor>(
            [eu](MundoPintor& m) {
                if (!eu)
                    return;
                const QPointF s = eu->tremor();
                m.cameraX = eu->camX + s.x();
                m.cameraY = eu->camY + s.y();
                m.zoom = eu->escala * eu->escalaUltAgora();
                m.areaFaixas = FaixasAbate::areaOcupada(eu->estado, eu->tamanho);
                m.mira.reset();
                m.alvoId.reset();
                m.ambienteReduzido = eu->automatico && eu->orcamento.excedido;
            },
            tp.lingua, estado, camX, camY, escala * escalaUltAgora(), std::nullopt, std::nullopt, std::nullopt, qualidade,
            qualidade == 0 || reduzirAnimacoes);
    }
    pintor_->lingua = tp.lingua;
    pintor_->qualidade = qualidade;
    pintor_->semMovimento = qualidade == 0 || reduzirAnimacoes;
    const double k = ultK();
    moldura_->setVisible(k > 0);
    if (k > 0) {
        const sim::SkillDef& ult = def_->ult;
        moldura_->definir(k, tp.t(TextoL { ult.nome.pt, ult.nome.en, ult.nome.ja }));
    }
    const UnidadeR* meu = estado.ultimoMeu();
    const auto mostrar = [this](const char* nome, bool v) {
        if (QWidget* c = camada(QString::fromLatin1(nome)))
            c->setVisible(v);
    };
    mostrar("camada-vinheta-morte", !observador && estado.mortoMs() > 0);
    const Json* quarta = campoDe(estado.eu, "quarta");
    mostrar("camada-hud-taticas", !observador && quarta && quarta->is_string() && meu && meu->vida > 0);
    mostrar("camada-barra-topo", true);
    mostrar("camada-avisos", true);
    mostrar("camada-faixas-abate", !estado.faixas.empty());
    mostrar("camada-moldura-abate", true);
    mostrar("camada-loja", lojaAberta);
    mostrar("camada-chat", chatAberto);
    mostrar("camada-placar", placarAberto);
    mostrar("camada-remake", online && !observador && !estado.fim);
    mostrar("camada-fim", estado.fim.has_value() && !observador);
    mostrar("camada-menu", menuAberto);
    // Comes after the visibility calls, as hidden layers are skipped: one that has just been shown
    // gets its content in the same pass.
    for (QWidget* c : camadas_)
        if (c && c->isVisible())
            atualizarCamadaHud(c, *this);
    if (hud_) {
        hud_->atualizar(tp, slotsAtivos);
        hud_->raise();
    }
    // The HUD was raised first and the others follow in list order, so they all end up above it,
    // the ultimate frame and the death vignette included. The world is not raised and stays at the
    // bottom.
    for (QWidget* c : camadas_)
        if (c && c != mundo_ && c != hud_)
            c->raise();
    if (rodape)
        rodape->raise();
    mundo_->update();
    emit hudTick();
    // Added up, not overwritten: several rebuilds between two measured paints all count as build
    // time of the next one.
    buildUltimoUs_ += agoraUs() - inicio;
}
