/*
 * Draws the daily reward calendar: a header with the collect button, an optional streak bar and a
 * grid with one cell per day. The card is built once from a document and does not change it; only
 * the busy state changes afterwards, through definirOcupado(). The button and today's cell share
 * one tap callback, which aplicarToques() hands out or withdraws for both together. A repeating
 * animation scales today's cell by laying the grid out again on each step.
 */
#include "src/telas/loja/calendario.h"

#include "src/estado/documentos_widgets.h"
#include "src/l10n/textos.h"
#include "src/telas/loja/geometria_calendario.h"
#include "src/widgets/recompensas.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/estados.h"
#include "ui/kit/icones.h"
#include "ui/kit/painel.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

using progressoDoc::Casa;
using progressoDoc::EstadoCasa;

namespace {

// Copied from the palette once, when the program initializes its statics; the painting and labels
// below use these copies.
const QColor tealCal = paleta().ciano;
const QColor ouroCal = paleta().ouro;
const QColor violetaCal = paleta().violeta;
const QColor bordaCal = paleta().linha;
const QColor fundoCal = paleta().superficie;
const QColor apagadoCal = paleta().apagado;
const QColor bronzeCal = coresLobby().bronze;

QString amostraCasa(const Json& r, const Textos& tx)
{
    // Pass experience is marked, as in "XP 500"; other rewards show the bare amount, since their
    // icon sits above it.
    if (RecompensaMapa::ler(r).tipo == QLatin1String("xp_passe"))
        return QStringLiteral("XP ") + tx.n(double(quantidadeRecompensa(r)));
    return tx.n(double(quantidadeRecompensa(r)));
}

// Today's cell grows with the pulse; the others keep their box.
class GradeCasas : public QWidget {
public:
    explicit GradeCasas(QWidget* pai = nullptr)
        : QWidget(pai)
    {
        setMinimumHeight(60);
    }
    // Borrowed pointers: the cells are Qt children of this grid, which destroys them. The card
    // fills the list in document order, and the index decides a cell's box.
    QList<CasaCalendario*> casas;
    double escalaHoje = 1;
    void arrumar()
    {
        // Boxes are computed afresh from the count and the current size on every call, so the
        // pulse scales the original box and never its own earlier result.
        const auto g = progressoDoc::gradeCalendario(int(casas.size()), QSizeF(size()));
        for (int i = 0; i < casas.size(); ++i) {
            QRectF r = g.caixa(i);
            if (casas[i]->casa().estado == EstadoCasa::hoje && escalaHoje != 1) {
                const QPointF c = r.center();
                // Grown around its centre: a 100 by 60 box at scale 1.05 becomes 105 by 63,
                // reaching 2.5 px further at each side.
                r.setSize(r.size() * escalaHoje);
                r.moveCenter(c);
                // The enlarged box can reach over its neighbours, so the cell has to be on top.
                casas[i]->raise();
            }
            // Rounds outwards to whole pixels, so the cell is not smaller than its computed box.
            casas[i]->setGeometry(r.toAlignedRect());
        }
    }

protected:
    // The only layout the grid gets when animations are off, since no pulse calls arrumar() then.
    void resizeEvent(QResizeEvent*) override { arrumar(); }
};

// The streak bar: the track, the gold fill and the milestone tags over it.
class BarraSequencia : public QWidget {
public:
    BarraSequencia(const progressoDoc::Sequencia& s, const Textos& tx, QWidget* pai = nullptr)
        : QWidget(pai)
        , fracao_(progressoDoc::fracaoSequencia(s.posicaoCiclo))
    {
        setObjectName(QStringLiteral("seq-barra"));
        setFixedHeight(22);
        setMinimumWidth(120);
        // Tags are created here but placed in resizeEvent(), as their position depends on the
        // bar's width.
        for (const auto& m : s.marcos) {
            auto* tag = new QWidget(this);
            tag->setObjectName(QStringLiteral("seq-marco"));
            tag->setFixedSize(int(progressoDoc::larguraMarco), 22);
            const QString dias = QString::number(qint64(m.dias));
            // Tooltips accept rich text, so the translated text is escaped to be shown literally.
            tag->setToolTip(tx.t(QStringLiteral("seq_marco"), { { QStringLiteral("n"), dias } }).toHtmlEscaped());
            tag->setAutoFillBackground(false);
            auto* l = new QHBoxLayout(tag);
            l->setContentsMargins(4, 0, 4, 0);
            l->setSpacing(1);
            l->addWidget(new RotuloTarvix(dias, tituloEstilo(10.5, { .cor = m.feito ? ouroCal : apagadoCal })));
            int n = 0;
            for (const Json& r : m.recompensa) {
                // At most two reward icons fit the fixed tag width; the counter lets 0 and 1
                // through and stops at 2.
                if (n++ == 2)
                    break;
                l->addWidget(new IconeRecompensa(r, 13, tx.lingua));
            }
            tag->setProperty("feito", m.feito);
            // The day number is kept for placing the tag, and the done flag for painting its box.
            marcos_.append({ tag, m.dias, m.feito });
        }
    }
    double fracao() const { return fracao_; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        for (const auto& m : marcos_)
            m.tag->move(int(std::lround(progressoDoc::esquerdaMarco(m.dias, width()))), 0);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A 6 px band centred in the height: at 22 px it runs from 8 to 14.
        const QRectF trilho(0, (height() - 6) / 2.0, width(), 6);
        p.fillRect(trilho, paleta().campo);
        // The gradient spans the whole track and not just the fill, so the filled end comes closer
        // to gold as the streak advances.
        QLinearGradient g(trilho.topLeft(), trilho.topRight());
        g.setColorAt(0, bronzeCal);
        g.setColorAt(1, ouroCal);
        p.fillRect(QRectF(trilho.topLeft(), QSizeF(trilho.width() * fracao_, trilho.height())), g);
        // The tags' boxes are painted here by the bar. Children draw after their parent, so the
        // number and icons land on top of the box and the box covers the track.
        for (const auto& m : marcos_) {
            // The half-pixel inset keeps the 1 px outline inside the tag instead of being cut at
            // its edge.
            const QRectF r = QRectF(m.tag->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
            p.setPen(QPen(m.feito ? ouroCal : bordaCal, 1));
            p.setBrush(m.feito ? coresLobby().fundoFeito : fundoCal);
            p.drawRoundedRect(r, 3, 3);
        }
    }

private:
    struct Tag {
        QWidget* tag;
        double dias;
        bool feito;
    };
    double fracao_;
    QList<Tag> marcos_;
};

QWidget* faixaSequencia(const progressoDoc::Sequencia& s, const Textos& tx)
{
    auto* c = new QWidget;
    auto* l = new QHBoxLayout(c);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(new IconeTarvix(Gx::fogo, 20, ouroCal));
    auto* titulo = new RotuloTarvix(tx.t(QStringLiteral("seq_dias"), { { QStringLiteral("n"), tx.n(double(s.dias)) } }), tituloEstilo(13.5, { .cor = paleta().texto }));
    titulo->setObjectName(QStringLiteral("seq-titulo"));
    l->addWidget(titulo);
    // The bar alone stretches; the title and the explanation, capped at 260 px, keep their own
    // widths.
    l->addWidget(new BarraSequencia(s, tx), 1);
    auto* explica = new RotuloTarvix(tx.t(QStringLiteral("seq_explica")), corpoEstilo(11.5, { .cor = apagadoCal }), { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 2 });
    explica->definirLarguraMaxima(260);
    l->addWidget(explica);
    EstiloPainel e;
    e.borda = bronzeCal;
    auto* painel = new PainelTarvix(c, QMarginsF(12, 8, 12, 8), e);
    painel->setObjectName(QStringLiteral("cal-sequencia"));
    return painel;
}

} // namespace

// ---- Day cell

CasaCalendario::CasaCalendario(const Casa& casa, const Textos& tx, std::function<void()> aoTocar, QWidget* pai)
    : QWidget(pai)
    , casa_(casa)
    , aoTocar_(std::move(aoTocar))
{
    setObjectName(QStringLiteral("cal-casa-") + QString::number(casa.dia));
    const bool hoje = casa.estado == EstadoCasa::hoje, recebido = casa.estado == EstadoCasa::recebido, perdido = casa.estado == EstadoCasa::perdido;
    const int n = int(casa.recompensa.size());
    // The number of rewards outranks the highlight: two or more always use 20 px, and only a
    // single reward grows from 24 to 28 on a highlighted day.
    tamanhoIcone_ = n >= 2 ? 20 : (casa.destaque ? 28 : 24);
    QStringList nomes, amostras;
    bool prismas = false;
    for (const Json& r : casa.recompensa) {
        nomes << nomeRecompensa(tx, r);
        amostras << amostraCasa(r, tx);
        // One reward of this type is enough to colour the whole amounts line violet.
        prismas = prismas || RecompensaMapa::ler(r).tipo == QLatin1String("prismas");
    }
    // Two rewards read like "100 + XP 50".
    quantias_ = amostras.join(QStringLiteral(" + "));
    // One sentence for both the accessible name and the tooltip: day, reward names, then the state
    // if the day is received, missed or today. Other days get no suffix.
    rotulo_ = tx.t(QStringLiteral("dia_x"), { { QStringLiteral("n"), QString::number(casa.dia) } }) + QStringLiteral(": ") + nomes.join(QStringLiteral(", "));
    if (recebido)
        rotulo_ += QStringLiteral(" — ") + tx.t(QStringLiteral("coletada"));
    else if (perdido)
        rotulo_ += QStringLiteral(" — ") + tx.t(QStringLiteral("cal_perdido"));
    else if (hoje)
        rotulo_ += QStringLiteral(" — ") + tx.t(QStringLiteral("cal_hoje"));
    setAccessibleName(rotulo_);
    setToolTip(rotulo_.toHtmlEscaped());
    // Goes through the setter even though the member is already set, because the setter also gives
    // the cursor and the accessible description.
    definirAoTocar(aoTocar_);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 4, 6, 4);
    l->setSpacing(0);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new RotuloTarvix(QString::number(casa.dia), tituloEstilo(12, { .cor = hoje ? tealCal : (perdido ? apagadoCal : paleta().texto) })));
    topo->addStretch(1);
    if (recebido)
        topo->addWidget(new IconeTarvix(Gx::check, 16, paleta().verde));
    else if (perdido)
        topo->addWidget(new IconeTarvix(Gx::fechar, 12, paleta().erro));
    l->addLayout(topo);
    auto* meio = new QWidget;
    meio->setObjectName(QStringLiteral("cal-casa-meio"));
    auto* ml = new QVBoxLayout(meio);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->setSpacing(2);
    auto* icones = new QHBoxLayout;
    icones->setSpacing(2);
    icones->addStretch(1);
    for (const Json& r : casa.recompensa)
        icones->addWidget(new IconeRecompensa(r, tamanhoIcone_, tx.lingua));
    icones->addStretch(1);
    ml->addLayout(icones);
    auto* linha = new RotuloTarvix(quantias_, corpoEstilo(11, { .cor = prismas ? coresLobby().violetaClaro : coresLobby().cianoPalido, .peso = 700 }),
        { .alinhamento = Qt::AlignHCenter | Qt::AlignVCenter, .encolher = true });
    ml->addWidget(linha);
    if (recebido || perdido) {
        // Fades only the middle block, so the day number and its check or cross stay at full
        // strength. The widget takes ownership of the effect.
        auto* o = new QGraphicsOpacityEffect(meio);
        o->setOpacity(recebido ? 0.35 : 0.3);
        meio->setGraphicsEffect(o);
    }
    // Equal stretches above and below centre the rewards in the space left under the day number.
    l->addStretch(1);
    l->addWidget(meio);
    l->addStretch(1);
}

QColor CasaCalendario::borda() const
{
    // Today's colour wins over the highlight. Day 30 is gold only when it is also highlighted;
    // without that it has the plain border.
    if (casa_.estado == EstadoCasa::hoje)
        return tealCal;
    if (casa_.destaque)
        return casa_.dia == 30 ? ouroCal : violetaCal;
    return bordaCal;
}

QColor CasaCalendario::preenchimento() const
{
    if (casa_.estado == EstadoCasa::hoje)
        return coresLobby().fundoTeal;
    // Unlike the border, the fill of day 30 does not depend on the highlight.
    if (casa_.dia == 30)
        return coresLobby().fundoFeito;
    return fundoCal;
}

void CasaCalendario::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The cut is given as a fraction of the shorter side: 7 / 70 = 0.1. The lower bound of 1
    // avoids dividing by zero while the cell has no size.
    const QPainterPath caminho = RecorteChanfro { 7.0 / std::max(1, std::min(width(), height())) }.caminho(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    QColor fundo = preenchimento();
    // Missed days let more of the background through, which sets them apart even without their
    // icon.
    fundo.setAlphaF(casa_.estado == EstadoCasa::perdido ? 0.55 : 0.9);
    p.fillPath(caminho, fundo);
    p.setPen(QPen(borda(), casa_.estado == EstadoCasa::hoje ? 1.6 : 1.0));
    p.drawPath(caminho);
}

void CasaCalendario::definirAoTocar(std::function<void()> f)
{
    // An empty function is how a cell is switched off; the cursor and description follow it, so
    // callers change all three with one call.
    aoTocar_ = std::move(f);
    setCursor(aoTocar_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Announced as a button only while it does something.
    setAccessibleDescription(aoTocar_ ? QStringLiteral("button") : QString());
}

void CasaCalendario::mouseReleaseEvent(QMouseEvent* e)
{
    // Acts on release and only inside the cell, so the player can cancel by dragging away before
    // letting go.
    if (aoTocar_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        aoTocar_();
}

// ---- Card

CartaoCalendario::CartaoCalendario(const progressoDoc::Calendario& doc, const Textos& tx, bool ocupado, std::function<void()> coletar, QWidget* pai)
    : QWidget(pai)
    , doc_(doc)
    , ocupado_(ocupado)
    , coletar_(std::move(coletar))
{
    setObjectName(QStringLiteral("cal-cartao"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 12, 16, 12);
    l->setSpacing(10);
    // A calendar that is switched off shows only a notice. No button or cells are built, which is
    // the case aplicarToques() tests for.
    if (!doc.ligado) {
        auto* vazio = new EstadoVazio(tx.t(QStringLiteral("diario_desligado")), Gx::calendario);
        vazio->setObjectName(QStringLiteral("cal-desligado"));
        l->addWidget(vazio);
        return;
    }
    // Header.
    auto* cab = new QHBoxLayout;
    cab->setSpacing(12);
    cab->addWidget(new IconeTarvix(Gx::calendario, 26, ouroCal));
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    const QString mes = tx.t(QStringLiteral("mes_") + QString::number(doc.mes));
    auto* titulo = new RotuloTarvix(maiusculas(tx.t(QStringLiteral("cal_titulo"), { { QStringLiteral("mes"), mes } })), tituloEstilo(16, { .cor = ouroCal }), { .maxLinhas = 1 });
    titulo->setObjectName(QStringLiteral("cal-titulo"));
    titulos->addWidget(titulo);
    titulos->addWidget(doc.juntaRestantes ? new RotuloTarvix(tx.t(QStringLiteral("cal_junta")), corpoEstilo(12, { .cor = tealCal }), { .maxLinhas = 1 })
                                          : new RotuloTarvix(tx.t(QStringLiteral("cal_explica_curta")), corpoEstilo(12, { .cor = apagadoCal }), { .maxLinhas = 1 }));
    cab->addLayout(titulos, 1);
    // Received days over the number of cells, such as 12 of 30; the bonus for day 31 is kept apart
    // from the cells and not added to the total.
    auto* progresso = new RotuloTarvix(tx.t(QStringLiteral("cal_progresso"), { { QStringLiteral("n"), QString::number(doc.recebidas) }, { QStringLiteral("t"), QString::number(doc.casas.size()) } }),
        tituloEstilo(12, { .cor = paleta().texto }));
    progresso->setObjectName(QStringLiteral("cal-progresso"));
    EstiloPainel chip;
    chip.chanfro = 6;
    cab->addWidget(new PainelTarvix(progresso, QMarginsF(10, 4, 10, 4), chip));
    if (doc.bonus31) {
        auto* b = new QWidget;
        b->setObjectName(QStringLiteral("cal-bonus31"));
        b->setToolTip(tx.t(QStringLiteral("cal_bonus31")).toHtmlEscaped());
        auto* bl = new QHBoxLayout(b);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->setSpacing(4);
        bl->addWidget(new RotuloTarvix(QStringLiteral("31"), tituloEstilo(16, { .cor = paleta().rosa })));
        for (const Json& r : doc.bonus31->recompensa)
            bl->addWidget(new IconeRecompensa(r, 20, tx.lingua));
        if (doc.bonus31->recebido) {
            // The bonus stays in the header once received, just dimmed.
            auto* o = new QGraphicsOpacityEffect(b);
            o->setOpacity(0.4);
            b->setGraphicsEffect(o);
        }
        cab->addWidget(b);
    }
    // The text is fixed at construction from the document; definirOcupado() changes the spinner
    // and the taps, not the label.
    botao_ = new BotaoTarvix({ .rotulo = doc.coletadoHoje ? tx.t(QStringLiteral("volte_amanha")) : tx.t(QStringLiteral("coletar_dia"), { { QStringLiteral("n"), QString::number(doc.hoje) } }),
        .variante = VarianteBotao::ouro });
    botao_->setObjectName(QStringLiteral("cal-coletar"));
    cab->addWidget(botao_);
    l->addLayout(cab);
    if (doc.sequencia)
        l->addWidget(faixaSequencia(*doc.sequencia, tx));

    auto* grade = new GradeCasas;
    grade->setObjectName(QStringLiteral("cal-grade"));
    for (const Casa& c : doc.casas) {
        // Cells start without a callback; aplicarToques() gives today's its own at the end.
        auto* casa = new CasaCalendario(c, tx, {}, grade);
        // The grid's list serves the layout and the card's own list serves the taps, so a new cell
        // has to go into both.
        grade->casas.append(casa);
        casas_.append(casa);
    }
    l->addWidget(grade, 1);

    // Today's cell breathes on the window's frame clock.
    if (!animacoesDesligadas()) {
        pulso_ = new Animacao(this, std::chrono::milliseconds(1400));
        // The animation belongs to the card, so its callback watches the grid instead of assuming
        // that it still exists.
        QPointer<GradeCasas> g(grade);
        pulso_->aoMudar = [g](double v) {
            if (!g)
                return;
            // Eased between 1 and 1.05: halfway through, at 0.5, the curve also gives 0.5 and the
            // scale is 1.025.
            g->escalaHoje = 1.0 + 0.05 * QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(v);
            g->arrumar();
        };
        pulso_->repetir(true);
    }
    // Has to come last, since it works on the button and the cells created above.
    aplicarToques();
}

void CartaoCalendario::definirOcupado(bool ocupado)
{
    // Stored before the taps are dealt out again, because aplicarToques() decides from this field.
    ocupado_ = ocupado;
    aplicarToques();
}

void CartaoCalendario::aplicarToques()
{
    if (!botao_)
        return;
    QPointer<CartaoCalendario> eu(this);
    // Stays empty when today is already collected or a collection is running; handing the empty
    // function out is what disables the button and the cell.
    std::function<void()> tocar;
    if (!doc_.coletadoHoje && !ocupado_)
        tocar = [eu] {
            // The busy flag is read again at the moment of the tap, so a callback still held from
            // before does nothing once a collection has started.
            if (eu && !eu->ocupado_ && eu->coletar_)
                eu->coletar_();
        };
    botao_->definirAoTocar(tocar);
    botao_->definirCarregando(ocupado_);
    // Only today's cell collects, and only while the button would.
    for (CasaCalendario* c : casas_)
        c->definirAoTocar(c->casa().estado == EstadoCasa::hoje ? tocar : std::function<void()>());
}

#include "moc_calendario.cpp"
