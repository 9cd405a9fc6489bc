/*
 * Shows the battle pass and runs its two flows, claiming a reward and buying the premium track.
 * The loaded document reaches conteudo, which builds the header and the scrolling track and then
 * restores or chooses the scroll position. A collectable cell starts coletar and the header button
 * starts premium; both share ocupado_ through comecar and terminar, so only one runs at a time. A
 * successful claim or purchase updates the wallet in Jogo, celebrates if the screen is still open,
 * then reloads the pass and the central state. The flows hold guarded pointers because the screen
 * may close during any wait.
 */
#include "src/telas/loja/tela_passe.h"

#include "src/estado/documentos_widgets.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/loja.h"
#include "src/l10n/textos.h"
#include "src/ligacao/ligacao_kit.h"
#include "src/navegacao/navegacao.h"
#include "src/rede/api_erro.h"
#include "src/servicos/arte.h"
#include "src/servicos/widgets_arte.h"
#include "src/widgets/festa.h"
#include "src/widgets/recompensas.h"
#include "ui/kit/botao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"
#include "ui/kit/destaques.h"
#include "ui/kit/estados.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/kit/tela.h"
#include "ui/kit/toque.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/pintores.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

Q_LOGGING_CATEGORY(logPasse, "tarvix.loja.passe")

namespace passeLoja {

// These colours are copied during static initialisation, so coresLobby() must work before main has
// set anything up, and a later change in it would not reach them.
const QColor azulCinza = coresLobby().passeAzulCinza;
const QColor ambar = coresLobby().passeAmbar;
const QColor violetaEscuro = coresLobby().passeVioletaEscuro;
const QColor azulEscuro = coresLobby().passeAzulEscuro;
// Used both as the height of a column's badge strip and as the top margin beside the track names,
// which keeps the names level with the cells.
constexpr int alturaTopo = 44;
constexpr int larguraRotulos = 52;
constexpr int larguraProximo = 202;

// A skin reward's picture while its portrait is missing: the skin's hero on its stage, framed
// in gold like the special cells.
class ReservaSkin : public QWidget {
public:
    ReservaSkin(QString heroi, QString lingua)
        : heroi_(std::move(heroi))
        , lingua_(std::move(lingua))
    {
        // Mouse events pass through the picture to whatever lies under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // as large as the panel's picture may be
    QSize sizeHint() const override { return { 140, 140 }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The largest centred square. In a widget of 200 by 140 the side is 140, the square starts
        // at x 30 and y 0, and the chamfer is 16.8.
        const double lado = std::min(width(), height());
        const QRectF r((width() - lado) / 2, (height() - lado) / 2, lado, lado);
        const QPainterPath forma = caminhoChanfro(r, 0.12 * lado);
        // The clip applies to the figure alone. With it still active, the outer half of the 2
        // pixel outline drawn below would be cut away.
        p.save();
        p.setClipPath(forma);
        pintarFiguraReserva(p, r, heroi_, lingua_);
        p.restore();
        p.setPen(QPen(paleta().ouro, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(forma);
    }

private:
    QString heroi_, lingua_;
};

// For the four counted kinds the icon already tells what the reward is, so 50 lumens are captioned
// with the number alone. Other kinds, such as a skin, are captioned with their name.
QString legendaRecompensa(const Textos& tx, const Json& r)
{
    const QString tipo = RecompensaMapa::ler(r).tipo;
    if (tipo == QLatin1String("lumens") || tipo == QLatin1String("prismas") || tipo == QLatin1String("xp_conta") || tipo == QLatin1String("xp_passe"))
        return tx.n(double(quantidadeRecompensa(r)));
    return nomeRecompensa(tx, r);
}

void esmaecer(QWidget* w, double o)
{
    // The widget takes ownership of the effect, which covers its children too, so a whole row
    // fades as one picture. A widget holds one effect at a time, and a new one replaces it.
    auto* e = new QGraphicsOpacityEffect(w);
    e->setOpacity(o);
    w->setGraphicsEffect(e);
}

// A track name turned a quarter turn counter-clockwise, reading upwards.
class RotuloDeitado : public QWidget {
public:
    RotuloDeitado(QString texto, QColor cor)
        : texto_(maiusculas(texto))
        , estilo_(tituloEstilo(12, { .cor = cor }))
    {
        // Only the width is fixed; the height comes from the stretch given in areaTrilha.
        setFixedWidth(larguraRotulos);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The origin moves to the centre before the turn, so the text rectangle is centred on zero
        // with width and height swapped. A label 52 wide and 120 high draws into a rectangle from
        // -60, -26 that is 120 wide and 52 high.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(-90);
        const QRectF r(-height() / 2.0, -width() / 2.0, height(), width());
        pintarTexto(p, r, texto_, estilo_, { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
    }

private:
    QString texto_;
    EstiloTexto estilo_;
};

// The level badge of a column: filled gold when current, gold ring when reached.
class SeloNivelPasse : public AlvoToque {
public:
    SeloNivelPasse(qint64 nivel, bool alcancado, bool atual)
        : nivel_(nivel)
        , alcancado_(alcancado)
        , atual_(atual)
    {
        // The badge derives from a tap target but gets no handler, so it takes the static text
        // role. Only the current level passes a selected state; the others pass none at all, not
        // false.
        setFixedSize(28, 28);
        definirPapel(QAccessible::StaticText);
        definirSelecionado(atual ? std::optional(true) : std::nullopt);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A 2 pixel pen reaches 1 pixel beyond the path, so the inset keeps the ring of the 28
        // pixel badge inside the widget.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        // The current level gets the gold ring even when it is not reached, which happens on the
        // first column for a player at level 0.
        const QColor anel = alcancado_ || atual_ ? paleta().ouro : azulCinza;
        p.setPen(QPen(anel, 2));
        p.setBrush(atual_ ? paleta().ouro : paleta().fundo);
        p.drawEllipse(r);
        const QColor cor = atual_ ? paleta().sobreOuro : (alcancado_ ? paleta().ouro : paleta().apagado);
        pintarTexto(p, r, QString::number(nivel_), tituloEstilo(12, { .cor = cor }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
    }

private:
    qint64 nivel_;
    bool alcancado_, atual_;
};

// The column's top: a line across the column behind the badge.
class TopoColuna : public QWidget {
public:
    TopoColuna(QWidget* selo, bool alcancado)
        : alcancado_(alcancado)
    {
        // The side margins are zero and the columns stand without spacing, so the separate lines
        // join into one along the track.
        setFixedHeight(alturaTopo);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(selo, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // At a height of 44 the line covers y 21 to 23. A parent paints before its children, so
        // the badge is drawn over it.
        p.fillRect(QRectF(0, height() / 2.0 - 1, width(), 2), alcancado_ ? paleta().ouro : azulCinza);
    }

private:
    bool alcancado_;
};

// What no step of a flow handles: logged, and shown as the generic error while the screen is.
void falhaDoFluxo(QWidget* tela, const std::exception_ptr& erro, const char* fluxo)
{
    // Rethrowing is the way to reach the type behind an exception_ptr. Only a std::exception has a
    // text to log; anything else is logged by the flow's name alone.
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception& e) {
        qCWarning(logPasse) << fluxo << "failed:" << e.what();
    } catch (...) {
        qCWarning(logPasse) << fluxo << "failed";
    }
    if (tela)
        mostrarErro(tela, erro);
}

// The pass loads again, then the state refreshes.
QCoro::Task<> recarregarEAtualizar(QPointer<CarregaApi<Json>> carga, QPointer<Jogo> jogo)
{
    // Each pointer is tested right before its use, since the first wait may outlast the game
    // object too. An exception from the reload leaves here without refreshing the state.
    if (carga) {
        auto recarga = carga->recarregar();
        co_await std::move(recarga);
    }
    if (!jogo)
        co_return;
    auto atualizar = jogo->atualizar();
    co_await std::move(atualizar);
}

} // namespace passeLoja

using namespace passeLoja;

// ---- A cell

CelulaPasse::CelulaPasse(const std::vector<Json>& recompensas, EstadoCelula estado, bool premium, const QString& lingua, std::function<void()> coletar, QWidget* pai)
    : QWidget(pai)
    , estado_(estado)
    , premium_(premium)
    , alvo_(new AlvoToque)
{
    // Stacks an optional heading, the rewards and an optional collect strip. The tap target and
    // the corner mark stay outside the layout, because they have to overlap that content.
    const Textos tx(lingua);
    setObjectName(premium ? QStringLiteral("passe-celula-premium") : QStringLiteral("passe-celula-gratis"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 0);
    v->setSpacing(2);
    // A collectable cell shows the collect strip at its foot instead of this heading, so the two
    // are not shown together.
    if (estado.especial && !estado.coletavel) {
        auto* marco = new RotuloTarvix(maiusculas(tx.t(QStringLiteral("passe_marco_especial"))), tituloEstilo(9, { .cor = paleta().ouro }),
            { .alinhamento = Qt::AlignCenter, .maxLinhas = 1, .encolher = true });
        v->addWidget(marco);
    }
    auto* itens = new QWidget;
    auto* h = new QHBoxLayout(itens);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    QStringList nomes;
    // Two or more rewards share the width of one cell, so their icons shrink from 40 to 30.
    const double tamanho = recompensas.size() <= 1 ? 40 : 30;
    for (const Json& r : recompensas) {
        nomes << nomeRecompensa(tx, r);
        auto* item = new QWidget;
        // Qt tool tips can interpret rich text, so the name is escaped to keep markup characters
        // in it from being rendered.
        item->setToolTip(nomeRecompensa(tx, r).toHtmlEscaped());
        auto* iv = new QVBoxLayout(item);
        iv->setContentsMargins(0, 0, 0, 0);
        iv->setSpacing(2);
        iv->addWidget(new IconeRecompensa(r, tamanho, lingua), 0, Qt::AlignHCenter);
        iv->addWidget(new RotuloTarvix(legendaRecompensa(tx, r), corpoEstilo(10), { .alinhamento = Qt::AlignHCenter | Qt::AlignTop, .maxLinhas = 2 }));
        h->addWidget(item);
    }
    // A level may have nothing on one track. The cell is still built with a plain sign, so both
    // tracks keep a cell in every column.
    if (recompensas.empty())
        h->addWidget(new IconeTarvix(Gx::fechar, 20, azulCinza), 0, Qt::AlignCenter);
    // Fades only the row of rewards; the check mark is a separate child of the cell and keeps its
    // full strength.
    if (estado.coletada)
        esmaecer(itens, 0.35);
    v->addWidget(itens, 1, Qt::AlignCenter);
    if (estado.coletavel) {
        auto* faixa = new RotuloTarvix(maiusculas(tx.t(QStringLiteral("coletar"))), tituloEstilo(11, { .cor = paleta().ouro }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
        faixa->setObjectName(QStringLiteral("passe-coletar"));
        // A plain child widget does not fill its background by default, so without this the tinted
        // Window colour set below would not show.
        faixa->setAutoFillBackground(true);
        QPalette pal = faixa->palette();
        pal.setColor(QPalette::Window, comAlfa(paleta().ouro, 0.18));
        faixa->setPalette(pal);
        faixa->setFixedHeight(20);
        v->addWidget(faixa);
    } else {
        // The cell's bottom margin is zero so that the collect strip can sit at the edge; without
        // a strip this gap takes the margin's place.
        v->addSpacing(4);
    }
    // There is one mark at most, and being collected wins over being locked: a reward already
    // claimed shows the check even if its track is locked.
    if (estado.coletada || estado.trancada) {
        marca_ = new IconeTarvix(estado.coletada ? Gx::check : Gx::cadeado, 14, estado.coletada ? paleta().verde : paleta().apagado, this);
        marca_->setObjectName(estado.coletada ? QStringLiteral("passe-check") : QStringLiteral("passe-cadeado"));
    }
    // The text for assistive tools joins the reward names and then the states. Two rewards A and B
    // already collected read as A, B and the translated word for collected.
    QString rotulo = nomes.join(QStringLiteral(", "));
    if (estado.coletada)
        rotulo += QStringLiteral(", ") + tx.t(QStringLiteral("coletada"));
    if (estado.trancada)
        rotulo += QStringLiteral(", ") + tx.t(QStringLiteral("trancado"));
    if (estado.coletavel)
        rotulo += QStringLiteral(", ") + tx.t(QStringLiteral("coletar"));
    // The target was created without a parent in the initialiser list; from here the cell owns it.
    alvo_->setParent(this);
    alvo_->setObjectName(QStringLiteral("passe-celula-alvo"));
    alvo_->definirSemantica(rotulo);
    // Only a collectable cell receives the callback. For the others `coletar` is dropped and the
    // target is announced as static text.
    if (estado.coletavel)
        alvo_->definirAoTocar(std::move(coletar));
    else
        alvo_->definirPapel(QAccessible::StaticText);
    // The stacking order matters: the target lies above the rewards so that it receives the
    // presses, and the mark is then raised above the target.
    alvo_->raise();
    if (marca_)
        marca_->raise();
}

void CelulaPasse::resizeEvent(QResizeEvent*)
{
    // No layout manages these two children, so they follow the cell's size here. In a cell 100
    // wide, the 14 pixel mark lands at x 82 and y 4.
    alvo_->setGeometry(rect());
    if (marca_)
        marca_->move(width() - marca_->width() - 4, 4);
}

void CelulaPasse::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fundo, borda;
    // The order of the tests is the priority: a special cell that can be collected looks like any
    // other collectable one. The track decides the background only when neither case applies.
    if (estado_.coletavel) {
        fundo = ambar;
        borda = paleta().ouro;
    } else if (estado_.especial) {
        fundo = violetaEscuro;
        borda = paleta().ouro;
    } else {
        fundo = premium_ ? violetaEscuro.darker(130) : azulEscuro;
        borda = azulCinza;
    }
    // Matches the 0.35 fade of the collected rewards. The grey border of an ordinary cell is left
    // as it is.
    if (estado_.coletada && borda == paleta().ouro)
        borda = comAlfa(borda, 0.35);
    p.setPen(QPen(borda, 1.2));
    p.setBrush(fundo);
    // Columns touch each other, so the 2 pixel inset on each side is what leaves a 4 pixel gap
    // between neighbouring cells.
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 6, 6);
}

// ---- The screen

TelaPasse::TelaPasse(Jogo& jogo, QWidget* pai)
    : QWidget(pai)
    , jogo_(jogo)
{
    setObjectName(QStringLiteral("TelaPasse"));
    const Textos tx(jogo.lingua());
    QPointer<TelaPasse> eu(this);
    Jogo* j = &jogo;
    // The second function runs for each loaded document. If the screen has gone by then it returns
    // an empty widget instead of using the screen.
    carga_ = new CarregaApi<Json>([j]() { return j->loja().passe(); },
        [eu](CarregaApi<Json>*, const Json& d) -> QWidget* { return eu ? eu->conteudo(d) : new QWidget; });
    carga_->setObjectName(QStringLiteral("passe-carga"));
    auto* tela = new TelaTarvix({ .titulo = tx.t(QStringLiteral("passe")), .corpo = carga_, .moedas = fonteMoedas(jogo),
        .aoTocarMoeda = [eu, j] { if (eu) estadoApoio::soltar(Nav::loja(eu, *j, QString())); } });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tela);
}

// Takes the screen for one flow. A caller that gets true must call terminar when it ends; one that
// gets false must leave without doing so, or it would release the flow still running. No wait
// separates the test from the assignment, so two flows cannot both pass.
bool TelaPasse::comecar()
{
    if (ocupado_)
        return false;
    ocupado_ = true;
    return true;
}

void TelaPasse::terminar() { ocupado_ = false; }

QWidget* TelaPasse::conteudo(const Json& dados)
{
    const DocPasse d = lerPasse(dados);
    // A reload keeps where the player scrolled to.
    const int rolagem = trilha_ ? trilha_->horizontalScrollBar()->value() : -1;
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(12, 8, 12, 8);
    v->setSpacing(10);
    v->addWidget(cabecalho(d));
    v->addWidget(areaTrilha(d), 1);
    // The old value was read before areaTrilha replaced trilha_. It is set again only after
    // pending layouts are processed: a scroll bar without its final range would clamp a saved 340
    // to its smaller maximum.
    if (posicionado_ && rolagem >= 0 && trilha_) {
        QTimer::singleShot(0, trilha_, [t = trilha_, rolagem] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (t)
                t->horizontalScrollBar()->setValue(rolagem);
        });
    }
    // Has an effect only for the first document that contains levels; later loads rely on the
    // restored value above.
    posicionar(d.niveis, d.nivel);
    return w;
}

QWidget* TelaPasse::cabecalho(const DocPasse& d)
{
    const Textos tx(jogo_.lingua());
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("passe-cabecalho"));
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto* nivel = new RotuloTarvix(QString::number(d.nivel), tituloEstilo(26, { .cor = paleta().ouro }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 1, .encolher = true });
    nivel->setObjectName(QStringLiteral("passe-nivel"));
    auto* selo = new PainelTarvix(nivel, QMarginsF(4, 4, 4, 4), { .borda = paleta().ouro, .chanfro = 8 });
    selo->setFixedSize(54, 54);
    h->addWidget(selo);
    auto* meio = new QVBoxLayout;
    meio->setSpacing(6);
    auto* nome = new RotuloTarvix(d.temporada, tituloEstilo(16), { .maxLinhas = 1 });
    nome->setObjectName(QStringLiteral("passe-temporada"));
    meio->addWidget(nome);
    auto* linha = new QHBoxLayout;
    auto* barra = new BarraProgresso(d.progresso(), paleta().ouro, paleta().linha, 8);
    barra->setObjectName(QStringLiteral("passe-barra"));
    linha->addWidget(barra, 1);
    linha->addWidget(new RotuloTarvix(QString::number(d.xpAtual) + QStringLiteral("/") + QString::number(d.xpNivel) + QLatin1Char(' ') + tx.t(QStringLiteral("xp_passe")),
        corpoEstilo(12, { .cor = paleta().apagado })));
    meio->addLayout(linha);
    h->addLayout(meio, 1);
    // A player who already has the premium track gets a label and no button, so the purchase flow
    // cannot be started from this header.
    if (d.premium) {
        auto* ativo = new RotuloTarvix(maiusculas(tx.t(QStringLiteral("premium_ativo"))), tituloEstilo(14, { .cor = paleta().ouro }));
        ativo->setObjectName(QStringLiteral("passe-premium-ativo"));
        h->addWidget(ativo);
    } else {
        QPointer<TelaPasse> eu(this);
        // Copied because `d` is a local of conteudo and is gone when the button is tapped.
        const qint64 preco = d.precoPrismas;
        auto* b = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("liberar_premium")), .aoTocar = [eu, preco] { if (eu) estadoApoio::soltar(premium(eu, preco)); },
            .variante = VarianteBotao::ouro, .icone = new IconeTarvix(Gx::cadeado, 16, paleta().sobreOuro) });
        b->setObjectName(QStringLiteral("passe-liberar-premium"));
        h->addWidget(b);
    }
    return w;
}

// Lays out from left to right the two track names, the scrolling level columns and, when there is
// one, the panel for the next special reward. It also replaces trilha_, so anything needed from
// the old track must be read before this call.
QWidget* TelaPasse::areaTrilha(const DocPasse& d)
{
    const Textos tx(jogo_.lingua());
    const QString lingua = jogo_.lingua();
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto* rotulos = new QWidget;
    rotulos->setFixedWidth(larguraRotulos);
    auto* rv = new QVBoxLayout(rotulos);
    // The margin skips the badge strip, and the equal stretches below split the remaining height
    // between the tracks as the columns do.
    rv->setContentsMargins(0, alturaTopo, 0, 0);
    rv->setSpacing(8);
    rv->addWidget(new RotuloDeitado(tx.t(QStringLiteral("trilha_gratis")), paleta().teal), 1);
    rv->addWidget(new RotuloDeitado(tx.t(QStringLiteral("trilha_premium")), paleta().ouro), 1);
    h->addWidget(rotulos);
    if (d.niveis.empty()) {
        // Cleared so that conteudo and posicionar do not act on the track of an earlier document.
        trilha_ = nullptr;
        h->addWidget(new EstadoVazio(tx.t(QStringLiteral("passe_vazio")), Gx::colecao), 1);
    } else {
        auto* fila = new QWidget;
        fila->setObjectName(QStringLiteral("passe-niveis"));
        auto* fh = new QHBoxLayout(fila);
        fh->setContentsMargins(0, 0, 0, 0);
        fh->setSpacing(0);
        QPointer<TelaPasse> eu(this);
        for (std::size_t i = 0; i < d.niveis.size(); ++i) {
            const NivelPasse& n = d.niveis[i];
            const qint64 N = n.nivel;
            // With the player at level 3, columns 1 to 3 are reached and 3 is current. At level 0
            // no column from 1 up is reached, so the first one is marked as current to give the
            // track a starting point.
            const bool alcancado = d.nivel >= N;
            const bool atual = N == d.nivel || (d.nivel == 0 && i == 0);
            auto* coluna = new QWidget;
            coluna->setObjectName(QStringLiteral("passe-nivel-%1").arg(N));
            coluna->setFixedWidth(larguraNivel(n));
            auto* cv = new QVBoxLayout(coluna);
            cv->setContentsMargins(0, 0, 0, 0);
            cv->setSpacing(8);
            auto* selo = new SeloNivelPasse(N, alcancado, atual);
            selo->definirSemantica(tx.t(QStringLiteral("passe_nivel_x"), { { QStringLiteral("n"), QString::number(N) } }));
            // The cast gives both branches a common type, since MarcoAtual and the badge are
            // different widget classes.
            QWidget* topo = atual ? static_cast<QWidget*>(new MarcoAtual(selo)) : selo;
            cv->addWidget(new TopoColuna(topo, alcancado));
            // Capturing by reference is enough for this helper, which is called only within the
            // same pass of the loop. The tap handler inside it lives on with the cell and
            // therefore copies the level and the track name.
            auto celula = [&](const std::vector<Json>& rs, bool premium, bool liberada, bool coletada, bool trancada) {
                const QString trilha = premium ? QStringLiteral("premium") : QStringLiteral("gratis");
                return new CelulaPasse(rs, estadoCelula(rs, liberada, coletada, trancada), premium, lingua, [eu, N, trilha] {
                    // Saves starting a coroutine that would stop at once; comecar makes the
                    // binding test again inside coletar.
                    if (eu && !eu->ocupado_)
                        estadoApoio::soltar(coletar(eu, N, trilha));
                });
            };
            // The free track opens by level alone and is never passed as locked.
            cv->addWidget(celula(n.gratis, false, alcancado, n.coletadoGratis, false), 1);
            // The premium track needs both the level and the purchase. Without the purchase its
            // cells are locked whatever the level: at level 5, the level 2 cell is not released
            // and is marked as locked.
            cv->addWidget(celula(n.premium, true, alcancado && d.premium, n.coletadoPremium, !d.premium), 1);
            fh->addWidget(coluna);
        }
        // Keeps a short track packed at the left instead of spreading its columns.
        fh->addStretch(1);
        trilha_ = new QScrollArea;
        trilha_->setObjectName(QStringLiteral("passe-trilha"));
        trilha_->setWidget(fila);
        trilha_->setWidgetResizable(true);
        trilha_->setFrameShape(QFrame::NoFrame);
        semFundo(trilha_);
        // The cells stretch to the height available, so the track scrolls sideways only.
        trilha_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        h->addWidget(trilha_, 1);
    }
    if (const auto p = proximoEspecial(d)) {
        auto* painel = new QWidget;
        auto* pv = new QVBoxLayout(painel);
        pv->setContentsMargins(0, 0, 0, 0);
        pv->setSpacing(6);
        pv->addWidget(new RotuloTarvix(tx.t(QStringLiteral("passe_proximo_especial")), tituloEstilo(13, { .cor = paleta().ouro }), { .alinhamento = Qt::AlignCenter, .maxLinhas = 2 }));
        QWidget* figura;
        // The hero's id is taken from the skin's id as the part before the first underscore:
        // "abc_def_2" gives "abc". Skin ids have to keep that form for the portrait and its
        // fallback to match the hero.
        if (const RecompensaMapa premio = RecompensaMapa::ler(p->premio); premio.tipo == QLatin1String("skin")) {
            const QString& skin = premio.id;
            const QString heroi = skin.section(QLatin1Char('_'), 0, 0);
            figura = new ImagemArte(Arte::retratoSkin(skin, heroi), new ReservaSkin(heroi, lingua), AjusteImagem::conter);
        } else {
            figura = new IconeRecompensa(p->premio, 96, lingua);
        }
        // The same 140 as the size hint of ReservaSkin, so the portrait and its fallback have the
        // same limit.
        figura->setMaximumSize(140, 140);
        pv->addWidget(figura, 1, Qt::AlignCenter);
        pv->addWidget(new RotuloTarvix(nomeRecompensa(tx, p->premio), tituloEstilo(14), { .alinhamento = Qt::AlignCenter, .maxLinhas = 2 }));
        pv->addWidget(new RotuloTarvix(tx.t(QStringLiteral("passe_nivel_x"), { { QStringLiteral("n"), QString::number(p->nivel) } }), corpoEstilo(12), { .alinhamento = Qt::AlignCenter }));
        pv->addWidget(new RotuloTarvix(tx.t(p->premium ? QStringLiteral("trilha_premium") : QStringLiteral("trilha_gratis")), corpoEstilo(12, { .cor = p->premium ? paleta().ouro : paleta().teal }),
            { .alinhamento = Qt::AlignCenter }));
        // The singular text is for exactly 1; any other number, including 0, takes the plural one.
        const QString faltam = tx.t(p->niveisFaltando == 1 ? QStringLiteral("passe_falta_nivel") : QStringLiteral("passe_faltam_niveis"), { { QStringLiteral("n"), tx.n(double(p->niveisFaltando)) } });
        auto* rFaltam = new RotuloTarvix(faltam, corpoEstilo(12, { .cor = paleta().apagado }), { .alinhamento = Qt::AlignCenter });
        rFaltam->setObjectName(QStringLiteral("passe-faltam-niveis"));
        pv->addWidget(rFaltam);
        auto* rXp = new RotuloTarvix(tx.t(QStringLiteral("passe_faltam_xp"), { { QStringLiteral("n"), tx.n(double(p->xpFaltando)) } }), corpoEstilo(12, { .cor = paleta().apagado }),
            { .alinhamento = Qt::AlignCenter });
        rXp->setObjectName(QStringLiteral("passe-faltam-xp"));
        pv->addWidget(rXp);
        auto* moldura = new PainelTarvix(painel, QMarginsF(10, 10, 10, 10), { .borda = paleta().ouro });
        moldura->setObjectName(QStringLiteral("passe-proximo"));
        moldura->setFixedWidth(larguraProximo);
        h->addWidget(moldura);
    }
    return w;
}

// Runs once per screen. An empty list returns before the flag is set, so a later document with
// levels still gets its starting position.
void TelaPasse::posicionar(const std::vector<NivelPasse>& niveis, qint64 nivel)
{
    if (posicionado_ || niveis.empty())
        return;
    posicionado_ = true;
    QPointer<TelaPasse> eu(this);
    // Waits for the event loop because the new content is not yet in the window while conteudo is
    // running. The levels are captured by copy, as the parsed document is gone by then.
    QTimer::singleShot(0, this, [eu, niveis, nivel] {
        // Lay out what is pending first: the offset needs the track's real width.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (!eu || !eu->trilha_)
            return;
        QScrollBar* b = eu->trilha_->horizontalScrollBar();
        // The offset depends on the visible width and the scroll range, both known only after the
        // layout above. setValue also clamps the result to the bar's range.
        b->setValue(int(deslocamentoInicial(niveis, nivel, eu->trilha_->viewport()->width(), b->maximum())));
    });
}

// ---- Flows

QCoro::Task<> TelaPasse::coletar(QPointer<TelaPasse> eu, qint64 nivel, QString trilha)
{
    // The arguments are taken by value, so they live in the coroutine's frame after the tapped
    // cell is destroyed by a reload.
    if (!eu || !eu->comecar())
        co_return;
    // Created only after comecar has succeeded. It releases the screen on each way out, including
    // early returns and exceptions, and does nothing if the screen is gone.
    const auto livre = qScopeGuard([eu] {
        if (eu)
            eu->terminar();
    });
    // Both are taken while the screen is alive, so a claim answered after it closes can still
    // update the wallet and refresh the state.
    QPointer<Jogo> jogo(&eu->jogo_);
    Jogo* j = jogo.data();
    QPointer<CarregaApi<Json>> carga(eu->carga_);
    try {
        try {
            auto pedido = j->loja().coletarPasse(nivel, trilha);
            const RespostaRecompensa r = co_await std::move(pedido);
            // `j` is a plain pointer, so the guarded one is tested after the wait before `j` is
            // used again.
            if (!jogo)
                co_return;
            // Applied before the celebration and without testing the screen, so the balance is
            // right at once and also when the player has left.
            j->aplicarMoedas(r.moedas);
            if (eu) {
                const QString titulo = Textos(j->lingua()).t(QStringLiteral("passe_nivel_x"), { { QStringLiteral("n"), QString::number(nivel) } });
                auto festa = mostrarFesta(eu, listaJson(r.recompensas), titulo);
                co_await std::move(festa);
            }
            auto depois = recarregarEAtualizar(carga, jogo);
            co_await std::move(depois);
        } catch (const ApiErro&) {
            // An ApiErro is shown without a log entry and skips the reload. Other exceptions pass
            // to the outer handler, which logs them as well.
            if (eu)
                mostrarErro(eu, std::current_exception());
        }
    } catch (...) {
        falhaDoFluxo(eu, std::current_exception(), "pass collect");
    }
}

namespace passeLoja {

// Each button closes the panel with a word, "loja" or "prismas", which premium compares literally,
// so both places must change together.
QWidget* painelPremium(const Textos& tx, qint64 preco)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("passe-painel-premium"));
    auto* v = new QVBoxLayout(w);
    v->setSpacing(12);
    v->addWidget(new CabecalhoPainel(tx.t(QStringLiteral("passe_premium")), new IconeTarvix(Gx::passe, 20, paleta().ouro)));
    v->addWidget(new RotuloTarvix(tx.t(QStringLiteral("passe_premium_explica")), corpoEstilo(14)));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    QPointer<QWidget> painel(w);
    auto* loja = new BotaoTarvix({ .rotulo = tx.t(QStringLiteral("ver_na_loja")), .aoTocar = [painel] { if (painel) fecharRota(painel, QStringLiteral("loja")); },
        .variante = VarianteBotao::secundario });
    loja->setObjectName(QStringLiteral("passe-ver-na-loja"));
    botoes->addWidget(loja);
    // With a price of 0 or less, buying directly is not offered and the store button is the only
    // one.
    if (preco > 0) {
        auto* comprar = new BotaoTarvix({ .rotulo = tx.n(double(preco)), .aoTocar = [painel] { if (painel) fecharRota(painel, QStringLiteral("prismas")); },
            .variante = VarianteBotao::prisma, .icone = new IconeMoeda(QStringLiteral("prismas"), 18),
            .semantica = tx.t(QStringLiteral("comprar_por_prismas"), { { QStringLiteral("n"), tx.n(double(preco)) } }) });
        comprar->setObjectName(QStringLiteral("passe-comprar-prismas"));
        botoes->addWidget(comprar);
    }
    v->addLayout(botoes);
    return w;
}

} // namespace passeLoja

QCoro::Task<> TelaPasse::premium(QPointer<TelaPasse> eu, qint64 preco)
{
    if (!eu || !eu->comecar())
        co_return;
    // Held through the panel, the confirmation and the purchase, so cells cannot be collected
    // while any of them is open.
    const auto livre = qScopeGuard([eu] {
        if (eu)
            eu->terminar();
    });
    QPointer<Jogo> jogo(&eu->jogo_);
    Jogo* j = jogo.data();
    QPointer<CarregaApi<Json>> carga(eu->carga_);
    try {
        const Textos tx(j->lingua());
        auto painel = abrirPainel(eu, [tx, preco] { return painelPremium(tx, preco); }, { .largura = 480 });
        // An answer that is neither word below, such as an empty one, runs neither branch and
        // falls through to the reload.
        const QString resposta = (co_await std::move(painel)).toString();
        if (!eu || !jogo)
            co_return;
        if (resposta == QLatin1String("loja")) {
            // TelaLoja maps "passe" to its offers tab. The reload further down runs after this
            // wait, so a change made during it can appear on the track.
            auto loja = Nav::loja(eu, *j, QStringLiteral("passe"));
            co_await std::move(loja);
        } else if (resposta == QLatin1String("prismas")) {
            // The balance is read here, after the panel has closed, so it is the current one. The
            // callback passed along opens the store with no tab name, which also means the offers.
            auto pergunta = confirmarGastoPrismas(eu, [eu, j] { if (eu) estadoApoio::soltar(Nav::loja(eu, *j, QString())); }, tx.t(QStringLiteral("passe_premium")), preco, j->proprio().carteira.prismas);
            // Declining ends the flow without a reload. Only the game object is required from here
            // on; the purchase goes ahead even if the screen has closed.
            if (!co_await std::move(pergunta) || !jogo)
                co_return;
            // This inner handler shows a refused purchase and then lets control reach the reload
            // below, unlike a refused claim in coletar.
            try {
                auto compra = j->loja().comprarPasse();
                const Json moedas = co_await std::move(compra);
                if (!jogo)
                    co_return;
                j->aplicarMoedas(moedas);
                if (eu) {
                    // The purchase returns only the wallet, so the celebration gets a reward list
                    // made here with a single entry of kind "passe" and quantity 1.
                    auto festa = mostrarFesta(eu, Json::array({ { { "tipo", "passe" }, { "qtd", 1 } } }), tx.t(QStringLiteral("passe_premium_ativo")));
                    co_await std::move(festa);
                }
            } catch (const ApiErro&) {
                if (eu)
                    mostrarErro(eu, std::current_exception());
            }
        }
        // Reached after a store visit, a purchase, a refused purchase or a panel closed without a
        // choice.
        auto depois = recarregarEAtualizar(carga, jogo);
        co_await std::move(depois);
    } catch (const ApiErro&) {
        // Catches an ApiErro raised outside the purchase itself, for example by the reload, and
        // shows it without logging.
        if (eu)
            mostrarErro(eu, std::current_exception());
    } catch (...) {
        falhaDoFluxo(eu, std::current_exception(), "premium pass flow");
    }
}

#include "moc_tela_passe.cpp"
