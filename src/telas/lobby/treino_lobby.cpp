/*
 * Builds the training setup screen and takes the player from the chosen options into a practice
 * match, on the server or locally. Each option setter stores a checked value in a field and calls
 * reconstruir, which redraws the screen from those fields; config packs the same fields for the
 * match. comecar turns the request down while the shared queue is active, then comecarEm races a
 * queue entry against a time limit and ends in an online match, local training or an error toast.
 * During that run ocupado_ blocks the setters and the way back. The run may outlast the screen, so
 * it works on copies and guarded pointers.
 */
#include "src/telas/lobby/treino_lobby.h"

#include "plataforma/relogio.h"
#include "plataforma/tarefa_solta.h"
#include "sim/src/dados/arenas.h"
#include "sim/src/dados/herois.h"
#include "src/cenario/cenario_menu.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/fila.h"
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/lobby/fundo_lobby.h"
#include "src/telas/lobby/lobby.h"
#include "src/widgets/icones_papel.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/esvaziar.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace estadoApoio;

namespace {

// Portuguese is the fallback: any code other than "ja" or "en", an empty one included, gets pt.
QString naLingua(const QString& l, const char* pt, const char* en, const char* ja)
{
    return QString::fromUtf8(l == QLatin1String("ja") ? ja : l == QLatin1String("en") ? en
                                                                                      : pt);
}

// The order is the tab order: reconstruir makes the labels from this list and maps a tab index
// back through it, so index 3 is "gelo". It is also the list of ids definirArena accepts. Each id
// must resolve in sim::arenaPorId, whose result reconstruir dereferences.
const QStringList& arenas()
{
    static const QStringList a { QStringLiteral("vale"), QStringLiteral("ponte"), QStringLiteral("ruina"), QStringLiteral("gelo") };
    return a;
}

// Takes everything by value because it runs detached: its share of the queue keeps the object
// alive while the request is under way, even after comecarEm has stopped waiting.
QCoro::Task<> entrarNoLaboratorio(std::shared_ptr<Fila> f, TreinoConfig c, Conclusao<> fim)
{
    try {
        co_await f->entrar(QStringLiteral("treino"), c);
    } catch (...) {
        // A failed entry ends the wait at once; without this the player would sit through the
        // whole time limit.
        fim.concluir();
        co_return;
    }
    // The entry came back: a stop now (a refusal) ends the wait as well as a ready match.
    if (f->estado() == EstadoFila::pronta || f->estado() == EstadoFila::parada)
        fim.concluir();
}

// Built outside the coroutine: g++ 12 mishandles lambdas with captured shared pointers made there.
Temporizador armarLimite(Conclusao<> corrida, std::shared_ptr<bool> esgotou, std::chrono::milliseconds prazo)
{
    // The flag is set only if this call to concluir returns true, so it tells a wait ended by the
    // clock from one ended by the queue. It is shared because the timer writes it and the
    // coroutine reads it later.
    return Relogio::atual().depois(nullptr, prazo, [corrida, esgotou]() mutable {
        if (corrida.concluir())
            *esgotou = true;
    });
}

// Covers a match that becomes ready after the entry request has already returned. A stop is not
// handled here; entrarNoLaboratorio looks for that once its request is back.
void ouvirPronta(Fila* f, QObject* dono, Conclusao<> corrida)
{
    f->observar(dono, [f, corrida]() mutable {
        if (f->estado() == EstadoFila::pronta)
            corrida.concluir();
    });
}

// A 2-px gold frame around its child while selected.
class MolduraSelecao : public QWidget {
public:
    void definirSelecionada(bool s)
    {
        // mostrarHeroi calls this for each hero on every rebuild, so unchanged frames skip the
        // repaint.
        if (s == selecionada_)
            return;
        selecionada_ = s;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!selecionada_)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(paleta().ouro, 2));
        // A 2-px pen is centred on its line, so the inset of 1 keeps the whole stroke inside the
        // widget: on a 52-px box it covers 0 to 2 and 50 to 52.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    bool selecionada_ = false;
};

// One colour filling the box.
class CorSolida : public QWidget {
public:
    void definirCor(QColor c)
    {
        cor_ = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), cor_); }

private:
    QColor cor_;
};

// Clips its layers to the panel's chamfered shape.
class CorpoChanfrado : public QWidget {
public:
    explicit CorpoChanfrado(double chanfro)
        : chanfro_(chanfro)
    {
    }

protected:
    // The mask is in widget pixels, so it has to be made again at each size. It clips child
    // widgets too, which is what cuts the portrait and the veil at the corners.
    void resizeEvent(QResizeEvent*) override { setMask(QRegion(caminhoChanfro(QRectF(rect()), chanfro_).toFillPolygon().toPolygon())); }

private:
    double chanfro_;
};

} // namespace

// An empty online callback falls back to Nav::abrirPartidaOnline, and an empty local one to
// whatever ganchoTreinoLocal returns at construction. The widgets made here are kept for the life
// of the screen; the closing reconstruir fills them in, so every pointer it uses must be set
// before that call.
TelaTreino::TelaTreino(Jogo& jogo, AbrirPartidaOnline online, AbrirTreinoLocal local, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
    , online_(online ? std::move(online) : Nav::abrirPartidaOnline)
    , local_(local ? std::move(local) : ganchoTreinoLocal())
{
    setObjectName(QStringLiteral("TelaTreino"));
    const QString atual = jogo.proprio().heroiAtual;
    // An unknown hero id falls back to "aegis", so heroi_ names an existing hero before
    // reconstruir looks it up.
    heroi_ = sim::heroiExiste(atual.toStdString()) ? atual : QStringLiteral("aegis");
    const Textos tx(jogo.lingua());

    auto* fundo = new VeuLobby(comAlfa255(coresLobby().veu, 0x40), comAlfa255(coresLobby().veu, 0xCC));
    fundo_ = fundo;
    // This layout stays empty until montarCenario adds the scenery, which is handed fundo_ with
    // the rest of the screen on it.
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* l = new QVBoxLayout(fundo);
    l->setContentsMargins(16, 10, 16, 16);
    l->setSpacing(12);

    auto* cabeca = new QHBoxLayout;
    auto* voltar = new IconeToque({ .icone = Gx::voltar, .rotulo = tx.t(QStringLiteral("voltar")), .aoTocar = [this] {
                                       if (!ocupado_)
                                           fecharRota(this);
                                   },
        .tamanho = 24 });
    voltar_ = voltar;
    cabeca->addWidget(voltar);
    cabeca->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("modo200_aba_treino"))), tituloEstilo(22, { paleta().ouro, 1.2 })), 1);
    cabeca->addWidget(new MarcaVerudadudezu(30, false));
    l->addLayout(cabeca);

    // Banner: the chosen hero's portrait, its colour while the picture is missing.
    auto* bCorpo = new CorpoChanfrado(10);
    auto* camadas = new QGridLayout(bCorpo);
    camadas->setContentsMargins(0, 0, 0, 0);
    auto* frente = new QWidget;
    auto* bl = new QVBoxLayout(frente);
    bl->setContentsMargins(14, 14, 16, 15);
    bl->setSpacing(0);
    arenaTag_ = new RotuloTarvix({}, tituloEstilo(13, { paleta().ouro }));
    auto* tag = new PainelTarvix(arenaTag_, QMarginsF(8, 4, 8, 4), { comAlfa255(coresLobby().veu, 0xD9), paleta().ouro, 4, 1.0 });
    bl->addWidget(tag, 0, Qt::AlignLeft | Qt::AlignTop);
    bl->addStretch(1);
    linhaHeroi_ = new QHBoxLayout;
    linhaHeroi_->setContentsMargins(2, 0, 0, 0);
    linhaHeroi_->setSpacing(12);
    auto* nomes = new QVBoxLayout;
    nomes->setSpacing(2);
    const QString nomeJogador = jogo.perfil().nome;
    if (!nomeJogador.isEmpty())
        nomes->addWidget(new RotuloTarvix(nomeJogador, corpoEstilo(13, { 1.3, paleta().apagado }), { Qt::AlignLeft | Qt::AlignVCenter, 2 }));
    heroiNome_ = new RotuloTarvix({}, tituloEstilo(24, { paleta().ouro }));
    nomes->addWidget(heroiNome_);
    linhaHeroi_->addLayout(nomes, 1);
    bl->addLayout(linhaHeroi_);
    // mostrarHeroi casts the reserve widget back to CorSolida to colour it, so the two places must
    // agree on the type.
    retrato_ = new ImagemArte(QString(), new CorSolida);
    retrato_->setObjectName(QStringLiteral("retrato-treino"));
    retrato_->definirFoco(QPointF(0.15, -0.55));
    // All three layers share one grid cell and stack in the order they are added: portrait,
    // darkening veil, then the texts on top.
    camadas->addWidget(retrato_, 0, 0);
    camadas->addWidget(new VeuLobby(comAlfa255(coresLobby().veu, 0x1A), comAlfa255(coresLobby().veu, 0xE6)), 0, 0);
    camadas->addWidget(frente, 0, 0);
    estandarte_ = new PainelTarvix(bCorpo, QMarginsF(2, 2, 2, 2), { paleta().superficie, comAlfa(paleta().ouro, 0.8) });
    estandarte_->setObjectName(QStringLiteral("estandarte-treino"));
    // A width of 0 counts as narrow, so the banner starts at 216 px until the first viewport
    // resize sets its real height.
    estandarte_->setFixedHeight(alturaEstandarte(0, 0));

    opcoes_ = new QWidget;
    auto* ol = new QVBoxLayout(opcoes_);
    ol->setContentsMargins(0, 0, 0, 0);
    ol->setSpacing(8);
    // reconstruir empties the layout of this inner widget on every change. The hero row sits
    // outside it, so its buttons and scroll position survive a rebuild.
    auto* secoes = new QWidget;
    opcoesLayout_ = new QVBoxLayout(secoes);
    opcoesLayout_->setContentsMargins(0, 0, 0, 0);
    opcoesLayout_->setSpacing(8);
    ol->addWidget(secoes);
    ol->addWidget(new RotuloTarvix(maiusculas(tx.t(QStringLiteral("heroi"))), tituloEstilo(13, { paleta().apagado, 1 })));
    ol->addWidget(montarHerois());
    ol->addStretch(1);
    auto* painelOpcoes = new PainelTarvix(opcoes_, QMarginsF(14, 12, 14, 12), { paleta().superficie, comAlfa(paleta().ciano, 0.45) });

    conteudo_ = new QWidget;
    conteudo_->setMaximumWidth(970);
    conteudoLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, conteudo_);
    conteudoLayout_->setContentsMargins(0, 0, 0, 0);
    conteudoLayout_->setSpacing(14);
    conteudoLayout_->addWidget(estandarte_, 4, Qt::AlignTop);
    conteudoLayout_->addWidget(painelOpcoes, 5);
    // Centred, at most its maximum wide; the bottom padding keeps the panels off the footer.
    auto* faixa = new QWidget;
    auto* fl = new QHBoxLayout(faixa);
    fl->setContentsMargins(0, 0, 0, 16);
    fl->addStretch(1);
    // The 1:1000:1 stretches give the content nearly all the width until it reaches its 970-px
    // maximum; beyond that the two sides share what is left. The start button in the footer is
    // centred the same way.
    fl->addWidget(conteudo_, 1000);
    fl->addStretch(1);
    auto* rolagem = new AreaRolavel(faixa);
    rolagem_ = rolagem;
    // The viewport's size decides between the wide and the stacked form, so its resize events are
    // watched rather than the screen's own.
    rolagem_->viewport()->installEventFilter(this);
    l->addWidget(rolagem_, 1);

    comecar_ = new BotaoTarvix({ .rotulo = maiusculas(tx.t(QStringLiteral("comecar_treino"))), .aoTocar = [this] { soltar(comecar()); }, .variante = VarianteBotao::ouro, .grande = true });
    comecar_->setObjectName(QStringLiteral("comecar_treino"));
    comecar_->setMaximumWidth(380);
    comecar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(comecar_, 1000);
    rodape->addStretch(1);
    l->addLayout(rodape);
    reconstruir();
}

// Wide, the banner fills the viewport less the 16-px bottom margin, kept between 216 and 540: a
// height of 400 gives 384, 200 gives 216 and 700 gives 540. Narrow, it is a fixed 216 because the
// options follow below it.
int TelaTreino::alturaEstandarte(int largura, int altura)
{
    if (largura < larguraEstreita)
        return 216;
    return std::clamp(altura - 16, 216, 540);
}

bool TelaTreino::eventFilter(QObject* alvo, QEvent* e)
{
    if (rolagem_ && alvo == rolagem_->viewport() && e->type() == QEvent::Resize)
        ajustarConteudo();
    return QWidget::eventFilter(alvo, e);
}

// Turns the same layout instead of rebuilding it. Index 0 is the banner and 1 the options panel,
// in the order the constructor added them. Side by side they share the width 4 to 5: of 914 px, 14
// go to the gap and the rest splits into about 400 and 500.
void TelaTreino::ajustarConteudo()
{
    const QSize area = rolagem_->viewport()->size();
    const bool estreito = area.width() < larguraEstreita;
    conteudoLayout_->setDirection(estreito ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    conteudoLayout_->setSpacing(estreito ? 10 : 14);
    // Stacked, the options take their own height under the banner.
    conteudoLayout_->setStretch(0, estreito ? 0 : 4);
    conteudoLayout_->setStretch(1, estreito ? 0 : 5);
    estandarte_->setFixedHeight(alturaEstandarte(area.width(), area.height()));
}

// Runs once; later selections only change marks through mostrarHeroi, which finds each button by
// its "heroi-" object name and expects a MolduraSelecao as its child. The 46-px icon plus 3-px
// margins on both sides makes 52, the same figure as the minimum touch size and the row height
// below.
QWidget* TelaTreino::montarHerois()
{
    herois_ = new QWidget;
    auto* hl = new QHBoxLayout(herois_);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(4);
    const QString l = jogo_.lingua();
    for (const auto& h : sim::herois()) {
        const QString id = qs(h.id);
        auto* moldura = new MolduraSelecao;
        auto* ml = new QVBoxLayout(moldura);
        ml->setContentsMargins(3, 3, 3, 3);
        ml->addWidget(new IconeHeroi(id, std::nullopt, 46, l));
        auto* toque = new ToqueTarvix({ .filho = moldura, .aoTocar = [this, id] { definirHeroi(id); }, .semantica = nomeHeroi(id, l), .dica = nomeHeroi(id, l), .selecionado = id == heroi_, .tamanhoMinimo = 52 });
        toque->setObjectName(QStringLiteral("heroi-") + id);
        hl->addWidget(toque);
    }
    hl->addStretch(1);
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("lista-herois"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidget(herois_);
    semFundo(area);
    // The row plus room for the bar, so a bar never covers the icons.
    area->setFixedHeight(52 + area->horizontalScrollBar()->sizeHint().height());
    return area;
}

// The selection marks are refreshed on every call, but the portrait and icon change only with the
// hero, so switching another option does not load the picture again.
void TelaTreino::mostrarHeroi()
{
    for (auto* t : herois_->findChildren<ToqueTarvix*>(Qt::FindDirectChildrenOnly)) {
        const bool sel = t->objectName() == QStringLiteral("heroi-") + heroi_;
        t->definirSelecionado(sel);
        static_cast<MolduraSelecao*>(t->filho())->definirSelecionada(sel);
    }
    if (heroiMostrado_ == heroi_)
        return;
    heroiMostrado_ = heroi_;
    const QString l = jogo_.lingua();
    if (auto* cor = static_cast<CorSolida*>(retrato_->reserva()))
        cor->definirCor(Arte::corHeroi(heroi_));
    retrato_->definirCaminho(Arte::retrato(heroi_));
    // Deleting a widget also takes it out of its layout, so the new icon at index 0 again stands
    // before the names. The immediate delete does not hit the button being tapped, which belongs
    // to the hero row.
    delete iconeHeroi_;
    iconeHeroi_ = new IconeHeroi(heroi_, std::nullopt, 44, l);
    linhaHeroi_->insertWidget(0, iconeHeroi_, 0, Qt::AlignBottom);
}

// Largest team size for the current arena: the upper bound for porTime_ and the number of
// team-size tabs.
int TelaTreino::maxTime() const { return arena_ == QLatin1String("ponte") || arena_ == QLatin1String("gelo") ? 3 : 5; }

// An id outside the list is ignored, including the empty string that a bad tab index yields.
void TelaTreino::definirArena(const QString& arena)
{
    if (ocupado_ || !arenas().contains(arena))
        return;
    arena_ = arena;
    // Must follow the change of arena_, which maxTime reads. Going from "vale" with 5 to "ponte"
    // leaves 3, and returning to "vale" keeps 3.
    porTime_ = std::clamp(porTime_, 1, maxTime());
    // Together with the check in definirCaptura this keeps capture tied to "gelo", so config
    // cannot pair it with another arena.
    if (arena_ != QLatin1String("gelo"))
        captura_ = false;
    reconstruir();
}

void TelaTreino::definirCaptura(bool c)
{
    if (ocupado_ || arena_ != QLatin1String("gelo"))
        return;
    captura_ = c;
    reconstruir();
}

void TelaTreino::definirBots(bool b)
{
    if (ocupado_)
        return;
    // Team size and difficulty keep their values while bots are off and show up again when they
    // return.
    bots_ = b;
    reconstruir();
}

void TelaTreino::definirPorTime(int n)
{
    if (ocupado_)
        return;
    porTime_ = std::clamp(n, 1, maxTime());
    reconstruir();
}

void TelaTreino::definirDificuldade(int d)
{
    if (ocupado_)
        return;
    // The range matches the three difficulty tabs, where index 0 stands for 1.
    dificuldade_ = std::clamp(d, 1, 3);
    reconstruir();
}

void TelaTreino::definirHeroi(const QString& h)
{
    // Ignoring unknown ids keeps heroi_ fit for the lookup in reconstruir.
    if (ocupado_ || !sim::heroiExiste(h.toStdString()))
        return;
    heroi_ = h;
    reconstruir();
}

TreinoConfig TelaTreino::config() const
{
    TreinoConfig c;
    c.arena = arena_;
    c.modo = captura_ ? QStringLiteral("captura") : QStringLiteral("treino");
    // Without bots the size sent is 1 whatever was chosen before: a stored 4 stays in porTime_ but
    // goes out as 1.
    c.porTime = bots_ ? porTime_ : 1;
    c.dificuldade = dificuldade_;
    c.heroi = heroi_;
    c.nome = jogo_.perfil().nome;
    c.bots = bots_;
    return c;
}

QCoro::Task<> TelaTreino::comecar()
{
    if (ocupado_)
        co_return;
    // This is the shared queue of the central state, not the private one comecarEm creates for the
    // training entry.
    if (jogo_.fila().estado() != EstadoFila::parada) {
        toast(this, naLingua(jogo_.lingua(), "Encerre a busca atual para treinar.", "Leave the current queue to train.", "練習するには現在の待機列から退出してください。"), true);
        co_return;
    }
    co_await comecarEm(this, &jogo_, online_, local_, config());
}

// Static, so that no hidden use of the screen remains after a wait: eu is tested before each use,
// and jogo is used after a wait only once mesmaSessao has held. Logged-out and guest players go
// straight to local training; others reach it after a timeout, an unavailable training service or
// an online result asking for the fallback.
QCoro::Task<> TelaTreino::comecarEm(QPointer<TelaTreino> eu, Jogo* jogo, AbrirPartidaOnline online, AbrirTreinoLocal local, TreinoConfig c)
{
    QPointer<Jogo> j(jogo);
    const qint64 g = jogo->geracao();
    // The session is the same one only while the central state lives and its generation holds.
    const auto mesmaSessao = [j, g] { return j && j->geracao() == g; };
    // Set before the first wait, so a second tap finds the screen busy and comecar returns.
    eu->ocupado_ = true;
    eu->reconstruir();
    jogo->entrouEmPartida();
    // Runs after a failure too; the screen may be gone by then, the central state not.
    const auto fim = qScopeGuard([eu, j] {
        // Pairs with entrouEmPartida above. Only the life of the central state is tested, not its
        // generation, so the pair is closed even if the session changed meanwhile.
        if (j)
            j->saiuDaPartida();
        if (eu) {
            eu->ocupado_ = false;
            eu->reconstruir();
        }
    });

    bool localAgora = !jogo->logado() || jogo->perfil().convidado;
    if (!localAgora) {
        // Shared with the entry request, which may still be on its way when the wait ends.
        // Deleted on a later turn: the last owner may let go inside one of its own calls.
        auto fila = std::shared_ptr<Fila>(new Fila(jogo->api()), [](Fila* f) { f->deleteLater(); });
        Conclusao<> corrida;
        QObject dono;
        ouvirPronta(fila.get(), &dono, corrida);
        // Declared after fila, so it runs before this share of the queue is released. The block
        // closes before local training starts, so the queue is disposed by then; during an online
        // match it is still held.
        const auto liberar = qScopeGuard([&fila] { fila->dispose(); });
        // Not awaited, since a request that hangs would then hold up the time limit too. The wait
        // below is on the race alone.
        soltarTarefa(entrarNoLaboratorio(fila, c, corrida));
        auto esgotouEm = std::make_shared<bool>(false);
        auto limite = armarLimite(corrida, esgotouEm, esperaLaboratorio);
        // A named task: g++ 12 destroys a temporary inside co_await twice.
        auto espera = corrida.aguardar();
        co_await std::move(espera);
        limite.cancelar();
        const bool esgotou = *esgotouEm;
        // After a timeout the entry is withdrawn, with at most 3 seconds asked for it. A failure
        // is swallowed because it must not stop the move to local training.
        if (esgotou && mesmaSessao()) {
            try {
                co_await fila->sair(std::chrono::milliseconds(3'000));
            } catch (...) {
            }
        }
        // Read after the attempt to leave, so a match that is ready by now is still taken, ahead
        // of the timeout branch. The values are copies and stay valid through the waits that
        // follow.
        const auto estado = fila->estado();
        const auto pronta = fila->pronta();
        const auto erro = fila->erro();
        const auto status = fila->erroStatus();
        if (!eu || !mesmaSessao())
            co_return;
        if (estado == EstadoFila::pronta && pronta && pronta->modo == QLatin1String("treino")) {
            QVariant r;
            if (online)
                r = co_await online(eu, *pronta, true);
            // Only a true "fallback" entry leads on to local training. A missing entry or an empty
            // result means the online match was the whole run.
            const QVariantMap m = r.toMap();
            if (!eu || !m.value(QStringLiteral("fallback")).toBool() || !mesmaSessao())
                co_return;
            localAgora = true;
        } else if (esgotou || (erro && Fila::servicoDeTreinoIndisponivel(*erro, status))) {
            localAgora = true;
        } else {
            const Textos tx(jogo->lingua());
            // The queue's own error comes first. Without one, a ready match of another mode
            // reports "em_partida", and a plain stop reports "fila_cancelada".
            QString codigo = erro ? *erro : pronta ? QStringLiteral("em_partida")
                                                   : QStringLiteral("fila_cancelada");
            toast(eu, tx.erro(codigo), true);
            co_return;
        }
    }
    // With no local callback the run simply ends. While the callback is awaited the exit guard has
    // not run, so the screen stays busy until it returns.
    if (localAgora && eu && local)
        co_await local(eu, c);
}

// The first call creates the scenery around fundo_ and puts it in the root layout; later calls
// only change the picture, leaving the widget tree alone.
void TelaTreino::montarCenario()
{
    const QString imagem = Arte::arena(arena_);
    if (cenario_) {
        cenario_->definirImagem(imagem);
        return;
    }
    cenario_ = new CenarioMenu(imagem, 0.82, fundo_, true, this);
    layout()->addWidget(cenario_);
}

// Safe to repeat with unchanged fields: lasting widgets get new texts and states, while the option
// tabs are thrown away and made anew, because their number and labels depend on the arena and on
// bots_.
void TelaTreino::reconstruir()
{
    montarCenario();
    const Textos tx(jogo_.lingua());
    const QString l = tx.lingua;
    arenaTag_->definirTexto(maiusculas(qs(sim::arenaPorId(arena_.toStdString())->nome.em(l.toStdString()))));
    mostrarHeroi();
    heroiNome_->definirTexto(qs(sim::heroiPorId(heroi_.toStdString()).nome.em(l.toStdString())));
    voltar_->setEnabled(!ocupado_);
    comecar_->definirRotulo(ocupado_ ? naLingua(l, "Abrindo a arena…", "Opening the arena…", "アリーナを準備中…") : maiusculas(tx.t(QStringLiteral("comecar_treino"))));
    comecar_->definirCarregando(false);
    comecar_->setEnabled(!ocupado_);
    // Disabling the container covers the tabs and the hero row at once.
    opcoes_->setEnabled(!ocupado_);

    esvaziarLayout(opcoesLayout_);
    // Adds a heading and its tabs. A choice ends in reconstruir, which removes the very tabs that
    // reported it, so f is queued and runs after their callback has returned. Being queued on the
    // screen, it is dropped if the screen is destroyed first.
    auto secao = [&](const QString& titulo, QStringList rotulos, int atual, std::function<void(int)> f, const char* nome) {
        opcoesLayout_->addWidget(new RotuloTarvix(maiusculas(titulo), tituloEstilo(13, { paleta().apagado, 1 })));
        // The options panel is narrow: long names (the arenas in Portuguese) wrap rather than
        // leave the last choice cut at a scroller's edge.
        auto* a = new Abas({ .rotulos = rotulos,
            .atual = atual,
            .aoMudar = [this, f](int i) { QMetaObject::invokeMethod(
                                              this, [f, i] { f(i); }, Qt::QueuedConnection); },
            .quebrar = true });
        a->setObjectName(QString::fromLatin1(nome));
        opcoesLayout_->addWidget(a);
    };
    opcoesLayout_->addWidget(new RotuloTarvix(tx.t(QStringLiteral("treino_controles_pc")), corpoEstilo(14)));
    opcoesLayout_->addWidget(new RotuloTarvix(tx.t(QStringLiteral("treino_dica_bonecos")), corpoEstilo(12, { 1.3, paleta().apagado })));
    QStringList nomesArena;
    for (const QString& a : arenas())
        nomesArena << qs(sim::arenaPorId(a.toStdString())->nome.em(l.toStdString()));
    secao(
        tx.t(QStringLiteral("arena")), nomesArena, int(arenas().indexOf(arena_)), [this](int i) { definirArena(arenas().value(i)); }, "abas-arena");
    // Shown only on "gelo", the one arena where definirCaptura accepts a change.
    if (arena_ == QLatin1String("gelo"))
        secao(
            naLingua(l, "Objetivo", "Objective", "勝利条件"), { naLingua(l, "Núcleo", "Core", "コア"), naLingua(l, "Captura", "Capture", "占領") }, captura_ ? 1 : 0,
            [this](int i) { definirCaptura(i == 1); }, "abas-objetivo");
    secao(
        naLingua(l, "Oposição", "Opposition", "対戦相手"), { naLingua(l, "Só bonecos", "Dummies only", "ダミーのみ"), naLingua(l, "Bots e bonecos", "Bots and dummies", "ボットとダミー") },
        bots_ ? 1 : 0, [this](int i) { definirBots(i == 1); }, "abas-oposicao");
    if (bots_) {
        QStringList n;
        // On "ponte" this gives 1v1, 2v2 and 3v3. Indexes start at 0 and sizes at 1, so picking
        // 3v3 passes index 2 and stores 3.
        for (int i = 1; i <= maxTime(); ++i)
            n << QStringLiteral("%1v%1").arg(i);
        secao(
            tx.t(QStringLiteral("jogadores_por_time")), n, porTime_ - 1, [this](int i) { definirPorTime(i + 1); }, "abas-por-time");
        secao(
            tx.t(QStringLiteral("dificuldade")), { tx.t(QStringLiteral("dificuldade_1")), tx.t(QStringLiteral("dificuldade_2")), tx.t(QStringLiteral("dificuldade_3")) },
            dificuldade_ - 1, [this](int i) { definirDificuldade(i + 1); }, "abas-dificuldade");
    }
    opcoesLayout_->addStretch(1);
}

#include "moc_treino_lobby.cpp"
