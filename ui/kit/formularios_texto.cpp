/*
 * Provides character counting and cutting for text, a framed input field and a password variant of
 * it. The field wraps either a one-line or a multi-line Qt editor, and every edit runs through the
 * same path: enforce the length limit, refresh the footer, then emit the new text. The frame and
 * floating label are painted by the field itself, around a named inner box that holds the editor.
 * The password variant adds a button that toggles masking and is rebuilt on each toggle.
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

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

// ---- Text ----

int contarCaracteres(const QString& texto)
{
    // Counts grapheme clusters, so an emoji built from several code points counts once where
    // size() would count UTF-16 units. The finder starts at 0 and reports only later boundaries:
    // for "ab" it gives 1, 2 and then -1, so n ends at 2.
    if (texto.isEmpty())
        return 0;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texto);
    int n = 0;
    while (f.toNextBoundary() != -1)
        ++n;
    return n;
}

QString cortarCaracteres(const QString& texto, int n)
{
    // Cuts by the same unit that contarCaracteres counts, so the result never counts more than n.
    // For "abcd" and n = 3 the third boundary is position 3 and "abc" is returned; shorter text
    // runs out of boundaries and comes back whole.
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

QString cortarUtf16(const QString& texto, int n)
{
    // Here n counts UTF-16 units, not visible characters. For "a" plus an emoji stored as a
    // surrogate pair and n = 2, unit 1 is a high surrogate, so n drops to 1 and just "a" remains.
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

QString cssEditor(const EstiloCampo& e)
{
    // HexArgb keeps the alpha of each colour. The mask character is written as its Unicode number,
    // the form this style property takes.
    return QStringLiteral("background: transparent; border: none; color: %1; selection-background-color: %2; selection-color: %3;"
                          " lineedit-password-character: %4;")
        .arg(e.texto.cor.name(QColor::HexArgb), e.bordaFoco.name(QColor::HexArgb), paleta().sobreCiano.name(QColor::HexArgb))
        .arg(int(e.mascara.unicode()));
}

} // namespace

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
    // The extra line of top padding reserves room for the floating label, which paintEvent draws
    // and no layout knows about.
    const int topo = int(e.recuo.top() + alturaLinhas(e.rotuloFlutuante));
    linha->setContentsMargins(int(e.recuo.left()), topo, int(e.recuo.right()), int(e.recuo.bottom()));
    linha->setSpacing(0);
    // One editor is created per field. Other methods choose between them by testing linha_, so it
    // has to stay null in multi-line mode.
    if (c_.linhas > 1) {
        area_ = new QPlainTextEdit(caixa);
        area_->setFrameShape(QFrame::NoFrame);
        area_->setFont(e.texto.fonte());
        area_->setStyleSheet(cssEditor(e));
        area_->setPlaceholderText(c_.decoracao.dica);
        area_->setPlainText(c_.texto);
        area_->setFixedHeight(int(alturaLinhas(e.texto, c_.linhas)) + 8);
        area_->installEventFilter(this);
        connect(area_, &QPlainTextEdit::textChanged, this, [this] {
            // The limit runs first, so the footer and the listeners of textoMudou work with the
            // text after any cut.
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
    // The box is watched for resizes, which have to move the trailing control.
    caixa->installEventFilter(this);
    col->addWidget(caixa);

    auto* rodape = new QHBoxLayout;
    rodape->setContentsMargins(int(e.recuo.left()), 0, int(e.recuo.right()), 0);
    rodapeErro_ = new RotuloTarvix({}, e.erro, { .alinhamento = Qt::AlignLeft | Qt::AlignTop, .maxLinhas = 2 });
    rodapeErro_->setObjectName(QStringLiteral("campo-erro"));
    // An ignored width hint keeps a long error message from widening the field.
    rodapeErro_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    contador_ = new RotuloTarvix({}, e.contador, { .alinhamento = Qt::AlignRight | Qt::AlignTop, .maxLinhas = 1 });
    contador_->setObjectName(QStringLiteral("campo-contador"));
    rodape->addWidget(rodapeErro_, 1);
    rodape->addWidget(contador_, 0);
    col->addLayout(rodape);
    if (c_.senha)
        definirOculto(true);
    // The initial text was set before the change signal was connected, so the limit and footer are
    // brought up to date by hand.
    aplicarLimite();
    atualizarRodape();
}

QString CampoTarvix::texto() const { return linha_ ? linha_->text() : area_->toPlainText(); }

void CampoTarvix::definirTexto(const QString& t)
{
    if (linha_)
        linha_->setText(t);
    else
        area_->setPlainText(t);
}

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
    // Deletion is deferred because the password button gets here from inside its own tap callback
    // and must outlive that call.
    if (final_)
        final_->deleteLater();
    final_ = w;
    int direita = int(e.recuo.right());
    if (w) {
        w->setParent(caixa);
        w->adjustSize();
        // The right margin becomes the control's width, so typed text stops where the control
        // begins: a control 48 wide gives a margin of 48. Passing null restores the margin from
        // the style. adjustSize has to come before the width is read.
        direita = w->width();
        w->show();
        posicionarFinal();
    }
    const QMargins m = caixa->layout()->contentsMargins();
    caixa->layout()->setContentsMargins(m.left(), m.top(), direita, m.bottom());
}

void CampoTarvix::posicionarFinal()
{
    // No layout manages the trailing control, so this runs both when it is set and on each resize
    // of the box.
    auto* caixa = findChild<QWidget*>(QStringLiteral("campo-caixa"));
    if (final_ && caixa)
        final_->move(caixa->width() - final_->width(), (caixa->height() - final_->height()) / 2);
}

bool CampoTarvix::focado() const { return (linha_ && linha_->hasFocus()) || (area_ && area_->hasFocus()); }

QString CampoTarvix::textoContador() const
{
    // An empty result means that there is no counter, and atualizarRodape hides the label on that
    // basis.
    if (c_.maxCaracteres <= 0 || !c_.decoracao.mostrarContador)
        return {};
    return QStringLiteral("%1/%2").arg(contarCaracteres(texto())).arg(c_.maxCaracteres);
}

void CampoTarvix::aplicarLimite()
{
    // Setting the cut text fires the change signal, which calls this method again; aplicando_ ends
    // that nested call at once.
    if (aplicando_ || c_.maxCaracteres <= 0)
        return;
    const QString t = texto();
    if (contarCaracteres(t) <= c_.maxCaracteres)
        return;
    // Longer input is cut at a character boundary, never inside a pair or a cluster.
    aplicando_ = true;
    const QString cortado = cortarCaracteres(t, c_.maxCaracteres);
    if (linha_) {
        // setText moves the cursor to the end, so its place is saved first and capped to the
        // shorter text. With a limit of 5, typing X after "abc" in "abcde" leaves "abcXd" with the
        // cursor still at 4.
        const int cursor = std::min<int>(linha_->cursorPosition(), int(cortado.size()));
        linha_->setText(cortado);
        linha_->setCursorPosition(cursor);
    } else {
        QTextCursor cur = area_->textCursor();
        const int pos = std::min<int>(cur.position(), int(cortado.size()));
        area_->setPlainText(cortado);
        // Fetched again because replacing the whole text disturbs the position held by the earlier
        // cursor.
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
    // The error label stays visible, even when empty, while a counter is shown: its stretch is
    // what pushes the counter to the right edge.
    rodapeErro_->setVisible(!c_.decoracao.erro.isEmpty() || !textoContador().isEmpty());
    contador_->setVisible(!textoContador().isEmpty());
}

bool CampoTarvix::eventFilter(QObject* o, QEvent* e)
{
    // Focus belongs to the inner editor, yet the border and label painted by this widget depend on
    // it, so a repaint is requested here.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
        update();
    if (e->type() == QEvent::Resize && o->objectName() == QLatin1String("campo-caixa"))
        posicionarFinal();
    return QWidget::eventFilter(o, e);
}

QRectF CampoTarvix::caixa() const
{
    auto* c = findChild<QWidget*>(QStringLiteral("campo-caixa"));
    // The box is a direct child, so its geometry is already in this widget's coordinates.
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
    // An error decides the border colour even while the field has focus; focus then changes just
    // the width.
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
    // A pen is centred on its path, so the rectangle shrinks by half the pen width: a border 2
    // wide moves each side in by 1 and stays within the box.
    p.drawRect(r.adjusted(largura / 2, largura / 2, -largura / 2, -largura / 2));
    const EstiloTexto rot = focado() ? e.rotuloFlutuante.comCor(e.bordaFoco) : e.rotuloFlutuante;
    pintarTexto(p, QRectF(r.left() + e.recuo.left(), r.top() + e.recuo.top() / 2, r.width() - e.recuo.left() - e.recuo.right(), alturaLinhas(rot)),
        c_.decoracao.rotulo, rot, { .alinhamento = Qt::AlignLeft | Qt::AlignTop, .maxLinhas = 1 });
}

// ---- CampoSenhaTarvix ----

CampoSenhaTarvix::CampoSenhaTarvix(QString rotulo, QStringList dicasPreenchimento, QWidget* pai)
    : CampoTarvix({ .decoracao = campoTarvix(rotulo), .senha = true }, pai)
    , dicas_(std::move(dicasPreenchimento))
{
    // Replaces the object name set by the base constructor, so lookups by "campo" do not find
    // password fields.
    setObjectName(QStringLiteral("campo-senha"));
    // No autofill service here: the hints ride along for the platform's input method.
    linha()->setProperty("dicasPreenchimento", dicas_);
    linha()->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    montarOlho();
}

void CampoSenhaTarvix::montarOlho()
{
    // Builds a new button for the current state, since icon, label and size all depend on it.
    // definirFinal then schedules the previous button for deletion.
    const auto& e = estilos().campo;
    const Textos tx = Textos::de(this);
    const bool escondido = oculto();
    olho_ = new IconeToque({ .icone = escondido ? Gx::olho : Gx::fechar,
        .rotulo = tx.t(escondido ? QStringLiteral("mostrar_senha") : QStringLiteral("ocultar_senha")),
        .aoTocar =
            [this] {
                // The state has to flip before the rebuild, because montarOlho reads oculto() to
                // choose the icon.
                definirOculto(!oculto());
                montarOlho();
            },
        .cor = e.corOlho,
        .tamanho = escondido ? e.iconeOlho : e.iconeOcultar });
    olho_->setObjectName(QStringLiteral("campo-senha-olho"));
    definirFinal(olho_);
}
