/*
 * Shows short notices over the root navigator and turns caught errors into the text they display.
 * A single shared slot tracks the notice on screen: toast deletes the one held there, stores the
 * new one and schedules its removal, while toastAtual reads the slot. mostrarErro joins both
 * halves, passing the text chosen by textoDoErro to toast as an error.
 */
#include "ui/kit/feedback.h"

#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "src/l10n/textos.h"
#include "ui/kit/ligacao.h"
#include "ui/kit/painel.h"
#include "ui/kit/transicoes.h"
#include "ui/tema/texto.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPointer>

// ---- Toasts ----

namespace {

// A strip across the top of the navigator with a centred panel. It is a plain child of the
// navigator, outside any layout there, so it places itself and watches the parent for resizing.
class Toast : public QWidget {
public:
    Toast(Navegador* nav, const QString& mensagem, bool erro)
        : QWidget(nav)
        , nav_(nav)
    {
        const auto& e = estilos().toast;
        setObjectName(QStringLiteral("toast"));
        setAttribute(Qt::WA_TranslucentBackground);
        // Announced as it appears.
        setAccessibleName(mensagem);
        rotulo_ = new RotuloTarvix(mensagem, e.texto, { .alinhamento = Qt::AlignCenter });
        rotulo_->setObjectName(QStringLiteral("toast-texto"));
        auto* painel = new PainelTarvix(rotulo_, e.recuo, erro ? e.erro : e.normal);
        painel->setMaximumWidth(int(e.larguraMaxima));
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addStretch(1);
        // The large stretch gives the panel nearly all the width up to its maximum, and the side
        // stretches share the rest. With a maximum of 400 in a width of 1000, about 300 stays free
        // on each side.
        l->addWidget(painel, 100);
        l->addStretch(1);
        // Taps pass through to the screen.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        for (auto* w : findChildren<QWidget*>())
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        nav->installEventFilter(this);
        // Needs the layout filled above, since the height is computed from it.
        posicionar();
        raise();
        // A child created after its parent is shown stays hidden until shown explicitly. The
        // accessibility alert follows, once the notice is visible.
        show();
        QAccessibleEvent aviso(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&aviso);
    }
    const QString& texto() const { return rotulo_->texto(); }

protected:
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        // The navigator already has its new size when this event arrives, so posicionar can read
        // it directly. Returning false lets the navigator handle the event too.
        if (o == nav_ && ev->type() == QEvent::Resize)
            posicionar();
        return false;
    }

private:
    void posicionar()
    {
        const auto& e = estilos().toast;
        const int w = nav_->width();
        const int larguraPainel = std::min(w, int(e.larguraMaxima));
        // Wrapped text needs its height measured at the panel's width, not the strip's: a strip of
        // 1000 with a maximum of 400 is measured at 400, one of 300 at 300.
        const int h = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(larguraPainel) : sizeHint().height();
        setGeometry(0, int(e.margemTopo), w, std::max(h, sizeHint().height()));
    }
    Navegador* nav_;
    RotuloTarvix* rotulo_;
};

} // namespace

// Null when no notice is showing.
QWidget* toastAtual() { return toastSlot().data(); }

// Each notice shown, with its text (off unless asked for: the end-to-end runs read it).
Q_LOGGING_CATEGORY(lcToast, "tarvix.toast", QtWarningMsg)

void toast(QWidget* contexto, const QString& mensagem, bool erro)
{
    Navegador* nav = navegadorRaiz(contexto);
    // Without a navigator there is nowhere to show the notice, so the sound and the log entry are
    // skipped as well.
    if (!nav)
        return;
    if (erro && sonsKit().erro)
        sonsKit().erro();
    garantirObservadorKit(nav);
    qCInfo(lcToast).noquote() << (erro ? "erro" : "aviso") << mensagem;
    // No queue: the newest message replaces the one on screen.
    if (auto anterior = toastSlot())
        delete anterior.data();
    auto* t = new Toast(nav, mensagem, erro);
    toastSlot() = t;
    // A newer notice may delete this one before its time is up; the guarded pointer then reads
    // null instead of dangling.
    QPointer<QWidget> este(t);
    Relogio::atual().depois(t, estilos().toast.duracao, [este] {
        // Clears the slot only if it still holds this notice, so a late timer cannot drop a newer
        // one from it.
        if (toastSlot() == este)
            toastSlot() = nullptr;
        if (este)
            este->deleteLater();
    });
}

// Picks the most specific text available, in this order: the generic text for errors that did not
// come from the API, the server's conduct message, a text for the code that includes a name, then
// the plain text for the code.
QString textoDoErro(const std::exception_ptr& erro, const QWidget* contexto)
{
    const Textos tx = Textos::de(contexto);
    const ErroVisto e = verErro(erro);
    if (!e.api)
        return tx.erro(QStringLiteral("generico"));
    // The server's own conduct message, shown as it came.
    const Json& conduta = e.corpo.contains("conduta_auto") ? e.corpo["conduta_auto"] : Json();
    // Both parts are required: conduta_auto as an object and mensagem as a string. Otherwise the
    // choice goes on by error code.
    if (conduta.is_object() && e.corpo.contains("mensagem") && e.corpo["mensagem"].is_string())
        return QString::fromStdString(e.corpo["mensagem"].get<std::string>());
    // The type is checked before reading, so a missing or non-string name becomes empty and does
    // not throw.
    const QString nome = e.corpo.contains("nome") && e.corpo["nome"].is_string() ? QString::fromStdString(e.corpo["nome"].get<std::string>()) : QString();
    // A code "abc" gives the key "e_abc_x". It is used only if that text exists and there is a
    // name to fill in.
    const QString chaveNome = QStringLiteral("e_") + e.codigo + QStringLiteral("_x");
    if (!nome.isEmpty() && Textos::tem(chaveNome))
        return tx.t(chaveNome, { { QStringLiteral("x"), nome } });
    return tx.erro(e.codigo);
}

void mostrarErro(QWidget* contexto, const std::exception_ptr& erro) { toast(contexto, textoDoErro(erro, contexto), true); }
