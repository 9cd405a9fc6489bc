/*
 * Drives an online match as one route, from connecting through hero select and loading to the
 * match and its final record. Server messages update the room, phase and progress, and a rebuild
 * function then decides which page to show. The match view needs two things that finish
 * independently: the client state, built when the phase becomes "jogo", and the preload with its
 * ground warm-up, which runs in a coroutine. Where local training is allowed, a timer ends the
 * route with a fallback record if the server stays silent. A flag set on leaving keeps later
 * messages and timers from closing the route again.
 */
#include "src/telas/partida/partida_online_tela.h"

#include "plataforma/tarefa_solta.h"
#include "src/cenario/cenario_menu.h"
#include "src/navegacao/navegacao.h"
#include "src/partida/hud/remake_partida.h"
#include "src/partida/mundo/cena_arena.h"
#include "src/partida/sessao/config_controles.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_online.h"
#include "src/partida/sessao/textos_partida.h"
#include "src/servicos/arte.h"
#include "src/telas/partida/camera_partida.h"
#include "src/telas/partida/carregamento_tela.h"
#include "src/telas/partida/escolha_tela.h"
#include "src/telas/partida/fluxo_partida.h"
#include "src/telas/partida/jogo_tela.h"
#include "ui/tema/tema.h"

#include <algorithm>

#include "plataforma/navegador.h"
#include "sim/src/mapa.h"
#include "sim/src/variacao_arena.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/tela.h"
#include "ui/tema/texto.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace {

// The source must already be without a parent, since this task is what deletes it. A failing close
// is ignored so that the deletion still happens.
QCoro::Task<> fecharEDescartar(FonteOnline* fonte)
{
    try {
        auto t = fonte->fechar();
        co_await std::move(t);
    } catch (...) {
    }
    fonte->deleteLater();
}

// Keeps a layer the size of the widget it watches.
class SeguirTamanho : public QObject {
public:
    SeguirTamanho(QWidget* camada, QObject* pai)
        : QObject(pai)
        , camada_(camada)
    {
    }

protected:
    // The cast relies on the filter being installed on widgets only. Raising the layer after each
    // resize keeps it above its siblings, and returning false lets the watched widget handle the
    // event as usual.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize && camada_) {
            camada_->setGeometry(static_cast<QWidget*>(o)->rect());
            camada_->raise();
        }
        return false;
    }

private:
    QPointer<QWidget> camada_;
};

} // namespace

// No result becomes an invalid QVariant. "venceu" is inserted only when the outcome is known, so a
// reader must tell a missing key (unknown) from false (lost).
QVariant fimComoMapa(const std::optional<FimPartida>& fim)
{
    if (!fim)
        return {};
    QVariantMap m;
    m.insert(QStringLiteral("partidaId"), fim->partidaId);
    m.insert(QStringLiteral("online"), fim->online);
    if (fim->venceu)
        m.insert(QStringLiteral("venceu"), *fim->venceu);
    m.insert(QStringLiteral("fallback"), fim->fallback);
    return m;
}

namespace {

// A coroutine keeps a reference parameter as a reference, so the loadouts come as a pointer to
// make plain that they are not copied and must live until the match ends.
QCoro::Task<QVariant> abrirComoMapa(QWidget* contexto, PartidaPronta pronta, Loadouts* loadouts, bool permitirTreinoLocal)
{
    auto t = abrirPartidaOnline(contexto, std::move(pronta), *loadouts, permitirTreinoLocal);
    const std::optional<FimPartida> fim = co_await std::move(t);
    co_return fimComoMapa(fim);
}

} // namespace

// The hook keeps the address of loadouts, so that object must outlive every call made through
// Nav::abrirPartidaOnline.
void registrarPartidaOnline(Loadouts& loadouts)
{
    Nav::abrirPartidaOnline = [l = &loadouts](QWidget* contexto, PartidaPronta pronta, bool permitirTreinoLocal) {
        return abrirComoMapa(contexto, std::move(pronta), l, permitirTreinoLocal);
    };
}

// Call only once the route has its state, which is dereferenced here without a check. The hero is
// looked up by slot and stays empty if no roster entry matches.
QWidget* PartidaOnlineTela::criarTelaJogo(PartidaOnlineTela& rota)
{
    QString heroi;
    for (const JogadorSala& e : rota.roster())
        if (e.noSlot(rota.slot()))
            heroi = e.heroiOuVazio();
    // Training tools need both sides to agree: the route must allow local training and the room
    // must be marked as a training lab.
    const bool treino = rota.permitirTreinoLocal && rota.salaLida().laboratorioTreino;
    auto* tela = new JogoTela(*rota.fonte(), *rota.estado(), true, rota.pronta.id, heroi, false, nullptr, treino);
    tela->usarLoadouts(rota.loadouts_);
    // The remake vote shows over the match the player plays.
    QPointer<FonteOnline> fonte(rota.fonte());
    auto* remake = new RemakePartida(
        rota.fonte()->mensagens(), [fonte](const Json& m) { if (fonte) fonte->enviar(m); }, rota.estado()->time, tela);
    tela->installEventFilter(new SeguirTamanho(remake, tela));
    // The menu's leave (which tells the server when training tools are on) and the end
    // overlay's continue both end the route with the match's record.
    QPointer<PartidaOnlineTela> guarda(&rota);
    // The signal carries a QVariant; a value that is not a FimPartida is ignored and leaves the
    // route open. The guarded pointer covers a route that is destroyed before the signal arrives.
    QObject::connect(tela, &JogoTela::saiu, tela, [guarda](const QVariant& v) {
        if (guarda && v.canConvert<FimPartida>())
            guarda->concluir(v.value<FimPartida>());
    });
    return tela;
}

PartidaOnlineTela::PartidaOnlineTela(PartidaPronta pronta_, Loadouts& loadouts, bool permitirTreinoLocal_, Carga carga, QWidget* pai)
    : QWidget(pai)
    , pronta(std::move(pronta_))
    , permitirTreinoLocal(permitirTreinoLocal_)
    , loadouts_(loadouts)
    , carga_(std::move(carga))
{
    setObjectName(QStringLiteral("partida-online"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, paleta().fundo);
    setPalette(pal);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    faseEm_ = Relogio::atual().agoraMs();

    // Loads in the background while the connection starts. If the settings are not there when the
    // state is built, the defaults are used for that match.
    carregarControles(this);
    fonte_ = new FonteOnline(pronta.ws, pronta.ingresso, this);
    fonte_->mensagens().escutar(this, [this](const Json& m) { receber(m); });
    if (permitirTreinoLocal) {
        // Each loss of the connection restarts the training wait. The direct call further down
        // covers a connection that is never made, where no change would be reported.
        fonte_->conectado().observar(this, [this] {
            if (!fonte_->conectado().valor())
                aguardarTreino();
        });
        aguardarTreino();
    }
    reconstruir();
}

// The timer is stopped first so that no fallback runs during teardown. The page is deleted by hand
// because the base class would delete it only after the members, the state among them.
PartidaOnlineTela::~PartidaOnlineTela()
{
    fallback_.cancelar();
    // The match screen reads the state: it goes first.
    delete corpo_;
    corpo_ = nullptr;
    // The source may still be closing its socket: it finishes on its own, then goes.
    fonte_->setParent(nullptr);
    soltarTarefa(fecharEDescartar(fonte_));
}

// Static with a guarded pointer because the route may close while the settings load; the result is
// then dropped.
QCoro::Task<> PartidaOnlineTela::carregarControles(QPointer<PartidaOnlineTela> eu)
{
    try {
        auto t = ConfigControles::carregar();
        ConfigControles c = co_await std::move(t);
        if (eu)
            eu->controles_ = std::make_unique<ConfigControles>(std::move(c));
    } catch (...) {
        // the defaults serve
    }
}

// salaLida_ is the parsed form of sala_. It must be refreshed after each aplicarSala, or the
// arena, theme and rules read from it would be stale.
void PartidaOnlineTela::salaMudou() { salaLida_ = SalaPartida::ler(sala_); }

// Gives 0 both when the slot is not in the roster and when its entry has no team yet.
int PartidaOnlineTela::meuTime() const
{
    const JogadorSala* eu = JogadorSala::doSlot(roster(), slot_);
    return eu ? eu->time.value_or(0) : 0;
}

QString PartidaOnlineTela::arenaId() const { return salaLida_.arena.value_or(pronta.arena); }

// all_of is true for an empty range, so the emptiness test is what keeps the preload from starting
// before a roster has arrived.
bool PartidaOnlineTela::todosTemHeroi() const
{
    const std::vector<JogadorSala>& r = roster();
    return !r.empty() && std::ranges::all_of(r, [](const JogadorSala& e) { return e.heroi.has_value(); });
}

// The end overlay, the back button, a server message and the training timer can all lead here. The
// first call wins and later ones do nothing, so the route is closed with one record.
void PartidaOnlineTela::concluir(const FimPartida& fim)
{
    if (concluida_)
        return;
    concluida_ = true;
    fallback_.cancelar();
    fecharRota(this, QVariant::fromValue(fim));
}

// An exception costs only the message that raised it: it is counted and logged, and the next
// message is handled normally.
void PartidaOnlineTela::receber(const Json& m)
{
    try {
        processar(m);
    } catch (const std::exception& e) {
        ++perdidas_;
        registro_.registrar("listener", QString::fromUtf8(e.what()));
    } catch (...) {
        ++perdidas_;
        registro_.registrar("listener");
    }
}

void PartidaOnlineTela::processar(const Json& m)
{
    if (concluida_)
        return;
    const std::string t = protocolo::tipo(m);
    // Any message other than an error shows that the server is answering, so the pending switch to
    // local training is called off.
    if (permitirTreinoLocal && t != "erro")
        cancelarFallback();
    if (t == "erro") {
        const QString codigo = protocolo::codigoErro(m);
        // For a training match, a server that reports the match as closed leads straight to the
        // local fallback instead of an error page.
        if (permitirTreinoLocal && codigo == QLatin1String("partida_encerrada")) {
            treinoSemConexao();
            return;
        }
        cancelarFallback();
        erro_ = codigo;
        // Without a state this brings up the error page. With a match already running the view
        // stays, and the state receives the error instead.
        reconstruir();
        if (estado_)
            estado_->receber(m);
        return;
    }
    if (t == "ola") {
        slot_ = protocolo::inteiro(m, "slot", -1);
        protocolo::aplicarSala(sala_, m);
        salaMudou();
        faseEm_ = Relogio::atual().agoraMs();
        mudarFase(protocolo::fase(m));
        return;
    }
    if (t == "sala") {
        protocolo::aplicarSala(sala_, m);
        salaMudou();
        faseEm_ = Relogio::atual().agoraMs();
        if (estado_)
            estado_->roster = roster();
        // A room update may carry no phase. The current one is passed through again on purpose:
        // this update may have given the last player a hero, which lets the preload start.
        mudarFase(m.contains("fase") ? protocolo::fase(m) : fase_);
        return;
    }
    if (t == "fase") {
        protocolo::aplicarFase(sala_, m);
        faseEm_ = Relogio::atual().agoraMs();
        mudarFase(protocolo::fase(m));
        return;
    }
    // Before the state exists, chat lines are kept here for hero select, and the oldest is dropped
    // beyond maxChatPreJogo. With a state they fall through to it below.
    if (t == "chat" && !estado_) {
        chatPreJogo_.push_back(protocolo::chatRecebido(m, Relogio::atual().agoraMs()));
        if (int(chatPreJogo_.size()) > maxChatPreJogo)
            chatPreJogo_.erase(chatPreJogo_.begin());
        reconstruir();
        return;
    }
    if (t == "carga") {
        // Progress is merged by slot, so a message naming only some players leaves the others'
        // last values in place.
        for (const auto& [s, p] : protocolo::progresso(m))
            cargas_[s] = p;
        reconstruir();
        return;
    }
    if (estado_)
        estado_->receber(m);
    // Without a state there is no match view to show the ending, so the route closes at once. With
    // one, the view shows the end and its signal closes the route.
    if (t == "fim" && !estado_)
        concluir(FimPartida { pronta.id, true, protocolo::Fim::de(m).vencedor == meuTime(), false });
}

// Also runs when the phase has not changed, so its one-time steps are guarded: preCarregando_ for
// the preload and estado_ for the state. Entering straight into "jogo" or "fim" still starts the
// preload, which waits until all heroes are known because they decide the art.
void PartidaOnlineTela::mudarFase(const QString& f)
{
    if (f != fase_)
        qCInfo(logPartida).noquote() << "fase" << f;
    fase_ = f;
    const bool jogoOuFim = f == QLatin1String("jogo") || f == QLatin1String("fim");
    if ((f == QLatin1String("carregando") || jogoOuFim) && !preCarregando_ && todosTemHeroi()) {
        preCarregando_ = true;
        rodarPreCarga(this, arenaId(), protocolo::rosterDaSala(sala_), salaLida_.tema);
    }
    if (f == QLatin1String("jogo") && !estado_)
        construirEstado();
    reconstruir();
}

// Needs the slot and room from an earlier "ola". The controls are copied, so controles_ keeps its
// own values.
void PartidaOnlineTela::construirEstado()
{
    const SalaPartida& s = salaLida_;
    sim::ArenaPtr arena = sim::arenaDaPartida(arenaId().toStdString(), s.baseAmpla, s.mapaVivo, s.regras201, s.semente);
    ConfigControles controles = controles_ ? *controles_ : ConfigControles {};
    estado_ = std::make_unique<EstadoCliente>(arena, std::move(controles), slot_, meuTime(), roster(), TP(TP::linguaDe(this)));
    estado_->chat().chatLivre = s.chatLivre;
    estado_->pilotoAuto = s.pilotoAuto; // the autopilot may be offered
    estado_->tema = s.tema.value_or(QString());
}

// NaN would pass through clamp unchanged, since its comparisons are all false, so it becomes 0
// first. A fraction of 0.42 is sent as 42; 1.0 is sent as 99 until the warm-up is done.
void PartidaOnlineTela::progresso(double fracao)
{
    if (std::isnan(fracao))
        fracao = 0;
    meuProgresso_ = std::clamp(fracao, 0.0, 1.0);
    // 100 goes out only once the ground is warm too: the server starts the match when everyone
    // reported 100, and a client still warming its ground then stayed on the loading screen
    // while the match ran without it.
    fonte_->enviar(protocolo::cliente::carga(preCarregado_ ? meuProgresso_ * 100 : std::min(meuProgresso_ * 100, 99.0)));
    reconstruir();
}

// The route may vanish at either await, so eu is tested after both. A failure in either stage is
// not passed on: the coroutine still marks the preload as done and reports 100, so this client
// does not hold up the start.
QCoro::Task<> PartidaOnlineTela::rodarPreCarga(QPointer<PartidaOnlineTela> eu, QString arena, Json roster, std::optional<QString> tema)
{
    if (!eu)
        co_return;
    // A copy, because these functions are still running while the route that owns carga_ may be
    // destroyed.
    const Carga carga = eu->carga_;
    // This level stands if the preload fails, so the warm-up below still has one to work with.
    int nivel = 1;
    QElapsedTimer relogio;
    relogio.start();
    ProgressoCarga aoProgresso = [eu](double f) {
        if (eu)
            eu->progresso(f);
    };
    // A failing preload must not strand the route on the loading screen: the match plays on
    // whatever art is there.
    try {
        auto t = carga.preCarregar(arena, roster, aoProgresso, tema);
        nivel = co_await std::move(t);
    } catch (const std::exception& e) {
        qCWarning(logPartida) << "match preload failed:" << e.what();
    } catch (...) {
        qCWarning(logPartida) << "match preload failed";
    }
    if (!eu)
        co_return;
    qCInfo(logPartida).noquote() << "pre-carga pronta em" << relogio.elapsed() << "ms";
    sim::ArenaPtr def;
    std::shared_ptr<sim::Mapa> mapa;
    try {
        // If the match state was built meanwhile, its arena is shared and its map copied, so the
        // warm-up does not depend on the state staying alive. Otherwise both are built from the
        // room with the same arguments construirEstado uses.
        if (eu->estado_) {
            def = eu->estado_->arena;
            mapa = std::make_shared<sim::Mapa>(eu->estado_->mapa);
        } else {
            const SalaPartida& s = eu->salaLida_;
            def = sim::arenaDaPartida(eu->arenaId().toStdString(), s.baseAmpla, s.mapaVivo, s.regras201, s.semente);
            mapa = std::make_shared<sim::Mapa>(def);
        }
    } catch (const std::exception& e) {
        qCWarning(logPartida) << "arena for the warm-up failed:" << e.what();
    }
    if (def && mapa) {
        try {
            // the ground's level the match view will draw at in this window
            const int chao = nivelChao(nivel, CameraPartida::escalaBase(eu->size()) * eu->devicePixelRatioF());
            auto t = carga.aquecer(def, mapa, eu->salaLida_.tema.value_or(QString()), chao);
            co_await std::move(t);
        } catch (...) {
            // the warm-up only saves time later
        }
    }
    if (!eu)
        co_return;
    qCInfo(logPartida).noquote() << "chao aquecido em" << relogio.elapsed() << "ms, fase" << eu->fase_;
    // Set before the rebuild, which reads it: if the state already exists, this is the moment the
    // loading page gives way to the match.
    eu->preCarregado_ = true;
    eu->fonte_->enviar(protocolo::cliente::carga(100));
    eu->reconstruir();
}

// The old timer is cancelled before a new one is set, so one at most is pending and the full wait
// starts over.
void PartidaOnlineTela::aguardarTreino()
{
    if (!permitirTreinoLocal || fallbackFeito_ || concluida_)
        return;
    fallback_.cancelar();
    fallback_ = Relogio::atual().depois(this, std::chrono::milliseconds(esperaTreinoMs), [this] { treinoSemConexao(); });
}

void PartidaOnlineTela::cancelarFallback() { fallback_.cancelar(); }

// Closes the route with the fallback mark set and no winner. While another route lies on top it
// only reschedules itself, so that what closes is this route and not the dialog.
void PartidaOnlineTela::treinoSemConexao()
{
    if (fallbackFeito_ || concluida_)
        return;
    Navegador* nav = Navegador::de(this);
    Rota* minha = rotaDe(this);
    if (nav && minha && nav->topo() != minha) {
        // A dialog lies over the route: try again shortly.
        fallback_ = Relogio::atual().depois(this, std::chrono::milliseconds(novaTentativaTreinoMs), [this] { treinoSemConexao(); });
        return;
    }
    fallbackFeito_ = true;
    concluir(FimPartida { pronta.id, true, std::nullopt, true });
}

// Escape is swallowed in hero select and in loading before a state exists. Once there is a state,
// even a loading page lets the key through.
void PartidaOnlineTela::keyPressEvent(QKeyEvent* e)
{
    // Hero select and loading cannot be left with the back action.
    if (e->key() == Qt::Key_Escape && (vista_ == Vista::escolha || (vista_ == Vista::carregamento && !estado_))) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// With sair the page offers a back button that ends the route without a winner; without it a
// spinner shows that something is still under way.
QWidget* PartidaOnlineTela::mensagem(const QString& texto, bool sair)
{
    auto* frente = new QWidget;
    auto* col = new QVBoxLayout(frente);
    col->addStretch(1);
    if (!sair)
        col->addWidget(new Carregando(40), 0, Qt::AlignHCenter);
    auto* rotulo = new RotuloTarvix(texto, corpoEstilo(16), { .alinhamento = Qt::AlignCenter });
    rotulo->setObjectName(QStringLiteral("mensagem"));
    col->addWidget(rotulo);
    if (sair) {
        const QString id = pronta.id;
        auto* b = new BotaoTarvix({ .rotulo = TP(TP::linguaDe(this)).voltar(), .aoTocar = [this, id] {
                                       concluir(FimPartida { id, true, std::nullopt, false });
                                   },
            .variante = VarianteBotao::primario });
        b->setObjectName(QStringLiteral("voltar"));
        col->addWidget(b, 0, Qt::AlignHCenter);
    }
    col->addStretch(1);
    // The arena's living scenery; it holds still while another route covers this one.
    return new CenarioMenu(Arte::arena(pronta.arena), 0.35, frente, true);
}

// The checks run in order of priority. An error counts only while there is no state, so it cannot
// replace a running match. In phase "jogo" a missing state shows a plain message, a state without
// the finished preload shows the loading page, and both together show the match.
void PartidaOnlineTela::reconstruir()
{
    const TP tp(TP::linguaDe(this));
    Vista v;
    QString texto;
    if (erro_ && !estado_) {
        v = Vista::erro;
        texto = *erro_ == QLatin1String("partida_encerrada") ? tp.partidaEncerrada() : tp.falhaConexao();
    } else if (fase_ == QLatin1String("escolha"))
        v = Vista::escolha;
    else if (fase_ == QLatin1String("carregando"))
        v = Vista::carregamento;
    else if (fase_ != QLatin1String("jogo") && fase_ != QLatin1String("fim"))
        v = Vista::conectando;
    else if (!estado_)
        v = Vista::carregandoFenda;
    else if (!preCarregado_)
        v = Vista::carregamento;
    else
        v = Vista::jogo;

    // The same page is kept and only fed new data. Replacing it on each progress or chat message
    // would lose whatever the player has under way in it.
    const bool mesma = corpo_ && v == vista_;
    if (mesma) {
        if (auto* e = qobject_cast<EscolhaTela*>(corpo_))
            e->atualizar(sala_, faseEm_, chatPreJogo_);
        else if (auto* c = qobject_cast<CarregamentoTela*>(corpo_))
            c->atualizar(cargas_, meuProgresso_);
        return;
    }
    vista_ = v;
    QWidget* novo = nullptr;
    switch (v) {
    case Vista::erro:
        novo = mensagem(texto, true);
        break;
    case Vista::conectando:
        novo = mensagem(tp.conectando(), false);
        break;
    case Vista::carregandoFenda:
        novo = mensagem(tp.carregando(), false);
        break;
    case Vista::escolha: {
        std::function<void()> sair;
        // Only training gets a way out of hero select. The server is told before the route closes,
        // and concluida_ is set by hand because this exit returns an empty value instead of going
        // through concluir().
        if (permitirTreinoLocal) {
            QPointer<PartidaOnlineTela> eu(this);
            sair = [eu] {
                if (!eu || eu->concluida_)
                    return;
                eu->fonte_->enviar(protocolo::cliente::sairTreino());
                eu->concluida_ = true;
                eu->fallback_.cancelar();
                fecharRota(eu, QVariant());
            };
        }
        QPointer<FonteOnline> f(fonte_);
        novo = new EscolhaTela(
            loadouts_, sala_, slot_, [f](const Json& m) { if (f) f->enviar(m); }, faseEm_, chatPreJogo_, sair);
        break;
    }
    case Vista::carregamento: {
        auto* c = new CarregamentoTela(roster(), slot_, arenaId(), salaLida_.tema, tp);
        // Progress that arrived before this page existed is handed over at once, instead of
        // waiting for the next message.
        c->atualizar(cargas_, meuProgresso_);
        novo = c;
        break;
    }
    case Vista::jogo:
        novo = criarTelaJogo(*this);
        break;
    }
    if (corpo_) {
        // The old page lives until the event loop runs, and layouts skip hidden widgets, so hiding
        // it gives the new page the whole space right away.
        corpo_->hide();
        corpo_->deleteLater();
    }
    corpo_ = novo;
    layout()->addWidget(novo);
    // Key presses go to the focused widget, so the match view takes the focus as soon as it is in
    // the layout.
    if (v == Vista::jogo)
        novo->setFocus(Qt::OtherFocusReason);
}

#include "moc_partida_online_tela.cpp"
