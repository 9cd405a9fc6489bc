/*
 * Runs the main lobby, its offline counterpart and the path from a ready match to its result.
 * Queue notices reach filaMudou(), which keeps a one-second redraw going, shows the accept step,
 * passes errors on, and opens a match through abrirPartida(), abrirPartidaDaFila() and
 * jogarPartidaPronta(). The flags `abrindo_`, `guiaAtiva_` and `lembrando_` keep these flows from
 * starting twice or over one another. On entry avisosDeEntrada() awaits its prompts one after
 * another. Since a widget can close during a wait, the coroutines hold it by QPointer and test it
 * before going on with it.
 */
#include "src/telas/lobby/lobby.h"

#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "src/cenario/cenario_menu.h"
#include "src/estado/amigos.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/fila.h"
#include "src/estado/novidades.h"
#include "src/estado/premio_guia.h"
#include "src/estado/loadouts_conta.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/partida/sessao/fim_partida.h"
#include "src/servicos/arte.h"
#include "src/servicos/som.h"
#include "src/suporte/zyr.h"
#include "src/telas/lobby/desktop_lobby.h"
#include "src/telas/lobby/modos_texto.h"
#include "src/widgets/aceitar_partida.h"
#include "src/widgets/cartao_novidade.h"
#include "src/widgets/guia.h"
#include "src/widgets/logo_tarvix.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/aquecer_texto.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

using estadoApoio::soltar;

namespace {

// Exact match on the language code: `ja` and `en` have their own name, and any other code gets the
// Portuguese one.
QString nomeArena(const QString& l)
{
    if (l == QLatin1String("ja"))
        return QStringLiteral("戦術アリーナ");
    if (l == QLatin1String("en"))
        return QStringLiteral("Tactical Arena");
    return QStringLiteral("Arena Tática");
}

} // namespace

QCoro::Task<> jogarPartidaPronta(QPointer<QWidget> tela, QPointer<Jogo> jogo, QPointer<Fila> fila, AbrirPartidaOnline abrir, PartidaPronta pronta)
{
    if (!jogo || !abrir)
        co_return;
    jogo->entrouEmPartida();
    std::optional<ResultadoPartida> fim;
    {
        // Tied to this block so that saiuDaPartida() answers entrouEmPartida() even if the match
        // throws, and before the queue and the result screen are dealt with below.
        const auto saiu = qScopeGuard([jogo] {
            if (jogo)
                jogo->saiuDaPartida();
        });
        // `pronta` is not moved into the call, as its id is needed again below.
        const QVariant r = co_await abrir(tela, pronta, false);
        fim = lerResultadoPartida(r);
    }
    if (fila) {
        // concluir() gets the id only when a result came back and passes the `venceu` test; in the
        // other cases, such as a screen closed without a result, the queue gets descartarLocal().
        if (!fim || !fim->venceu)
            fila->descartarLocal();
        else
            fila->concluir(pronta.id);
    }
    // A missing result still leads to the result screen, with the id from the queue; an id inside
    // the result is preferred to that one. A result marked as not online skips the screen.
    if (tela && jogo && (!fim || fim->online)) {
        const QString id = fim && !fim->partidaId.isEmpty() ? fim->partidaId : pronta.id;
        co_await Nav::resultado(tela, *jogo, id);
    }
}

QCoro::Task<> abrirPartidaDaFila(QPointer<QWidget> tela, QPointer<Jogo> jogo, QPointer<Fila> fila, AbrirPartidaOnline abrir, PartidaPronta pronta,
    std::function<QCoro::Task<>()> antes, std::function<void()> fim)
{
    // Runs at each exit, whether the match was played, a co_return cut it short or something
    // threw. `fim` comes first, so the caller's `abrindo_` is already cleared when the queue drops
    // the match and the music is updated.
    const auto limpeza = qScopeGuard([fila, fim] {
        if (fim)
            fim();
        if (fila)
            fila->descartarLocal();
        soltar(Som::atualizarMusica(true, true));
    });
    Som::achou();
    // `antes` is awaited in full, so the music is paused only after that step has ended. The
    // screen is tested after each wait because it may have closed meanwhile; the guard above still
    // cleans up then.
    if (antes) {
        co_await antes();
        if (!tela)
            co_return;
    }
    co_await Som::pausarMusica();
    if (!tela)
        co_return;
    co_await jogarPartidaPronta(tela, jogo, fila, std::move(abrir), std::move(pronta));
}

std::optional<ResultadoPartida> lerResultadoPartida(const QVariant& v)
{
    // Two forms are read: a FimPartida value, or a map with the same three fields. Anything else,
    // an empty variant included, gives nullopt, which jogarPartidaPronta() treats as a match
    // without a result.
    if (v.metaType() == QMetaType::fromType<FimPartida>()) {
        const FimPartida f = v.value<FimPartida>();
        return ResultadoPartida { f.partidaId, f.online, f.venceu };
    }
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap m = v.toMap();
    ResultadoPartida r;
    r.partidaId = m.value(QStringLiteral("partidaId")).toString();
    r.online = m.value(QStringLiteral("online")).toBool();
    const QVariant venceu = m.value(QStringLiteral("venceu"));
    // Tested by type because toBool() would turn a missing value into false; here `venceu` keeps
    // its initial value instead. A map with only `online` = true gives an empty id, and
    // jogarPartidaPronta() then falls back on the id from the queue.
    if (venceu.typeId() == QMetaType::Bool)
        r.venceu = venceu.toBool();
    return r;
}

AcaoErroFila acaoErroFila(const QString& codigo, const RecusaFila& recusa, const Jogo& jogo, const QString& lingua)
{
    const Textos tx(lingua);
    AcaoErroFila a;
    // Both codes ask the player to link the account and differ only in the text, `vincular_nivel`
    // or `vincular_modo`; `n` is passed to either.
    if (codigo == QLatin1String("precisa_vincular") || codigo == QLatin1String("vincular_conta")) {
        a.tipo = AcaoErroFila::Tipo::vincular;
        a.titulo = tx.t(QStringLiteral("vincular_titulo"));
        a.texto = tx.t(codigo == QLatin1String("vincular_conta") ? QStringLiteral("vincular_nivel") : QStringLiteral("vincular_modo"),
            { { QStringLiteral("n"), recusa.nivelMax } });
        // The bonus is a second paragraph, left out at 0 or below so that no empty reward is
        // offered. With a bonus of 300 the text gains a blank line and the `jl_ligar_titulo` text
        // for 300.
        if (const qint64 bonus = jogo.proprio().bonusLigarConta; bonus > 0)
            a.texto += QStringLiteral("\n\n") + tx.t(QStringLiteral("jl_ligar_titulo"), { { QStringLiteral("n"), tx.n(double(bonus)) } });
        a.botao = tx.t(QStringLiteral("vincular_agora"));
        return a;
    }
    if (codigo == QLatin1String("em_outro_modo")) {
        a.tipo = AcaoErroFila::Tipo::outroModo;
        a.titulo = nomeArena(lingua) + QStringLiteral(" \u00b7 AT");
        a.texto = tx.erro(codigo);
        a.botao = tx.t(QStringLiteral("e_em_outro_modo_voltar"));
        return a;
    }
    if (codigo == QLatin1String("modo_fechado")) {
        QString motivo = recusa.motivo;
        // A refusal without a reason uses the general key, `modo_motivo_fechado`. This branch and
        // the last one set only the text and leave `tipo` at its default.
        if (motivo.isEmpty())
            motivo = QStringLiteral("fechado");
        a.texto = tx.t(QStringLiteral("modo_motivo_") + motivo, varsRequisito(jogo.proprio().requisitos));
        return a;
    }
    a.texto = tx.erro(codigo);
    return a;
}

// ---- Lobby

Lobby::Lobby(Jogo& jogo, AbrirPartidaOnline abrir, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , abrir_(std::move(abrir))
    , timerAmigos_(std::make_unique<Temporizador>())
    , timerRedesenho_(std::make_unique<Temporizador>())
    , timerFaixa_(std::make_unique<Temporizador>())
{
    setObjectName(QStringLiteral("Lobby"));
    const Textos tx(jogo.lingua());

    auto* conteudo = new QWidget;
    auto* pagina = new QVBoxLayout(conteudo);
    pagina->setContentsMargins(0, 0, 0, 0);
    desktop_ = new LobbyDesktop(*this);
    pagina->addWidget(desktop_);
    // Its wish to move follows the page and the queue (the layout sets it on every change).
    auto* cenario = new CenarioMenu(Arte::fundoLobby(), 0.84, conteudo, true, this);
    cenario->setObjectName(QStringLiteral("cenario-lobby"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(cenario);

    // Live banner slot, laid over the page: gift, "you received" over the title, and an arrow.
    auto* fCorpo = new QWidget;
    auto* fl = new QHBoxLayout(fCorpo);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(10);
    fl->addWidget(new IconeTarvix(Gx::presente, 26, paleta().ouro));
    auto* fTextos = new QVBoxLayout;
    fTextos->setSpacing(0);
    fTextos->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("voce_recebeu"))), tituloEstilo(13, { paleta().ouro }), { Qt::AlignLeft, 1 }));
    faixaTexto_ = new RotuloTarvix({}, corpoEstilo(14, { 1.3, paleta().texto, 700 }), { Qt::AlignLeft, 1 });
    fTextos->addWidget(faixaTexto_);
    fl->addLayout(fTextos, 1);
    fl->addWidget(new IconeTarvix(Gx::avancar, 18, paleta().texto));
    QPointer<Lobby> eu0(this);
    auto* fPainel = new PainelTarvix(fCorpo, QMarginsF(14, 8, 14, 8), { paleta().superficie, paleta().ouro });
    // A child of the lobby itself and in no layout, so it can float over the page. resizeEvent()
    // gives it its place, and it stays hidden until mostrarFaixa().
    faixaWidget_ = new ToqueTarvix({ fPainel, [eu0] { if (eu0) eu0->abrirFaixa(); } }, this);
    faixaWidget_->setObjectName(QStringLiteral("faixa-ao-vivo"));
    faixaWidget_->hide();

    // The return value is kept because the destructor cancels this subscription by hand.
    inscricaoFaixas_ = jogo.faixas().escutar(this, [this](const FaixaAviso& f) { mostrarFaixa(f); });
    jogo.observar(this, [this] { jogoMudou(); });
    jogo.amigos().observar(this, [this] { redesenhar(); });
    lerAmigos();
    *timerAmigos_ = Relogio::atual().aCada(this, intervaloAmigos, [this] {
        // Polls are skipped while the lobby is hidden, covered by another screen or in the
        // background.
        if (isVisible() && jogo_.primeiroPlano() && noTopo())
            lerAmigos();
    });
    // Called for its side effect: the first call subscribes filaMudou() to the queue.
    fila();
    // A replay request (settings, the more menu) runs the guide again after the next frame.
    pedidoReverGuia().observar(this, [this] {
        QPointer<Lobby> eu(this);
        QTimer::singleShot(0, this, [eu] {
            if (eu && eu->isVisible())
                soltar(eu->rodarGuiaDoLobby(true));
        });
    });
    soltar(sincronizarLoadoutsDaConta(jogo.loadouts()));
    redesenhar();
    QPointer<Lobby> eu(this);
    // Queued, so the prompts start from the event loop, after the constructor has returned.
    QMetaObject::invokeMethod(
        this, [eu] {
            if (eu)
                soltar(eu->avisosDeEntrada());
        },
        Qt::QueuedConnection);
}

Lobby::~Lobby()
{
    // The timer callbacks use a bare `this`, and the banner and queue subscriptions call into this
    // object, so all of them are cut before its members go.
    timerAmigos_->cancelar();
    timerRedesenho_->cancelar();
    timerFaixa_->cancelar();
    jogo_.faixas().cancelar(inscricaoFaixas_);
    if (fila_)
        QObject::disconnect(fila_, nullptr, this, nullptr);
}

Fila& Lobby::fila()
{
    // The pointer doubles as the mark that the subscription exists, so filaMudou() is registered
    // once however often this is called.
    if (!fila_) {
        fila_ = &jogo_.fila();
        fila_->observar(this, [this] { filaMudou(); });
    }
    return *fila_;
}

bool Lobby::noTopo() const
{
    Rota* minha = rotaDe(this);
    Navegador* nav = minha ? Navegador::de(this) : nullptr;
    // A lobby outside any route counts as on top; podeLembrar() is stricter and wants a real
    // route.
    return !minha || !nav || nav->topo() == minha;
}

std::vector<JogadorSocial> Lobby::amigosVisiveis() const
{
    const Amigos& amigos = jogo_.amigos();
    // A list whose `geracao` differs from the game's current one counts as absent, so friends read
    // under an earlier generation are not shown.
    if (jogo_.perfil().convidado || jogo_.proprio().socialBloqueado || amigos.geracao() != jogo_.geracao())
        return {};
    return amigos.lista();
}

void Lobby::lerAmigos()
{
    if (jogo_.amigos().lendo() || !jogo_.logado() || jogo_.perfil().convidado || jogo_.proprio().socialBloqueado)
        return;
    // The lambda captures nothing and takes its QPointer as a parameter, so the pointer lives in
    // the coroutine's own frame after the lambda is gone.
    soltar([](QPointer<Amigos> amigos) -> QCoro::Task<> {
        try {
            co_await amigos->carregar();
        } catch (...) {
            // the previous list stays
        }
    }(&jogo_.amigos()));
}

QCoro::Task<> Lobby::jogar()
{
    QPointer<Lobby> eu(this);
    co_await Nav::modos(this, jogo_);
}

void Lobby::filaMudou()
{
    if (!fila_)
        return;
    Fila& f = *fila_;
    // While the queue is not idle the lobby is redrawn once a second even without a notice. The
    // ativo() test keeps frequent notices from restarting the timer, which could put off its tick
    // again and again.
    if (f.estado() == EstadoFila::parada) {
        timerRedesenho_->cancelar();
    } else if (!timerRedesenho_->ativo()) {
        *timerRedesenho_ = Relogio::atual().aCada(this, std::chrono::seconds(1), [this] { redesenhar(); });
    }
    if (f.estado() == EstadoFila::aceitar) {
        // Remembered so that abrirPartida() leaves out the flash after an accept step; cleared
        // once the queue is idle again.
        aceiteMostrado_ = true;
        mostrarAceitarPartida(this, f);
    }
    // abrirPartida() runs up to its first wait during this call and sets `abrindo_`, so the
    // redesenhar() below does not schedule a second opening. With another screen on top nothing
    // opens now, and a later redesenhar() tries again.
    if (f.estado() == EstadoFila::pronta && f.pronta() && !abrindo_ && noTopo())
        soltar(abrirPartida(this, *f.pronta()));
    if (f.estado() == EstadoFila::parada) {
        aceiteMostrado_ = false;
        if (f.erro())
            erroFila(*f.erro(), f.recusa());
    }
    redesenhar();
}

void Lobby::erroFila(const QString& codigo, const RecusaFila& recusa)
{
    // Each error once.
    fila_->esquecerErro();
    const AcaoErroFila a = acaoErroFila(codigo, recusa, jogo_, jogo_.lingua());
    if (a.tipo == AcaoErroFila::Tipo::toast) {
        toast(this, a.texto, true);
        return;
    }
    soltar(agirErro(this, a));
}

QCoro::Task<> Lobby::agirErro(QPointer<Lobby> eu, AcaoErroFila a)
{
    // Refusing the question, or a lobby that closed while it was open, ends here without going
    // anywhere.
    const bool sim = co_await confirmar(eu, a.texto, a.titulo, { .sim = a.botao });
    if (!sim || !eu)
        co_return;
    if (a.tipo == AcaoErroFila::Tipo::vincular)
        co_await Nav::perfil(eu, eu->jogo_);
    // The tactics arena's own screen is not part of this client yet: the confirm only closes.
}

QCoro::Task<> Lobby::flashEncontrada(QWidget* contexto)
{
    const Textos tx = Textos::de(contexto);
    co_await abrirPainel(
        contexto,
        [&]() -> QWidget* {
            auto* w = new RotuloTarvix(maiusculas(tx.t(QStringLiteral("partida_encontrada"))),
                tituloEstilo(34, { paleta().ouro, 4 }), { Qt::AlignCenter });
            w->setObjectName(QStringLiteral("flash-encontrada"));
            // The panel is not closable by the player, so this timer is what ends it, and the
            // caller's co_await lasts about 1.1 s.
            Relogio::atual().depois(w, std::chrono::milliseconds(1100), [w] { fecharRota(w); });
            return w;
        },
        { .fechavel = false, .largura = 520 });
}

QCoro::Task<> Lobby::abrirPartida(QPointer<Lobby> eu, PartidaPronta pronta)
{
    QPointer<Jogo> j(&eu->jogo_);
    // Set before the first wait and cleared in `fim`. Meanwhile filaMudou() and redesenhar() open
    // nothing and podeLembrar() is false.
    eu->abrindo_ = true;
    std::function<QCoro::Task<>()> flash;
    // Left empty after an accept step or with animations off, in which case abrirPartidaDaFila()
    // goes on without this step.
    if (!eu->aceiteMostrado_ && !animacoesDesligadas())
        flash = [eu]() -> QCoro::Task<> { co_await flashEncontrada(eu); };
    std::function<void()> fim = [eu, j] {
        if (eu)
            eu->abrindo_ = false;
        // The refresh is awaited first because lembrarVinculo() reads the profile, which may have
        // changed with the match. It needs only the game, so it runs even when the lobby has
        // closed.
        if (j)
            soltar([](QPointer<Lobby> eu, QPointer<Jogo> j) -> QCoro::Task<> {
                co_await j->atualizar();
                // A failed refresh skips the reminder.
                if (eu)
                    co_await eu->lembrarVinculo();
            }(eu, j));
    };
    co_await abrirPartidaDaFila(eu.data(), j, eu->fila_, eu->abrir_, std::move(pronta), std::move(flash), std::move(fim));
}

void Lobby::agendarPronta()
{
    // Folds several requests into a single queued call. The lobby is the context object, so Qt
    // drops the call if the lobby is destroyed first, and the bare `this` below is not used after
    // that.
    if (agendada_)
        return;
    agendada_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            agendada_ = false;
            filaMudou();
        },
        Qt::QueuedConnection);
}

void Lobby::mostrarFaixa(const FaixaAviso& f)
{
    faixa_ = f;
    const QString& t = f.titulo;
    faixaTexto_->definirTexto(t);
    faixaTexto_->setVisible(!t.isEmpty());
    faixaWidget_->setAccessibleName(Textos(jogo_.lingua()).t(QStringLiteral("voce_recebeu")) + QLatin1Char(' ') + t);
    faixaWidget_->show();
    faixaWidget_->raise();
    // The new title may change the banner's size, so its place is worked out again. resizeEvent()
    // does not read its argument, which is why null will do.
    resizeEvent(nullptr);
    // A new banner takes over the one on show and gets its own five seconds: one at 0 s and
    // another at 3 s leave the second up until 8 s.
    timerFaixa_->cancelar();
    *timerFaixa_ = Relogio::atual().depois(this, std::chrono::seconds(5), [this] {
        faixa_.reset();
        faixaWidget_->hide();
    });
}

void Lobby::abrirFaixa()
{
    // The reports banner opens the assistant on the report list; every other banner its mail.
    if (faixa_ && faixa_->link == QLatin1String("relatos")) {
        soltar(ZyrTarvix::abrir(this, jogo_, true));
        return;
    }
    std::optional<QString> mail;
    // A banner without a mail id leaves `mail` empty, and the mailbox is opened without naming a
    // message.
    if (faixa_ && faixa_->mailId)
        mail = QString::number(*faixa_->mailId);
    soltar(Nav::correio(this, jogo_, mail));
}

void Lobby::resizeEvent(QResizeEvent*)
{
    if (!faixaWidget_)
        return;
    const QSize s = faixaWidget_->sizeHint();
    // Leaves 20 px free on each side, up to a width of 480: a lobby 400 wide gives 360 at x = 20,
    // one 1280 wide gives 480 at x = 400.
    const int w = std::min(width() - 40, 480);
    faixaWidget_->setGeometry((width() - w) / 2, 60, w, s.height());
}

void Lobby::showEvent(QShowEvent*)
{
    redesenhar();
    // The screens the lobby opens draw these styles: their faces load here, in idle turns,
    // instead of in each screen's first frame.
    if (!textoAquecido_) {
        // Set at once, so returning to the lobby does not load the faces again.
        textoAquecido_ = true;
        aquecerTexto(this, estilosFrequentes());
    }
}

void Lobby::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LocaleChange && desktop_)
        desktop_->refazerTextos();
}

void Lobby::redesenhar()
{
    if (desktop_)
        desktop_->atualizar();
    // A match that became ready while another screen covered the lobby opens once it is on top.
    if (fila_ && fila_->estado() == EstadoFila::pronta && !abrindo_ && noTopo())
        agendarPronta();
    update();
}

// ---- LobbyOffline

LobbyOffline::LobbyOffline(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
{
    setObjectName(QStringLiteral("LobbyOffline"));
    // Qt hands a widget's locale down to its children, so those that ask for their own locale get
    // the game's language.
    setLocale(QLocale(jogo.lingua()));
    auto* fundo = new FundoArena({ std::nullopt, 0.6, true, 26 }, this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(fundo);

    auto* conteudo = new QWidget;
    auto* c = new QVBoxLayout(conteudo);
    c->setContentsMargins(16, 16, 16, 16);
    c->setSpacing(16);
    c->addStretch(1);
    c->addWidget(new LogoTarvix(70));
    c->addWidget(novoAtalhoTreinamento(jogo.lingua(), [this] { soltar(Nav::treino(this, jogo_)); }), 0, Qt::AlignHCenter);
    semRede_ = new TelaSemRede([this] { soltar(tentarDeNovo()); }, [this] { soltar(Nav::tutorial(this, jogo_)); }, ocupado_);
    semRede_->setMaximumWidth(520);
    c->addWidget(semRede_, 0, Qt::AlignHCenter);
    c->addStretch(1);
    // Centred while it fits, scrolled when the window is too short for it.
    auto* rolagem = new AreaRolavel(conteudo);
    rolagem->setObjectName(QStringLiteral("lobby-offline-rolagem"));
    auto* sobre = new QVBoxLayout(fundo);
    sobre->setContentsMargins(0, 0, 0, 0);
    sobre->addWidget(rolagem);
    setFocusProxy(semRede_);
}

void LobbyOffline::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Puts the keyboard on the retry button each time the screen is shown, so that a retry needs
    // no pointer.
    semRede_->tentar()->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> LobbyOffline::tentarDeNovo()
{
    // A second press during an attempt is dropped, so tentarEm() does not run twice at once.
    if (ocupado_)
        co_return;
    co_await tentarEm(this, &jogo_);
}

QCoro::Task<> LobbyOffline::tentarEm(QPointer<LobbyOffline> eu, Jogo* jogo)
{
    // Works through `eu` and a separate game pointer because the screen may be gone when the
    // attempt ends; after the wait `eu` is tested before the busy state is touched.
    eu->ocupado_ = true;
    eu->semRede_->definirOcupado(true);
    bool ok = false;
    try {
        ok = co_await jogo->tentarDeNovo();
    } catch (...) {
        // An exception counts as a plain failure, so the busy state is lifted and the player gets
        // the same toast in both cases.
        ok = false;
    }
    if (!eu)
        co_return;
    eu->ocupado_ = false;
    eu->semRede_->definirOcupado(false);
    if (!ok)
        toast(eu, Textos(eu->jogo_.lingua()).t(QStringLiteral("sem_rede_texto")), true);
}

// ---- Entry notices, link reminder, guide, hand-off

// "entrada feita" once the entry prompts are over: the e2e scripts wait for it rather than for
// prompts that may never come.
Q_LOGGING_CATEGORY(lcLobby, "tarvix.lobby")

QCoro::Task<> Lobby::avisosDeEntrada()
{
    QPointer<Lobby> eu(this);
    const PassosEntrada passos = passosEntrada();
    // These run in this order, each awaited before the next, and a step that is not set is
    // skipped. The array holds copies, which live in this coroutine's frame for as long as the
    // steps run.
    const PassosEntrada::Passo primeiros[] = { passos.jogoLimpo, passos.justificativa, passos.nomeObrigatorio };
    for (const PassosEntrada::Passo& passo : primeiros) {
        if (!eu)
            co_return;
        if (passo)
            co_await passo(eu, eu->jogo_);
    }
    if (!eu)
        co_return;
    // An invitation shown here counts as the reminder: `ligacaoOferecida_` makes lembrarVinculo()
    // return at once, both at the end of this sequence and after a match.
    if (passos.conviteLigarConta) {
        const bool mostrado = co_await passos.conviteLigarConta(eu, eu->jogo_);
        if (eu)
            eu->ligacaoOferecida_ = mostrado;
    }
    if (!eu)
        co_return;
    // A guide under way (a stored step) resumes even when the tutorial is done; a reward claim
    // that failed last time is made now.
    if (!eu->jogo_.tutorialFeito() || Preferencias::instancia().inteiro(QStringLiteral("tx_guia_passo")))
        co_await eu->rodarGuiaDoLobby();
    else if (PremioGuia::pendente())
        co_await premioGuia(eu, eu->jogo_);
    // confirmarEmail() is asked only now, after the earlier prompts and the guide, so it reflects
    // what they may have changed.
    if (eu && eu->jogo_.confirmarEmail() && passos.confirmarEmail)
        co_await passos.confirmarEmail(eu, eu->jogo_);
    if (eu)
        co_await Novidades::avisoSeVersaoNova(eu, mostrarAvisoNovidades);
    if (eu)
        co_await eu->lembrarVinculo();
    if (eu)
        qCInfo(lcLobby) << "entrada feita";
}

QCoro::Task<> Lobby::rodarGuiaDoLobby(bool doZero)
{
    // A replay request can arrive while the guide runs, so a second start is refused. The flag
    // also holds back the link reminder.
    if (guiaAtiva_)
        co_return;
    QPointer<Lobby> eu(this);
    guiaAtiva_ = true;
    redesenhar();
    // What each spotlighted control opens; the guide goes on once it is closed.
    AcaoGuia acao = [eu](AlvoGuia alvo) -> QCoro::Task<> {
        if (!eu)
            co_return;
        Jogo& j = eu->jogo_;
        switch (alvo) {
        case AlvoGuia::herois:
            co_await Nav::herois(eu, j);
            break;
        case AlvoGuia::preparar:
            co_await Nav::preparo(eu, j, j.proprio().heroiAtual);
            break;
        case AlvoGuia::missoes:
            co_await Nav::missoes(eu, j);
            break;
        case AlvoGuia::jogar:
            // In the guide the play target opens the tutorial, not the modes that jogar() opens.
            co_await Nav::tutorial(eu, j);
            break;
        }
    };
    // Each target handled in `acao` above has its entry here, so the two lists must change
    // together.
    const AlvosGuia alvos { { AlvoGuia::herois, QStringLiteral("guia_herois") }, { AlvoGuia::preparar, QStringLiteral("guia_preparar") },
        { AlvoGuia::missoes, QStringLiteral("guia_missoes") }, { AlvoGuia::jogar, QStringLiteral("jogar") } };
    try {
        auto guia = rodarGuia(this, jogo_, std::move(acao), alvos, doZero);
        co_await std::move(guia);
    } catch (...) {
        // A failure the guide does not handle ends it here, told in general terms.
        if (eu)
            toast(eu, Textos(eu->jogo_.lingua()).t(QStringLiteral("e_generico")), true);
    }
    // Reached after a failure too, since the catch above ends the exception. With the flag left
    // true the guide could not be started again in this lobby.
    if (eu) {
        eu->guiaAtiva_ = false;
        eu->redesenhar();
    }
}

bool Lobby::podeLembrar() const
{
    Rota* minha = rotaDe(this);
    Navegador* nav = minha ? Navegador::de(this) : nullptr;
    // The reminder is only for a logged-in guest, with the lobby visible and on top, no search, no
    // opening match and no guide. Unlike in noTopo(), a lobby without a route does not pass.
    return isVisible() && jogo_.logado() && jogo_.perfil().convidado && !abrindo_ && (!fila_ || fila_->estado() == EstadoFila::parada) && !guiaAtiva_
        && minha && nav && nav->topo() == minha;
}

QCoro::Task<> Lobby::lembrarVinculo()
{
    if (ligacaoOferecida_ || lembrando_ || !podeLembrar())
        co_return;
    QPointer<Lobby> eu(this);
    // Set before the first wait, since the end of the entry prompts and the end of a match both
    // lead here, and one can come while the sheet of the other is open.
    lembrando_ = true;
    const qint64 nivel = jogo_.perfil().nivel;
    std::exception_ptr erro;
    try {
        if (lembrete_.deveMostrar(nivel) && podeLembrar()) {
            // The record and the sheet run together; both are awaited before linking.
            auto registro = lembrete_.registrarMostrado(nivel);
            const PassosEntrada passos = passosEntrada();
            std::optional<QString> provedor;
            if (passos.lembreteVincular)
                provedor = co_await passos.lembreteVincular(this, jogo_);
            co_await std::move(registro);
            // Things may have changed while the sheet was open, such as a search begun, so the
            // conditions are tested again before linking.
            if (provedor && eu && eu->podeLembrar() && passos.vincular)
                co_await passos.vincular(eu, eu->jogo_, *provedor);
        }
    } catch (...) {
        // Kept instead of shown here, so that `lembrando_` is cleared on one path with or without
        // a failure, and the error appears after that.
        erro = std::current_exception();
    }
    if (eu) {
        eu->lembrando_ = false;
        if (erro)
            mostrarErro(eu, erro);
    }
}

void Lobby::jogoMudou()
{
    const std::optional<PedidoTroca>& troca = jogo_.trocaPendente();
    const QString id = troca ? troca->idTexto : QString();
    // The game can notify many times while one request stays pending; remembering its id asks the
    // question once per request. A request with an empty id raises no question.
    if (!id.isEmpty() && id != ultimaTroca_) {
        ultimaTroca_ = id;
        // Screen and device name are parameters, so the coroutine owns copies of both; the pending
        // request may be gone from the game while the question is open.
        soltar([](QPointer<Lobby> eu, QString aparelho) -> QCoro::Task<> {
            const Textos tx(eu->jogo_.lingua());
            const QString texto = tx.t(QStringLiteral("troca_texto"), { { QStringLiteral("aparelho"), aparelho } });
            const QString titulo = tx.t(QStringLiteral("troca_titulo"));
            OpcoesConfirmar o;
            o.sim = tx.t(QStringLiteral("troca_liberar"));
            const bool liberar = co_await confirmar(eu, texto, titulo, o);
            // A refusal is an answer too: true and false are both sent, unless the lobby has
            // closed meanwhile.
            if (eu)
                co_await eu->jogo_.responderTroca(liberar);
        }(this, troca->aparelho));
    }
    // A hidden lobby skips the redraw because showEvent() makes it on return.
    if (isVisible())
        redesenhar();
}

#include "moc_lobby.cpp"
