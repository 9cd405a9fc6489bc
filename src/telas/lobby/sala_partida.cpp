/*
 * Builds the room screen shown before a match: party banners and footer on the left, friends and
 * the search area on the right. What it shows comes from the session's party, queue, friends and
 * profile objects, and their changes lead to reconstruir, which throws the variable widgets away
 * and builds them again. Server calls run as coroutines holding a QPointer to the screen, checked
 * after a wait because the screen may have closed meanwhile. Party actions such as inviting,
 * accepting and starting pass through one busy flag, so a second one is refused while the first
 * runs. A timer re-reads the party, and more rarely the friends, while the application is active.
 */
#include "src/telas/lobby/sala_partida.h"

#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "sim/src/dados/arenas.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/modos.h"
#include "src/cenario/cenario_menu.h"
#include "src/estado/amigos.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/fila.h"
#include "src/estado/grupo.h"
#include "src/rede/api_erro.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/servicos/arte.h"
#include "src/servicos/som.h"
#include "src/telas/lobby/acao_ocupada.h"
#include "src/telas/lobby/estandartes.h"
#include "src/telas/lobby/fundo_lobby.h"
#include "src/telas/lobby/modos_texto.h"
#include "src/telas/lobby/rotas_preferidas.h"
#include "src/telas/lobby/selecionar_modo.h"
#include "src/telas/lobby/widgets_lobby.h"
#include "src/widgets/aceitar_partida.h"
#include "src/widgets/avatar.h"
#include "src/widgets/circulo_modo.h"
#include "src/widgets/grupo_social.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/alfa.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>

using estadoApoio::soltar;

namespace {

template <typename T>
bool temId(const std::vector<T>& l, const QString& id)
{
    // The lambda takes a PessoaSocial, so T must be that type or convert to it, as the party
    // members do. An empty list gives false.
    return std::any_of(l.begin(), l.end(), [&](const PessoaSocial& m) { return m.id == id; });
}

// A chamfered box filled in one colour.
class Caixa : public QWidget {
public:
    Caixa(QColor fundo, QColor borda = Qt::transparent, QWidget* pai = nullptr)
        : QWidget(pai)
        , fundo_(fundo)
        , borda_(borda)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A fully transparent border, which is the constructor's default, means no outline at all
        // rather than an invisible pen.
        p.setPen(borda_.alpha() ? QPen(borda_, 1) : Qt::NoPen);
        p.setBrush(fundo_);
        // The half-pixel inset keeps the 1 px outline inside the widget and centred on pixels.
        // Without it the outer half of the line would be clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }

private:
    QColor fundo_, borda_;
};

// The party row's area: rebuilds the banners when its size changes.
class AreaEstandartes : public QWidget {
public:
    explicit AreaEstandartes(std::function<void()> aoMudar)
        : aoMudar_(std::move(aoMudar))
    {
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        // The callback runs inside the resize event and replaces the banners, so it is skipped
        // when the size has not really changed.
        if (e->size() != e->oldSize())
            aoMudar_();
    }

private:
    std::function<void()> aoMudar_;
};

} // namespace

// Counts the places beside the player's own banner. Training has none, and a lone player in the
// "ia" mode gets one whatever that mode's team size is.
int vagasSala(const QString& modo, bool iaSolo)
{
    if (modo == QLatin1String("treino"))
        return 0;
    if (iaSolo)
        return 1;
    // A mode with porTime 5 gives 5 - 1 = 4 places. The floor at 0 keeps a porTime of 0 from
    // giving -1, which the banner loops could not use.
    return std::max(0, sim::modoPorId(modo.toStdString()).porTime - 1);
}

// The widgets made here are the fixed frame; reconstruir fills the layouts kept in faixaLinha_,
// banners_, rodape_, amigosCaixa_ and busca_. They must exist, and fila_ must be set, before
// anything below can trigger a rebuild. An empty treino falls back to the launcher from
// ganchoTreinoLocal.
TelaSalaPartida::TelaSalaPartida(Jogo& jogo, QString modo, AbrirTreinoLocal treino, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , modo_(std::move(modo))
    , treino_(treino ? std::move(treino) : ganchoTreinoLocal())
    , ocupado_([eu = QPointer<TelaSalaPartida>(this)](bool) {
        // The busy flag's callback rebuilds the screen so that the buttons follow the flag. The
        // QPointer covers a call that comes after the screen is gone.
        if (eu)
            eu->reconstruir();
    })
    , timerGrupo_(std::make_unique<Temporizador>())
    , timerRelogio_(std::make_unique<Temporizador>())
{
    setObjectName(QStringLiteral("TelaSalaPartida"));
    setFocusPolicy(Qt::StrongFocus);
    const Textos tx(jogo.lingua());
    const QColor veu = comAlfa255(coresLobby().veu, 0x8C);
    auto* fundo = new VeuLobby(veu, veu);
    auto* cenario = new CenarioMenu(arteFundoLobby({ QStringLiteral("assets/art/telas/fundo_sala.webp"), QStringLiteral("assets/art/telas/lobby.webp") }), 0.9, fundo, true, this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(cenario);
    auto* tudo = new QHBoxLayout(fundo);
    tudo->setContentsMargins(0, 0, 0, 0);
    tudo->setSpacing(0);

    // Left: top bar, banners, footer.
    auto* esquerda = new QVBoxLayout;
    esquerda->setContentsMargins(14, 8, 14, 12);
    esquerda->setSpacing(10);
    faixaLinha_ = new QHBoxLayout;
    auto* voltarBotao = new IconeToque({ Gx::voltar, tx.t(QStringLiteral("voltar")), [this] { voltar(); }, paleta().ciano, 22 });
    voltarBotao->setObjectName(QStringLiteral("voltar"));
    voltar_ = voltarBotao;
    faixaLinha_->addWidget(voltarBotao);
    // The back button is item 0 and this stretch is item 1. reconstruir inserts the mode banner at
    // index 2, between the two stretches, so adding or removing an item before that point means
    // changing the index there too.
    faixaLinha_->addStretch(1);
    faixaLinha_->addStretch(1);
    faixaLinha_->addSpacing(48);
    esquerda->addLayout(faixaLinha_);
    areaBanners_ = new AreaEstandartes([this] { montarEstandartes(); });
    areaBanners_->setObjectName(QStringLiteral("estandartes"));
    banners_ = new QHBoxLayout(areaBanners_);
    banners_->setContentsMargins(0, 0, 0, 0);
    banners_->setSpacing(0);
    // The banners are sized from the area, never the other way round.
    banners_->setSizeConstraint(QLayout::SetNoConstraint);
    esquerda->addWidget(areaBanners_, 1);
    rodape_ = new QHBoxLayout;
    rodape_->setSpacing(8);
    esquerda->addLayout(rodape_);
    tudo->addLayout(esquerda, 1);

    // Right column: friends panel over the search area.
    coluna_ = new Caixa(comAlfa255(paleta().fundo, 0xD9));
    coluna_->setObjectName(QStringLiteral("coluna-sala"));
    auto* lc = new QVBoxLayout(coluna_);
    lc->setContentsMargins(10, 10, 10, 12);
    lc->setSpacing(8);
    amigosCaixa_ = new QVBoxLayout;
    amigosCaixa_->setSpacing(4);
    lc->addLayout(amigosCaixa_, 1);
    busca_ = new QVBoxLayout;
    busca_->setSpacing(8);
    lc->addLayout(busca_);
    tudo->addWidget(coluna_);

    // The application state change is delivered to qApp and not to this widget, hence the filter.
    // Qt drops the filter by itself when the screen is destroyed.
    qApp->installEventFilter(this);
    // The queue belongs to the session and outlives a search started here; the screen only borrows
    // the pointer and watches it.
    fila_ = &jogo.fila();
    fila_->observar(this, [this] { filaMudou(); });
    jogo.grupo().observar(this, [this] { reconstruir(); });
    // Counted after the first frame: the invitation operations open no second room meanwhile.
    QPointer<TelaSalaPartida> eu(this);
    QMetaObject::invokeMethod(
        this, [eu] {
            // contou_ records that this screen raised the counter. If the screen closes before
            // this queued call runs, nothing is raised, and the destructor, seeing contou_ false,
            // lowers nothing.
            if (eu && !eu->contou_) {
                eu->contou_ = true;
                salasAbertas().definir(salasAbertas().valor() + 1);
            }
        },
        Qt::QueuedConnection);
    // The lambda captures nothing and takes the screen as a parameter. Parameters are copied into
    // the coroutine's frame, while a capture would live in the temporary closure, which is gone
    // once the coroutine is suspended.
    soltar([](QPointer<TelaSalaPartida> eu) -> QCoro::Task<> {
        auto& j = eu->jogo_;
        co_await RotasPreferidas::carregar(j);
        if (eu)
            eu->reconstruir();
    }(this));
    // First reads of friends and party, so the screen does not wait a whole interval for the
    // timer's first tick.
    soltar(amigosEm(this));
    soltar(carregarEm(this));
    *timerGrupo_ = Relogio::atual().aCada(this, intervaloGrupo, [this] {
        // No read starts while a party action is under way, as its answer could show the party as
        // it was before the action.
        if (ativo_ && !ocupado_.ocupado())
            soltar(carregarEm(this));
        // ticks_ advances only while the application is active, because the left side is tested
        // first. With party reads on ticks 1, 2 and 3, friends are read on the third, then on the
        // sixth.
        if (ativo_ && ++ticks_ % 3 == 0)
            soltar(amigosEm(this));
    });
    // Takes over a search that was already running when the room opened, starting its clock if
    // needed, and builds the screen now even if no server answer ever comes.
    filaMudou();
}

TelaSalaPartida::~TelaSalaPartida()
{
    timerGrupo_->cancelar();
    timerRelogio_->cancelar();
    // The counterpart of the queued raise in the constructor. It is posted to qApp because a call
    // queued on this object would be discarded along with it.
    if (contou_) {
        // Lowered after the frame, never below 0.
        QMetaObject::invokeMethod(
            qApp, [] { salasAbertas().definir(std::max(0, salasAbertas().valor() - 1)); }, Qt::QueuedConnection);
    }
}

bool TelaSalaPartida::eventFilter(QObject* o, QEvent* e)
{
    if (o == qApp && e->type() == QEvent::ApplicationStateChange)
        definirAtivo(qApp->applicationState() == Qt::ApplicationActive);
    // The filter only watches. Returning true would keep the event from the application and from
    // other listeners.
    return false;
}

void TelaSalaPartida::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The column takes 26% of the width, held between 214 and 270. A width of 930 gives 241; 800
    // would give 208 and is raised to 214; 1280 would give 332 and is cut to 270.
    coluna_->setFixedWidth(std::clamp(int(width() * 0.26), 214, 270));
}

void TelaSalaPartida::keyPressEvent(QKeyEvent* e)
{
    // Key_Back is the system back button on Android. Both keys take the same path as the on-screen
    // button, and accepting the event stops it from travelling on to the parent widget.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        voltar();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TelaSalaPartida::voltar()
{
    // Held while searching: the queue must be left first.
    if (buscando()) {
        // The back button is greyed during a search but still reacts, so that the player gets this
        // explanation instead of silence.
        toast(this, Textos(jogo_.lingua()).t(QStringLiteral("sala200_cancele_antes")));
        return;
    }
    fecharRota(this);
}

void TelaSalaPartida::definirAtivo(bool ativo)
{
    // Only the change from inactive to active counts. A repeated "active" event starts no extra
    // read.
    const bool voltou = ativo && !ativo_;
    ativo_ = ativo;
    // The timer skipped its ticks while the application was inactive, so the party is read at once
    // instead of at the next tick.
    if (voltou)
        soltar(carregarEm(this));
}

QString TelaSalaPartida::meuId() const { return jogo_.perfil().id; }
// Every state but parada counts, including waiting for the server, accepting and ready. Leaving,
// changing mode, inviting and choosing lanes therefore stay blocked until the queue is back to
// parada.
bool TelaSalaPartida::buscando() const { return fila_ && fila_->estado() != EstadoFila::parada; }

// Gate for party, invitations, friends and chat: not in training, not for a guest profile, and not
// while the account's social side is blocked. grupo and convites go through it, so the accessors
// built on them show an empty party when it is false.
bool TelaSalaPartida::social() const
{
    return modo_ != QLatin1String("treino") && !jogo_.perfil().convidado && !jogo_.proprio().socialBloqueado;
}

// A room without the social side shows no party, whatever the service knows.
const GrupoAtual* TelaSalaPartida::grupo() const { return social() ? jogo_.grupo().grupo() : nullptr; }

const std::vector<ConviteGrupo>& TelaSalaPartida::convites() const
{
    // The method returns a reference, so the empty answer needs an object that outlives the call.
    // membros, pendentes and chat use the same pattern.
    static const std::vector<ConviteGrupo> nenhum;
    return social() ? jogo_.grupo().convites().valor() : nenhum;
}

const std::optional<QString>& TelaSalaPartida::codigoAmigo() const { return jogo_.amigos().codigo(); }
// Without a party the player counts as leader, which lets a lone player change mode, invite and
// search without special cases.
bool TelaSalaPartida::lider() const { return !grupo() || grupo()->lider == meuId(); }

const std::vector<MembroGrupo>& TelaSalaPartida::membros() const
{
    static const std::vector<MembroGrupo> nenhum;
    return grupo() ? grupo()->membros : nenhum;
}

const std::vector<PessoaSocial>& TelaSalaPartida::pendentes() const
{
    static const std::vector<PessoaSocial> nenhum;
    return grupo() ? grupo()->pendentes : nenhum;
}

const std::vector<MensagemGrupo>& TelaSalaPartida::chat() const
{
    static const std::vector<MensagemGrupo> nenhum;
    return grupo() ? grupo()->chat : nenhum;
}

// A party holding only the player does not count as a group, so procurar sends that player through
// the solo queue.
bool TelaSalaPartida::emGrupo() const { return grupo() && membros().size() >= 2; }
// At most one member covers both no party (0) and a party of just the player (1). One pending
// invitation is enough to end the solo case, and the room then shows the mode's full number of
// places.
bool TelaSalaPartida::iaSolo() const { return modo_ == QLatin1String("ia") && membros().size() <= 1 && pendentes().empty(); }
// chatVisto_ holds the number of messages at the last time the chat was seen, so the badge comes
// from comparing it with the present total.
int TelaSalaPartida::seloChat() const { return naoLidos(qsizetype(chat().size()), chatVisto_); }
bool TelaSalaPartida::podeTrocarModo() const { return !buscando() && lider() && modo_ != QLatin1String("treino"); }

bool TelaSalaPartida::meuPronto() const
{
    // False both without a party and when the player is not among its members.
    const MembroGrupo* m = grupo() ? grupo()->membro(meuId()) : nullptr;
    return m && m->pronto;
}

// Leaves out friends who are already in the party or invited. The order of amigos_ is kept, so the
// presence order set in amigosEm carries over to the invitation panel.
std::vector<JogadorSocial> TelaSalaPartida::candidatosConvite() const
{
    std::vector<JogadorSocial> r;
    for (const JogadorSocial& a : amigos_)
        if (!temId(membros(), a.id) && !temId(pendentes(), a.id))
            r.push_back(a);
    return r;
}

// The first case that applies wins: a block on the account, training, ranked rules, waiting for
// the leader, and last the lane summary. A member of a ranked party thus reads the ranked rules
// and not the waiting text.
QString TelaSalaPartida::textoNota() const
{
    const Textos tx(jogo_.lingua());
    if (const auto b = jogo_.textoBloqueio(tx))
        return *b;
    if (modo_ == QLatin1String("treino"))
        return tx.t(QStringLiteral("treino_explica"));
    if (modo_ == QLatin1String("ranqueada"))
        return tx.t(QStringLiteral("ranqueada_regras_curto"));
    if (grupo() && !lider())
        return tx.t(QStringLiteral("sala200_aguarda_lider"));
    const ParRotas& r = RotasPreferidas::atual();
    return tx.t(QStringLiteral("rota205_resumo"), { { QStringLiteral("a"), nomeRota(tx, r.first) }, { QStringLiteral("b"), nomeRota(tx, r.second) } });
}

// True only when this screen's route is the topmost one. It is false outside a navigator or with
// another route above, and callers use it to avoid acting behind what the player is looking at.
bool TelaSalaPartida::rotaAtual() const
{
    Rota* r = rotaDe(this);
    Navegador* nav = r ? Navegador::de(this) : nullptr;
    return r && nav && nav->topo() == r;
}

QCoro::Task<> TelaSalaPartida::carregarGrupo() { return carregarEm(this); }
QCoro::Task<> TelaSalaPartida::carregarAmigos() { return amigosEm(this); }

// Static and given a QPointer, so the timer, the busy lock and the constructor can start it
// without keeping the screen alive. It reads the party, then brings the room's mode and the queue
// in line with it.
QCoro::Task<> TelaSalaPartida::carregarEm(QPointer<TelaSalaPartida> eu)
{
    if (!eu || !eu->social())
        co_return;
    // Every tick reads, even while an earlier read is under way.
    Grupo& grupo = eu->jogo_.grupo();
    try {
        auto t = grupo.ler();
        co_await std::move(t);
    } catch (...) {
        co_return; // the last party data stays; the next tick tries again
    }
    // The screen may have been closed during the read. The party object has the new data by then,
    // and only the screen's part is skipped.
    if (!eu)
        co_return;
    // The party's mode replaces the room's, but only if modoPorId returns a definition with that
    // same id. An id it does not recognise leaves modo_ as it was, so the room never shows one
    // mode under another's name.
    const QString modoGrupo = grupo.grupo() ? grupo.grupo()->modo : QString();
    if (!modoGrupo.isEmpty() && modoGrupo != eu->modo_ && qs(sim::modoPorId(modoGrupo.toStdString()).id) == modoGrupo)
        eu->modo_ = modoGrupo;
    // When the party is already searching and the local queue is idle, for instance because the
    // leader pressed start, the queue joins in following that search. An empty mode means the
    // room's own, which is why modo_ is updated first.
    if (const std::optional<QString> m = grupo.modoDaBusca(); m && eu->fila_->estado() == EstadoFila::parada)
        eu->fila_->acompanhar(m->isEmpty() ? eu->modo_ : *m);
    eu->reconstruir();
}

QCoro::Task<> TelaSalaPartida::amigosEm(QPointer<TelaSalaPartida> eu)
{
    if (!eu)
        co_return;
    // Without the social side there is nothing to fetch. The list is marked as loaded so that no
    // spinner waits for it.
    if (!eu->social()) {
        eu->amigosCarregados_ = true;
        eu->reconstruir();
        co_return;
    }
    Amigos& amigos = eu->jogo_.amigos();
    try {
        co_await amigos.carregar();
    } catch (...) {
        if (eu) {
            // A failed read also counts as loaded: the spinner ends and the friends from the last
            // good read stay on screen.
            eu->amigosCarregados_ = true;
            eu->reconstruir();
        }
        co_return;
    }
    if (!eu)
        co_return;
    // A copy is sorted, so the shared list keeps its own order. The sort is stable: friends with
    // the same presence rank stay in the order the service gave them, and the list does not jump
    // between reads.
    auto lista = amigos.lista();
    std::stable_sort(lista.begin(), lista.end(), [](const JogadorSocial& a, const JogadorSocial& b) {
        return ordemPresencaSala(a.presenca) < ordemPresencaSala(b.presenca);
    });
    eu->amigos_ = std::move(lista);
    eu->amigosCarregados_ = true;
    eu->reconstruir();
}

// Bundles what rodarOcupado needs: the screen, the busy flag and a way to read the party again.
// The reader holds a QPointer, since it may be called after the screen has closed.
TravaOcupada TelaSalaPartida::trava()
{
    QPointer<TelaSalaPartida> eu(this);
    return { this, ocupado_, [eu] { return carregarEm(eu); } };
}

// Common path for requests on the party. It gives false at once when another action holds the
// flag, otherwise rodarOcupado's result, so callers can chain a second step on true.
QCoro::Task<bool> TelaSalaPartida::acaoGrupo(std::function<QCoro::Task<>(Grupo&)> acao)
{
    if (ocupado_.ocupado())
        co_return false;
    // The request may run when the party object is already gone; the QPointer then turns it into a
    // no-op.
    QPointer<Grupo> grupo(&jogo_.grupo());
    std::function<QCoro::Task<>()> pedido = [grupo, acao]() -> QCoro::Task<> {
        if (!grupo)
            co_return;
        auto t = acao(*grupo);
        co_await std::move(t);
    };
    auto t = rodarOcupado(trava(), pedido, true);
    co_return co_await std::move(t);
}

// The one main button leads here with four outcomes: training opens its lobby, a player without a
// group enters the queue, a leader starts the party's search, and another member switches their
// ready mark.
QCoro::Task<> TelaSalaPartida::procurar()
{
    QPointer<TelaSalaPartida> eu(this);
    // Stops a double tap from entering twice, and a tap that arrives after a search has already
    // begun.
    if (ocupado_.ocupado() || fila_->estado() != EstadoFila::parada)
        co_return;
    const Textos tx(jogo_.lingua());
    // A training room has nothing to search: its setup is the training lobby.
    if (modo_ == QLatin1String("treino")) {
        co_await Nav::treino(this, jogo_);
        co_return;
    }
    if (modo_ == QLatin1String("ia") && (!jogo_.logado() || jogo_.perfil().convidado)) {
        toast(this, tx.t(QStringLiteral("treino_exige_conta")), true);
        co_return;
    }
    if (!emGrupo()) {
        Som::toque();
        const QString m = modo_;
        co_await jogo_.escolherModo(m);
        // A party read during the wait may have changed the room's mode. The search is then
        // dropped, because the player would be queued for a mode that is no longer on screen.
        if (!eu || eu->modo_ != m)
            co_return;
        const int d = jogo_.dificuldade();
        // Only "ia" sends a difficulty and offers the queue a local match to fall back on. For
        // other modes both stay empty.
        const bool ia = m == QLatin1String("ia");
        Fila::TreinoLocal recuo;
        if (ia)
            recuo = [eu, d]() -> QCoro::Task<> {
                if (eu)
                    co_await eu->treinarLocal(d);
            };
        std::optional<Json> dificuldade;
        if (ia)
            dificuldade = Json(d);
        co_await fila_->entrar(m, std::nullopt, dificuldade, recuo);
        // The queue's error is shown here only if the room is the topmost route and the navigator
        // has nothing to pop.
        if (eu && eu->fila_->erro() && eu->rotaAtual()) {
            Navegador* nav = Navegador::de(eu);
            if (nav && !nav->podeDesempilhar())
                toast(eu, tx.erro(*eu->fila_->erro()), true);
        }
        co_return;
    }
    if (lider()) {
        // The server starts the party in the party's own mode, so a difference with the room is
        // settled first. If that request fails or is refused, the search does not start.
        if ((grupo() ? grupo()->modo : QString()) != modo_) {
            const QString modo = modo_;
            auto t = acaoGrupo([modo](Grupo& g) { return g.escolherModo(modo); });
            if (!co_await std::move(t))
                co_return;
        }
        // A wait lies between the two requests, so the screen is checked again before its members
        // are used.
        if (!eu)
            co_return;
        auto jogar = acaoGrupo([](Grupo& g) { return g.jogar(); });
        // The local queue starts following only after the server accepted the start. A failed
        // request leaves it in parada.
        if (co_await std::move(jogar) && eu)
            eu->fila_->acompanhar(eu->modo_);
        co_return;
    }
    // The wanted value is worked out before the request and sent as such: a member who is ready
    // sends false, one who is not sends true.
    const bool pronto = !meuPronto();
    auto t = acaoGrupo([pronto](Grupo& g) { return g.marcarPronto(pronto); });
    co_await std::move(t);
}

QCoro::Task<> TelaSalaPartida::treinarLocal(int dificuldade)
{
    // Called back by the queue, possibly long after the tap, so everything is checked again: the
    // room is on top, still solo "ia", no match is running and there is a launcher.
    if (!rotaAtual() || !iaSolo() || jogo_.emPartida().valor() || !treino_)
        co_return;
    QPointer<Jogo> j(&jogo_);
    const auto& def = sim::modoPorId("ia");
    jogo_.entrouEmPartida();
    // Pairs with entrouEmPartida above. The guard runs when the coroutine ends, also on an
    // exception, so the session does not stay marked as in a match. The QPointer covers a session
    // that ended first.
    const auto saiu = qScopeGuard([j] {
        if (j)
            j->saiuDaPartida();
    });
    // Arena and team size come from the "ia" definition, but the match itself runs under the mode
    // id "treino", filled with bots.
    TreinoConfig c;
    c.arena = qs(def.arena);
    c.modo = QStringLiteral("treino");
    c.porTime = def.porTime;
    c.dificuldade = dificuldade;
    c.heroi = jogo_.proprio().heroiAtual;
    c.nome = jogo_.perfil().nome;
    c.bots = true;
    co_await treino_(this, c);
}

QCoro::Task<> TelaSalaPartida::trocarModo()
{
    QPointer<TelaSalaPartida> eu(this);
    if (modo_ == QLatin1String("treino"))
        co_return;
    const std::optional<QString> m = co_await abrirTrocarModo(this, jogo_, modo_);
    // No value means the panel was closed without a choice. Choosing the present mode changes
    // nothing, so no request is sent.
    if (!eu || !m || *m == eu->modo_)
        co_return;
    // The lead may have passed to someone else while the panel was open, so it is checked again
    // here. The party's mode is changed before the local one: if only modo_ changed, the next
    // party read would put the old mode back.
    if (eu->grupo()) {
        if (!eu->lider())
            co_return;
        const QString modo = *m;
        auto t = eu->acaoGrupo([modo](Grupo& g) { return g.escolherModo(modo); });
        if (!co_await std::move(t))
            co_return;
    }
    if (!eu)
        co_return;
    // The session also keeps the chosen mode. modo_ and the screen follow only after this call has
    // finished.
    co_await eu->jogo_.escolherModo(*m);
    if (eu) {
        eu->modo_ = *m;
        eu->reconstruir();
    }
}

QCoro::Task<> TelaSalaPartida::convidar(QString id)
{
    if (ocupado_.ocupado())
        co_return;
    // The name is looked up in the loaded friends and stays empty if the id is not among them; the
    // invitation itself goes by id.
    QString nome;
    for (const JogadorSocial& a : amigos_)
        if (a.id == id)
            nome = a.nome;
    QPointer<QWidget> eu(this);
    Jogo* jogo = &jogo_;
    // The mode is fixed at the moment of the tap, so a party read during the request does not
    // alter the invitation.
    const QString modo = modo_;
    std::function<QCoro::Task<>()> acao = [eu, jogo, id, nome, modo]() -> QCoro::Task<> {
        auto t = convidarParaTime(eu, *jogo, id, nome, false, modo);
        co_await std::move(t);
    };
    auto t = rodarOcupado(trava(), acao, false);
    co_await std::move(t);
}

// The invitation is taken by value because a party read can replace the list it came from while
// the request is waiting.
QCoro::Task<> TelaSalaPartida::aceitar(ConviteGrupo convite)
{
    if (ocupado_.ocupado())
        co_return;
    QPointer<QWidget> eu(this);
    Jogo* jogo = &jogo_;
    std::function<QCoro::Task<>()> acao = [eu, jogo, convite]() -> QCoro::Task<> {
        auto t = aceitarConviteGrupo(eu, *jogo, convite, false);
        co_await std::move(t);
    };
    auto t = rodarOcupado(trava(), acao, false);
    co_await std::move(t);
}

QCoro::Task<> TelaSalaPartida::recusar(ConviteGrupo convite)
{
    // Only the id is needed for the refusal, and it is copied into the closure. If another action
    // is running, acaoGrupo drops the tap and the invitation stays listed.
    const QString id = convite.id;
    auto t = acaoGrupo([id](Grupo& g) { return g.responder(id, false); });
    co_await std::move(t);
}

QCoro::Task<> TelaSalaPartida::rotas()
{
    QPointer<TelaSalaPartida> eu(this);
    const std::optional<ParRotas> par = co_await escolherRotas(this, jogo_.lingua(), RotasPreferidas::atual());
    // A panel closed without a choice saves nothing.
    if (par && eu) {
        try {
            co_await RotasPreferidas::salvar(eu->jogo_, par->first, par->second);
        } catch (const ApiErro&) {
            if (eu)
                mostrarErro(eu, std::current_exception());
        }
    }
    // Rebuilds after a failure as well: salvar keeps the new pair locally even when the API
    // refuses it, so the banner and the note must show it.
    if (eu)
        eu->reconstruir();
}

// True means the message was sent, and the chat panel clears its field only then. After an error
// or an empty text the typed words stay.
QCoro::Task<bool> TelaSalaPartida::enviarChat(QString texto)
{
    QPointer<TelaSalaPartida> eu(this);
    // Trimmed before cutting, so spaces at the ends do not use up the maxChat limit. Text made of
    // spaces alone ends up empty and is not sent.
    texto = cortarCaracteres(texto.trimmed(), maxChat);
    if (texto.isEmpty())
        co_return false;
    try {
        co_await jogo_.grupo().enviarChat(texto);
    } catch (const ApiErro& e) {
        if (eu)
            toast(eu, Textos(eu->jogo_.lingua()).erro(e.codigo), true);
        co_return false;
    }
    if (!eu)
        co_return true;
    // The player is looking at the chat while sending, so all messages up to this one count as
    // seen and the badge stays clear.
    eu->chatVisto_ = int(eu->chat().size());
    eu->reconstruir();
    co_return true;
}

QCoro::Task<bool> TelaSalaPartida::adicionarAmigo(QString codigo)
{
    // Codes are compared in upper case, so typed lower case is raised here too, whatever the field
    // has done. An empty code sends no request.
    codigo = codigo.trimmed().toUpper();
    if (codigo.isEmpty())
        co_return false;
    QPointer<TelaSalaPartida> eu(this);
    try {
        auto t = jogo_.amigos().adicionarCodigo(codigo);
        co_await std::move(t);
    } catch (const ApiErro&) {
        if (eu)
            mostrarErro(eu, std::current_exception());
        co_return false;
    }
    // The screen is not touched after success, so it needs no check; the panel that asked shows
    // the result and closes itself.
    co_return true;
}

QCoro::Task<> TelaSalaPartida::abrirChat()
{
    QPointer<TelaSalaPartida> eu(this);
    // Marks the messages as seen before the rebuild, so the footer's badge is already gone when
    // the panel opens.
    chatVisto_ = int(chat().size());
    reconstruir();
    const Textos tx(jogo_.lingua());
    const QString eu_id = meuId();
    // Named locals: g++ 12 destroys a closure built inside co_await twice.
    std::function<QWidget*()> construtor = [eu, tx, eu_id]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("chat-grupo"));
        auto* l = new QVBoxLayout(w);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("sala200_chat")), new IconeTarvix(Gx::chat, 24, paleta().ciano)));
        auto* mensagens = new QWidget;
        auto* lm = new QVBoxLayout(mensagens);
        lm->setSpacing(4);
        auto* area = new AreaRolavel(mensagens);
        area->setFixedHeight(260);
        l->addWidget(area);
        // Fills the list from scratch on each call. It holds plain pointers to the list's layout
        // and area, so it may run only while the panel exists.
        auto encher = [lm, tx, eu_id, area](const std::vector<MensagemGrupo>& chat) {
            esvaziarLayout(lm);
            if (chat.empty()) {
                lm->addWidget(new EstadoVazio(tx.t(QStringLiteral("sala200_chat_vazio")), Gx::chat));
                return;
            }
            // The stretch on top pushes a short conversation down, next to the writing field.
            lm->addStretch(1);
            for (const MensagemGrupo& m : chat) {
                const bool meu = m.de == eu_id;
                auto* linha = new QHBoxLayout;
                linha->addWidget(new RotuloTarvix(m.nome + QStringLiteral(": "), tituloEstilo(13, { meu ? paleta().ouro : paleta().ciano, 0, 800 }), { Qt::AlignLeft | Qt::AlignTop, 1 }));
                linha->addWidget(new RotuloTarvix(m.texto, corpoEstilo(13), { Qt::AlignLeft | Qt::AlignTop }), 1);
                lm->addLayout(linha);
            }
            // Queued because the layout has not yet given the new lines their height; scrolling
            // now would aim at the old bottom. With area as context, the call is dropped if the
            // panel closes first.
            QMetaObject::invokeMethod(
                area, [area] { area->ensureVisible(0, area->widget()->height()); }, Qt::QueuedConnection);
        };
        encher(eu ? eu->chat() : std::vector<MensagemGrupo> {});
        auto* entrada = new QHBoxLayout;
        DecoracaoCampo d = campoTarvix(tx.t(QStringLiteral("sala200_chat_escrever")));
        d.mostrarContador = false;
        auto* campo = new CampoTarvix({ .decoracao = d, .maxCaracteres = maxChat });
        campo->setObjectName(QStringLiteral("chat-campo"));
        entrada->addWidget(campo, 1);
        // Shared by the Enter signal and the send button. The inner lambda takes its values as
        // parameters so that they live in the coroutine's frame during the wait.
        auto enviar = [eu, campo, encher]() {
            soltar([](QPointer<TelaSalaPartida> eu, QPointer<CampoTarvix> campo, std::function<void(const std::vector<MensagemGrupo>&)> encher) -> QCoro::Task<> {
                if (!eu || !campo)
                    co_return;
                const bool ok = co_await eu->enviarChat(campo->texto());
                // The field and the message list belong to the same panel. A live campo therefore
                // also means that the pointers inside encher are still valid.
                if (ok && campo) {
                    campo->definirTexto({});
                    if (eu)
                        encher(eu->chat());
                }
            }(eu, campo, encher));
        };
        QObject::connect(campo, &CampoTarvix::enviado, campo, enviar);
        entrada->addWidget(new IconeToque({ Gx::avancar, tx.t(QStringLiteral("sala200_enviar")), enviar, paleta().ciano, 22 }));
        l->addLayout(entrada);
        return w;
    };
    OpcoesPainel opcoes;
    opcoes.largura = 520;
    co_await abrirPainel(this, construtor, opcoes);
}

QCoro::Task<> TelaSalaPartida::abrirConvidar()
{
    QPointer<TelaSalaPartida> eu(this);
    const Textos tx(jogo_.lingua());
    // The list is a snapshot taken when the panel opens. Friends who join or appear afterwards do
    // not change it.
    const auto candidatos = candidatosConvite();
    // Named locals: g++ 12 destroys a closure built inside co_await twice.
    std::function<QWidget*()> construtor = [tx, candidatos]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("convidar-amigo"));
        auto* l = new QVBoxLayout(w);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("grupo_convidar"))));
        if (candidatos.empty()) {
            l->addWidget(new EstadoVazio(tx.t(QStringLiteral("sala204_sem_amigos")), Gx::amigos));
            return w;
        }
        for (const JogadorSocial& a : candidatos) {
            QString sub = tx.t(QStringLiteral("presenca_") + a.presenca);
            if (a.liga.is_object())
                sub += QStringLiteral(" \u00b7 ") + textoLiga(tx, a.liga);
            const QString id = a.id;
            // A tap closes the panel with the friend's id as its result. The invitation is sent
            // only after that, from the room, so its dialogs do not depend on the closed panel.
            l->addWidget(new LinhaTarvix({ .titulo = a.nome, .subtitulo = sub, .icone = new AvatarTarvix(dadosAvatar(a, 32)), .final = new IconeTarvix(Gx::mais, 24, paleta().ciano), .aoTocar = [w, id] { fecharRota(w, id); } }));
        }
        return w;
    };
    OpcoesPainel opcoes;
    opcoes.largura = 460;
    const QVariant r = co_await abrirPainel(this, construtor, opcoes);
    // Closing the panel without a choice brings no usable string, and then nobody is invited.
    if (eu && r.typeId() == QMetaType::QString && !r.toString().isEmpty())
        co_await eu->convidar(r.toString());
}

QCoro::Task<> TelaSalaPartida::painelCodigo()
{
    QPointer<TelaSalaPartida> eu(this);
    const Textos tx(jogo_.lingua());
    // The friends service's code is preferred, with the profile's copy used until that one is
    // known. Both may be empty.
    QString proprio = codigoAmigo().value_or(jogo_.perfil().codigoAmigo);
    // Named locals: g++ 12 destroys a closure built inside co_await twice.
    std::function<QWidget*()> construtor = [eu, tx, proprio]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("codigo-amigo"));
        auto* l = new QVBoxLayout(w);
        l->setSpacing(10);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("sala200_codigo"))));
        l->addWidget(new RotuloTarvix(tx.t(QStringLiteral("sala200_codigo_explica")), corpoEstilo(12.5, { 1.3, paleta().apagado })));
        auto* linha = new QHBoxLayout;
        auto* codigo = new RotuloTarvix(proprio, tituloEstilo(26, { paleta().ouro, 4 }));
        codigo->setObjectName(QStringLiteral("codigo-proprio"));
        linha->addWidget(codigo, 1);
        BotaoTarvix::Campos copiar { .rotulo = tx.t(QStringLiteral("sala200_copiar")), .variante = VarianteBotao::secundario };
        // With no code to copy the button gets no action, so the clipboard is not overwritten with
        // an empty text.
        if (!proprio.isEmpty())
            copiar.aoTocar = [w, proprio, tx] {
                QGuiApplication::clipboard()->setText(proprio);
                toast(w, tx.t(QStringLiteral("sala200_copiado")));
            };
        auto* bc = new BotaoTarvix(copiar);
        bc->setObjectName(QStringLiteral("copiar-codigo"));
        linha->addWidget(bc);
        l->addLayout(linha);
        auto* campo = new CampoTarvix({ .decoracao = campoTarvix(tx.t(QStringLiteral("sala200_codigo_dele"))) });
        campo->setObjectName(QStringLiteral("codigo-campo"));
        // Codes are upper case: what is typed shows so.
        QObject::connect(campo, &CampoTarvix::textoMudou, campo, [campo](const QString& t) {
            // The comparison ends the chain: setting the upper-case text may report a change
            // again, and that second time nothing differs. Typing "ab3" becomes "AB3" once.
            if (t != t.toUpper())
                campo->definirTexto(t.toUpper());
        });
        l->addWidget(campo);
        auto* adicionar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("sala200_adicionar")),
            .aoTocar = [eu, campo, w, tx] {
                // Screen, field and panel each come as a QPointer, since the panel can be closed
                // while the request runs and the screen can go with it.
                soltar([](QPointer<TelaSalaPartida> eu, QPointer<CampoTarvix> campo, QPointer<QWidget> w, Textos tx) -> QCoro::Task<> {
                    if (!eu || !campo)
                        co_return;
                    const bool ok = co_await eu->adicionarAmigo(campo->texto());
                    // On failure the panel stays open with the typed code, so the player can
                    // correct it. On success the toast is raised while w is still there, then the
                    // panel closes.
                    if (ok && w) {
                        toast(w, tx.t(QStringLiteral("sala200_pedido_enviado")));
                        fecharRota(w);
                    }
                }(eu, campo, w, tx));
            },
            .variante = VarianteBotao::ouro,
            .largo = true });
        adicionar->setObjectName(QStringLiteral("codigo-adicionar"));
        l->addWidget(adicionar);
        return w;
    };
    OpcoesPainel opcoes;
    opcoes.largura = 460;
    co_await abrirPainel(this, construtor, opcoes);
}

void TelaSalaPartida::filaMudou()
{
    Fila& f = *fila_;
    // The one-second clock runs only while the queue is busy. The ativo test keeps repeated
    // notifications from restarting it, which would delay the next tick each time.
    if (f.estado() == EstadoFila::parada)
        timerRelogio_->cancelar();
    else if (!timerRelogio_->ativo())
        *timerRelogio_ = Relogio::atual().aCada(this, std::chrono::seconds(1), [this] { atualizarBusca(); });
    if (f.estado() == EstadoFila::aceitar)
        mostrarAceitarPartida(this, f);
    // saiuParaPartida_ lets this happen once, though the queue may report the ready state several
    // times. Without a route there is nothing to leave, and the flag stays down.
    if (f.estado() == EstadoFila::pronta && !saiuParaPartida_ && rotaDe(this)) {
        saiuParaPartida_ = true;
        QPointer<TelaSalaPartida> eu(this);
        QMetaObject::invokeMethod(
            this,
            [eu] {
                // Runs queued because popping can destroy this screen, which must not happen while
                // the queue is still calling its observers. It pops everything above the
                // navigator's first route.
                Navegador* nav = eu ? Navegador::de(eu) : nullptr;
                if (nav)
                    nav->desempilharAte([nav](Rota* r) { return r == nav->rotas().first(); });
            },
            Qt::QueuedConnection);
    }
    reconstruir();
}

// Single point of redraw, called after any change of party, queue, friends or busy flag. It keeps
// no old widget from the variable parts, so pointers into them must not be held across a call.
void TelaSalaPartida::reconstruir()
{
    const Textos tx(jogo_.lingua());
    const bool busca = buscando();
    // The cast holds because the constructor puts an IconeToque in voltar_ and nothing here
    // replaces it.
    static_cast<IconeToque*>(voltar_)->iconeTarvix()->definirCor(busca ? paleta().apagado : paleta().ciano);

    // Mode banner: a tap changes the mode when the player may.
    if (faixaModo_) {
        // The old banner may be the very widget whose tap is being handled, so it is deleted later
        // and hidden until then. Taking it out of the layout first keeps index 2 right for the new
        // one.
        faixaLinha_->removeWidget(faixaModo_);
        faixaModo_->hide();
        faixaModo_->deleteLater();
    }
    auto* caixaModo = new QWidget;
    auto* lm = new QHBoxLayout(caixaModo);
    lm->setContentsMargins(10, 4, 10, 4);
    lm->addWidget(new CirculoModo(modo_, 32));
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    textos->addWidget(new RotuloTarvix(maiusculas(nomeNoCirculo(tx, modo_)), tituloEstilo(13.5, { paleta().texto, 1.4 }), { Qt::AlignLeft, 1 }));
    const sim::ArenaPtr arena = sim::arenaPorId(sim::modoPorId(modo_.toStdString()).arena);
    textos->addWidget(new RotuloTarvix(formatoModo(modo_) + QStringLiteral(" \u00b7 ") + qs(arena->nome.em(tx.lingua.toStdString())),
        corpoEstilo(10, { 1.3, paleta().apagado }), { Qt::AlignLeft, 1 }));
    lm->addLayout(textos);
    const bool troca = podeTrocarModo();
    if (troca)
        lm->addWidget(new IconeTarvix(Gx::trocar, 16, paleta().ouro));
    auto* painelModo = new PainelTarvix(caixaModo, QMarginsF(4, 2, 4, 2), { coresLobby().fundoModoSala, comOpacidade(paleta().ciano, 0.7), 8 });
    QPointer<TelaSalaPartida> eu(this);
    std::function<void()> tocar;
    // Without the right to change mode the banner gets an empty action and, above, no swap icon.
    if (troca)
        tocar = [eu] { if (eu) soltar(eu->trocarModo()); };
    faixaModo_ = new ToqueTarvix({ painelModo, tocar, nomeNoCirculo(tx, modo_) + QStringLiteral(". ") + tx.t(QStringLiteral("trocar_modo")) });
    faixaModo_->setObjectName(QStringLiteral("faixa-modo"));
    faixaLinha_->insertWidget(2, faixaModo_);

    montarEstandartes();
    montarAmigos();
    montarRodape();
    montarBusca();
}

// Also called alone by the banner area on a resize, so it reads its state afresh and relies on
// nothing prepared by reconstruir.
void TelaSalaPartida::montarEstandartes()
{
    const Textos tx(jogo_.lingua());
    const bool busca = buscando();
    QPointer<TelaSalaPartida> eu(this);
    // Others split around the own banner, then the invited, then free slots.
    esvaziarLayout(banners_);
    const bool solo = modo_ == QLatin1String("treino") || iaSolo();
    const int n = vagasSala(modo_, iaSolo());
    // Before the first layout the area has no size, so 900 by 440 is assumed. The first real
    // resize calls this method again with the true measure.
    const QSize area = areaBanners_->size().isEmpty() ? QSize(900, 440) : areaBanners_->size();
    const MedidasEstandartes m = medidasEstandartes(area, n, solo);
    const QSizeF tVaga(m.larguraVaga, m.alturaVaga);
    const QString lid = grupo() ? grupo()->lider : QString();
    std::vector<QWidget*> vagas;
    for (const MembroGrupo& mb : membros()) {
        // The own banner is built separately below. The limit matters when the party has more
        // members than the mode has places: the rest are not drawn, and vagas never exceeds n.
        if (mb.id == meuId() || int(vagas.size()) >= n)
            continue;
        DadosEstandarte d;
        d.jogador = mb;
        d.liga = mb.liga;
        d.ligaId = mb.ligaId;
        d.comPreparo = mb.comPreparo;
        d.centelha = mb.spell;
        d.ress = mb.ress;
        d.rota = mb.rotas.value(0);
        d.lider = mb.id == lid;
        d.pronto = mb.pronto;
        vagas.push_back(estandarteMembro(tx, d, tVaga));
        vagas.back()->setObjectName(QStringLiteral("membro-") + mb.id);
    }
    for (const PessoaSocial& p : pendentes())
        if (int(vagas.size()) < n) {
            vagas.push_back(vagaAguardando(tx, p, tVaga));
            vagas.back()->setObjectName(QStringLiteral("pendente-") + p.id);
        }
    const bool socialAgora = social();
    const bool podeConvidar = socialAgora && lider() && !busca;
    while (int(vagas.size()) < n) {
        // Three cases: a leader with the social side and no search gets the invitation panel, a
        // player without the social side gets a hint about linking, and in the remaining cases the
        // place does not react.
        std::function<void()> tocar;
        if (podeConvidar)
            tocar = [eu] { if (eu) soltar(eu->abrirConvidar()); };
        else if (!socialAgora)
            tocar = [eu] { if (eu) toast(eu, Textos(eu->jogo_.lingua()).t(QStringLiteral("sala200_vincular_amigos"))); };
        vagas.push_back(vagaLivre(tx, tVaga, socialAgora, podeConvidar, tocar));
        vagas.back()->setObjectName(QStringLiteral("vaga-livre"));
    }
    // The own banner is filled from the profile and the session, not from the party's member list,
    // so it is the same with or without a party.
    DadosEstandarte d;
    d.jogador = jogo_.perfil();
    d.liga = jogo_.proprio().liga.mapa;
    d.ligaId = jogo_.proprio().liga.id;
    const PrePartida& pre = jogo_.proprio().pre;
    const sim::HeroiDef& heroi = sim::heroiPorId(jogo_.proprio().heroiAtual.toStdString());
    d.centelha = pre.spell;
    // With no choice made by the player, the hero's default is shown; the same goes for ress
    // below.
    if (d.centelha.isEmpty())
        d.centelha = qs(heroi.centelha);
    d.ress = pre.ress;
    if (d.ress.isEmpty())
        d.ress = qs(heroi.ressonancia);
    std::function<void()> rotas;
    if (!busca)
        rotas = [eu] { if (eu) soltar(eu->rotas()); };
    const ParRotas& par = RotasPreferidas::atual();
    auto* meu = meuEstandarte(tx, d, QSizeF(m.largura, m.altura), par.first, par.second, rotas);
    meu->setObjectName(QStringLiteral("meu-estandarte"));
    // Whole division puts the spare place on the right. With n = 4 there are 2, own, 2; with n = 3
    // there are 1, own, 2; with n = 1 the own banner comes first and the other follows.
    const int metade = n / 2;
    banners_->addStretch(1);
    // Seven pixels on each side make 14 between neighbouring banners. The stretches at both ends
    // keep the row centred.
    auto por = [this](QWidget* w) {
        banners_->addSpacing(7);
        banners_->addWidget(w, 0, Qt::AlignTop);
        banners_->addSpacing(7);
    };
    // vagas holds exactly n entries here: members and pending stop at n, and the loop above tops
    // it up with free places. The indexes in both loops rely on that.
    for (int i = 0; i < metade; ++i)
        por(vagas[size_t(i)]);
    por(meu);
    for (int i = metade; i < n; ++i)
        por(vagas[size_t(i)]);
    banners_->addStretch(1);
}

// Picks one of five contents, and the order matters: training, no social side, still loading,
// nothing to list, then the list itself. Each earlier case returns, so the list code can count on
// loaded data.
void TelaSalaPartida::montarAmigos()
{
    esvaziarLayout(amigosCaixa_);
    const Textos tx(jogo_.lingua());
    QPointer<TelaSalaPartida> eu(this);
    if (modo_ == QLatin1String("treino")) {
        amigosCaixa_->addStretch(1);
        amigosCaixa_->addWidget(new IconeTarvix(Gx::mira, 40, paleta().ciano), 0, Qt::AlignHCenter);
        amigosCaixa_->addWidget(new RotuloTarvix(tx.t(QStringLiteral("sem_recompensa")), tituloEstilo(14, { paleta().ouro }), { Qt::AlignCenter }));
        amigosCaixa_->addWidget(new RotuloTarvix(tx.t(QStringLiteral("dificuldade_1")), corpoEstilo(13), { Qt::AlignCenter }));
        amigosCaixa_->addStretch(1);
        return;
    }
    const bool soc = social();
    auto* cabeca = new QHBoxLayout;
    cabeca->addWidget(new IconeTarvix(Gx::amigos, 17, paleta().ciano));
    int online = 0;
    for (const JogadorSocial& a : amigos_) {
        const QString& p = a.presenca;
        // Each comparison adds 0 or 1. A friend who is searching counts as online, so presences
        // online, procurando and offline give 2.
        online += p == QLatin1String("online") || p == QLatin1String("procurando");
    }
    auto* titulo = new RotuloTarvix(soc ? tx.t(QStringLiteral("amigos_online_x"), { { QStringLiteral("n"), QString::number(online) } }) : tx.t(QStringLiteral("amigos")),
        tituloEstilo(12.5, { paleta().verde }), { Qt::AlignLeft | Qt::AlignVCenter, 1 });
    titulo->setObjectName(QStringLiteral("amigos-titulo"));
    cabeca->addWidget(titulo, 1);
    if (soc) {
        auto* codigo = new IconeToque({ Gx::sala, tx.t(QStringLiteral("sala200_codigo")), [eu] { if (eu) soltar(eu->painelCodigo()); }, paleta().ouro, 17 });
        codigo->setObjectName(QStringLiteral("abrir-codigo"));
        cabeca->addWidget(codigo);
    }
    cabeca->addWidget(new IconeToque({ Gx::busca, tx.t(QStringLiteral("amigos")), [eu] { if (eu) soltar(Nav::amigos(eu, eu->jogo_)); }, paleta().apagado, 17 }));
    amigosCaixa_->addLayout(cabeca);
    auto* linhaSep = new QWidget;
    linhaSep->setFixedHeight(1);
    // The separator is a plain widget painted by its palette; without this flag Qt would not fill
    // it with the Window colour.
    linhaSep->setAutoFillBackground(true);
    QPalette pal = linhaSep->palette();
    pal.setColor(QPalette::Window, paleta().linha);
    linhaSep->setPalette(pal);
    amigosCaixa_->addWidget(linhaSep);

    if (!soc) {
        amigosCaixa_->addWidget(new EstadoVazio(tx.t(QStringLiteral("sala200_vincular_amigos")), Gx::cadeado), 1);
        return;
    }
    if (!amigosCarregados_) {
        amigosCaixa_->addWidget(new Carregando(26), 1, Qt::AlignCenter);
        return;
    }
    // An invitation alone is enough to show the list, since a player without friends must still be
    // able to answer it.
    if (amigos_.empty() && convites().empty()) {
        // Nothing to scroll: the empty state takes the panel.
        amigosCaixa_->addWidget(new EstadoVazio(tx.t(QStringLiteral("sem_amigos_ranqueada")), Gx::amigos), 1);
        return;
    }
    auto* lista = new QWidget;
    auto* ll = new QVBoxLayout(lista);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(4);
    // Accepting is still offered during a plain search, but not once a match is being accepted, is
    // ready or waits for the server. The button then stays visible without an action.
    const bool aceitavel = !ocupado_.ocupado() && (fila_->estado() == EstadoFila::parada || fila_->estado() == EstadoFila::procurando);
    for (const ConviteGrupo& c : convites()) {
        auto* caixa = new Caixa(comAlfa(paleta().ouro, 0.12), comAlfa(paleta().ouro, 0.7));
        caixa->setObjectName(QStringLiteral("convite"));
        auto* lc = new QHBoxLayout(caixa);
        lc->setContentsMargins(6, 6, 6, 6);
        lc->addWidget(new AvatarTarvix(dadosAvatar(c.lider, 34)));
        lc->addWidget(new RotuloTarvix(tx.t(QStringLiteral("grupo_convite_de"), { { QStringLiteral("nome"), c.lider.nome } }),
                          corpoEstilo(11.5, { 1.3, paleta().texto, 700 }), { Qt::AlignLeft | Qt::AlignVCenter, 2 }),
            1);
        std::function<void()> aceitar;
        if (aceitavel)
            aceitar = [eu, c] { if (eu) soltar(eu->aceitar(c)); };
        auto* ok = new IconeToque({ Gx::check, tx.t(QStringLiteral("aceitar")), aceitar, paleta().verde, 22 });
        ok->setObjectName(QStringLiteral("aceitar-convite"));
        lc->addWidget(ok);
        auto* nao = new IconeToque({ Gx::fechar, tx.t(QStringLiteral("recusar")), [eu, c] { if (eu) soltar(eu->recusar(c)); }, paleta().texto, 22 });
        nao->setObjectName(QStringLiteral("recusar-convite"));
        lc->addWidget(nao);
        ll->addWidget(caixa);
    }
    if (amigos_.empty())
        ll->addWidget(new EstadoVazio(tx.t(QStringLiteral("sem_amigos_ranqueada")), Gx::amigos));
    const auto& ms = membros();
    const auto& ps = pendentes();
    // Stricter than for accepting: inviting needs the lead and an idle queue, because the party
    // should not grow during a search.
    const bool podeConvidar = lider() && fila_->estado() == EstadoFila::parada;
    for (const JogadorSocial& a : amigos_) {
        const QString id = a.id;
        const QString presenca = a.presenca;
        const QColor cor = corPresenca(presenca);
        auto* caixa = new Caixa(comOpacidade(paleta().campo, 0.85));
        caixa->setObjectName(QStringLiteral("amigo-") + id);
        auto* la = new QHBoxLayout(caixa);
        la->setContentsMargins(6, 5, 6, 5);
        auto* av = new AvatarTarvix(dadosAvatar(a, 34));
        if (presenca != QLatin1String("offline")) {
            auto* ponto = new QWidget(av);
            // The 10 px dot starts at 34 - 12 = 22 and ends at 32, so it sits 2 px inside the
            // lower right corner of the 34 px avatar.
            ponto->setGeometry(34 - 12, 34 - 12, 10, 10);
            ponto->setStyleSheet(QStringLiteral("background:%1;border:1.5px solid %2;border-radius:5px;").arg(cor.name(), paleta().fundo.name()));
        }
        la->addWidget(av);
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        col->addWidget(new RotuloTarvix(a.nome, corpoEstilo(11.5, { 1.3, paleta().texto, 800 }), { Qt::AlignLeft, 1 }));
        if (a.liga.is_object())
            col->addWidget(new RotuloTarvix(textoLiga(tx, a.liga), corpoEstilo(9.5, { 1.3, corLiga(a.ligaId) }), { Qt::AlignLeft, 1 }));
        QString status;
        QColor corStatus = cor;
        // Being in the party or invited comes before presence when the status line is chosen, and
        // it also removes the invite button.
        const bool membro = temId(ms, id);
        const bool pendente = temId(ps, id);
        if (membro) {
            status = tx.t(QStringLiteral("sala200_no_grupo"));
            corStatus = paleta().ciano;
        } else if (pendente) {
            status = tx.t(QStringLiteral("sala204_convidados"));
            corStatus = paleta().ciano;
        } else if (presenca == QLatin1String("offline")) {
            status = textoVisto(tx, a.vistoEm, Relogio::atual().agora());
        } else {
            status = tx.t(QStringLiteral("presenca_") + presenca);
        }
        auto* st = new RotuloTarvix(status, corpoEstilo(9.5, { 1.3, corStatus }), { Qt::AlignLeft, 1 });
        st->setObjectName(QStringLiteral("status"));
        col->addWidget(st);
        la->addLayout(col, 1);
        if (!membro && !pendente && podeConvidar) {
            // Presence only changes the button's colour. Friends who are offline can be invited
            // too.
            const bool destaque = presenca == QLatin1String("online") || presenca == QLatin1String("procurando");
            auto* conv = new IconeToque({ Gx::mais, tx.t(QStringLiteral("convidar_time_x"), { { QStringLiteral("x"), a.nome } }),
                [eu, id] { if (eu) soltar(eu->convidar(id)); }, destaque ? paleta().ouro : paleta().apagado, 18 });
            conv->setObjectName(QStringLiteral("convidar"));
            la->addWidget(conv);
        }
        ll->addWidget(caixa);
    }
    ll->addStretch(1);
    auto* area = new AreaRolavel(lista);
    area->setObjectName(QStringLiteral("lista-amigos"));
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    amigosCaixa_->addWidget(area, 1);
}

void TelaSalaPartida::montarRodape()
{
    esvaziarLayout(rodape_);
    const Textos tx(jogo_.lingua());
    QPointer<TelaSalaPartida> eu(this);
    // The chat belongs to the party, so its button exists only with one, even if the player is its
    // sole member.
    if (grupo()) {
        auto* chat = new BotaoIcone({ Gx::chat, paleta().ciano, tx.t(QStringLiteral("sala200_chat")), [eu] { if (eu) soltar(eu->abrirChat()); }, seloChat(), 48 });
        chat->setObjectName(QStringLiteral("abrir-chat"));
        rodape_->addWidget(chat);
    }
    if (modo_ != QLatin1String("treino")) {
        // During a search the lane button stays in place but gets no action, as the own banner
        // does.
        std::function<void()> acao;
        if (!buscando())
            acao = [eu] { if (eu) soltar(eu->rotas()); };
        auto* r = new BotaoIcone({ Gx::mira, paleta().ouro, tx.t(QStringLiteral("rotas_escolher")), acao, 0, 48 });
        r->setObjectName(QStringLiteral("escolher-rotas"));
        rodape_->addWidget(r);
    }
    rodape_->addSpacing(6);
    // A block on the account is shown in the error colour and bold. textoNota puts the same block
    // text before its other cases, so style and text agree.
    const bool bloqueado = jogo_.textoBloqueio(tx).has_value();
    auto* nota = new RotuloTarvix(textoNota(), corpoEstilo(11.5, { 1.3, bloqueado ? paleta().erro : paleta().apagado, bloqueado ? 800 : 500 }), { Qt::AlignLeft | Qt::AlignVCenter, 2 });
    nota->setObjectName(QStringLiteral("nota-rodape"));
    rodape_->addWidget(nota, 1);
}

void TelaSalaPartida::montarBusca()
{
    esvaziarLayout(busca_);
    // The label went away with the content just cleared. Setting it to null makes the clock's
    // atualizarBusca return instead of writing to a dead widget.
    buscaTempo_ = nullptr;
    const Textos tx(jogo_.lingua());
    QPointer<TelaSalaPartida> eu(this);
    // True for a group member who does not lead: such a player gets a ready button instead of the
    // search, and no cancel button.
    const bool membroSo = emGrupo() && !lider();
    if (buscando()) {
        auto* corpo = new QWidget;
        auto* l = new QVBoxLayout(corpo);
        l->setSpacing(4);
        l->addWidget(new IconeTarvix(Gx::mira, 26, paleta().ciano), 0, Qt::AlignHCenter);
        QString titulo = QStringLiteral("procurando_partida");
        if (fila_->estado() == EstadoFila::aguardandoServidor)
            titulo = QStringLiteral("aguardando_servidor");
        else if (fila_->estado() == EstadoFila::aceitar)
            titulo = QStringLiteral("partida_encontrada");
        l->addWidget(new RotuloTarvix(maiusculas(tx.t(titulo)), tituloEstilo(14, { paleta().ouro }), { Qt::AlignCenter, 2 }));
        buscaTempo_ = new RotuloTarvix({}, corpoEstilo(13), { Qt::AlignCenter, 1 });
        buscaTempo_->setObjectName(QStringLiteral("tempo-busca"));
        l->addWidget(buscaTempo_);
        if (!membroSo) {
            std::function<void()> sair;
            // Cancelling is possible only before a match is found. While accepting or ready the
            // cross stays visible but does nothing.
            if (fila_->estado() != EstadoFila::aceitar && fila_->estado() != EstadoFila::pronta)
                sair = [eu] { if (eu) soltar(eu->fila_->sair()); };
            auto* c = new IconeToque({ Gx::fechar, tx.t(QStringLiteral("cancelar_busca")), sair, paleta().texto, 22 });
            c->setObjectName(QStringLiteral("cancelar-busca"));
            l->addWidget(c, 0, Qt::AlignHCenter);
        }
        auto* painel = new PainelTarvix(corpo, QMarginsF(8, 10, 8, 10), { coresLobby().fundoPainelOuro, paleta().ouro });
        auto* superficie = new SuperficieCenario(paleta().ciano, 12, true, painel);
        superficie->setObjectName(QStringLiteral("area-busca"));
        busca_->addWidget(superficie);
        // Writes the time now; otherwise the label would stay blank until the clock's next tick,
        // up to a second later, after every rebuild.
        atualizarBusca();
        return;
    }
    if (iaSolo()) {
        std::function<void()> abrir;
        if (!ocupado_.ocupado())
            abrir = [eu] { if (eu) soltar(Nav::treino(eu, eu->jogo_)); };
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("modo200_aba_treino")), .aoTocar = abrir, .variante = VarianteBotao::secundario, .largo = true });
        b->setObjectName(QStringLiteral("laboratorio_sala_ia"));
        busca_->addWidget(b);
    }
    if (modo_ == QLatin1String("ia")) {
        QList<OpcaoValor> ops;
        // The labels are built from the number, from dificuldade_1 to dificuldade_3, so the range
        // must match the texts that exist.
        for (int d = 1; d <= 3; ++d)
            ops.append({ d, tx.t(QStringLiteral("dificuldade_") + QString::number(d)) });
        busca_->addWidget(new SeletorTarvix({ .valor = jogo_.dificuldade(), .opcoes = ops, .aoMudar = [eu](const QVariant& v) {
                                                 if (eu)
                                                     soltar([](QPointer<TelaSalaPartida> eu, int d) -> QCoro::Task<> {
                                                         const QString ia = QStringLiteral("ia");
                                                         // The difficulty is stored through the session
                                                         // together with the mode "ia". The screen is used
                                                         // without a check here because it was tested just
                                                         // before and the coroutine runs straight on to its
                                                         // first wait.
                                                         co_await eu->jogo_.escolherModo(ia, d);
                                                         if (eu)
                                                             eu->reconstruir();
                                                     }(eu, v.toInt()));
                                             },
            .titulo = tx.t(QStringLiteral("dificuldade")),
            .expandir = true }));
    }
    QString rotulo = tx.t(modo_ == QLatin1String("treino") ? QStringLiteral("comecar_treino") : QStringLiteral("procurar_partida"));
    if (membroSo)
        rotulo = tx.t(meuPronto() ? QStringLiteral("grupo_desmarcar") : QStringLiteral("pronto"));
    std::optional<QString> sub;
    bool requisitoFalha = false;
    const RequisitosRanqueada req = jogo_.proprio().requisitos;
    // An unmet ranked requirement takes the subtitle ahead of the ready count and leaves the
    // button without an action, so procurar cannot be reached from it.
    if (modo_ == QLatin1String("ranqueada") && req.recusada) {
        requisitoFalha = true;
        sub = tx.t(QStringLiteral("modo_motivo_nivel"), varsRequisito(req));
    } else if (emGrupo()) {
        const auto& ms = membros();
        // With two of three members ready the subtitle gets a = 2 and b = 3. The player is counted
        // as one of the members.
        const auto prontos = std::count_if(ms.begin(), ms.end(), [](const MembroGrupo& m) { return m.pronto; });
        sub = tx.t(QStringLiteral("sala200_prontos"), { { QStringLiteral("a"), QString::number(prontos) }, { QStringLiteral("b"), QString::number(ms.size()) } });
    }
    std::function<void()> acao;
    if (!requisitoFalha)
        acao = [eu] { if (eu) soltar(eu->procurar()); };
    auto* principal = new BotaoTarvix({ .rotulo = rotulo, .aoTocar = acao, .variante = VarianteBotao::ouro, .grande = true, .largo = true, .carregando = ocupado_.ocupado(), .subtitulo = sub });
    principal->setObjectName(QStringLiteral("procurar_partida"));
    busca_->addWidget(principal);
}

void TelaSalaPartida::atualizarBusca()
{
    // Null whenever no search is shown, so a late tick of the clock does nothing.
    if (!buscaTempo_)
        return;
    const Textos tx(jogo_.lingua());
    const QString passado = tx.duracao(fila_->esperaS());
    // With an estimate from the queue the label shows elapsed and expected time; without one it
    // shows the elapsed time alone.
    if (fila_->estimadaS())
        buscaTempo_->definirTexto(tx.t(QStringLiteral("sala200_tempo"), { { QStringLiteral("a"), passado }, { QStringLiteral("b"), tx.duracao(*fila_->estimadaS()) } }));
    else
        buscaTempo_->definirTexto(passado);
}

#include "moc_sala_partida.cpp"
