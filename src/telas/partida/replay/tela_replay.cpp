/*
 * Plays back a recorded match: it downloads the record, preloads the art, builds the reproducer
 * and shows the result in the match view with a control bar. The source sends messages into the
 * client state, which the match view reads, while its status notices refresh the bar. The bar's
 * controls act on the source and read their values back from it. When the source's generation
 * changes, the state and the view are both replaced. The view has to go before the state, and
 * loading checks that the screen and the load are still current before touching members.
 */
#include "src/telas/partida/replay/tela_replay.h"

#include "plataforma/preferencias.h"
#include "plataforma/tarefa_solta.h"
#include "sim/src/dados/arenas.h"
#include "sim/src/dados/herois.h"
#include "sim/src/replay.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/partidas.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/partida/sessao/config_controles.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_replay.h"
#include "src/partida/sessao/protocolo_partida.h"
#include "src/rede/api_erro.h"
#include "src/telas/partida/jogo_tela.h"
#include "src/telas/partida/observador/apoio_assistir.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/texto.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>

using estadoApoio::soltar;

// The stored quality is awaited first, so the art step starts with it already applied.
QCoro::Task<> TelaReplay::preCarregarReplay(QString arena, QList<std::pair<QString, int>> pares)
{
    auto q = aplicarQualidadeGuardada();
    co_await std::move(q);
    auto p = preCarregarArteDaPartida(arena, pares, QString());
    co_await std::move(p);
}

namespace {

// A speed of 2 reads "2×" and 0.5 reads "0.5×".
QString rotuloVelocidade(double v)
{
    const QString n = v == std::floor(v) ? QString::number(int(v)) : QString::number(v);
    return n + QStringLiteral("×");
}

} // namespace


const QList<double>& TelaReplay::velocidades()
{
    static const QList<double> v { 0.5, 1, 2, 4 };
    return v;
}

TelaReplay::TelaReplay(Jogo& jogo_, QString partidaId_, PreCarga preCarga, QWidget* pai)
    : QWidget(pai)
    , jogo(jogo_)
    , partidaId(std::move(partidaId_))
    , preCarga_(std::move(preCarga))
{
    raiz_ = prepararTelaAssistir(this, QStringLiteral("TelaReplay"));
    // State changes of the application are delivered to `qApp`, not to this widget, so a filter is
    // needed to see them; the destructor removes it.
    qApp->installEventFilter(this);
    reconstruir();
    soltar(carregarEm(this));
}

// The match view holds references to the source and the state, so it is deleted by hand first.
// Left to the base class, it would be destroyed as a child widget after those members were already
// gone.
TelaReplay::~TelaReplay()
{
    qApp->removeEventFilter(this);
    delete jogoTela_;
    jogoTela_ = nullptr;
    fecharFonte();
    estado_.reset();
}

void TelaReplay::fecharFonte()
{
    if (!fonte_)
        return;
    // Disconnecting first keeps the closing source from calling back into this screen.
    fonte_->disconnect(this);
    FonteReplay* f = fonte_.release();
    // Ownership leaves the `unique_ptr` and any Qt parent, so the source can outlive the screen
    // while it closes. `deleteLater` then frees it from the event loop, not under a caller that
    // may still be using it.
    f->setParent(nullptr);
    soltarTarefa(f->fechar());
    f->deleteLater();
}

bool TelaReplay::eventFilter(QObject* o, QEvent* e)
{
    if (o == qApp && e->type() == QEvent::ApplicationStateChange)
        cicloDeVida(qApp->applicationState() == Qt::ApplicationActive);
    // Returning false lets the event carry on to its normal receivers.
    return false;
}

void TelaReplay::cicloDeVida(bool resumido)
{
    // Leaving pauses; coming back leaves it paused.
    if (!resumido && fonte_)
        fonte_->pausar(true);
}

QCoro::Task<> TelaReplay::carregar() { return carregarEm(this); }

// Static with a `QPointer` by value, so the coroutine can outlive the screen and notice that it
// went. Each call takes a new number: if a retry raises `carga_` to 2, load 1 sees the mismatch
// after its next checked wait and stops without touching the screen.
QCoro::Task<> TelaReplay::carregarEm(QPointer<TelaReplay> eu)
{
    if (!eu)
        co_return;
    const int carga = ++eu->carga_;
    eu->erro_ = nullptr;
    eu->reconstruir();
    try {
        Jogo& jogo = eu->jogo;
        auto pedido = jogo.partidas().replay(eu->partidaId, std::chrono::milliseconds(20'000));
        ReplayBaixado lido = co_await std::move(pedido);
        if (!eu || carga != eu->carga_)
            co_return;
        eu->lingua_ = jogo.lingua();
        eu->jogadores_ = lido.jogadores;
        eu->roster_ = lido.roster;
        QList<std::pair<QString, int>> pares;
        for (const JogadorReplay& j : lido.jogadores)
            pares.append({ j.heroi, j.skin });
        const QString arena = lido.arena;
        // A copy: the screen may go while the preload runs.
        const PreCarga preCarga = eu->preCarga_;
        auto pre = preCarga(arena, pares);
        co_await std::move(pre);
        // The screen is not checked between the preload and this wait because only locals are used
        // until then.
        auto cc = ConfigControles::carregar();
        ConfigControles controles = co_await std::move(cc);
        if (!eu || carga != eu->carga_)
            co_return;
        eu->controles_ = std::make_unique<ConfigControles>(std::move(controles));
        // Playback starts from the first player's slot; an empty list or a slot of `INT_MIN` falls
        // back to 0.
        const int slot = lido.jogadores.empty() ? 0 : lido.jogadores.front().slot == INT_MIN ? 0 : lido.jogadores.front().slot;
        const std::map<int, std::string> nomes = lido.nomes;
        QFuture<FonteReplay::Carga> construcao = FonteReplay::construir(std::move(lido.registro), nomes);
        FonteReplay::Carga construida = co_await construcao;
        if (!eu || carga != eu->carga_)
            co_return;
        // The build hands its failure back as a value. Rethrowing it here sends it through the
        // same handlers as a failed download.
        if (construida.erro)
            std::rethrow_exception(construida.erro);
        // An earlier source is only scheduled for deletion here, so an earlier match view that
        // refers to it can still be removed by `renovarEstado` below.
        eu->fecharFonte();
        eu->arena_ = arena.toStdString();
        eu->fonte_ = std::make_unique<FonteReplay>(std::make_unique<sim::ReprodutorReplay>(std::move(*construida.reprodutor)), slot, nomes);
        // This reads the slot and generation from `fonte_` and also uses the players, roster,
        // arena and controls, so it comes after all of them are set.
        eu->renovarEstado();
        FonteReplay* f = eu->fonte_.get();
        TelaReplay* tela = eu;
        f->observar(tela, [tela] { tela->aoStatus(); });
        f->mensagens().escutar(tela, [tela](const Json& m) {
            // A message that arrives while there is no state is dropped.
            if (tela->estado_)
                tela->estado_->receber(m);
        });
        eu->reconstruir();
    } catch (const sim::ErroReplay& e) {
        if (eu && carga == eu->carga_)
            // A record of another version, or one the match no longer follows, gets its own text.
            eu->erro_ = e.codigo == "replay_versao" || e.codigo == "replay_hash" ? std::make_exception_ptr(ApiErro(QString::fromStdString(e.codigo), 409)) : std::current_exception();
    } catch (...) {
        // A failure of an overtaken load must not put its error over the newer load's page.
        if (eu && carga == eu->carga_)
            eu->erro_ = std::current_exception();
    }
    if (eu && eu->erro_)
        eu->reconstruir();
}

// Rebuilds the client state for the slot the source now follows and drops the old view, leaving it
// to `reconstruir` to make the next one. Needs a source. A slot missing from the player list gets
// team 0.
void TelaReplay::renovarEstado()
{
    const int slot = fonte_->slot;
    int time = 0;
    for (const JogadorReplay& j : jogadores_)
        if (j.slot == slot)
            time = j.time;
    // The match view reads the state: it goes before it.
    if (jogoTela_) {
        raiz_->removeWidget(jogoTela_);
        delete jogoTela_; // and the bar it holds
        jogoTela_ = nullptr;
        // `atualizarBarra` takes a null `tocar_` as the sign that no bar exists. The other bar
        // pointers are left as they are, so they must not be used without that check.
        tocar_ = nullptr;
        deslizante_ = nullptr;
    }
    estado_.reset();
    estado_ = std::make_unique<EstadoCliente>(sim::arenaPorId(arena_), controles_ ? *controles_ : ConfigControles {}, slot,
        time, JogadorSala::lerLista(roster_), TP(lingua_));
    // Remembered so that `aoStatus` can tell an ordinary status notice from a source that has
    // moved to another generation.
    geracao_ = fonte_->geracao;
}

void TelaReplay::aoStatus()
{
    if (!fonte_)
        return;
    if (geracao_ != fonte_->geracao) {
        // This also removes the match view; otherwise `reconstruir` would find one and return
        // early.
        renovarEstado();
        reconstruir();
        return;
    }
    atualizarBarra();
}

QString TelaReplay::rotuloJogador(const JogadorReplay& j) const
{
    const sim::HeroiDef& h = sim::heroiPorId(ss(j.heroi));
    QString r = j.nome + QStringLiteral(" · ") + qs(h.nome.em(lingua_.toStdString()));
    if (j.bot)
        r += QStringLiteral(" · IA");
    return r;
}

QString TelaReplay::textoTempo() const
{
    if (!fonte_)
        return {};
    const Textos tx(lingua_);
    // During a drag the label shows the time under the handle, not the playback position.
    const double agora = arrasto_.value_or(fonte_->segundos());
    return tx.duracao(agora) + QStringLiteral(" / ") + tx.duracao(fonte_->duracao());
}

QCoro::Task<> TelaReplay::tocarPausar()
{
    QPointer<TelaReplay> eu(this);
    if (!fonte_ || fonte_->buscando)
        co_return;
    FonteReplay* f = fonte_.get();
    // At the end of the replay the button means play again: jump to 0, then resume.
    if (f->terminou()) {
        auto t = f->pular(0);
        co_await std::move(t);
        // The screen may have closed or changed its source during the jump, so playback resumes
        // only if `f` is still the current one.
        if (eu && eu->fonte_.get() == f)
            f->pausar(false);
        co_return;
    }
    f->pausar(!f->pausado);
}

void TelaReplay::arrastar(double segundos)
{
    arrasto_ = segundos;
    atualizarBarra();
}

QCoro::Task<> TelaReplay::soltarArrasto(double segundos)
{
    // Cleared even when no jump can start, so the slider goes back to following playback.
    arrasto_.reset();
    if (!fonte_ || fonte_->buscando)
        co_return;
    // `std::clamp` would let NaN through, so it becomes 0 first. In a 300 s replay, 320 gives 300
    // and -5 gives 0.
    const double alvo = std::isnan(segundos) ? 0.0 : std::clamp(segundos, 0.0, fonte_->duracao());
    atualizarBarra();
    // Nothing of the screen is used after this wait, so no `QPointer` check follows it.
    auto t = fonte_->pular(alvo);
    co_await std::move(t);
}

// Chooses between the match view and a page with either the spinner or the error. An existing
// match view is kept, so only `renovarEstado` makes room for a new one.
void TelaReplay::reconstruir()
{
    const bool jogando = fonte_ && estado_;
    if (jogando && jogoTela_)
        return;
    if (pagina_) {
        raiz_->removeWidget(pagina_);
        // The page may hold the retry button whose callback led here, so it is hidden at once and
        // deleted later instead of being destroyed during its own call.
        pagina_->hide();
        pagina_->deleteLater();
        pagina_ = nullptr;
    }
    if (jogando) {
        QString heroi;
        for (const JogadorReplay& j : jogadores_)
            if (j.slot == fonte_->slot)
                heroi = j.heroi;
        jogoTela_ = new JogoTela(*fonte_, *estado_, false, partidaId, heroi, true, construirBarra());
        jogoTela_->setObjectName(QStringLiteral("replay-jogo-%1-%2").arg(fonte_->slot).arg(fonte_->geracao));
        raiz_->addWidget(jogoTela_);
        // The new bar still has no slider or time text; this call fills them in.
        atualizarBarra();
        return;
    }
    const Textos tx(jogo.lingua());
    pagina_ = new QWidget;
    pagina_->setObjectName(QStringLiteral("replay-carregando"));
    auto* l = new QVBoxLayout(pagina_);
    l->setContentsMargins(16, 12, 16, 16);
    l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("replay_titulo"))));
    l->addStretch(1);
    if (erro_) {
        QPointer<TelaReplay> eu(this);
        // The error state reads its language from its parent's locale.
        pagina_->setLocale(QLocale(jogo.lingua()));
        auto* e = new EstadoErro(erro_, [eu] {
            if (eu)
                soltar(carregarEm(eu));
        }, pagina_);
        e->setObjectName(QStringLiteral("replay-erro"));
        l->addWidget(e);
    } else {
        l->addWidget(new Carregando(40), 0, Qt::AlignHCenter);
    }
    l->addStretch(1);
    raiz_->addWidget(pagina_);
}

// Builds the bar's two rows from the current source, which must exist. Callbacks hold a `QPointer`
// and check it, since they can run after the screen has gone.
QWidget* TelaReplay::construirBarra()
{
    const Textos tx(lingua_);
    QPointer<TelaReplay> eu(this);
    auto* barra = new BarraAssistir(comAlfa255(coresTelas().barraAssistir, 0xE6));
    barra->setObjectName(QStringLiteral("barra-replay"));
    auto* col = new QVBoxLayout(barra);
    col->setContentsMargins(10, 4, 10, 6);
    col->setSpacing(2);

    auto* l1 = new QHBoxLayout;
    tocar_ = new IconeToque({ .icone = Gx::pausa, .rotulo = tx.t(QStringLiteral("replay_pausar")), .cor = paleta().ciano });
    tocar_->setObjectName(QStringLiteral("replay-tocar"));
    l1->addWidget(tocar_);
    caixaDeslizante_ = new QWidget;
    auto* ld = new QHBoxLayout(caixaDeslizante_);
    ld->setContentsMargins(0, 0, 0, 0);
    // A null slider makes the next `atualizarBarra` create it, so its range and callbacks are set
    // up in one place.
    deslizante_ = nullptr;
    l1->addWidget(caixaDeslizante_, 1);
    tempo_ = new RotuloTarvix(QString(), corpoEstilo(12.5, { .peso = 700 }));
    tempo_->setObjectName(QStringLiteral("replay-tempo"));
    l1->addWidget(tempo_);
    QList<OpcaoValor> vs;
    for (double v : velocidades())
        vs.append({ v, rotuloVelocidade(v) });
    velocidade_ = new SeletorTarvix({ .valor = fonte_->velocidade,
        .opcoes = vs,
        .aoMudar = [eu](const QVariant& v) {
            if (eu && eu->fonte_)
                eu->fonte_->acelerar(v.toDouble());
        },
        .compacto = true });
    velocidade_->setObjectName(QStringLiteral("replay-velocidade"));
    l1->addWidget(velocidade_);
    auto* fechar = new IconeToque({ .icone = Gx::fechar, .rotulo = tx.t(QStringLiteral("fechar")), .aoTocar = [eu] {
                                       if (eu)
                                           fecharRota(eu);
                                   } });
    fechar->setObjectName(QStringLiteral("replay-fechar"));
    l1->addWidget(fechar);
    col->addLayout(l1);

    auto* l2 = new QHBoxLayout;
    l2->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("replay_titulo"))), tituloEstilo(13, { .cor = paleta().ciano })));
    QList<OpcaoValor> js;
    for (const JogadorReplay& j : jogadores_)
        js.append({ j.slot, rotuloJogador(j) });
    // With no players listed, the selector still gets one entry matching its current value.
    if (js.isEmpty())
        js.append({ fonte_->slot, QStringLiteral("—") });
    jogador_ = new SeletorTarvix({ .valor = fonte_->slot,
        .opcoes = js,
        .aoMudar = [eu](const QVariant& v) {
            // Choosing the slot already followed does nothing, which avoids a needless change of
            // focus.
            if (eu && eu->fonte_ && v.toInt() != eu->fonte_->slot)
                eu->fonte_->focar(v.toInt());
        },
        .titulo = tx.t(QStringLiteral("replay_titulo")),
        .expandir = true });
    jogador_->setObjectName(QStringLiteral("replay-jogador"));
    l2->addWidget(jogador_, 1);
    giro_ = new GiroTarvix;
    l2->addWidget(giro_);
    col->addLayout(l2);
    deslizanteLivre_ = !fonte_->buscando;
    return barra;
}

void TelaReplay::atualizarBarra()
{
    if (!fonte_ || !tocar_)
        return;
    const Textos tx(lingua_);
    FonteReplay& f = *fonte_;
    // A finished replay shows the play icon even when not paused, matching `tocarPausar`, which
    // then restarts it.
    const bool tocarIcone = f.pausado || f.terminou();
    tocar_->iconeTarvix()->definirIcone(tocarIcone ? Gx::tocar : Gx::pausa);
    tocar_->definirSemantica(tx.t(tocarIcone ? QStringLiteral("replay_reproduzir") : QStringLiteral("replay_pausar")));
    tocar_->definirDica(tocar_->semantica());
    QPointer<TelaReplay> eu(this);
    // During a jump the button gets an empty action, in line with the early return in
    // `tocarPausar`.
    tocar_->definirAoTocar(f.buscando ? std::function<void()>() : std::function<void()>([eu] {
        if (eu)
            soltar(eu->tocarPausar());
    }));
    // The slider is rebuilt only when it turns on or off: a drag survives the ticks.
    const bool livre = !f.buscando;
    if (!deslizante_ || livre != deslizanteLivre_) {
        deslizanteLivre_ = livre;
        delete deslizante_;
        DeslizanteTarvix::Campos c;
        // The floor of 0.001 keeps the slider's range above zero when the replay has no length.
        c.maximo = std::max(f.duracao(), 0.001);
        // While the source is seeking, the slider is built without callbacks, so moving it has no
        // effect on playback.
        if (livre) {
            c.aoMudar = [eu](double v) {
                if (eu)
                    eu->arrastar(v);
            };
            c.aoTerminar = [eu](double v) {
                if (eu)
                    soltar(eu->soltarArrasto(v));
            };
        }
        deslizante_ = new DeslizanteTarvix(c);
        deslizante_->setObjectName(QStringLiteral("replay-deslizante"));
        caixaDeslizante_->layout()->addWidget(deslizante_);
    }
    // A drag in progress wins over the playback time, so status notices do not pull the handle
    // away.
    deslizante_->definirValor(std::clamp(arrasto_.value_or(f.segundos()), 0.0, f.duracao()));
    tempo_->definirTexto(textoTempo());
    velocidade_->definirValor(f.velocidade);
    jogador_->definirValor(f.slot);
    giro_->setVisible(f.buscando);
}

void registrarTelaReplay()
{
    registroTelas::registrar(QStringLiteral("TelaReplay"), [](const PedidoTela& p) -> QWidget* {
        // `p.jogo` must be set, since it is dereferenced here; the match id comes from the
        // "partida" argument.
        return new TelaReplay(*p.jogo, p.argumentos.value(QStringLiteral("partida")).toString());
    });
}

#include "moc_tela_replay.cpp"
