/*
 * Builds the kit's form controls: text and password fields, option pickers, choice groups, a
 * slider, a switch, a check box, list rows and links. Each takes its settings at construction and
 * draws with the measures and colours of `estilos()`. Text fields and the slider change at once
 * and then report; the switch, the check box and the choice controls report a tap and wait for the
 * caller to send the new state back. Both pickers run as routes whose rows close them with the
 * value in a one-element list, which `desembrulhar` turns into an optional; `SeletorTarvix` awaits
 * one and passes a changed choice to `aoMudar`.
 */
#include "ui/kit/formularios.h"

#include "plataforma/navegador.h"
#include "src/l10n/textos.h"
#include "ui/kit/animacao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/feedback.h"
#include "ui/kit/layout_fluxo.h"
#include "ui/tema/pintores.h"
#include "ui/kit/rolagem.h"
#include "ui/tema/texto.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <cmath>

// ---- Text ----

int contarCaracteres(const QString& texto)
{
    if (texto.isEmpty())
        return 0;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texto);
    // Each step of the finder ends one grapheme cluster, so the number of steps is the number of
    // characters a reader sees. An "e" with a combining accent followed by "b" is three UTF-16
    // units with boundaries at 2 and 3, and counts as 2.
    int n = 0;
    while (f.toNextBoundary() != -1)
        ++n;
    return n;
}

// Walks the same grapheme boundaries as `contarCaracteres` and cuts at the n-th. For "e" plus a
// combining accent plus "b", n = 1 stops at boundary 2 and keeps the accent with its letter. A
// text with fewer than n clusters comes back whole; zero or a negative n gives an empty string.
QString cortarCaracteres(const QString& texto, int n)
{
    if (n <= 0)
        return {};
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texto);
    int contados = 0;
    for (qsizetype p = f.toNextBoundary(); p != -1; p = f.toNextBoundary()) {
        if (++contados == n)
            return texto.left(p);
    }
    return texto;
}

// Limits the text to n UTF-16 units, for limits that are not counted in visible characters. The
// result may be one unit shorter than n: an emoji stored as a surrogate pair cut at n = 1 gives an
// empty string, not half a pair. It guards pairs but not clusters, so a combining accent can still
// be separated from its letter.
QString cortarUtf16(const QString& texto, int n)
{
    if (n <= 0)
        return {};
    if (texto.size() <= n)
        return texto;
    // A high surrogate at the cut would lose its pair: cut before it.
    if (texto.at(n - 1).isHighSurrogate())
        --n;
    return texto.left(n);
}

DecoracaoCampo campoTarvix(const QString& rotulo) { return DecoracaoCampo { .rotulo = rotulo }; }

// ---- CampoTarvix ----

namespace {

// The editor is left transparent and borderless because `CampoTarvix::paintEvent` draws the fill
// and the border behind it. Colours go out as #AARRGGBB so their alpha survives, and the password
// mask is passed as the character's numeric code, which is what this Qt style property takes.
QString cssEditor(const EstiloCampo& e)
{
    return QStringLiteral("background: transparent; border: none; color: %1; selection-background-color: %2; selection-color: %3;"
                          " lineedit-password-character: %4;")
        .arg(e.texto.cor.name(QColor::HexArgb), e.bordaFoco.name(QColor::HexArgb), paleta().sobreCiano.name(QColor::HexArgb))
        .arg(int(e.mascara.unicode()));
}

} // namespace

// Creates either a multi-line editor (`area_`) or a single-line one (`linha_`); the other methods
// test which pointer is set to choose their branch. The editor sits inside the "campo-caixa"
// child, with the error and counter labels in a row below it.
CampoTarvix::CampoTarvix(Campos c, QWidget* pai)
    : QWidget(pai)
    , c_(std::move(c))
{
    const auto& e = estilos().campo;
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("campo"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(int(e.intervaloRotulo));

    auto* caixa = new QWidget(this);
    caixa->setObjectName(QStringLiteral("campo-caixa"));
    auto* linha = new QHBoxLayout(caixa);
    // The top margin makes room for the label that `paintEvent` draws above the text, so the
    // editor starts one label line lower than the plain padding.
    const int topo = int(e.recuo.top() + alturaLinhas(e.rotuloFlutuante));
    linha->setContentsMargins(int(e.recuo.left()), topo, int(e.recuo.right()), int(e.recuo.bottom()));
    linha->setSpacing(0);
    if (c_.linhas > 1) {
        area_ = new QPlainTextEdit(caixa);
        area_->setFrameShape(QFrame::NoFrame);
        area_->setFont(e.texto.fonte());
        area_->setStyleSheet(cssEditor(e));
        area_->setPlaceholderText(c_.decoracao.dica);
        // The initial text goes in before `textChanged` is connected. The handler refreshes the
        // footer labels, which do not exist until later in this constructor.
        area_->setPlainText(c_.texto);
        area_->setFixedHeight(int(alturaLinhas(e.texto, c_.linhas)) + 8);
        area_->installEventFilter(this);
        connect(area_, &QPlainTextEdit::textChanged, this, [this] {
            aplicarLimite();
            atualizarRodape();
            emit textoMudou(texto());
        });
        linha->addWidget(area_, 1);
    } else {
        linha_ = new QLineEdit(caixa);
        linha_->setFrame(false);
        linha_->setFont(e.texto.fonte());
        linha_->setStyleSheet(cssEditor(e));
        linha_->setPlaceholderText(c_.decoracao.dica);
        // As with the multi-line editor, set before the connection because the handler needs the
        // footer labels.
        linha_->setText(c_.texto);
        linha_->installEventFilter(this);
        connect(linha_, &QLineEdit::textChanged, this, [this] {
            aplicarLimite();
            atualizarRodape();
            emit textoMudou(texto());
        });
        connect(linha_, &QLineEdit::returnPressed, this, &CampoTarvix::enviado);
        linha->addWidget(linha_, 1);
    }
    caixa->setMinimumHeight(int(e.alturaMinima));
    // The box is watched for resizes, so the trailing control can be moved along with its right
    // edge.
    caixa->installEventFilter(this);
    col->addWidget(caixa);

    auto* rodape = new QHBoxLayout;
    rodape->setContentsMargins(int(e.recuo.left()), 0, int(e.recuo.right()), 0);
    rodapeErro_ = new RotuloTarvix({}, e.erro, { .alinhamento = Qt::AlignLeft | Qt::AlignTop, .maxLinhas = 2 });
    rodapeErro_->setObjectName(QStringLiteral("campo-erro"));
    // The ignored width keeps a long error message from widening the whole field; it takes the
    // space the counter leaves and wraps to two lines at most.
    rodapeErro_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    contador_ = new RotuloTarvix({}, e.contador, { .alinhamento = Qt::AlignRight | Qt::AlignTop, .maxLinhas = 1 });
    contador_->setObjectName(QStringLiteral("campo-contador"));
    rodape->addWidget(rodapeErro_, 1);
    rodape->addWidget(contador_, 0);
    col->addLayout(rodape);
    if (c_.senha)
        definirOculto(true);
    // Cuts an initial text that is over the limit. This has to come after the labels are created,
    // because replacing the text fires `textChanged`, which updates them.
    aplicarLimite();
    atualizarRodape();
}

QString CampoTarvix::texto() const { return linha_ ? linha_->text() : area_->toPlainText(); }

// Goes through the editor's own setter, so text set from code that changes the content is cut to
// the limit, updates the counter and emits `textoMudou` just as typing does.
void CampoTarvix::definirTexto(const QString& t)
{
    if (linha_)
        linha_->setText(t);
    else
        area_->setPlainText(t);
}

// An empty string clears the error. The repaint is needed besides the footer update because the
// border colour also depends on the error.
void CampoTarvix::definirErro(const QString& erro)
{
    c_.decoracao.erro = erro;
    atualizarRodape();
    update();
}

void CampoTarvix::definirDecoracao(const DecoracaoCampo& d)
{
    c_.decoracao = d;
    if (linha_)
        linha_->setPlaceholderText(d.dica);
    else
        area_->setPlaceholderText(d.dica);
    atualizarRodape();
    update();
}

// The flag is stored in both modes, but masking applies to the single-line editor alone; a
// multi-line field keeps showing its text.
void CampoTarvix::definirOculto(bool oculto)
{
    oculto_ = oculto;
    if (linha_)
        linha_->setEchoMode(oculto ? QLineEdit::Password : QLineEdit::Normal);
}

void CampoTarvix::definirFinal(QWidget* w)
{
    // The trailing control sits over the field's right end, centred on its height, so a
    // 48-pixel tap target does not make the field taller.
    const auto& e = estilos().campo;
    auto* caixa = findChild<QWidget*>(QStringLiteral("campo-caixa"));
    // Deletion is deferred because the old control may be the one running this call: the password
    // eye replaces itself from inside its own tap handler.
    if (final_)
        final_->deleteLater();
    final_ = w;
    // The right margin becomes the control's full width while there is one, so typed text stops
    // before it, and goes back to the style's padding when `w` is null.
    int direita = int(e.recuo.right());
    if (w) {
        w->setParent(caixa);
        w->adjustSize();
        direita = w->width();
        w->show();
        posicionarFinal();
    }
    const QMargins m = caixa->layout()->contentsMargins();
    caixa->layout()->setContentsMargins(m.left(), m.top(), direita, m.bottom());
}

void CampoTarvix::posicionarFinal()
{
    auto* caixa = findChild<QWidget*>(QStringLiteral("campo-caixa"));
    if (final_ && caixa)
        final_->move(caixa->width() - final_->width(), (caixa->height() - final_->height()) / 2);
}

bool CampoTarvix::focado() const { return (linha_ && linha_->hasFocus()) || (area_ && area_->hasFocus()); }

// Empty when there is no limit or the counter is turned off, and `atualizarRodape` hides the
// counter on that. Otherwise it counts visible characters as the limit does: "3/20" for three
// letters in a field of 20.
QString CampoTarvix::textoContador() const
{
    if (c_.maxCaracteres <= 0 || !c_.decoracao.mostrarContador)
        return {};
    return QStringLiteral("%1/%2").arg(contarCaracteres(texto())).arg(c_.maxCaracteres);
}

void CampoTarvix::aplicarLimite()
{
    // `aplicando_` is set while the shortened text is written back; the `textChanged` that this
    // fires reaches here again and leaves at once. A limit of zero or less means no limit.
    if (aplicando_ || c_.maxCaracteres <= 0)
        return;
    const QString t = texto();
    if (contarCaracteres(t) <= c_.maxCaracteres)
        return;
    // Longer input is cut at a character boundary, never inside a pair or a cluster.
    aplicando_ = true;
    const QString cortado = cortarCaracteres(t, c_.maxCaracteres);
    if (linha_) {
        // Replacing the text would move the cursor, so its position is saved and held within the
        // new length. With a limit of 5, typing X after "abc" in "abcde" gives "abcXde" with the
        // cursor at 4; the text becomes "abcXd" and the cursor stays at 4. The character lost is
        // the last one, not the one just typed.
        const int cursor = std::min<int>(linha_->cursorPosition(), int(cortado.size()));
        linha_->setText(cortado);
        linha_->setCursorPosition(cursor);
    } else {
        // Same cursor handling as the single-line branch. The cursor is fetched again after the
        // text is replaced, then moved and set back, since `textCursor` returns a copy.
        QTextCursor cur = area_->textCursor();
        const int pos = std::min<int>(cur.position(), int(cortado.size()));
        area_->setPlainText(cortado);
        cur = area_->textCursor();
        cur.setPosition(pos);
        area_->setTextCursor(cur);
    }
    aplicando_ = false;
}

void CampoTarvix::atualizarRodape()
{
    rodapeErro_->definirTexto(c_.decoracao.erro);
    contador_->definirTexto(textoContador());
    // The error label stays visible, though empty, whenever there is a counter: it is the
    // stretching item of the row and keeps the counter at the right end. With neither text, both
    // labels are hidden.
    rodapeErro_->setVisible(!c_.decoracao.erro.isEmpty() || !textoContador().isEmpty());
    contador_->setVisible(!textoContador().isEmpty());
}

// Focus belongs to the inner editor while the border and label are painted by this widget, so a
// focus change there has to trigger the repaint here. Events are passed on to the base class, not
// consumed.
bool CampoTarvix::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
        update();
    if (e->type() == QEvent::Resize && o->objectName() == QLatin1String("campo-caixa"))
        posicionarFinal();
    return QWidget::eventFilter(o, e);
}

// The box is a direct child, so its geometry is already in this widget's coordinates. The frame is
// painted around it alone, leaving the footer outside.
QRectF CampoTarvix::caixa() const
{
    auto* c = findChild<QWidget*>(QStringLiteral("campo-caixa"));
    return c ? QRectF(c->geometry()) : QRectF(rect());
}

void CampoTarvix::paintEvent(QPaintEvent*)
{
    const auto& e = estilos().campo;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = caixa();
    p.fillRect(r, e.preenchimento);
    QColor borda = e.borda;
    double largura = e.larguraBorda;
    // An error takes precedence over focus for the border's colour; focus then still changes its
    // width.
    if (!c_.decoracao.erro.isEmpty()) {
        borda = e.bordaErro;
        largura = focado() ? e.larguraBordaFoco : e.larguraBorda;
    } else if (focado()) {
        borda = e.bordaFoco;
        largura = e.larguraBordaFoco;
    }
    // Square corners; the border drawn inside the field.
    p.setPen(QPen(borda, largura));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the rectangle is inset by half the pen's width to keep the
    // stroke inside the box: a 2-pixel border is inset by 1.
    p.drawRect(r.adjusted(largura / 2, largura / 2, -largura / 2, -largura / 2));
    // The label has one fixed place above the text, whether the field is empty or not; focus
    // changes its colour only.
    const EstiloTexto rot = focado() ? e.rotuloFlutuante.comCor(e.bordaFoco) : e.rotuloFlutuante;
    pintarTexto(p, QRectF(r.left() + e.recuo.left(), r.top() + e.recuo.top() / 2, r.width() - e.recuo.left() - e.recuo.right(), alturaLinhas(rot)),
        c_.decoracao.rotulo, rot, { .alinhamento = Qt::AlignLeft | Qt::AlignTop, .maxLinhas = 1 });
}

// ---- CampoSenhaTarvix ----

CampoSenhaTarvix::CampoSenhaTarvix(QString rotulo, QStringList dicasPreenchimento, QWidget* pai)
    : CampoTarvix({ .decoracao = campoTarvix(rotulo), .senha = true }, pai)
    , dicas_(std::move(dicasPreenchimento))
{
    setObjectName(QStringLiteral("campo-senha"));
    // No autofill service here: the hints ride along for the platform's input method.
    linha()->setProperty("dicasPreenchimento", dicas_);
    linha()->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // Built last because it reads `oculto()`, which the base constructor has already set to true
    // through `.senha`; the first icon is therefore the one that reveals the password.
    montarOlho();
}

// Creates a new control for the current state instead of changing the old one. Each tap flips the
// masking first and then calls this again, so the icon, its size and its spoken label match the
// new state; `definirFinal` disposes of the previous control.
void CampoSenhaTarvix::montarOlho()
{
    const auto& e = estilos().campo;
    const Textos tx = Textos::de(this);
    const bool escondido = oculto();
    olho_ = new IconeToque({ .icone = escondido ? Gx::olho : Gx::fechar,
        .rotulo = tx.t(escondido ? QStringLiteral("mostrar_senha") : QStringLiteral("ocultar_senha")),
        .aoTocar =
            [this] {
                definirOculto(!oculto());
                montarOlho();
            },
        .cor = e.corOlho,
        .tamanho = escondido ? e.iconeOlho : e.iconeOcultar });
    olho_->setObjectName(QStringLiteral("campo-senha-olho"));
    definirFinal(olho_);
}

// ---- Pickers ----

QCoro::Task<std::optional<QVariant>> escolherOpcao(QWidget* contexto, QVariant atual, QList<OpcaoValor> opcoes, std::optional<QString> titulo)
{
    // A plain function: the panel is built here and only awaited in a coroutine.
    const auto construir = [atual, opcoes, titulo]() -> QWidget* {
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
            // The tick and the highlight go to every option equal to the current value, so none is
            // marked when the value is not in the list.
            const bool esta = opcoes[i].first == atual;
            const QVariant valor = opcoes[i].first;
            auto* linha = new LinhaTarvix({ .titulo = opcoes[i].second,
                .final = esta ? new IconeTarvix(Gx::check, e.check, e.corCheck) : nullptr,
                .selecionada = esta });
            linha->setObjectName(QStringLiteral("opcao-%1").arg(i));
            // The value is wrapped in a list so that a chosen invalid QVariant can be told from a
            // dismissed panel, which also yields an invalid QVariant. The row passes itself so
            // that `fecharRota` can find the route holding it.
            linha->definirAoTocar([linha, valor] { fecharRota(linha, QVariantList { valor }); });
            ll->addWidget(linha);
        }
        // The list alone scrolls and takes the remaining height; the heading, when there is one,
        // stays in place above it.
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
        // The menu's width comes from its widest item, and the route's placement reads it through
        // `sizeHint`. Rounding up and adding 3 pixels keeps fractional text widths from forcing an
        // ellipsis.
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

// An already finished result that looks like a dismissed route; `desembrulhar` turns it into
// "none".
QCoro::Task<QVariant> semResultado() { co_return QVariant(); }

class MenuAncorado : public QWidget {
public:
    explicit MenuAncorado(QWidget* pai = nullptr)
        : QWidget(pai)
    {
        setObjectName(QStringLiteral("menu-ancorado"));
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The theme's popup menu: surface fill, a thin edge, all corners bevelled.
        const auto& e = estilos().seletor;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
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
    // Without a navigator there is nowhere to show the menu, so the caller gets the same answer as
    // for a dismissed one.
    if (!nav || !contexto)
        return desembrulhar(semResultado());
    auto* menu = new MenuAncorado;
    auto* col = new QVBoxLayout(menu);
    // Rows are kept half a bevel, rounded up, from the top and bottom edges, where the corners are
    // cut: a bevel of 9 leaves 5 pixels.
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
    // A tap outside the menu closes it with no result, and the transparent barrier leaves the
    // screen behind it undimmed.
    r->dispensavel = true;
    // Under the caller's bottom edge, as wide as the caller at least, kept inside the window.
    const QRect ancora(contexto->mapTo(nav, QPoint(0, contexto->height())), QSize(contexto->width(), 0));
    // The anchor rectangle was measured in the navigator's coordinates and is captured by value,
    // so placing the menu needs nothing from `contexto`, which may be gone by then.
    r->posicionar = [ancora](const QRect& area, QWidget* c) {
        const QSize s = c->sizeHint();
        const int w = std::min(std::max(ancora.width(), s.width()), area.width());
        const int h = std::min(s.height(), area.height());
        // `QRect::right()` is the last pixel inside, hence the + 1. In an area 400 wide starting
        // at 0, a menu 200 wide anchored at 300 is moved back to 200. Limiting `w` to the area's
        // width first keeps the clamp's lower bound from exceeding its upper one.
        int x = std::clamp(ancora.left(), area.left(), area.right() + 1 - w);
        int y = ancora.top();
        // A menu that would pass the bottom is moved up until it fits, even over the caller: 240
        // high, anchored at 700 in an area 800 high, it starts at 560. It does not go above the
        // area's top.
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
    // Without `aoMudar` no tap action is set, so the selector just displays its value.
    if (c_.aoMudar)
        definirAoTocar([this] { abrir(); });
    setSizePolicy(c_.expandir ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    atualizarSemantica();
}

// A value that matches no option shows the first option's label, though the stored value stays as
// it is; with no options the label is empty.
QString SeletorTarvix::rotulo() const
{
    for (const auto& [valor, rotulo] : c_.opcoes)
        if (valor == c_.valor)
            return rotulo;
    return c_.opcoes.isEmpty() ? QString() : c_.opcoes.first().second;
}

// Does not call `aoMudar`. The label may have a different length, so the layout is asked to
// measure the widget again as well as repaint it.
void SeletorTarvix::definirValor(const QVariant& v)
{
    c_.valor = v;
    atualizarSemantica();
    updateGeometry();
    update();
}

void SeletorTarvix::atualizarSemantica() { definirSemantica((c_.titulo.value_or(QString()) + QLatin1Char(' ') + rotulo()).trimmed()); }

QCoro::Task<> SeletorTarvix::abrir() { return abrirEm(QPointer<SeletorTarvix>(this)); }

// Works through a guarded pointer instead of `this`, because the selector can be destroyed while
// the picker is open and the coroutine resumes after that.
QCoro::Task<> SeletorTarvix::abrirEm(QPointer<SeletorTarvix> eu)
{
    if (!eu || !eu->c_.aoMudar)
        co_return;
    // The copy lives in the coroutine, so the options, the value at opening and the callback stay
    // valid across the wait, and also if `aoMudar` destroys the selector.
    const Campos c = eu->c_;
    std::optional<QVariant> escolha;
    if (c.ancorado)
        escolha = co_await escolherOpcaoAncorada(eu, c.opcoes, c.valor);
    else
        escolha = co_await escolherOpcao(eu, c.valor, c.opcoes, c.titulo);
    // Ends quietly when the selector is gone or the picker was dismissed. The selector does not
    // store the choice itself: the caller is told and sends it back with `definirValor`.
    if (!eu || !escolha)
        co_return;
    // Choosing the current value again calls nothing.
    if (*escolha != c.valor)
        c.aoMudar(*escolha);
}

namespace {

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
    // The height is at least the minimum tap size; when the panel is lower than that, `paintEvent`
    // centres it and the rest is empty but tappable.
    return { int(std::ceil(w)), int(std::max(estilos().toque.tamanhoMinimo, std::ceil(h))) };
}

// Leaves out the label's width, so a narrow layout can squeeze the selector down to its arrow and
// padding while the text is shortened.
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
    // Must use the same formula as `sizeHint`, or the painted panel and the reserved height would
    // drift apart.
    const double alturaPainel = std::max(alturaLinhas(t), e.seta) + m.top() + m.bottom();
    const QRectF painel(0.5, (height() - alturaPainel) / 2, width() - 1, alturaPainel);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    pintarPainel(p, painel, e.painel);
    pintarVeu(p, caminhoChanfro(painel, e.painel.chanfro));
    const QRectF dentro = painel.marginsRemoved(m);
    const QRectF seta(dentro.right() - e.seta, dentro.center().y() - e.seta / 2, e.seta, e.seta);
    // The text's width ends at the gap before the arrow, so a long label is shortened instead of
    // running under it.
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
        // Assistive technology gets the label as written, while the painted copy is in capitals.
        definirSemantica(rotulo);
        setFixedSize(int(std::ceil(largura)), int(estilos().grupo.altura));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto& e = estilos().grupo;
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
    // All cells share the width of the widest label, measured in capitals because that is how the
    // cells paint it.
    double maior = 0;
    for (const auto& o : c.opcoes)
        maior = std::max(maior, larguraTexto(maiusculas(o.second), e.rotulo));
    largura_ = std::ceil(maior) + e.extra;
    auto* l = new LayoutFluxo(int(e.intervalo), int(e.intervalo), Qt::AlignLeft, this);
    for (int i = 0; i < c.opcoes.size(); ++i) {
        auto* cel = new CelulaGrupo(c.opcoes[i].second, largura_, this);
        cel->setObjectName(QStringLiteral("grupo-opcao-%1").arg(i));
        // Copied for the tap handler, which outlives this loop. A tap calls `aoMudar` even for the
        // option already chosen, and the highlight waits for `definirValor`.
        const QVariant v = c.opcoes[i].first;
        cel->definirSelecionado(v == c.valor);
        if (c.aoMudar) {
            auto f = c.aoMudar;
            cel->definirAoTocar([f, v] { f(v); });
        }
        l->addWidget(cel);
        celulas_.append(cel);
        valores_.append(v);
    }
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Cells wrap onto more rows when the group is narrow, so its height has to be worked out from
    // its width.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

// `celulas_` and `valores_` are filled together and share indexes. A value found in none of them
// leaves the group with no cell selected.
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
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize OpcaoTarvix::sizeHint() const
{
    const auto& e = estilos().opcao;
    const double w = larguraTexto(rotulo_, e.rotulo) + e.recuo.left() + e.recuo.right() + 3;
    const double h = alturaLinhas(e.rotulo) + e.recuo.top() + e.recuo.bottom();
    const double m = estilos().toque.tamanhoMinimo;
    // Both sides are raised to the minimum tap size, so a short label still gives a full target;
    // `paintEvent` draws the panel at its own height, centred in it.
    return { int(std::ceil(std::max(w, m))), int(std::ceil(std::max(h, m))) };
}

void OpcaoTarvix::paintEvent(QPaintEvent*)
{
    const auto& e = estilos().opcao;
    const bool sel = selecionado().value_or(false);
    const double h = alturaLinhas(e.rotulo) + e.recuo.top() + e.recuo.bottom();
    const QRectF painel(0.5, (height() - h) / 2, width() - 1, h);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    pintarPainel(p, painel, sel ? e.selecionada : e.normal);
    pintarVeu(p, caminhoChanfro(painel, e.normal.chanfro));
    pintarTexto(p, painel.marginsRemoved(e.recuo), rotulo_, e.rotulo.comCor(sel ? e.rotuloSelecionado : e.rotulo.cor),
        { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
}

// ---- DeslizanteTarvix ----

DeslizanteTarvix::DeslizanteTarvix(Campos c, QWidget* pai)
    : QWidget(pai)
    , c_(std::move(c))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("deslizante"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(estilos().deslizante.altura));
    if (c_.aoMudar)
        setCursor(Qt::PointingHandCursor);
    setAccessibleName(c_.rotulo.value_or(QString()));
}

// The value as drawn, which may differ from the stored one: with limits 0 to 10, a stored 12 is
// shown at 10 and stays 12 until the user drags.
double DeslizanteTarvix::valorMostrado() const
{
    // Written as a negation so that a NaN limit also lands here, along with an empty or reversed
    // range.
    if (!(c_.maximo > c_.minimo))
        return c_.minimo;
    // `std::clamp` would let NaN through, and the thumb would then have no valid position.
    if (std::isnan(c_.valor))
        return c_.minimo;
    return std::clamp(c_.valor, c_.minimo, c_.maximo);
}

void DeslizanteTarvix::definirValor(double v)
{
    c_.valor = v;
    update();
}

void DeslizanteTarvix::definirRotulo(std::optional<QString> r)
{
    c_.rotulo = std::move(r);
    setAccessibleName(c_.rotulo.value_or(QString()));
    update();
}

QRectF DeslizanteTarvix::trilho() const
{
    const auto& e = estilos().deslizante;
    return { e.recuo, (height() - e.trilho) / 2, std::max(0.0, width() - 2 * e.recuo), e.trilho };
}

// Maps the shown value linearly onto the track; the inverse of `valorEm` apart from its rounding
// to divisions. An empty range puts the thumb at the left end instead of dividing by zero.
QPointF DeslizanteTarvix::centroPolegar() const
{
    const QRectF t = trilho();
    const double f = c_.maximo > c_.minimo ? (valorMostrado() - c_.minimo) / (c_.maximo - c_.minimo) : 0;
    return { t.left() + t.width() * f, t.center().y() };
}

QSize DeslizanteTarvix::sizeHint() const { return { 200, int(estilos().deslizante.altura) }; }

double DeslizanteTarvix::valorEm(double x) const
{
    const QRectF t = trilho();
    // Positions beyond the track count as its ends, so a drag may leave the widget and still hold
    // the limit. A track with no width gives the minimum.
    double f = t.width() > 0 ? std::clamp((x - t.left()) / t.width(), 0.0, 1.0) : 0;
    // Rounds to the nearest division. With limits 0 to 10 and 4 divisions, a point at 0.6 of the
    // track becomes round(2.4) / 4 = 0.5, which is the value 5.
    if (c_.divisoes && *c_.divisoes > 0)
        f = std::round(f * *c_.divisoes) / *c_.divisoes;
    return c_.minimo + f * (c_.maximo - c_.minimo);
}

void DeslizanteTarvix::arrastar(double x)
{
    const double v = valorEm(x);
    // Moves within the same division give the same value and are not reported again.
    if (v == c_.valor)
        return;
    // Stored before the callback runs, so a caller that answers with `definirValor` has the last
    // word.
    c_.valor = v;
    update();
    if (c_.aoMudar)
        c_.aoMudar(v);
}

void DeslizanteTarvix::mousePressEvent(QMouseEvent* e)
{
    // Accepted even when the slider is read-only, so the press does not travel on to a parent
    // widget.
    e->accept();
    if (!c_.aoMudar || e->button() != Qt::LeftButton)
        return;
    // Set before the first `arrastar`, so a plain press already moves the thumb to the pointer and
    // counts as a drag.
    arrastando_ = true;
    arrastar(e->position().x());
    update();
}

void DeslizanteTarvix::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    if (arrastando_)
        arrastar(e->position().x());
}

void DeslizanteTarvix::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    if (!arrastando_)
        return;
    arrastando_ = false;
    update();
    // Runs once at the end of a drag with the final value, even if the value did not change, so a
    // caller can use it to save once instead of at each `aoMudar`.
    if (c_.aoTerminar)
        c_.aoTerminar(c_.valor);
}

void DeslizanteTarvix::paintEvent(QPaintEvent*)
{
    const auto& e = estilos().deslizante;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!habilitado())
        p.setOpacity(e.opacidadeDesligado);
    const QRectF t = trilho();
    const QPointF c = centroPolegar();
    // The two fills meet at the thumb's centre, and the thumb is painted over the joint.
    p.fillRect(QRectF(t.left(), t.top(), c.x() - t.left(), t.height()), e.ativo);
    p.fillRect(QRectF(c.x(), t.top(), t.right() - c.x(), t.height()), e.inativo);
    if (arrastando_) {
        p.setPen(Qt::NoPen);
        p.setBrush(e.halo);
        p.drawEllipse(c, e.raioHalo, e.raioHalo);
    }
    pintarPolegarChanfrado(p, c, e);
    if (arrastando_ && c_.rotulo && !c_.rotulo->isEmpty()) {
        // The value indicator above the thumb.
        const QSizeF s = medirTexto(*c_.rotulo, e.textoIndicador);
        // The bubble is centred on the thumb and sits 8 pixels above it, but is held at the
        // widget's top edge, since painting beyond it would be clipped.
        const QRectF bolha(c.x() - s.width() / 2 - 6, std::max(0.0, c.y() - e.polegar / 2 - s.height() - 8), s.width() + 12, s.height() + 4);
        p.setPen(Qt::NoPen);
        p.setBrush(e.indicador);
        p.drawRoundedRect(bolha, 4, 4);
        pintarTexto(p, bolha, *c_.rotulo, e.textoIndicador, { .alinhamento = Qt::AlignCenter, .maxLinhas = 1 });
    }
}

// ---- AlternadorTarvix ----

AlternadorTarvix::AlternadorTarvix(bool valor, std::function<void(bool)> aoMudar, QString rotulo, QWidget* pai)
    : AlvoToque(pai)
    , valor_(valor)
    , a_(new Animacao(this, estilos().alternador.duracao))
{
    const auto& e = estilos().alternador;
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("alternador"));
    setFixedSize(int(e.larguraArea), int(e.alturaArea));
    definirPapel(QAccessible::CheckBox);
    definirMarcado(valor_);
    definirSemantica(rotulo);
    // The animation is put straight at its end, before the repaint callback is attached, so a new
    // switch appears in its state without moving.
    a_->definirValor(valor_ ? 1 : 0);
    a_->aoMudar = [this](double) { update(); };
    if (aoMudar)
        // The control does not flip by itself: the caller passes the new value back.
        definirAoTocar([this, aoMudar] { aoMudar(!valor_); });
}

namespace {
// A two-state control's animation runs to its new end; at once when hidden or motion is off.
void animarEstado(Animacao* a, bool ligado, const QWidget* w)
{
    if (animacoesDesligadas() || !w->isVisible())
        a->definirValor(ligado ? 1 : 0);
    else if (ligado)
        a->avancar();
    else
        a->recuar();
}
} // namespace

double AlternadorTarvix::posicao() const { return a_->valor(); }

void AlternadorTarvix::definirValor(bool v)
{
    // A repeated value must not touch the animation, so callers can send the same state on each
    // refresh.
    if (v == valor_)
        return;
    valor_ = v;
    definirMarcado(v);
    animarEstado(a_, v, this);
    update();
}

QSize AlternadorTarvix::sizeHint() const
{
    const auto& e = estilos().alternador;
    return { int(e.larguraArea), int(e.alturaArea) };
}

void AlternadorTarvix::paintEvent(QPaintEvent*)
{
    const auto& e = estilos().alternador;
    QPainter p(this);
    const QRectF trilho((width() - e.largura) / 2, (height() - e.altura) / 2, e.largura, e.altura);
    pintarAlternador(p, trilho, a_->valor(), e);
}

// ---- MarcadorTarvix ----

MarcadorTarvix::MarcadorTarvix(bool valor, std::function<void(bool)> aoMudar, QWidget* rotulo, QWidget* pai)
    : AlvoToque(pai)
    , valor_(valor)
    , a_(new Animacao(this, estilos().marcador.duracao))
{
    const auto& e = estilos().marcador;
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("marcador"));
    definirPapel(QAccessible::CheckBox);
    definirMarcado(valor_);
    a_->definirValor(valor_ ? 1 : 0);
    a_->aoMudar = [this](double) { update(); };
    // As with the switch, a tap only asks: it passes the opposite of the current value, and the
    // box changes when the caller calls `definirValor`.
    if (aoMudar)
        definirAoTocar([this, aoMudar] { aoMudar(!valor_); });
    auto* l = new QHBoxLayout(this);
    // The left margin reserves the place where `paintEvent` draws the box; the label's layout
    // starts after it.
    l->setContentsMargins(int(e.area + e.intervalo), 0, 0, 0);
    l->setSpacing(0);
    if (rotulo) {
        // Lets taps on the label fall through to this control, so label and box form one target.
        rotulo->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(rotulo, 1);
        // The spoken name can be read from a text label only; with another kind of widget none is
        // set here.
        if (auto* r = qobject_cast<RotuloTarvix*>(rotulo))
            definirSemantica(r->texto());
    }
    setMinimumHeight(int(e.area));
}

void MarcadorTarvix::definirValor(bool v)
{
    if (v == valor_)
        return;
    valor_ = v;
    definirMarcado(v);
    animarEstado(a_, v, this);
}

void MarcadorTarvix::paintEvent(QPaintEvent*)
{
    const auto& e = estilos().marcador;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, (height() - e.area) / 2, e.area, e.area);
    const QRectF caixa(area.center().x() - e.lado / 2, area.center().y() - e.lado / 2, e.lado, e.lado);
    pintarMarcador(p, caixa, a_->valor(), e);
    if (a_->valor() > 0) {
        // The tick fades with the animation: halfway through it is drawn at half opacity.
        p.setOpacity(a_->valor());
        pintarIcone(p, QRectF(caixa.center().x() - e.check / 2, caixa.center().y() - e.check / 2, e.check, e.check), Gx::check, e.corCheck);
    }
}

// ---- LinhaTarvix ----

LinhaTarvix::LinhaTarvix(Campos c, QWidget* pai)
    : AlvoToque(pai)
    , c_(std::move(c))
{
    const auto& e = estilos().linha;
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("linha"));
    definirAoTocar(c_.aoTocar);
    definirSemantica(c_.titulo);
    // A row without an action is announced as plain text, with no selected state; `paintEvent`
    // still draws the highlight if `selecionada` is set.
    if (c_.aoTocar)
        definirSelecionado(c_.selecionada);
    else
        definirPapel(QAccessible::StaticText);

    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(int(e.recuo.left()), int(e.recuo.top()), int(e.recuo.right()), int(e.recuo.bottom()));
    l->setSpacing(0);
    QWidget* icone = nullptr;
    // The icon may be a glyph, which is centred in a column of fixed width so that titles line up
    // across rows, or a ready widget used at its own size. With neither, no space is reserved.
    if (const auto* g = std::get_if<Gx>(&c_.icone)) {
        icone = new QWidget(this);
        icone->setFixedWidth(int(e.caixaIcone));
        auto* il = new QHBoxLayout(icone);
        il->setContentsMargins(0, 0, 0, 0);
        il->addWidget(new IconeTarvix(*g, e.icone, e.corIcone), 0, Qt::AlignCenter);
    } else if (auto* const* w = std::get_if<QWidget*>(&c_.icone)) {
        icone = *w;
    }
    if (icone) {
        // Taps on the icon go to the row. The trailing widget below does not get this attribute,
        // so it can handle its own taps.
        icone->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(icone, 0, Qt::AlignVCenter);
        l->addSpacing(int(e.intervaloIcone));
    }
    auto* col = new QVBoxLayout;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    titulo_ = new RotuloTarvix(c_.titulo, c_.compacta ? e.titulo.comTamanho(e.tituloCompacto) : e.titulo,
        { .alinhamento = Qt::AlignLeft | Qt::AlignVCenter, .maxLinhas = e.maxLinhas }, this);
    titulo_->setObjectName(QStringLiteral("linha-titulo"));
    // The ignored width stops a long title from stretching the row: it wraps in the space it is
    // given, and height-for-width lets the row grow with its lines.
    QSizePolicy sp(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    titulo_->setSizePolicy(sp);
    col->addWidget(titulo_);
    if (c_.subtitulo && !c_.subtitulo->isEmpty()) {
        subtitulo_ = new RotuloTarvix(*c_.subtitulo, e.subtitulo, { .alinhamento = Qt::AlignLeft | Qt::AlignTop, .maxLinhas = e.maxLinhas }, this);
        subtitulo_->setObjectName(QStringLiteral("linha-subtitulo"));
        subtitulo_->setSizePolicy(sp);
        col->addWidget(subtitulo_);
    }
    l->addLayout(col, 1);
    if (c_.final) {
        l->addSpacing(int(e.intervaloFinal));
        l->addWidget(c_.final, 0, Qt::AlignVCenter);
    }
    setMinimumHeight(int(c_.compacta ? e.alturaCompacta : e.altura));
    // The row passes the labels' height-for-width on to its own parent; without it, wrapped lines
    // would not add to the height the parent reserves.
    QSizePolicy propria(QSizePolicy::Preferred, QSizePolicy::Preferred);
    propria.setHeightForWidth(true);
    setSizePolicy(propria);
}

void LinhaTarvix::paintEvent(QPaintEvent*)
{
    const auto& e = estilos().linha;
    QPainter p(this);
    if (c_.selecionada) {
        p.fillRect(rect(), e.selecao);
        p.fillRect(QRectF(0, 0, e.barra, height()), e.corBarra);
    }
    pintarVeu(p, caminhoRetangulo(QRectF(rect())));
}

// ---- LinkTarvix ----

namespace {

// A free function because it runs while the base class is being initialised, before the
// `LinkTarvix` object exists. It returns the body without a parent, for `ToqueTarvix` to receive
// as `filho`.
QWidget* corpoLink(const LinkTarvix::Campos& c)
{
    const auto& e = estilos().link;
    auto* w = new QWidget;
    // The body and its label ignore the mouse, so the tap is handled by the link around them.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(int(e.recuo.left()), int(e.recuo.top()), int(e.recuo.right()), int(e.recuo.bottom()));
    // The colour is decided here, once: a link built without an action gets the disabled colour.
    auto* r = new RotuloTarvix(c.texto, corpoEstilo(c.tamanho, { .cor = c.aoTocar ? c.cor : e.desligado, .peso = c.peso }),
        { .alinhamento = Qt::AlignCenter });
    r->setObjectName(QStringLiteral("link-texto"));
    r->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(r);
    return w;
}

} // namespace

LinkTarvix::LinkTarvix(Campos c, QWidget* pai)
    : ToqueTarvix({ .filho = corpoLink(c), .aoTocar = c.aoTocar, .semantica = c.texto, .tamanhoMinimo = estilos().toque.tamanhoMinimo }, pai)
{
    setObjectName(QStringLiteral("link"));
}

// Looks the label up by the object name given in `corpoLink`, so the two names have to stay equal.
RotuloTarvix* LinkTarvix::rotulo() const { return findChild<RotuloTarvix*>(QStringLiteral("link-texto")); }
