/*
 * Builds the small widgets of the support assistant's look out of the kit's own pieces. The
 * tappable ones share one pattern: a content widget is wrapped in a touch target that receives the
 * callback, and a column without margins makes that target fill the outer widget. The dialog panel
 * works differently: it puts its body in a scroll area, lays the actions out in a wrapping row and
 * paints its own bevelled background. Its size hint and its resize handler share one height limit,
 * taken from the window.
 */
#include "src/widgets/zyr_pecas.h"

#include "ui/kit/layout_fluxo.h"
#include "ui/kit/painel.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Walks clockwise from the end of the top-left cut, so each corner becomes a diagonal. On a
// rectangle 100 wide starting at 0 with c = 14, the top edge runs from x 14 to 86. c must not
// exceed half the shorter side, or the edges cross.
QPainterPath chanfrado(const QRectF& r, double c)
{
    QPainterPath p;
    p.moveTo(r.left() + c, r.top());
    p.lineTo(r.right() - c, r.top());
    p.lineTo(r.right(), r.top() + c);
    p.lineTo(r.right(), r.bottom() - c);
    p.lineTo(r.right() - c, r.bottom());
    p.lineTo(r.left() + c, r.bottom());
    p.lineTo(r.left(), r.bottom() - c);
    p.lineTo(r.left(), r.top() + c);
    p.closeSubpath();
    return p;
}

// Passing w to the constructor installs the layout on it, so w must not have a layout yet.
QVBoxLayout* colunaSemMargem(QWidget* w, int espaco = 0)
{
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espaco);
    return l;
}

} // namespace

PainelZyr::PainelZyr(QWidget* titulo, QWidget* corpo, QList<QWidget*> acoes, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("zyr-painel"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(20, 18, 20, 16);
    l->setSpacing(12);
    if (titulo)
        l->addWidget(titulo);
    // A tall body scrolls inside the panel, so the actions stay in view.
    auto* rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("zyr-painel-corpo"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // palette() gives a copy, so it has to be set back after the change. Both background roles get
    // the panel colour, whichever the viewport fills with.
    QPalette pv = rolagem->viewport()->palette();
    pv.setColor(QPalette::Base, zyrPecas::fundo);
    pv.setColor(QPalette::Window, zyrPecas::fundo);
    rolagem->viewport()->setPalette(pv);
    rolagem->viewport()->setAutoFillBackground(true);
    rolagem->setWidget(corpo);
    // setWidget turns the body's own fill on; the panel's colour shows through instead.
    corpo->setAutoFillBackground(false);
    // sizeHint() reads this pointer without a null check, so it must be set before a layout asks
    // the panel for its size.
    corpo_ = rolagem;
    l->addWidget(rolagem, 1);
    // Without actions no row is added, so no empty gap of 12 is left at the bottom.
    if (!acoes.isEmpty()) {
        auto* fila = new QWidget(this);
        auto* f = new LayoutFluxo(8, 8, Qt::AlignRight, fila);
        for (QWidget* a : acoes)
            f->addWidget(a);
        l->addWidget(fila);
    }
    setMaximumWidth(600);
}

int PainelZyr::alturaMaxima() const
{
    const QWidget* janela = window();
    return janela ? int(janela->height() * 0.85) : QWIDGETSIZE_MAX;
}

// Swaps the scroll area's share of the height for the body's. If the layout asks for 300 with 100
// of it for the scroll area, and the body wants 400, the result is 600 before the limit. The width
// grows to the body plus both side margins, then stops at 600.
QSize PainelZyr::sizeHint() const
{
    // The body's own size, not the scroll area's guess.
    QSize s = QWidget::sizeHint();
    if (QWidget* c = corpo_->widget()) {
        const QSize dentro = c->sizeHint();
        s.setHeight(s.height() - corpo_->sizeHint().height() + dentro.height());
        s.setWidth(std::max(s.width(), dentro.width() + layout()->contentsMargins().left() + layout()->contentsMargins().right()));
    }
    return QSize(std::min(s.width(), 600), std::min(s.height(), alturaMaxima()));
}

// The limit follows the window, so it is computed again at each resize. Setting the same maximum
// twice does nothing, so this settles once the window's height is stable.
void PainelZyr::resizeEvent(QResizeEvent* e)
{
    setMaximumHeight(alturaMaxima());
    QWidget::resizeEvent(e);
}

void PainelZyr::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the 1-px pen on pixel centres: the border is sharp and none of it
    // is cut off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(chanfrado(r, 14), zyrPecas::fundo);
    p.setPen(QPen(zyrPecas::borda, 1));
    p.drawPath(chanfrado(r, 14));
}

// ativo_ is read from the callback in the initialiser list, before the body moves the callback
// into the touch target. Testing the parameter after that move would not be reliable.
BotaoZyr::BotaoZyr(std::function<void()> aoTocar, const QString& rotulo, QWidget* pai)
    : QWidget(pai)
    , ativo_(bool(aoTocar))
{
    setObjectName(QStringLiteral("zyr-botao"));
    auto* texto = new RotuloTarvix(rotulo, corpoEstilo(14, { .cor = paleta().branco, .peso = 700 }),
        { .alinhamento = Qt::AlignCenter });
    EstiloPainel e;
    e.cor = QColor(0x12, 0x8A, 0x86);
    e.opacidade = 0.88;
    e.borda = zyrPecas::destaque;
    e.chanfro = 12;
    auto* painel = new PainelTarvix(texto, QMarginsF(18, 10, 18, 10), e);
    auto* toque = new ToqueTarvix({ .filho = painel, .aoTocar = std::move(aoTocar), .semantica = rotulo, .tamanhoMinimo = 44 });
    colunaSemMargem(this)->addWidget(toque);
    if (!ativo_) {
        // The effect dims the whole button, label and panel together. A widget takes ownership of
        // the effect set on it.
        auto* op = new QGraphicsOpacityEffect(this);
        op->setOpacity(0.45);
        setGraphicsEffect(op);
    }
}

GlifoZyr::GlifoZyr(Gx icone, double tamanho, QWidget* pai)
    : QWidget(pai)
    , icone_(icone)
    , tamanho_(tamanho)
{
    colunaSemMargem(this)->addWidget(new IconeTarvix(icone, tamanho, zyrPecas::glifo));
}

LinkZyr::LinkZyr(std::optional<Gx> glifo, std::function<void()> aoTocar, const QString& rotulo, QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("zyr-link"));
    auto* linha = new QWidget;
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    if (glifo)
        h->addWidget(new GlifoZyr(*glifo, 18));
    h->addWidget(new RotuloTarvix(rotulo, corpoEstilo(13.5, { .cor = zyrPecas::destaque, .peso = 600 }), { .encolher = true }), 1);
    auto* toque = new ToqueTarvix({ .filho = linha, .aoTocar = std::move(aoTocar), .semantica = rotulo, .tamanhoMinimo = 44 });
    colunaSemMargem(this)->addWidget(toque);
    // Maximum keeps the link from growing past its size hint, so a wide row does not stretch the
    // tappable area.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

LinhaZyr::LinhaZyr(QWidget* titulo, std::optional<QString> subtitulo, std::function<void()> aoTocar, QWidget* pai)
    : QWidget(pai)
{
    auto* coluna = new QWidget;
    auto* v = colunaSemMargem(coluna, 2);
    v->addWidget(titulo);
    if (subtitulo)
        v->addWidget(new RotuloTarvix(*subtitulo, corpoEstilo(12.5, { .cor = paleta().apagado })));
    auto* toque = new ToqueTarvix({ .filho = coluna, .aoTocar = std::move(aoTocar), .tamanhoMinimo = 44 });
    // The whole width, aligned to the start.
    toque->layout()->setAlignment(coluna, Qt::Alignment());
    toque->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    colunaSemMargem(this)->addWidget(toque);
}

AcaoIconeZyr::AcaoIconeZyr(const QString& rotulo, std::function<void()> aoTocar, Gx glifo, double tamanho, QWidget* pai)
    : QWidget(pai)
{
    // The same look with or without an action: the glyph as a ready widget is never muted.
    auto* icone = new IconeToque({ .icone = static_cast<QWidget*>(new GlifoZyr(glifo, tamanho)), .rotulo = rotulo, .aoTocar = std::move(aoTocar) });
    colunaSemMargem(this)->addWidget(icone);
}

EsperaZyr::EsperaZyr(QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("zyr-espera"));
    setFixedHeight(3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A plain filled strip with no animation; the fixed height of 3 set in the constructor gives it
// its shape.
void EsperaZyr::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), zyrPecas::destaque);
}

#include "moc_zyr_pecas.cpp"
