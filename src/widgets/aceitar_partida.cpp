/*
 * Runs the match-accept prompt from the moment a match is found until the queue moves on.
 * mostrarAceitarPartida claims a process-wide flag and starts mostrar, a coroutine that pushes the
 * panel as a modal route and sleeps until that route closes. Meanwhile the panel re-reads the
 * queue on its notices and on a 200 ms tick; a button hands the answer to the queue and changes
 * nothing in the panel itself. When the queue leaves its accept state the panel removes its own
 * route, which wakes mostrar to release the flag and perhaps show a toast.
 */
#include "src/widgets/aceitar_partida.h"

#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "sim/src/dados/modos.h"
#include "src/cenario/cenario_menu.h"
#include "src/estado/estado_apoio.h"
#include "src/estado/fila.h"
#include "src/l10n/textos.h"
#include "src/servicos/arte.h"
#include "src/servicos/som.h"
#include "src/widgets/circulo_modo.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/kit/transicoes.h"
#include "ui/tema/alfa.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"
#include "ui/tema/texto.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Copied during static initialisation, so paleta() has to work that early and a later palette
// change does not reach these.
const QColor verde = paleta().verde;
const QColor ciano = paleta().ciano;
const QColor vermelho = paleta().erro;
const QColor branco = paleta().texto;
const QColor apagado = paleta().apagado;
const QColor ouro = paleta().ouro;

// A function-local static, so it exists from its first use. It is claimed before the route is
// pushed and released by mostrar or the panel's destructor.
bool& aceiteAberto()
{
    static bool aberto = false;
    return aberto;
}

// The defaults mean "keep what the style has": weight 0 and any negative spacing are ignored,
// while a spacing of 0 is applied.
EstiloTexto estilo(EstiloTexto e, QColor cor, int peso = 0, double espaco = -1)
{
    e.cor = cor;
    if (peso)
        e.peso = peso;
    if (espaco >= 0)
        e.espaco = espaco;
    return e;
}

// Takes the queue as a guarded pointer by value: the coroutine's frame outlives the click that
// started it.
QCoro::Task<> responder(QPointer<Fila> f, bool sim)
{
    if (f)
        co_await f->aceitar(sim);
}

QCoro::Task<> mostrar(QPointer<QWidget> contexto, QPointer<Fila> fila)
{
    // Covers the early return below; without it a missing navigator would leave the flag set and
    // block later prompts.
    const auto fim = qScopeGuard([] { aceiteAberto() = false; });
    Navegador* nav = navegadorRaiz(contexto);
    if (!nav || !fila)
        co_return;
    const std::string modo = fila->modo().toStdString();
    auto* painel = new PainelAceitarPartida(*fila);
    auto* cenario = new CenarioMenu(Arte::arena(QString::fromStdString(sim::modoPorId(modo).arena)), 0.45, painel, true);
    cenario->setObjectName(QStringLiteral("aceitar-partida-cenario"));
    auto* r = new Rota(QStringLiteral("aceitar-partida"), cenario, Rota::Tipo::Modal);
    r->corBarreira = comAlfa255(paleta().preto, 0xB3);
    r->dispensavel = false; // neither the barrier nor Escape: only the queue closes it
    // The route fills the whole area; the panel centres its own box with stretches.
    r->posicionar = [](const QRect& area, QWidget*) { return area; };
    animarRota(r, cenario, animarTransicaoCenario(contexto) ? Transicao::painel : Transicao::nenhuma);
    nav->empilhar(r);
    // Suspended for as long as the route is open, so the context and the queue may both be gone
    // afterwards and are checked again.
    co_await r->aguardar();
    aceiteAberto() = false;
    if (!contexto || !fila)
        co_return;
    // The return to the front is forgotten before the toast, so one return gives one toast. A
    // queue that is no longer searching gives none.
    if (fila->voltouTopo() && fila->estado() == EstadoFila::procurando) {
        fila->esquecerVoltaTopo();
        toast(contexto, Textos::de(contexto).t(QStringLiteral("aceitar_voltou_topo")));
    }
}

} // namespace

// Sizes itself from the width alone, so it expects a square area. The 8-wide pen straddles the
// circle: at width 104 the diameter is 92, the ring reaches 100 and 2 pixels stay free on each
// side.
void pintarAnelContagem(QPainter& p, const QRectF& area, double fracao, const QColor& cor)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double d = std::max(0.0, area.width() - 12);
    const QRectF c(area.center() - QPointF(d / 2, d / 2), QSizeF(d, d));
    p.setPen(Qt::NoPen);
    p.setBrush(coresLobby().azulModo);
    p.drawEllipse(c);
    QColor trilho = paleta().linha;
    trilho.setAlphaF(0.6);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(trilho, 8));
    p.drawEllipse(c);
    // A NaN would pass through clamp unchanged, so non-finite fractions become 0 first.
    const double f = std::clamp(std::isfinite(fracao) ? fracao : 0.0, 0.0, 1.0);
    if (f > 0) {
        // Flat caps end the arc exactly at the fraction; round or square ones would show more time
        // than is left.
        p.setPen(QPen(cor, 8, Qt::SolidLine, Qt::FlatCap));
        // Qt counts arcs in sixteenths of a degree from three o'clock, counterclockwise. Starting
        // at 90 * 16 puts the start on top and the minus turns it clockwise: 0.25 gives -1440, a
        // quarter turn.
        p.drawArc(c, 90 * 16, -int(f * 360 * 16));
    }
    p.restore();
}

// Draws straight from the owner's private fraction and colour, so atualizar must repaint it after
// changing them. The plain pointer holds because the ring is a descendant of the panel.
class PainelAceitarPartida::Anel : public QWidget {
public:
    explicit Anel(PainelAceitarPartida* dono)
        : dono_(dono)
    {
        setFixedSize(104, 104);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        pintarAnelContagem(p, QRectF(rect()), dono_->fracao_, dono_->corAnel_);
    }

private:
    PainelAceitarPartida* dono_;
};

// One 16-pixel square per human player with 6 pixels between them, hence the step of 22. Greens
// fill from the start: they show how many accepted, not who.
class PainelAceitarPartida::Quadrados : public QWidget {
public:
    int total = 0, verdes = 0;
    QSize sizeHint() const override
    {
        // Before the first layout the width is 0 and 448 is assumed. With 25 players that makes 20
        // per row and 2 rows, so 434 by 38; the last gap is taken off in both directions.
        const int porLinha = std::max(1, (width() > 0 ? width() : 448) / 22);
        const int linhas = total > 0 ? (total + porLinha - 1) / porLinha : 0;
        return QSize(std::min(total, porLinha) * 22 - 6, linhas > 0 ? linhas * 22 - 6 : 0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The last square of a row needs no gap after it, so 6 is added back: a width of 434 still
        // holds 20 squares, where 434 / 22 would give 19.
        const int porLinha = std::max(1, (width() + 6) / 22);
        const int linhas = (total + porLinha - 1) / std::max(1, porLinha);
        for (int i = 0; i < total; ++i) {
            const int linha = i / porLinha;
            // A short last row is centred by its own length: 5 squares take 104 pixels and start
            // at 172 in a width of 448.
            const int naLinha = std::min(porLinha, total - linha * porLinha);
            const double x0 = (width() - (naLinha * 22 - 6)) / 2.0;
            const QRectF q(x0 + (i % porLinha) * 22, linha * 22, 16, 16);
            const bool ok = i < verdes;
            p.setPen(QPen(ok ? verde : paleta().linha, 1));
            p.setBrush(ok ? verde : paleta().campo);
            const double c = 4;
            // The top-left and bottom-right corners are cut by 4 pixels.
            p.drawPolygon(QPolygonF({ q.topLeft() + QPointF(c, 0), q.topRight(), q.bottomRight() - QPointF(0, c), q.bottomRight() - QPointF(c, 0),
                q.bottomLeft(), q.topLeft() + QPointF(0, c) }));
        }
        (void)linhas;
    }
};

// Builds the children once; later refreshes only change their texts, colours, visibility and
// actions. Labels start empty because traduzir and atualizar fill them at the end, after the
// widgets they touch exist.
PainelAceitarPartida::PainelAceitarPartida(Fila& fila, QWidget* pai)
    : QWidget(pai)
    , fila_(&fila)
{
    setObjectName(QStringLiteral("aceitar-partida"));
    auto* coluna = new QWidget;
    coluna->setMaximumWidth(480);
    auto* l = new QVBoxLayout(coluna);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    titulo_ = new RotuloTarvix({}, estilo(tituloEstilo(28), ouro, 0, 3.0), { Qt::AlignCenter, 1, true, true });
    titulo_->setObjectName(QStringLiteral("aceitar-titulo"));
    l->addWidget(titulo_);
    modo_ = new RotuloTarvix({}, estilo(corpoEstilo(13), apagado, 700), { Qt::AlignCenter, 1 });
    l->addWidget(modo_);
    l->addSpacing(8);
    anel_ = new Anel(this);
    // The number and the check share the ring's centre; atualizar shows one of them at a time.
    auto* centro = new QVBoxLayout(anel_);
    centro->setContentsMargins(0, 0, 0, 0);
    numero_ = new RotuloTarvix(QStringLiteral("0"), estilo(tituloEstilo(40), branco), { Qt::AlignCenter, 1 });
    numero_->setObjectName(QStringLiteral("aceitar-segundos"));
    check_ = new IconeTarvix(Gx::check, 44, verde);
    centro->addWidget(numero_, 0, Qt::AlignCenter);
    centro->addWidget(check_, 0, Qt::AlignCenter);
    l->addWidget(anel_, 0, Qt::AlignHCenter);
    l->addSpacing(8);
    quadrados_ = new Quadrados;
    quadrados_->setObjectName(QStringLiteral("aceitar-quadrados"));
    l->addWidget(quadrados_);
    l->addSpacing(10);
    aguardando_ = new RotuloTarvix({}, estilo(corpoEstilo(13.5), branco, 700), { Qt::AlignCenter, 2 });
    aguardando_->setObjectName(QStringLiteral("aceitar-aguardando"));
    l->addWidget(aguardando_);
    botoes_ = new QWidget;
    auto* lb = new QHBoxLayout(botoes_);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setSpacing(10);
    recusar_ = new BotaoTarvix({ .variante = VarianteBotao::secundario });
    recusar_->setObjectName(QStringLiteral("recusar_partida"));
    aceitar_ = new BotaoTarvix({ .variante = VarianteBotao::ouro });
    aceitar_->setObjectName(QStringLiteral("aceitar_partida"));
    lb->addWidget(recusar_, 1);
    lb->addWidget(aceitar_, 2);
    l->addWidget(botoes_);
    l->addSpacing(6);
    rodape_ = new RotuloTarvix({}, corpoEstilo(12), { Qt::AlignCenter, 3 });
    rodape_->setObjectName(QStringLiteral("aceitar-rodape"));
    l->addWidget(rodape_);

    EstiloPainel ep;
    ep.cor = paleta().superficie;
    ep.borda = ouro;
    ep.chanfro = 12;
    ep.opacidade = 0.97;
    auto* painel = new PainelTarvix(coluna, QMarginsF(16, 12, 16, 14), ep);
    // The 480 of the column plus the 16-pixel margins on its left and right.
    painel->setMaximumWidth(480 + 32);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(12, 12, 12, 12);
    raiz->addStretch();
    raiz->addWidget(painel, 0, Qt::AlignHCenter);
    raiz->addStretch();

    fila.observar(this, [this] { aoMudarFila(); });
    // The countdown moves without any queue notice.
    Relogio::atual().aCada(this, 200ms, [this] { atualizar(); });
    traduzir();
    atualizar();
}

void PainelAceitarPartida::traduzir()
{
    // Made before it has a parent, the panel learns its screen's language when placed.
    const Textos tx = Textos::de(this);
    titulo_->definirTexto(maiusculas(tx.t(QStringLiteral("partida_encontrada"))));
    if (fila_)
        modo_->definirTexto(nomeNoCirculo(tx, fila_->modo()));
    recusar_->definirRotulo(tx.t(QStringLiteral("recusar_partida_btn")));
    aceitar_->definirRotulo(tx.t(QStringLiteral("aceitar_partida_btn")));
}

// Besides the fixed texts, the waiting line, the footer and the accessible name depend on the
// language, so both refreshes run.
void PainelAceitarPartida::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LocaleChange) {
        traduzir();
        atualizar();
    }
}

PainelAceitarPartida::~PainelAceitarPartida() { aceiteAberto() = false; }

int PainelAceitarPartida::verdes() const { return quadrados_->verdes; }
int PainelAceitarPartida::quadrados() const { return quadrados_->total; }

// Closes the panel once. fechando_ is set before the removal, so a notice that arrives while the
// route is going away refreshes the panel instead of removing it again.
void PainelAceitarPartida::aoMudarFila()
{
    if (fechando_ || (fila_ && fila_->estado() == EstadoFila::aceitar)) {
        atualizar();
        return;
    }
    fechando_ = true;
    // Removed where it stands, not popped: a page pushed above it stays.
    if (Navegador* nav = Navegador::de(this))
        if (Rota* r = rotaDe(this); r && nav->rotas().contains(r))
            nav->remover(r);
}

// Runs on queue notices and on the timer, so it must give the same result when repeated. Without
// accept data it falls back to zero seconds and an empty ring, which also disables the buttons.
void PainelAceitarPartida::atualizar()
{
    if (!fila_)
        return;
    const Textos tx = Textos::de(this);
    const auto& aceite = fila_->aceite();
    const bool aceitei = aceite && aceite->euAceitei;
    segundos_ = aceite ? aceite->restanteS() : 0;
    fracao_ = aceite ? aceite->fracao() : 0;
    // An accepted match stays green to the end. Otherwise 4 seconds is still cyan and 3 is already
    // red, the same limit the number uses.
    corAnel_ = aceitei ? verde : segundos_ > 3 ? ciano
                                               : vermelho;
    numero_->definirTexto(QString::number(segundos_));
    numero_->definirEstilo(estilo(tituloEstilo(40), segundos_ > 3 ? branco : vermelho));
    numero_->setVisible(!aceitei);
    check_->setVisible(aceitei);
    const int humanos = aceite ? std::max(0, aceite->humanos) : 0;
    quadrados_->total = humanos;
    // Kept within the squares drawn: 7 accepted of 5 humans shows 5.
    quadrados_->verdes = aceite ? std::clamp(aceite->aceitos, 0, humanos) : 0;
    quadrados_->setVisible(aceite.has_value());
    // The size hint depends on the total, so the layout must be told; a repaint alone would keep
    // the old height.
    quadrados_->updateGeometry();
    quadrados_->update();
    aguardando_->setVisible(aceitei);
    if (aceitei)
        aguardando_->definirTexto(tx.t(QStringLiteral("aceitar_aguardando"),
            { { QStringLiteral("a"), QString::number(quadrados_->verdes) }, { QStringLiteral("b"), QString::number(humanos) } }));
    botoes_->setVisible(!aceitei);
    // No answer can be sent while one is in flight or after the time has run out.
    const bool livre = !fila_->respondendoAceite() && fracao_ > 0;
    // The actions capture the queue rather than the panel, so an answer under way does not depend
    // on the panel staying open.
    QPointer<Fila> f = fila_;
    recusar_->definirAoTocar(livre ? std::function<void()>([f] { estadoApoio::soltar(responder(f, false)); }) : nullptr);
    aceitar_->definirAoTocar(livre ? std::function<void()>([f] { estadoApoio::soltar(responder(f, true)); }) : nullptr);
    // A failed answer replaces the refusal warning for as long as the queue reports the error.
    if (const auto& erro = fila_->erroAceite()) {
        rodape_->definirTexto(tx.erro(*erro));
        rodape_->definirEstilo(estilo(corpoEstilo(12), vermelho));
    } else {
        rodape_->definirTexto(tx.t(QStringLiteral("aceitar_aviso_recusa")));
        rodape_->definirEstilo(estilo(corpoEstilo(12), apagado));
    }
    setAccessibleName(tx.t(QStringLiteral("partida_encontrada")) + QStringLiteral(". ")
        + tx.t(QStringLiteral("aceitar_segundos"), { { QStringLiteral("n"), QString::number(segundos_) } }));
    anel_->update();
}

bool aceitarPartidaAberto() { return aceiteAberto(); }

void mostrarAceitarPartida(QWidget* contexto, Fila& fila)
{
    if (aceiteAberto() || !contexto || fila.estado() != EstadoFila::aceitar)
        return;
    // Set before the task starts: QCoro runs a task at once up to its first suspension, and a call
    // arriving meanwhile must find the flag taken.
    aceiteAberto() = true;
    Som::achou();
    estadoApoio::soltar(mostrar(contexto, &fila));
}
