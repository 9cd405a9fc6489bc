/*
 * Builds and paints small widgets that screens are put together from, taking sizes, colours and
 * gaps from `estilos()` and drawing badges, panels and veils through shared painter functions.
 * Setters store the new value first and then refresh what depends on it: text, accessible name,
 * geometry or pixels. Composite widgets hand their children to Qt layouts, so the Qt parent chain
 * owns them. Where a widget draws itself, its size hint and its paint code must agree on the same
 * measures. `EscalaTablet` differs from the rest: it can host a whole child in a graphics scene
 * and scale it.
 */
#include "ui/kit/componentes.h"
#include "ui/kit/layout_fluxo.h"

#include "plataforma/navegador.h"
#include "src/l10n/textos.h"
#include "ui/kit/ligacao.h"
#include "ui/kit/painel.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

// ---- Selo ----

Selo::Selo(int contagem, QWidget* pai)
    : QWidget(pai)
    , contagem_(contagem)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(texto());
}

QString Selo::texto() const { return textoSelo(contagem_); }

void Selo::definirContagem(int c)
{
    // An unchanged count returns early and costs no relayout or repaint.
    if (c == contagem_)
        return;
    contagem_ = c;
    // Has to follow the assignment, because `texto()` reads `contagem_`.
    setAccessibleName(texto());
    // Another number can need another width, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

QSize Selo::sizeHint() const
{
    const QSizeF s = tamanhoSelo(contagem_);
    // Rounded up, since a cut-off fraction would clip the edge of the badge: 17.2 wide becomes 18.
    return { int(std::ceil(s.width())), int(std::ceil(s.height())) };
}

void Selo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Painted at its natural size from the top left corner, even if the widget has been given more
    // room.
    const QSize s = sizeHint();
    pintarSelo(p, QRectF(0, 0, s.width(), s.height()), contagem_);
}

// ---- ChipMoeda ----

namespace {

// The plus box of a tappable chip.
class CaixaMais : public QWidget {
public:
    CaixaMais(bool prismas, QWidget* pai)
        : QWidget(pai)
        , prismas_(prismas)
    {
        const auto& e = estilos().chip;
        setFixedSize(int(e.ladoMais), int(e.ladoMais));
        // Taps on the box fall through to the chip, which holds the action.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("chip-mais"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto& e = estilos().chip;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(prismas_ ? e.maisPrismas : e.maisLumens);
        p.drawRoundedRect(QRectF(rect()), e.raioMais, e.raioMais);
        const QRectF dentro = QRectF(rect()).adjusted(e.recuoMais, e.recuoMais, -e.recuoMais, -e.recuoMais);
        const QRectF icone(dentro.center().x() - e.iconeMais / 2, dentro.center().y() - e.iconeMais / 2, e.iconeMais, e.iconeMais);
        pintarIcone(p, icone, Gx::mais, e.corIconeMais);
    }

private:
    bool prismas_;
};

} // namespace

// The action decides the shape: with `aoTocar` the plus box is added, without it the chip is
// announced as static text. The label starts empty and gets its text from `atualizarTextos` at the
// end.
ChipMoeda::ChipMoeda(Campos c, QWidget* pai)
    : AlvoToque(pai)
    , prismas_(c.moeda == QLatin1String("prismas"))
    , valor_(c.valor)
{
    const auto& e = estilos().chip;
    definirSom(false);
    definirAoTocar(c.aoTocar);
    if (!c.aoTocar)
        definirPapel(QAccessible::StaticText);

    auto* linha = new QWidget;
    auto* hl = new QHBoxLayout(linha);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(0);
    QWidget* moeda = novoIconeMoeda(prismas_ ? QStringLiteral("prismas") : QStringLiteral("lumens"), e.icone);
    moeda->setFixedSize(int(e.icone), int(e.icone));
    moeda->setAttribute(Qt::WA_TransparentForMouseEvents);
    hl->addWidget(moeda);
    hl->addSpacing(int(e.intervalo));
    rotulo_ = new RotuloTarvix({}, e.valor.comCor(prismas_ ? e.corPrismas : e.corLumens), { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 1 });
    rotulo_->setObjectName(QStringLiteral("chip-valor"));
    hl->addWidget(rotulo_);
    if (c.aoTocar) {
        hl->addSpacing(int(e.intervaloMais));
        hl->addWidget(new CaixaMais(prismas_, linha));
    }
    auto* painel = new PainelTarvix(linha, e.recuoPainel, e.painel);
    // Applies to the children of the panel too, so a tap on the coin, the number or the plus box
    // reaches the chip itself.
    painel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(painel, 0, Qt::AlignCenter);
    setMinimumHeight(int(e.alturaMinima));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Stays last: it writes to `rotulo_` and then fits the chip to its contents, so the label and
    // the layout must already exist.
    atualizarTextos();
}

QString ChipMoeda::textoValor() const { return Textos::de(this).n(double(valor_)); }

void ChipMoeda::definirValor(qint64 v)
{
    if (v == valor_)
        return;
    valor_ = v;
    atualizarTextos();
}

// Rewrites both the visible number and the accessible text, such as the currency name, a colon and
// the amount. The amount passes through double, which holds whole numbers exactly up to
// 9007199254740992.
void ChipMoeda::atualizarTextos()
{
    const Textos tx = Textos::de(this);
    rotulo_->definirTexto(tx.n(double(valor_)));
    definirSemantica(tx.t(prismas_ ? QStringLiteral("m_prismas") : QStringLiteral("m_lumens")) + QStringLiteral(": ") + tx.n(double(valor_)));
    // The size policy is fixed, so the chip resizes itself when the number gains or loses digits.
    adjustSize();
}

void ChipMoeda::changeEvent(QEvent* e)
{
    AlvoToque::changeEvent(e);
    // Number format and currency name both depend on the locale, so the texts are built again
    // after the base class has handled the event.
    if (e->type() == QEvent::LocaleChange)
        atualizarTextos();
}

void ChipMoeda::paintEvent(QPaintEvent*)
{
    if (!comVeu())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Uses the chamfer of the chip's panel so that the veil has the same outline.
    pintarVeu(p, caminhoChanfro(QRectF(rect()), estilos().chip.painel.chanfro));
}

// ---- BarraProgresso ----

BarraProgresso::BarraProgresso(double valor, QColor cor, QColor fundo, double altura, QWidget* pai)
    : QWidget(pai)
    , valor_(valor)
    , cor_(std::move(cor))
    , fundo_(std::move(fundo))
    , altura_(altura)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The widget height is a whole number while the bar is painted at the exact `altura_`: 6.5
    // gives a widget 7 high with a bar of 6.5 at its top.
    setFixedHeight(int(std::ceil(altura_)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double BarraProgresso::fracao() const { return fracaoProgresso(valor_); }

void BarraProgresso::definirValor(double v)
{
    // NaN differs from itself, so the plain comparison would repaint on every call that passes NaN
    // again; the second test treats two NaN values as equal.
    if (v == valor_ || (std::isnan(v) && std::isnan(valor_)))
        return;
    valor_ = v;
    update();
}

// The 120 is only a preferred width; the expanding policy lets a layout stretch the bar.
QSize BarraProgresso::sizeHint() const { return { 120, int(std::ceil(altura_)) }; }

void BarraProgresso::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    pintarBarraProgresso(p, QRectF(0, 0, width(), altura_), valor_, cor_, fundo_);
}

// ---- Abas ----

namespace {

// One tab, painted by hand: panel, veil, label and optional badge. The label is shown in upper
// case, while the accessible text keeps the caller's spelling.
class CelulaAba : public AlvoToque {
public:
    CelulaAba(const QString& rotulo, int selo, QWidget* pai)
        : AlvoToque(pai)
        , rotulo_(maiusculas(rotulo))
        , selo_(selo)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        definirSemantica(rotulo);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void definirSelo(int s)
    {
        selo_ = s;
        // The cell grows or shrinks as the badge appears, disappears or changes its text, so the
        // layout must measure it again.
        updateGeometry();
        update();
    }
    const QString& rotulo() const { return rotulo_; }

    QSize sizeHint() const override
    {
        const auto& e = estilos().abas;
        // Text, side insets and 2 spare pixels. A text 50 wide with insets of 10 and 10 gives 72;
        // a badge 20 wide after a gap of 6 makes it 98.
        double w = larguraTexto(rotulo_, e.rotulo) + e.recuo.left() + e.recuo.right() + 2;
        double h = alturaLinhas(e.rotulo) + e.recuo.top() + e.recuo.bottom();
        if (selo_ > 0) {
            const QSizeF s = tamanhoSelo(selo_);
            w += e.intervaloSelo + s.width();
            h = std::max(h, s.height() + e.recuo.top() + e.recuo.bottom());
        }
        // The minimum height enlarges only the cell; the painted panel keeps its own height.
        return { int(std::ceil(w)), int(std::max(e.alturaMinima, std::ceil(h))) };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto& e = estilos().abas;
        // A cell whose selection was never set counts as not selected.
        const bool sel = selecionado().value_or(false);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Same sums as in `sizeHint`; keep the two in step, or the label and the badge will no
        // longer fit the panel.
        double w = larguraTexto(rotulo_, e.rotulo) + e.recuo.left() + e.recuo.right() + 2;
        double h = alturaLinhas(e.rotulo) + e.recuo.top() + e.recuo.bottom();
        QSizeF s;
        if (selo_ > 0) {
            s = tamanhoSelo(selo_);
            w += e.intervaloSelo + s.width();
            h = std::max(h, s.height() + e.recuo.top() + e.recuo.bottom());
        }
        // Centred in the cell: a panel 30 high in a cell 48 high starts at y 9.
        const QRectF painel((width() - w) / 2, (height() - h) / 2, w, h);
        pintarPainel(p, painel, sel ? e.selecionada : e.normal);
        pintarVeu(p, caminhoChanfro(painel, e.normal.chanfro));
        const QRectF texto = painel.adjusted(e.recuo.left(), e.recuo.top(), -e.recuo.right(), -e.recuo.bottom());
        // The rectangle also spans the badge's place. Left alignment, together with the width
        // added for the badge, keeps the two apart.
        pintarTexto(p, texto, rotulo_, e.rotulo.comCor(sel ? e.rotuloSelecionado : e.rotulo.cor), { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 1, .reticencias = false });
        if (selo_ > 0)
            pintarSelo(p, QRectF(texto.right() - s.width(), texto.center().y() - s.height() / 2, s.width(), s.height()), selo_);
    }

private:
    QString rotulo_;
    int selo_;
};

} // namespace

// Builds one cell per label, either in a wrapping flow or in a row that scrolls sideways. In both
// cases the cells enter `celulas_` in label order, and that position is the index used for
// selection, badges and `aoMudar`.
Abas::Abas(Campos c, QWidget* pai)
    : QWidget(pai)
    , atual_(c.atual)
{
    const auto& e = estilos().abas;
    if (c.quebrar) {
        auto* fluxo = new LayoutFluxo(int(e.intervalo), int(e.intervalo), Qt::AlignLeft, this);
        fluxo->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < c.rotulos.size(); ++i) {
            // An index missing from `selos` yields 0, which means no badge.
            auto* cel = new CelulaAba(c.rotulos[i], c.selos.value(i, 0), this);
            cel->setObjectName(QStringLiteral("aba-%1").arg(i));
            cel->definirSelecionado(i == atual_);
            // The callback and the index are captured by value, because `c` is gone once the
            // constructor returns.
            if (auto f = c.aoMudar)
                cel->definirAoTocar([f, i] { f(i); });
            fluxo->addWidget(cel);
            celulas_.append(cel);
        }
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        return;
    }
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row fills the area when there is room to spare, and the stretch at its end keeps the
    // cells to the left.
    area->setWidgetResizable(true);
    auto* linha = new QWidget;
    auto* hl = new QHBoxLayout(linha);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(0);
    for (int i = 0; i < c.rotulos.size(); ++i) {
        auto* cel = new CelulaAba(c.rotulos[i], c.selos.value(i, 0), linha);
        cel->setObjectName(QStringLiteral("aba-%1").arg(i));
        cel->definirSelecionado(i == atual_);
        auto f = c.aoMudar;
        if (f)
            cel->definirAoTocar([f, i] { f(i); });
        hl->addWidget(cel);
        // A gap follows the last cell as well; `sizeHint` counts it the same way.
        hl->addSpacing(int(e.intervalo));
        celulas_.append(cel);
    }
    hl->addStretch(1);
    area->setWidget(linha);
    semFundo(area);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(area);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Needs the filled `celulas_`, since the height is that of the tallest cell or the style's
    // minimum, whichever is greater.
    setFixedHeight(sizeHint().height());
}

// Only moves the highlight; `aoMudar` is not called. An index outside the list leaves no cell
// selected.
void Abas::definirAtual(int i)
{
    atual_ = i;
    for (int k = 0; k < celulas_.size(); ++k)
        celulas_[k]->definirSelecionado(k == i);
}

// Replaces the whole set: a tab without an entry in the map loses its badge.
void Abas::definirSelos(const QMap<int, int>& selos)
{
    // The cast holds because the constructor puts nothing but `CelulaAba` objects in the list.
    for (int k = 0; k < celulas_.size(); ++k)
        static_cast<CelulaAba*>(celulas_[k])->definirSelo(selos.value(k, 0));
}

// The size of all cells on one line: three cells 72 wide with a gap of 8 ask for 240.
QSize Abas::sizeHint() const
{
    int w = 0, h = int(estilos().abas.alturaMinima);
    for (auto* c : celulas_) {
        w += c->sizeHint().width() + int(estilos().abas.intervalo);
        h = std::max(h, c->sizeHint().height());
    }
    return { w, h };
}

// ---- TituloSecao ----

TituloSecao::TituloSecao(QString titulo, IconeToque* acao, QWidget* pai)
    : QWidget(pai)
{
    const auto& e = estilos().tituloSecao;
    setAttribute(Qt::WA_TranslucentBackground);
    auto* l = new QHBoxLayout(this);
    // The left margin keeps the label clear of the bar that `paintEvent` draws there.
    l->setContentsMargins(int(e.larguraBarra + e.intervalo), int(e.acima), 0, int(e.abaixo));
    l->setSpacing(0);
    rotulo_ = new RotuloTarvix(maiusculas(titulo), e.titulo, { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 1 }, this);
    // The text's own width is ignored, so a long title cannot push the action out or widen the
    // screen; the label takes what is left.
    rotulo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rotulo_->setMinimumWidth(0);
    l->addWidget(rotulo_, 1);
    if (acao)
        l->addWidget(acao, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TituloSecao::paintEvent(QPaintEvent*)
{
    const auto& e = estilos().tituloSecao;
    QPainter p(this);
    // Middle of the area between the margins, not of the widget: height 50 with 16 above and 8
    // below gives 16 + 26 / 2 = 29.
    const double meio = e.acima + (height() - e.acima - e.abaixo) / 2.0;
    p.fillRect(QRectF(0, meio - e.alturaBarra / 2, e.larguraBarra, e.alturaBarra), e.barra);
}

// ---- CabecalhoPainel ----

CabecalhoPainel::CabecalhoPainel(QString titulo, QWidget* lider, QWidget* pai)
    : QWidget(pai)
{
    const auto& e = estilos().cabecalho;
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("cabecalho-painel"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, int(e.abaixo));
    l->setSpacing(0);
    if (lider) {
        l->addWidget(lider, 0, Qt::AlignVCenter);
        l->addSpacing(int(e.intervaloLider));
    }
    rotulo_ = new RotuloTarvix(maiusculas(titulo), e.titulo, { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = e.maxLinhas }, this);
    QSizePolicy sp(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The title may wrap, so its height has to be worked out from the width it receives.
    sp.setHeightForWidth(true);
    rotulo_->setSizePolicy(sp);
    l->addWidget(rotulo_, 1);
    // The navigator is looked up at each tap, so the header can be built before it is placed under
    // one.
    fechar_ = new IconeToque({ .icone = Gx::fechar,
                                 .rotulo = Textos::de(this).t(QStringLiteral("fechar")),
                                 .aoTocar = [this] {
                                     // Pops the current route when it may; the first route stays.
                                     if (auto* nav = Navegador::de(this))
                                         nav->desempilhar();
                                 },
                                 .cor = e.corFechar,
                                 .tamanho = e.iconeFechar },
        this);
    fechar_->setObjectName(QStringLiteral("cabecalho-fechar"));
    l->addWidget(fechar_, 0, Qt::AlignVCenter);
}

// ---- BotaoIcone ----

BotaoIcone::BotaoIcone(Campos c, QWidget* pai)
    : AlvoToque(pai)
    , c_(std::move(c))
{
    setAttribute(Qt::WA_TranslucentBackground);
    definirAoTocar(c_.aoTocar);
    definirDica(c_.rotulo);
    const int s = int(std::ceil(c_.tamanho));
    setFixedSize(s, s);
    // Icons can finish loading after the first paint, so the button repaints when the cache
    // reports one.
    connect(&CacheIcones::instancia(), &CacheIcones::carregada, this, [this] { update(); });
    // Comes after the fixed size is set, because the badge is placed from `width()`.
    definirSelo(c_.selo);
}

// The badge is created at the first positive count and then kept, hidden while the count is 0 or
// less. Count, size and position must be set in that order, as each depends on the one before: a
// badge 18 wide on a button 48 wide lands at x 30.
void BotaoIcone::definirSelo(int n)
{
    c_.selo = n;
    if (n > 0 && !selo_) {
        selo_ = new Selo(n, this);
        selo_->show();
    }
    if (selo_) {
        selo_->definirContagem(n);
        selo_->setVisible(n > 0);
        selo_->resize(selo_->sizeHint());
        selo_->move(width() - selo_->width(), 0);
    }
    atualizarSemantica();
}

void BotaoIcone::atualizarSemantica()
{
    // Screen readers get the count with the label: "Loja" with 3 becomes "Loja (3)", and with no
    // badge just "Loja".
    definirSemantica(c_.selo > 0 ? QStringLiteral("%1 (%2)").arg(c_.rotulo).arg(c_.selo) : c_.rotulo);
}

QSize BotaoIcone::sizeHint() const
{
    const int s = int(std::ceil(c_.tamanho));
    return { s, s };
}

void BotaoIcone::resizeEvent(QResizeEvent*)
{
    if (selo_)
        selo_->move(width() - selo_->width(), 0);
}

void BotaoIcone::paintEvent(QPaintEvent*)
{
    const auto& e = estilos().botaoIcone;
    const double s = c_.tamanho;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circulo = QRectF(0, 0, s, s).adjusted(e.recuo, e.recuo, -e.recuo, -e.recuo);
    p.setBrush(e.fundo);
    p.setPen(QPen(e.anel, e.larguraAnel));
    p.drawEllipse(circulo);
    // The veil's radius is capped at half the button: at size 48, a factor of 0.6 would give 28.8
    // and is cut to 24.
    pintarVeu(p, caminhoCirculo(QPointF(s / 2, s / 2), std::min(e.raioTinta * s, s / 2)), e.tinta, estilos().toque.tintaSobre);
    const double li = s * e.fracaoIcone;
    pintarIcone(p, QRectF((s - li) / 2, (s - li) / 2, li, li), c_.icone, c_.cor);
}

// ---- EscalaTablet ----

EscalaTablet::EscalaTablet(QWidget* filho, bool ativo, QWidget* pai)
    : QWidget(pai)
    , filho_(filho)
    , ativo_(ativo)
{
    // When off, the child sits in a plain layout and the view, scene and proxy stay null.
    if (!ativo_) {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(filho_);
        return;
    }
    // Laid out at the divided size, then scaled up to fill the screen.
    cena_ = new QGraphicsScene(this);
    vista_ = new QGraphicsView(cena_, this);
    vista_->setFrameShape(QFrame::NoFrame);
    vista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vista_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    vista_->setBackgroundBrush(Qt::NoBrush);
    vista_->setStyleSheet(QStringLiteral("background: transparent;"));
    // The child must have no parent of its own here. From then on the proxy and the child share
    // their lifetime: deleting either deletes the other.
    proxy_ = cena_->addWidget(filho_);
    arrumar();
}

EscalaTablet::~EscalaTablet() = default;

// With the header's figures, a 600 by 960 screen gives 600 / 440, about 1.36, while 800 by 1280
// gives 1.82 and is held at 1.7. An empty size falls to the minimum.
double EscalaTablet::fator(const QSizeF& tela)
{
    const auto& e = estilos().escala;
    return std::clamp(std::min(tela.width(), tela.height()) / e.base, e.minimo, e.maximo);
}

void EscalaTablet::resizeEvent(QResizeEvent*)
{
    // `arrumar` uses the view and the proxy, which exist only when scaling is on.
    if (ativo_)
        arrumar();
}

// Lays the child out at the screen size divided by the factor and lets the view enlarge it again:
// 660 by 1100 at 1.5 gives the child 440 by about 733.
void EscalaTablet::arrumar()
{
    const QSizeF tela = size();
    double f = fator(tela);
    // A factor this close to 1 is snapped to it, so the child is drawn at its real size without
    // resampling.
    if (std::abs(f - 1) < estilos().escala.tolerancia)
        f = 1;
    escala_ = f;
    vista_->setGeometry(rect());
    proxy_->setGeometry(QRectF(0, 0, tela.width() / f, tela.height() / f));
    // `scale` multiplies the current transform, so without the reset a second resize at 1.5 would
    // show 2.25.
    vista_->resetTransform();
    vista_->scale(f, f);
    cena_->setSceneRect(QRectF(0, 0, tela.width() / f, tela.height() / f));
}

#include "moc_componentes.cpp"
