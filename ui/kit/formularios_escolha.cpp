/*
 * Lets the user choose one value from a list of value and label pairs: in a panel of rows, in a
 * popup menu under the calling control, or from cells and chips laid out in place. Both pickers
 * close their route with a one-entry list holding the chosen value, and the awaiting caller
 * receives it as an optional. The selector awaits one of them and reports a different value
 * through its callback without storing it, so its label changes only when definirValor is called.
 * The group's cells work the same way. Measuring and painting read the same style entries and have
 * to stay in step.
 */
#include "ui/kit/formularios.h"

#include "plataforma/navegador.h"
#include "src/l10n/textos.h"
#include "ui/kit/animacao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/pintores.h"
#include "ui/tema/texto.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

// ---- Pickers ----

QCoro::Task<std::optional<QVariant>> escolherOpcao(QWidget* contexto, QVariant atual, QList<OpcaoValor> opcoes, std::optional<QString> titulo)
{
    // A plain function: the panel is built here and only awaited in a coroutine.
    const auto construir = [atual, opcoes, titulo]() -> QWidget* {
        // The lambda holds its own copies of the value, options and title, so building the panel
        // does not depend on the parameters of escolherOpcao, which end when that function returns
        // its task.
        const auto& e = estilos().seletor;
        auto* w = new QWidget;
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        if (titulo)
            col->addWidget(new CabecalhoPainel(*titulo));
        auto* lista = new QWidget;
        auto* ll = new QVBoxLayout(lista);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(0);
        for (int i = 0; i < opcoes.size(); ++i) {
            // Options are matched by QVariant equality, so two entries with equal values would
            // both carry the check mark.
            const bool esta = opcoes[i].first == atual;
            const QVariant valor = opcoes[i].first;
            auto* linha = new LinhaTarvix({ .titulo = opcoes[i].second,
                .final = esta ? new IconeTarvix(Gx::check, e.check, e.corCheck) : nullptr,
                .selecionada = esta });
            linha->setObjectName(QStringLiteral("opcao-%1").arg(i));
            // The value travels inside a one-entry list, so an option whose value is an empty
            // QVariant still counts as a choice and not as a dismissal.
            linha->definirAoTocar([linha, valor] { fecharRota(linha, QVariantList { valor }); });
            ll->addWidget(linha);
        }
        // The stretch gives the scroll area all the height left over, so a long list scrolls
        // beneath the title and does not push it away.
        col->addWidget(new AreaRolavel(lista), 1);
        return w;
    };
    return desembrulhar(abrirPainel(contexto, construir, OpcoesPainel { .fechavel = true, .largura = estilos().seletor.larguraPainel }));
}

namespace {

// One item of the popup menu: silent, 48 high, the current one in cyan.
class ItemMenu : public AlvoToque {
public:
    ItemMenu(const QString& rotulo, bool atual, QWidget* pai)
        : AlvoToque(pai)
        , rotulo_(rotulo)
        , atual_(atual)
    {
        definirSom(false);
        definirSemantica(rotulo);
        definirSelecionado(atual);
        setFixedHeight(int(estilos().seletor.alturaItemMenu));
    }
    QSize sizeHint() const override
    {
        const auto& e = estilos().seletor;
        // The extra 3 absorbs rounding so that the label is not cut short. A text 80.2 wide with
        // insets of 16 on both sides gives 115.2, hence 116.
        return { int(std::ceil(larguraTexto(rotulo_, e.itemMenu) + e.recuoItemMenu.left() + e.recuoItemMenu.right() + 3)), int(e.alturaItemMenu) };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto& e = estilos().seletor;
        QPainter p(this);
        pintarVeu(p, caminhoRetangulo(QRectF(rect())), e.menuSobre, e.menuSobre);
        pintarTexto(p, QRectF(rect()).adjusted(e.recuoItemMenu.left(), 0, -e.recuoItemMenu.right(), 0), rotulo_,
            e.itemMenu.comCor(atual_ ? e.itemMenuAtual : e.itemMenu.cor), { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 1 });
    }

private:
    QString rotulo_;
    bool atual_;
};

// Gives an invalid QVariant instead of a one-entry list, so a menu that could not be opened reads
// as no choice.
QCoro::Task<QVariant> semResultado() { co_return QVariant(); }

class MenuAncorado : public QWidget {
public:
    explicit MenuAncorado(QWidget* pai = nullptr)
        : QWidget(pai)
    {
        setObjectName(QStringLiteral("menu-ancorado"));
        // The octagon leaves the corners unpainted and its fill may be partly transparent, so the
        // widget must not count as having an opaque background.
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The theme's popup menu: surface fill, a thin edge, all corners bevelled.
        const auto& e = estilos().seletor;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A stroke is centred on its path, so half of it falls outside the octagon. The 0.6 inset
        // keeps that half within the widget for pens up to 1.2 wide.
        const QPainterPath forma = caminhoOctogono(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), e.menu.chanfro);
        p.fillPath(forma, comAlfa(e.menu.cor, e.menu.opacidade));
        p.setPen(QPen(e.menu.borda, e.larguraBordaMenu));
        p.drawPath(forma);
    }
};

} // namespace

QCoro::Task<std::optional<QVariant>> escolherOpcaoAncorada(QWidget* contexto, QList<OpcaoValor> opcoes, QVariant atual)
{
    Navegador* nav = navegadorRaiz(contexto);
    if (!nav || !contexto)
        return desembrulhar(semResultado());
    auto* menu = new MenuAncorado;
    auto* col = new QVBoxLayout(menu);
    // Padding of half the bevel, rounded up, moves the first and last items away from the cut
    // corners: a bevel of 9 gives 5.
    const int b = int(std::ceil(estilos().seletor.menu.chanfro / 2));
    col->setContentsMargins(0, b, 0, b);
    col->setSpacing(0);
    for (int i = 0; i < opcoes.size(); ++i) {
        auto* item = new ItemMenu(opcoes[i].second, opcoes[i].first == atual, menu);
        item->setObjectName(QStringLiteral("menu-item-%1").arg(i));
        const QVariant valor = opcoes[i].first;
        item->definirAoTocar([item, valor] { fecharRota(item, QVariantList { valor }); });
        col->addWidget(item);
    }
    auto* r = new Rota(QStringLiteral("menu"), menu, Rota::Tipo::Modal);
    r->corBarreira = Qt::transparent;
    r->dispensavel = true;
    // Under the caller's bottom edge, as wide as the caller at least, kept inside the window.
    const QRect ancora(contexto->mapTo(nav, QPoint(0, contexto->height())), QSize(contexto->width(), 0));
    // The anchor is measured once, in the navigator's coordinates, and captured by value.
    // Placement therefore never touches the calling widget, which may be gone by then, but the
    // menu does not follow a caller that moves.
    r->posicionar = [ancora](const QRect& area, QWidget* c) {
        const QSize s = c->sizeHint();
        const int w = std::min(std::max(ancora.width(), s.width()), area.width());
        const int h = std::min(s.height(), area.height());
        // QRect::right() is left plus width minus one, hence the + 1. In an area 400 wide starting
        // at 0, a menu 180 wide anchored at 300 is limited to 0..220 and lands at 220. The width
        // was capped to the area first, so the upper bound cannot drop below the lower one, as
        // std::clamp requires.
        int x = std::clamp(ancora.left(), area.left(), area.right() + 1 - w);
        int y = ancora.top();
        // A menu that would run past the bottom moves up until it ends there, and may then cover
        // its caller. In an area 600 high starting at 0, a menu 200 high anchored at 500 goes to
        // 400.
        if (y + h > area.bottom() + 1)
            y = std::max(area.top(), area.bottom() + 1 - h);
        return QRect(x, y, w, h);
    };
    nav->empilhar(r);
    return desembrulhar(aguardarRota(r));
}

// ---- SeletorTarvix ----

SeletorTarvix::SeletorTarvix(Campos c, QWidget* pai)
    : AlvoToque(pai)
    , c_(std::move(c))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("seletor"));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
    // being awaited. Without a callback no tap handler is set.
    if (c_.aoMudar)
        definirAoTocar([this] { abrir(); });
    setSizePolicy(c_.expandir ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    atualizarSemantica();
}

QString SeletorTarvix::rotulo() const
{
    for (const auto& [valor, rotulo] : c_.opcoes)
        if (valor == c_.valor)
            return rotulo;
    // An empty list yields an empty text, since first() must not be called on it.
    return c_.opcoes.isEmpty() ? QString() : c_.opcoes.first().second;
}

// Does not call the callback, so an owner may call this from within it. The new label can have
// another width, which is why the layout is told as well as the painter.
void SeletorTarvix::definirValor(const QVariant& v)
{
    c_.valor = v;
    atualizarSemantica();
    updateGeometry();
    update();
}

// Without a title the joined text starts with a space, which trimming removes.
void SeletorTarvix::atualizarSemantica() { definirSemantica((c_.titulo.value_or(QString()) + QLatin1Char(' ') + rotulo()).trimmed()); }

// The coroutine is static and holds a QPointer because the selector can be deleted while the
// picker is open; a member coroutine would resume with a dangling pointer.
QCoro::Task<> SeletorTarvix::abrir() { return abrirEm(QPointer<SeletorTarvix>(this)); }

QCoro::Task<> SeletorTarvix::abrirEm(QPointer<SeletorTarvix> eu)
{
    if (!eu || !eu->c_.aoMudar)
        co_return;
    // The copy keeps the options and callback alive across the wait, and while the callback runs
    // even if it deletes the selector. The final comparison is thus against the value at opening
    // time.
    const Campos c = eu->c_;
    std::optional<QVariant> escolha;
    if (c.ancorado)
        escolha = co_await escolherOpcaoAncorada(eu, c.opcoes, c.valor);
    else
        escolha = co_await escolherOpcao(eu, c.valor, c.opcoes, c.titulo);
    // Nothing is reported if the selector has gone or the picker was dismissed. An optional
    // holding an empty QVariant passes this test.
    if (!eu || !escolha)
        co_return;
    // Choosing the current value again calls nothing.
    if (*escolha != c.valor)
        c.aoMudar(*escolha);
}

namespace {

// Shared by measuring and painting, so the reserved width fits the text that is drawn.
EstiloTexto estiloSeletor(bool compacto)
{
    const auto& e = estilos().seletor;
    return compacto ? e.rotulo.comTamanho(e.tamanhoCompacto) : e.rotulo;
}

} // namespace

QSize SeletorTarvix::sizeHint() const
{
    const auto& e = estilos().seletor;
    const QMarginsF m = c_.compacto ? e.recuoCompacto : e.recuo;
    const EstiloTexto t = estiloSeletor(c_.compacto);
    // A little slack: the painted box is a pixel inside the widget and text is measured in
    // fractions.
    const double w = larguraTexto(rotulo(), t) + e.intervaloSeta + e.seta + m.left() + m.right() + 3;
    const double h = std::max(alturaLinhas(t), e.seta) + m.top() + m.bottom();
    return { int(std::ceil(w)), int(std::max(estilos().toque.tamanhoMinimo, std::ceil(h))) };
}

// Leaves the label out: in a tight layout the text gives way while the arrow and insets keep their
// room.
QSize SeletorTarvix::minimumSizeHint() const
{
    const auto& e = estilos().seletor;
    const QMarginsF m = c_.compacto ? e.recuoCompacto : e.recuo;
    return { int(std::ceil(e.intervaloSeta + e.seta + m.left() + m.right())), sizeHint().height() };
}

void SeletorTarvix::paintEvent(QPaintEvent*)
{
    const auto& e = estilos().seletor;
    const QMarginsF m = c_.compacto ? e.recuoCompacto : e.recuo;
    const EstiloTexto t = estiloSeletor(c_.compacto);
    const double alturaPainel = std::max(alturaLinhas(t), e.seta) + m.top() + m.bottom();
    // The panel keeps its content height and is centred, leaving the rest as tap area. In a widget
    // 44 high, a panel 34 high starts at 5.
    const QRectF painel(0.5, (height() - alturaPainel) / 2, width() - 1, alturaPainel);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    pintarPainel(p, painel, e.painel);
    pintarVeu(p, caminhoChanfro(painel, e.painel.chanfro));
    const QRectF dentro = painel.marginsRemoved(m);
    const QRectF seta(dentro.right() - e.seta, dentro.center().y() - e.seta / 2, e.seta, e.seta);
    pintarTexto(p, QRectF(dentro.left(), dentro.top(), seta.left() - e.intervaloSeta - dentro.left(), dentro.height()), rotulo(), t,
        { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = 1 });
    pintarIcone(p, seta, Gx::baixo, e.corSeta);
}

// ---- GrupoOpcoes ----

namespace {

class CelulaGrupo : public AlvoToque {
public:
    CelulaGrupo(const QString& rotulo, double largura, QWidget* pai)
        : AlvoToque(pai)
        , rotulo_(maiusculas(rotulo))
    {
        // The semantics keep the label's own case; only the painted text is upper-cased.
        definirSemantica(rotulo);
        setFixedSize(int(std::ceil(largura)), int(estilos().grupo.altura));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto& e = estilos().grupo;
        // A selection that was never set paints as not chosen.
        const bool escolhida = selecionado().value_or(false);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        pintarPainel(p, r, escolhida ? e.escolhida : e.normal);
        pintarVeu(p, caminhoChanfro(r, e.normal.chanfro));
        pintarTexto(p, r.adjusted(e.recuo, 0, -e.recuo, 0), rotulo_, e.rotulo.comCor(escolhida ? e.rotuloEscolhido : e.rotulo.cor),
            { .alinhamento = Qt::AlignCenter, .maxLinhas = 1, .reticencias = false, .encolher = true });
    }

private:
    QString rotulo_;
};

} // namespace

GrupoOpcoes::GrupoOpcoes(Campos c, QWidget* pai)
    : QWidget(pai)
{
    const auto& e = estilos().grupo;
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("grupo-opcoes"));
    double maior = 0;
    for (const auto& o : c.opcoes)
        maior = std::max(maior, larguraTexto(maiusculas(o.second), e.rotulo));
    // Labels are measured upper-cased because the cells paint them so. With widest labels of 40.3
    // and 61.2 and an extra of 28, each cell is 62 + 28 = 90 wide.
    largura_ = std::ceil(maior) + e.extra;
    auto* l = new LayoutFluxo(int(e.intervalo), int(e.intervalo), Qt::AlignLeft, this);
    for (int i = 0; i < c.opcoes.size(); ++i) {
        auto* cel = new CelulaGrupo(c.opcoes[i].second, largura_, this);
        cel->setObjectName(QStringLiteral("grupo-opcao-%1").arg(i));
        const QVariant v = c.opcoes[i].first;
        cel->definirSelecionado(v == c.valor);
        if (c.aoMudar) {
            // The handler keeps its own copies of the callback and value, as the constructor's
            // parameter ends with it. A tap only reports the value; definirValor moves the
            // selection.
            auto f = c.aoMudar;
            cel->definirAoTocar([f, v] { f(v); });
        }
        l->addWidget(cel);
        // Cells and values are parallel lists, matched by index in definirValor, so they must grow
        // together.
        celulas_.append(cel);
        valores_.append(v);
    }
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The cells wrap, so the height depends on the width given. The flag makes a parent layout ask
    // for that height.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

// A value equal to no option leaves every cell unselected.
void GrupoOpcoes::definirValor(const QVariant& v)
{
    for (int i = 0; i < celulas_.size(); ++i)
        celulas_[i]->definirSelecionado(valores_[i] == v);
}

// ---- OpcaoTarvix ----

OpcaoTarvix::OpcaoTarvix(QString rotulo, bool selecionada, std::function<void()> aoTocar, QWidget* pai)
    : AlvoToque(pai)
    , rotulo_(std::move(rotulo))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("opcao"));
    definirSemantica(rotulo_);
    definirSelecionado(selecionada);
    definirAoTocar(std::move(aoTocar));
    // Keeps layouts from stretching or squeezing the chip away from its size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize OpcaoTarvix::sizeHint() const
{
    const auto& e = estilos().opcao;
    const double w = larguraTexto(rotulo_, e.rotulo) + e.recuo.left() + e.recuo.right() + 3;
    const double h = alturaLinhas(e.rotulo) + e.recuo.top() + e.recuo.bottom();
    const double m = estilos().toque.tamanhoMinimo;
    // Both sides are raised to the minimum tap size: with a minimum of 44, a chip needing 38.2 by
    // 30 becomes 44 by 44.
    return { int(std::ceil(std::max(w, m))), int(std::ceil(std::max(h, m))) };
}

void OpcaoTarvix::paintEvent(QPaintEvent*)
{
    const auto& e = estilos().opcao;
    const bool sel = selecionado().value_or(false);
    // Must be the same sum as in sizeHint, so that the panel fits the widget. Any height added for
    // tapping is split evenly above and below it.
    const double h = alturaLinhas(e.rotulo) + e.recuo.top() + e.recuo.bottom();
    const QRectF painel(0.5, (height() - h) / 2, width() - 1, h);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    pintarPainel(p, painel, sel ? e.selecionada : e.normal);
    pintarVeu(p, caminhoChanfro(painel, e.normal.chanfro));
    pintarTexto(p, painel.marginsRemoved(e.recuo), rotulo_, e.rotulo.comCor(sel ? e.rotuloSelecionado : e.rotulo.cor),
        { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
}
