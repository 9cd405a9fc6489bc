/*
 * Shows the custom room: outside one, a create button and the invites; inside, the mode, both
 * teams, the spectators and an action bar. carregarEm fetches the room document on a timer, after
 * requests and when the app becomes active, and reconstruir redraws the whole view from dados_ and
 * the queue's state. Requests pass through ocupadoEm, which holds ocupado_ while they run and
 * reloads afterwards. A ready match goes from mudouFila to partidaEm, which opens it, shows the
 * result and reloads, while emPartida_ holds back loads and room actions.
 */
#include "src/telas/sala/tela_sala.h"

#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "sim/src/dados/modos.h"
#include "src/estado/amigos.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/fila.h"
#include "src/estado/sala.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api_erro.h"
#include "src/servicos/som.h"
#include "src/widgets/avatar.h"
#include "src/widgets/grupo_social.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/kit/icones.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

using estadoApoio::soltar;

namespace {

const QColor corAurora = paleta().ciano;
const QColor corUmbra = paleta().rosa;

// The two helpers treat a value outside 0 and 1 differently: here it gets the aurora colour, while
// chaveTime gives it the umbra name. Callers pass 0 or 1.
QColor corDoLado(int time) { return time == 1 ? corUmbra : corAurora; }
QString chaveTime(int time) { return time == 0 ? QStringLiteral("sala_aurora") : QStringLiteral("sala_umbra"); }

// A rounded box tinted with a colour.
class CaixaTingida : public QWidget {
public:
    CaixaTingida(QColor cor, QWidget* pai = nullptr)
        : QWidget(pai)
        , cor_(cor)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath f;
        // The half-pixel inset keeps the 1 px outline inside the widget: in a 100 px wide box the
        // path runs from 0.5 to 99.5 and the pen covers 0 to 100.
        f.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(f, comAlfa(cor_, 0.08));
        p.setPen(QPen(comAlfa(cor_, 0.45), 1));
        p.drawPath(f);
    }

private:
    QColor cor_;
};

} // namespace

const QStringList& TelaSala::modosSala()
{
    // The order here is the order of the options in the mode selector.
    static const QStringList m { QStringLiteral("classica"), QStringLiteral("ponte"), QStringLiteral("caos"), QStringLiteral("gelo"),
        QStringLiteral("captura") };
    return m;
}

int TelaSala::vagasPorTime(const QString& modo)
{
    // Player slots on each side: "ponte" gives 3, "classica" 5, and a mode not named here also
    // gets 5. mudarTime uses it to tell a full team, painelTime to draw the slots.
    return modo == QLatin1String("ponte") || modo == QLatin1String("gelo") || modo == QLatin1String("captura") ? 3 : 5;
}

TelaSala::TelaSala(Jogo& jogo_, AbrirPartidaOnline abrir, QWidget* pai)
    : QWidget(pai)
    , jogo(jogo_)
    , abrir_(std::move(abrir))
    , timer_(std::make_unique<Temporizador>())
    , fila_(&jogo_.fila())
{
    setObjectName(QStringLiteral("TelaSala"));
    const Textos tx(jogo.lingua());
    auto* corpo = new QWidget;
    corpo_ = new QVBoxLayout(corpo);
    corpo_->setContentsMargins(10, 10, 10, 10);
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("sala_titulo")), .corpo = corpo });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tela);

    // The active state belongs to the application, not to this widget, so the filter has to sit on
    // qApp.
    qApp->installEventFilter(this);
    fila_->observar(this, [this] { mudouFila(); });
    // Nothing is loaded yet, so this draws the spinner; the load started next replaces it.
    reconstruir();
    soltar(carregarEm(this));
    *timer_ = Relogio::atual().aCada(this, intervalo, [this] {
        // Ticks are skipped while the app is inactive; definirVisivel makes up for them on return.
        if (visivel_)
            soltar(carregarEm(this));
    });
}

TelaSala::~TelaSala()
{
    timer_->cancelar();
    // The counterpart of the constructor's installEventFilter.
    qApp->removeEventFilter(this);
}

bool TelaSala::eventFilter(QObject* o, QEvent* e)
{
    if (o == qApp && e->type() == QEvent::ApplicationStateChange)
        definirVisivel(qApp->applicationState() == Qt::ApplicationActive);
    // Returns false for each event, because a filter on qApp sees the whole application's events
    // and must not swallow them.
    return false;
}

void TelaSala::definirVisivel(bool v)
{
    visivel_ = v;
    // Reloads at once instead of leaving an old room on screen until the next tick.
    if (v)
        soltar(carregarEm(this));
}

// ---- Derived values

const SalaAtual* TelaSala::sala() const { return dados_ && dados_->sala ? &*dados_->sala : nullptr; }

// Returns a copy, so loops and panels built from it are not disturbed when a reload replaces
// dados_.
std::vector<MembroSala> TelaSala::membros() const { return sala() ? sala()->membros : std::vector<MembroSala> {}; }

QString TelaSala::meuId() const { return jogo.perfil().id; }

// Empty when the profile has no id yet or the player is not in the room's list, as with someone
// who only holds an invite.
std::optional<MembroSala> TelaSala::eu() const
{
    const QString meu = meuId();
    if (meu.isEmpty())
        return std::nullopt;
    for (const MembroSala& m : membros())
        if (m.id == meu)
            return m;
    return std::nullopt;
}

bool TelaSala::lider() const
{
    const QString meu = meuId();
    // The empty test matters: without it, a missing profile id would match a room whose leader is
    // empty and unlock the leader's controls.
    return !meu.isEmpty() && sala() && sala()->lider == meu;
}

bool TelaSala::ativa() const
{
    const QString e = sala() ? sala()->estado : QString();
    // Combines three sources: the local queue, a match opened from this page and the state the
    // server gives the room. While one of them holds, the mode, team, invite and ready controls
    // are locked.
    return fila_->estado() != EstadoFila::parada || emPartida_ || e == QLatin1String("ao_vivo") || e == QLatin1String("aguardando_servidor");
}

QString TelaSala::modo() const
{
    const QString m = sala() ? sala()->modo : QString();
    // Falls back to "classica" without a room or when the room names no mode, so vagasPorTime and
    // the selector get a usable value.
    return m.isEmpty() ? QStringLiteral("classica") : m;
}

std::vector<MembroSala> TelaSala::jogadores(int time) const
{
    std::vector<MembroSala> r;
    // Spectators carry a team too, so the role has to be checked as well; they take no player
    // slot.
    for (const MembroSala& m : membros())
        if (m.jogador() && m.time == time)
            r.push_back(m);
    return r;
}

std::vector<MembroSala> TelaSala::espectadores() const
{
    std::vector<MembroSala> r;
    for (const MembroSala& m : membros())
        if (m.espectador())
            r.push_back(m);
    return r;
}

std::vector<ConviteSala> TelaSala::convites() const { return dados_ ? dados_->convites : std::vector<ConviteSala> {}; }

bool TelaSala::souJogador() const
{
    const auto m = eu();
    return m && m->jogador();
}

bool TelaSala::rotaAtual() const
{
    // Tells whether a match may open from here. With a route, it must be the navigator's top one,
    // so a panel or page opened above the room holds the match back.
    Rota* r = rotaDe(this);
    if (!r)
        return true; // no route: nothing covers the screen
    Navegador* nav = Navegador::de(this);
    return nav && nav->topo() == r;
}

// ---- Loading

QCoro::Task<> TelaSala::carregar() { return carregarEm(this); }

// Loads never overlap. A call made during a load only sets deNovo_, so five such calls lead to one
// further pass, not five. While a match is open the call returns without loading.
QCoro::Task<> TelaSala::carregarEm(QPointer<TelaSala> eu)
{
    if (!eu || eu->emPartida_)
        co_return;
    if (eu->carregando_) {
        // The running load may carry an older room: this one runs once it ends.
        eu->deNovo_ = true;
        co_return;
    }
    eu->carregando_ = true;
    do {
        // Cleared before the request, so that a call arriving while it is out is noticed by the
        // loop's condition.
        eu->deNovo_ = false;
        DocumentoSala r;
        try {
            r = co_await eu->jogo.sala().carregar();
        } catch (const ApiErro& e) {
            if (!eu)
                co_return;
            // dados_ is kept on an API error, so a room already on screen stays there; the error
            // view appears only if no load has succeeded yet.
            eu->erro_ = e.codigo;
            eu->reconstruir();
            // Jumps to the loop's condition, so a reload asked for in the meantime still runs.
            continue;
        } catch (...) {
            // Other exceptions leave the coroutine, and the flag must be released first, or later
            // calls would only set deNovo_ and never load.
            if (eu)
                eu->carregando_ = false;
            throw;
        }
        if (!eu)
            co_return;
        // Read before r is moved into dados_.
        const bool filaAtiva = r.filaAtiva;
        eu->dados_ = std::move(r);
        eu->erro_.reset();
        eu->reconstruir();
        // The server may have the room queued while this client's queue is idle, for instance when
        // another member started it. Players then start following it; spectators do not. modo()
        // reads the dados_ stored above.
        if (eu->souJogador() && filaAtiva && eu->fila_->estado() == EstadoFila::parada)
            eu->fila_->acompanhar(eu->modo());
    } while (eu && eu->deNovo_ && !eu->emPartida_);
    if (eu)
        eu->carregando_ = false;
}

// ---- Actions

QCoro::Task<> TelaSala::acao(std::function<QCoro::Task<>(Sala&)> pedido) { return acaoEm(this, std::move(pedido)); }

QCoro::Task<> TelaSala::acaoEm(QPointer<TelaSala> eu, std::function<QCoro::Task<>(Sala&)> pedido)
{
    // A tap during another request or a match is dropped silently, not queued.
    if (!eu || eu->ocupado_ || eu->emPartida_)
        co_return;
    auto t = ocupadoEm(
        eu,
        [pedido](QPointer<TelaSala> eu) -> QCoro::Task<> {
            // pedido is captured by value, so the request's own data stays available while it
            // runs.
            auto post = pedido(eu->jogo.sala());
            co_await std::move(post);
        },
        true);
    co_await std::move(t);
}

// Runs one step with the controls locked. The caller must have checked eu and ocupado_, as neither
// is tested here. API errors are shown to the player; others are kept and thrown again after the
// clean-up. esperarRecarga decides whether the caller also waits for the reload.
QCoro::Task<> TelaSala::ocupadoEm(QPointer<TelaSala> eu, std::function<QCoro::Task<>(QPointer<TelaSala>)> passo, bool esperarRecarga)
{
    eu->ocupado_ = true;
    // Redraws with ocupado_ set, which leaves the guarded buttons without a handler.
    eu->reconstruir();
    std::exception_ptr outra;
    try {
        // passo is a by-value parameter and so lives in this coroutine's frame, which keeps the
        // lambda's captures valid until its task ends.
        auto t = passo(eu);
        co_await std::move(t);
    } catch (const ApiErro&) {
        if (eu)
            mostrarErro(eu, std::current_exception());
    } catch (...) {
        outra = std::current_exception();
    }
    if (eu) {
        // Unlock and reload happen after a failed step too, so the view returns to what the server
        // holds.
        eu->ocupado_ = false;
        eu->reconstruir();
        if (esperarRecarga) {
            auto c = carregarEm(eu);
            co_await std::move(c);
        } else {
            soltar(carregarEm(eu));
        }
    }
    // Comes last, so that an unexpected error cannot leave the page locked.
    if (outra)
        std::rethrow_exception(outra);
}

QCoro::Task<> TelaSala::convidar(QString tipo)
{
    QPointer<TelaSala> eu(this);
    const Textos tx(jogo.lingua());
    const bool espectador = tipo == QLatin1String("espectador");
    // Shared between the panel's selector, which writes it, and this coroutine, which reads it
    // after the panel has closed. A player invite starts on team 1, a spectator invite on team 0.
    auto time = std::make_shared<int>(espectador ? 0 : 1);
    // The ids in the room when the panel opens; members who join later are not filtered out of an
    // open panel.
    QStringList ja;
    for (const MembroSala& m : membros())
        ja << m.id;
    QPointer<Amigos> amigos(&jogo.amigos());
    std::function<QWidget*()> construtor = [tx, espectador, time, ja, amigos]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("painel-convidar"));
        auto* l = new QVBoxLayout(w);
        l->setSpacing(8);
        l->addWidget(new CabecalhoPainel(tx.t(espectador ? QStringLiteral("sala_convidar_espectador") : QStringLiteral("sala_convidar_jogador"))));
        auto* seletor = new SeletorTarvix({ .valor = *time,
            .opcoes = { { 0, tx.t(QStringLiteral("sala_aurora")) }, { 1, tx.t(QStringLiteral("sala_umbra")) } },
            .aoMudar = [time](const QVariant& v) { *time = v.toInt(); } });
        seletor->setObjectName(QStringLiteral("convidar-time"));
        l->addWidget(seletor);
        auto* lista = new CarregaApi<DocumentoAmigos>([amigos] { return amigos->carregar(); },
            [tx, ja, w](CarregaApi<DocumentoAmigos>*, const DocumentoAmigos& dados) -> QWidget* {
                auto* c = new QWidget;
                auto* lc = new QVBoxLayout(c);
                lc->setContentsMargins(0, 0, 0, 0);
                lc->setSpacing(4);
                int n = 0;
                for (const JogadorSocial& a : dados.amigos) {
                    const QString id = a.id;
                    // Skips friends who have no id to invite by or are already in the room. If
                    // that leaves nobody, the empty view replaces the list.
                    if (id.isEmpty() || ja.contains(id))
                        continue;
                    ++n;
                    auto* linha = new LinhaTarvix({ .titulo = a.nome,
                        .icone = static_cast<QWidget*>(new AvatarTarvix(dadosAvatar(a, 28))),
                        .aoTocar = [w, id] { fecharRota(w, id); },
                        .compacta = true });
                    linha->setObjectName(QStringLiteral("amigo-") + id);
                    lc->addWidget(linha);
                }
                if (n == 0)
                    return new EstadoVazio(tx.t(QStringLiteral("sem_amigos")), Gx::amigos);
                lc->addStretch(1);
                auto* area = new AreaRolavel(c);
                area->setFixedHeight(220);
                return area;
            });
        l->addWidget(lista);
        return w;
    };
    const QVariant r = co_await abrirPainel(this, construtor);
    // Tapping a friend closes the panel with the id as its result. A result that is not a string
    // means nobody was picked, so no invite is sent.
    if (!eu || r.typeId() != QMetaType::QString)
        co_return;
    const QString id = r.toString();
    // Read only now, so it holds the team selected last.
    const int noTime = *time;
    auto t = acaoEm(eu, [id, tipo, noTime](Sala& s) { return s.convidar(id, tipo, noTime); });
    co_await std::move(t);
}

QCoro::Task<> TelaSala::mudarTime(MembroSala membro)
{
    QPointer<TelaSala> eu(this);
    // Turns 0 into 1 and 1 into 0.
    const int alvo = 1 - membro.time;
    const std::vector<MembroSala> noAlvo = jogadores(alvo);
    std::optional<QString> parceiro;
    // Only a full team needs a swap partner. In "ponte", with 3 players on the other side, the
    // picker opens; with 2 the move goes out at once and parceiro stays empty.
    if (int(noAlvo.size()) >= vagasPorTime(modo())) {
        const Textos tx(jogo.lingua());
        std::function<QWidget*()> construtor = [tx, noAlvo]() -> QWidget* {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("painel-trocar-com"));
            auto* l = new QVBoxLayout(w);
            l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("sala_trocar_com"))));
            auto* c = new QWidget;
            auto* lc = new QVBoxLayout(c);
            lc->setContentsMargins(0, 0, 0, 0);
            for (const MembroSala& j : noAlvo) {
                const QString id = j.id;
                auto* linha = new LinhaTarvix({ .titulo = j.nome, .aoTocar = [w, id] { fecharRota(w, id); }, .compacta = true });
                linha->setObjectName(QStringLiteral("parceiro-") + id);
                lc->addWidget(linha);
            }
            lc->addStretch(1);
            auto* area = new AreaRolavel(c);
            area->setFixedHeight(220);
            l->addWidget(area);
            return w;
        };
        const QVariant r = co_await abrirPainel(this, construtor);
        // Closing the picker without a choice cancels the move.
        if (!eu || r.typeId() != QMetaType::QString)
            co_return;
        parceiro = r.toString();
    }
    const QString id = membro.id;
    auto t = acaoEm(eu, [id, alvo, parceiro](Sala& s) { return s.mudarTime(id, alvo, parceiro); });
    co_await std::move(t);
}

QCoro::Task<> TelaSala::verObservadores()
{
    QPointer<TelaSala> eu(this);
    const Textos tx(jogo.lingua());
    // The list and the permission are fixed when the panel opens; a reload behind it does not
    // change them.
    const std::vector<MembroSala> lista = espectadores();
    const bool pode = lider() && !ativa();
    std::function<QWidget*()> construtor = [tx, lista, pode, eu]() -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("painel-observadores"));
        auto* l = new QVBoxLayout(w);
        l->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("sala_observadores"))));
        for (const MembroSala& e : lista) {
            QWidget* fim = nullptr;
            if (pode) {
                // A copy for the tap handler, which runs long after the loop variable is gone.
                const MembroSala membro = e;
                auto* trocar = new IconeToque({ .icone = Gx::trocar,
                    .rotulo = tx.t(QStringLiteral("sala_trocar_time")),
                    .aoTocar = [eu, membro, w] {
                        fecharRota(w);
                        // No partner is asked for here, unlike in mudarTime, because spectators do
                        // not count towards a team's slots.
                        if (eu)
                            soltar(acaoEm(eu, [id = membro.id, alvo = 1 - membro.time](Sala& s) { return s.mudarTime(id, alvo); }));
                    },
                    .cor = paleta().ciano });
                trocar->setObjectName(QStringLiteral("trocar-") + e.id);
                fim = trocar;
            }
            l->addWidget(new LinhaTarvix({ .titulo = e.nome, .subtitulo = tx.t(chaveTime(e.time)), .final = fim, .compacta = true }));
        }
        l->addStretch(1);
        return w;
    };
    auto painel = abrirPainel(this, construtor);
    co_await std::move(painel);
}

QCoro::Task<> TelaSala::assistir() { return assistirEm(this); }

QCoro::Task<> TelaSala::assistirEm(QPointer<TelaSala> eu)
{
    if (!eu || eu->ocupado_)
        co_return;
    auto t = ocupadoEm(
        eu,
        [](QPointer<TelaSala> eu) -> QCoro::Task<> {
            // First asks the server for the match, then opens the spectator view. Both are one
            // step of ocupadoEm, so the room stays locked until the view's task ends.
            auto post = eu->jogo.sala().assistir();
            PartidaPronta pronta = co_await std::move(post);
            // The page may have gone while the server answered; there is then nothing to open the
            // view from.
            if (!eu)
                co_return;
            auto abrir = Nav::espectador(eu, eu->jogo, std::move(pronta));
            co_await std::move(abrir);
        },
        false);
    co_await std::move(t);
}

// ---- The queue and the match

void TelaSala::mudouFila()
{
    // Redraws on each queue change, since the cancel button and the locked controls depend on the
    // queue's state.
    reconstruir();
    const std::optional<PartidaPronta>& p = fila_->pronta();
    // Opens the match for players only, and only while the app is active and the room is on top.
    // If a condition fails, the match stays in the queue and reconstruir tries again later. *p is
    // copied into the coroutine, so a later queue change does not affect it.
    if (souJogador() && fila_->estado() == EstadoFila::pronta && p && !emPartida_ && visivel_ && rotaAtual())
        soltar(partidaEm(this, *p));
}

QCoro::Task<> TelaSala::partidaEm(QPointer<TelaSala> eu, PartidaPronta pronta)
{
    // Set before the first await, so a second queue notice or the call queued by reconstruir
    // cannot open the same match twice.
    eu->emPartida_ = true;
    Jogo* jogo = &eu->jogo;
    // The queue, the opener and the game pointer are taken from the page now, because the page may
    // be gone when they are needed.
    QPointer<Fila> fila(eu->fila_);
    AbrirPartidaOnline abrir = eu->abrir_;
    std::exception_ptr falha;
    Som::achou();
    try {
        co_await Som::pausarMusica();
        // If the page was closed while the music paused, the match is not opened and only the
        // clean-up below runs.
        if (eu) {
            jogo->entrouEmPartida();
            QVariant fim;
            try {
                // A missing opener is raised inside the inner try, so it leaves through the same
                // saiuDaPartida call as a failed match.
                if (!abrir)
                    throw std::runtime_error("no match opener");
                fim = co_await abrir(eu, pronta, false);
            } catch (...) {
                // Balances entrouEmPartida when the opener throws; the line after the handler does
                // it for a normal return.
                jogo->saiuDaPartida();
                throw;
            }
            jogo->saiuDaPartida();
            const QVariantMap m = fim.toMap();
            // Only the presence of "venceu" counts, not its value: a lost match has ended as well.
            // Without the key the queue entry is just dropped locally.
            const bool terminou = fim.isValid() && m.contains(QStringLiteral("venceu"));
            if (fila) {
                if (terminou)
                    fila->concluir(pronta.id);
                else
                    fila->descartarLocal();
            }
            // The result page follows when the opener returned nothing or reported an online
            // match. With no value the map is empty, so the id falls back to that of the ready
            // match.
            if (eu && (!fim.isValid() || m.value(QStringLiteral("online")).toBool())) {
                const QString id = m.value(QStringLiteral("partidaId")).toString();
                co_await Nav::resultado(eu, *jogo, id.isEmpty() ? pronta.id : id);
            }
        }
    } catch (...) {
        falha = std::current_exception();
    }
    // Has to come before the reload below, because carregarEm returns at once while emPartida_ is
    // set.
    if (eu)
        eu->emPartida_ = false;
    // Also covers the paths that skipped the block above, such as a thrown error, so the ready
    // match does not stay behind and open again.
    if (fila)
        fila->descartarLocal();
    // Outside the page check, so the paused music is taken up again even if the room was closed.
    soltar(Som::atualizarMusica(true, true));
    if (eu) {
        soltar(jogo->atualizar());
        soltar(carregarEm(eu));
    }
    // Thrown only after the flags, the queue and the music have been put back.
    if (falha)
        std::rethrow_exception(falha);
}

// ---- Views

void TelaSala::reconstruir()
{
    if (conteudo_) {
        corpo_->removeWidget(conteudo_);
        // Hidden now and deleted later, since a rebuild often starts from a handler inside this
        // content: a button tap reaches ocupadoEm, which calls here before the tap has returned.
        conteudo_->hide();
        conteudo_->deleteLater();
    }
    const Textos tx(jogo.lingua());
    if (!dados_) {
        // Before the first document there is either a spinner or, after a failed load, an error
        // view whose retry loads again. Later errors do not reach this branch.
        if (!erro_) {
            conteudo_ = new Carregando(40);
        } else {
            QPointer<TelaSala> eu(this);
            // Only the error code was kept, so an ApiErro is built around it for the view.
            conteudo_ = new EstadoErro(std::make_exception_ptr(ApiErro(*erro_, 400)), [eu] {
                if (eu)
                    soltar(carregarEm(eu));
            });
        }
    } else {
        conteudo_ = sala() ? vistaSala() : vistaFora();
    }
    corpo_->addWidget(conteudo_);
    // A match that became ready while covered opens once the room is on top again.
    if (!agendado_ && visivel_ && rotaAtual() && fila_->estado() == EstadoFila::pronta && !emPartida_ && souJogador()) {
        // Allows one pending call at a time. It is queued because mudouFila itself calls
        // reconstruir, and a direct call would recurse.
        agendado_ = true;
        QPointer<TelaSala> eu(this);
        QMetaObject::invokeMethod(
            this, [eu] {
                if (!eu)
                    return;
                // Cleared first, so the rebuild inside mudouFila can schedule another try if the
                // match still cannot open.
                eu->agendado_ = false;
                eu->mudouFila();
            },
            Qt::QueuedConnection);
    }
}

QWidget* TelaSala::vistaFora()
{
    const Textos tx(jogo.lingua());
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("sala-fora"));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    auto* desc = new RotuloTarvix(tx.t(QStringLiteral("sala_descricao")), corpoEstilo(14, { .cor = paleta().apagado }));
    l->addWidget(desc);
    QPointer<TelaSala> eu(this);
    // Has an empty handler while a request runs; the rebuild at the end of ocupadoEm gives it
    // back.
    auto* criar = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("sala_criar")),
        .aoTocar = ocupado_ ? std::function<void()>() : [eu] {
            if (eu)
                soltar(acaoEm(eu, [](Sala& s) { return s.criar(QStringLiteral("classica")); }));
        },
        .variante = VarianteBotao::ouro });
    criar->setObjectName(QStringLiteral("sala-criar"));
    auto* linhaCriar = new QHBoxLayout;
    linhaCriar->addWidget(criar);
    linhaCriar->addStretch(1);
    l->addLayout(linhaCriar);
    const std::vector<ConviteSala> cs = convites();
    if (cs.empty()) {
        auto* vazio = new EstadoVazio(tx.t(QStringLiteral("sala_sem_convites")), Gx::sala);
        vazio->setObjectName(QStringLiteral("sala-sem-convites"));
        l->addWidget(vazio, 1);
        return w;
    }
    for (const ConviteSala& c : cs) {
        // Builds the handler for one answer. The invite is copied into it, because a reload
        // replaces the list it came from. These buttons keep their handlers while busy, and acaoEm
        // drops the tap.
        const auto responder = [eu, c](bool aceitar) {
            return [eu, c, aceitar] {
                if (eu)
                    soltar(acaoEm(eu, [c, aceitar](Sala& s) { return s.responder(c, aceitar); }));
            };
        };
        auto* botoes = new QWidget;
        auto* lb = new QHBoxLayout(botoes);
        lb->setContentsMargins(0, 0, 0, 0);
        auto* sim = new IconeToque({ .icone = Gx::check, .rotulo = tx.t(QStringLiteral("aceitar")), .aoTocar = responder(true), .cor = paleta().ciano });
        sim->setObjectName(QStringLiteral("convite-aceitar"));
        auto* nao = new IconeToque({ .icone = Gx::fechar, .rotulo = tx.t(QStringLiteral("recusar")), .aoTocar = responder(false) });
        nao->setObjectName(QStringLiteral("convite-recusar"));
        lb->addWidget(sim);
        lb->addWidget(nao);
        l->addWidget(new LinhaTarvix({ .titulo = c.nomeLider,
            .subtitulo = tx.t(c.espectador() ? QStringLiteral("sala_convidar_espectador") : QStringLiteral("sala_convidar_jogador")),
            .icone = Gx::sala,
            .final = botoes }));
    }
    l->addStretch(1);
    return w;
}

QWidget* TelaSala::painelTime(int time)
{
    const Textos tx(jogo.lingua());
    const QString liderId = sala() ? sala()->lider : QString();
    // Only the leader may move players, and only while neither a queue nor a match is active.
    const bool podeMudar = lider() && !ativa();
    auto* caixa = new CaixaTingida(corDoLado(time));
    caixa->setObjectName(QStringLiteral("time-%1").arg(time));
    auto* l = new QVBoxLayout(caixa);
    l->setContentsMargins(10, 8, 10, 10);
    l->addWidget(new RotuloTarvix(maiusculas(tx.t(chaveTime(time))), tituloEstilo(16, { .cor = corDoLado(time) })));
    auto* linha = new QHBoxLayout;
    linha->setSpacing(6);
    const std::vector<MembroSala> js = jogadores(time);
    const int vagas = vagasPorTime(modo());
    // Fits the cells to the body's height within fixed limits: a body of 280 gives 94, one of 250
    // gives 64 and is raised to 82, one of 400 gives 214 and is cut to 108.
    const int altura = std::clamp(corpo_->parentWidget()->height() - 186, 82, 108);
    QPointer<TelaSala> eu(this);
    // Draws one cell per slot, members first. With 2 players in "ponte", cells 0 and 1 show them
    // and cell 2 is marked as an AI slot.
    for (int i = 0; i < vagas; ++i) {
        auto* slot = new QWidget;
        auto* ls = new QVBoxLayout(slot);
        ls->setContentsMargins(2, 4, 2, 4);
        ls->setSpacing(2);
        ls->setAlignment(Qt::AlignHCenter);
        // Becomes the touch wrapper for a member's cell, so that the size set after the branches
        // goes to the widget that enters the row.
        QWidget* celula = slot;
        if (i < int(js.size())) {
            const MembroSala& j = js[size_t(i)];
            ls->addWidget(new AvatarTarvix(dadosAvatar(j, 40)), 0, Qt::AlignHCenter);
            auto* nome = new RotuloTarvix(j.nome, corpoEstilo(12, { .peso = 700 }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
            ls->addWidget(nome);
            auto* marcas = new QHBoxLayout;
            marcas->setAlignment(Qt::AlignHCenter);
            if (!liderId.isEmpty() && j.id == liderId)
                marcas->addWidget(new IconeTarvix(Gx::estrela, 14, paleta().ouro));
            const bool pronto = j.pronto;
            marcas->addWidget(new IconeTarvix(pronto ? Gx::check : Gx::menu, 14, pronto ? paleta().ciano : paleta().apagado));
            ls->addLayout(marcas);
            // j refers into the local list js, so the tap handler needs its own copy.
            const MembroSala membro = j;
            auto* toque = new ToqueTarvix({ .filho = slot,
                .aoTocar = podeMudar && !ocupado_ ? std::function<void()>([eu, membro] {
                    if (eu)
                        soltar(eu->mudarTime(membro));
                })
                                                  : std::function<void()>(),
                .semantica = j.nome,
                .dica = podeMudar ? tx.t(QStringLiteral("sala_trocar_time")) : j.nome });
            toque->setObjectName(QStringLiteral("jogador-") + j.id);
            celula = toque;
        } else {
            ls->addWidget(new IconeTarvix(Gx::configuracoes, 24, paleta().apagado), 0, Qt::AlignHCenter);
            ls->addWidget(new RotuloTarvix(tx.t(QStringLiteral("sala_vaga_ia")), corpoEstilo(11, { .cor = paleta().apagado }),
                { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 }));
            slot->setObjectName(QStringLiteral("vaga-ia"));
        }
        celula->setFixedHeight(altura);
        // The ignored width together with equal stretch makes the cells equally wide, however long
        // a name is.
        celula->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        linha->addWidget(celula, 1);
    }
    l->addLayout(linha);
    return caixa;
}

QWidget* TelaSala::vistaSala()
{
    const Textos tx(jogo.lingua());
    QPointer<TelaSala> eu(this);
    const bool souLider = lider();
    const bool ocupadaSala = ativa();
    // The class name is needed because the local pointer eu hides the method. The result is empty
    // if the player is not among the members, and both role flags are then false.
    const auto meu = TelaSala::eu();
    const bool jogador = meu && meu->jogador();
    const bool espectador = meu && meu->espectador();
    // The room must exist here; reconstruir calls this view only when sala() is not null.
    const bool aoVivo = sala()->estado == QLatin1String("ao_vivo");

    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("sala-dentro"));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);

    // Mode row.
    auto* linhaModo = new QHBoxLayout;
    QList<OpcaoValor> opcoes;
    for (const QString& m : modosSala())
        opcoes.append({ m, qs(sim::modoPorId(m.toStdString()).nome.em(tx.lingua.toStdString())) });
    const QString atual = modo();
    const bool podeModo = souLider && !ocupadaSala && !ocupado_;
    auto* seletor = new SeletorTarvix({ .valor = atual,
        .opcoes = opcoes,
        .aoMudar = podeModo ? std::function<void(const QVariant&)>([eu, atual](const QVariant& v) {
            // Picking the mode already in use sends no request.
            if (eu && v.toString() != atual)
                soltar(acaoEm(eu, [modo = v.toString()](Sala& s) { return s.escolherModo(modo); }));
        })
                            : std::function<void(const QVariant&)>() });
    seletor->setObjectName(QStringLiteral("sala-modo"));
    linhaModo->addWidget(seletor);
    linhaModo->addSpacing(10);
    linhaModo->addWidget(new RotuloTarvix(tx.t(QStringLiteral("sala_sem_recompensas")), corpoEstilo(11, { .cor = paleta().apagado })));
    linhaModo->addStretch(1);
    auto* caixaModo = new QWidget;
    caixaModo->setFixedHeight(48);
    caixaModo->setLayout(linhaModo);
    linhaModo->setContentsMargins(0, 0, 0, 0);
    l->addWidget(caixaModo);

    // Teams.
    auto* times = new QHBoxLayout;
    times->setSpacing(10);
    times->addWidget(painelTime(0), 1);
    times->addWidget(painelTime(1), 1);
    l->addLayout(times);

    // Spectators link.
    auto* linhaObs = new QHBoxLayout;
    auto* obs = new LinkTarvix({ .texto = tx.t(QStringLiteral("sala_observadores")) + QStringLiteral(" (") + QString::number(espectadores().size()) + QLatin1Char(')'),
        .aoTocar = [eu] {
            if (eu)
                soltar(eu->verObservadores());
        } });
    obs->setObjectName(QStringLiteral("sala-observadores"));
    linhaObs->addWidget(obs);
    linhaObs->addStretch(1);
    auto* caixaObs = new QWidget;
    caixaObs->setFixedHeight(48);
    linhaObs->setContentsMargins(0, 0, 0, 0);
    caixaObs->setLayout(linhaObs);
    l->addWidget(caixaObs);
    l->addStretch(1);

    // Action bar.
    auto* barra = new QHBoxLayout;
    barra->setSpacing(8);
    // Gives an empty handler while a request runs. It reads ocupado_ only during this build, so
    // the lock is lifted by the next rebuild and not by the handler itself.
    const auto seLivre = [this](std::function<void()> f) { return ocupado_ ? std::function<void()>() : std::move(f); };
    const auto nomear = [](QWidget* x, const char* n) {
        x->setObjectName(QString::fromLatin1(n));
        return x;
    };
    if (souLider && !ocupadaSala) {
        barra->addWidget(nomear(new IconeToque({ .icone = Gx::amigos,
                                    .rotulo = tx.t(QStringLiteral("sala_convidar_jogador")),
                                    .aoTocar = seLivre([eu] {
                                        if (eu)
                                            soltar(eu->convidar(QStringLiteral("jogador")));
                                    }),
                                    .cor = paleta().ciano }),
            "sala-convidar-jogador"));
        barra->addWidget(nomear(new IconeToque({ .icone = Gx::olho,
                                    .rotulo = tx.t(QStringLiteral("sala_convidar_espectador")),
                                    .aoTocar = seLivre([eu] {
                                        if (eu)
                                            soltar(eu->convidar(QStringLiteral("espectador")));
                                    }),
                                    .cor = paleta().ciano }),
            "sala-convidar-espectador"));
    }
    if (jogador && !ocupadaSala) {
        // The state drawn on the button is captured, and a tap sends its opposite, so it asks for
        // what the label offered even if a reload comes in between.
        const bool pronto = meu->pronto;
        barra->addWidget(nomear(new BotaoTarvix({ .rotulo = tx.t(pronto ? QStringLiteral("grupo_desmarcar") : QStringLiteral("pronto")),
                                    .aoTocar = seLivre([eu, pronto] {
                                        if (eu)
                                            soltar(acaoEm(eu, [pronto](Sala& s) { return s.marcarPronto(!pronto); }));
                                    }),
                                    .variante = VarianteBotao::secundario }),
            "sala-pronto"));
    }
    barra->addStretch(1);
    // Watching needs a running match, so the button waits for "ao_vivo"; "aguardando_servidor"
    // locks the room but does not show it.
    if (espectador && aoVivo)
        barra->addWidget(nomear(new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("sala_assistir")),
                                    .aoTocar = seLivre([eu] {
                                        if (eu)
                                            soltar(assistirEm(eu));
                                    }),
                                    .variante = VarianteBotao::ouro }),
            "sala-assistir"));
    if (souLider && !ocupadaSala)
        barra->addWidget(nomear(new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("jogar")),
                                    .aoTocar = seLivre([eu] {
                                        if (eu)
                                            soltar(acaoEm(eu, [](Sala& s) { return s.jogar(); }));
                                    }),
                                    .variante = VarianteBotao::ouro }),
            "sala-jogar"));
    // Offered while queueing, but no longer once a match is ready. It goes straight to the queue
    // without seLivre or acaoEm, so it also works while a room request is running.
    if (fila_->estado() != EstadoFila::parada && fila_->estado() != EstadoFila::pronta) {
        QPointer<Fila> f(fila_);
        barra->addWidget(nomear(new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("cancelar")),
                                    .aoTocar = [f] {
                                        if (f)
                                            soltar(f->sair());
                                    },
                                    .variante = VarianteBotao::secundario }),
            "sala-cancelar"));
    }
    // Players cannot leave while the room is active; spectators can, as they hold no place in the
    // match.
    if (!ocupadaSala || espectador)
        barra->addWidget(nomear(new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("sala_sair")),
                                    .aoTocar = seLivre([eu] {
                                        if (eu)
                                            soltar(acaoEm(eu, [](Sala& s) { return s.sair(); }));
                                    }),
                                    .variante = VarianteBotao::secundario }),
            "sala-sair"));
    auto* caixaBarra = new QWidget;
    caixaBarra->setFixedHeight(48);
    barra->setContentsMargins(0, 0, 0, 0);
    caixaBarra->setLayout(barra);
    l->addWidget(caixaBarra);
    return w;
}

#include "moc_tela_sala.cpp"
