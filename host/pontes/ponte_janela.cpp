/*
 * Lets the program read and change the main window through a method channel, and reports what
 * happens to that window on an event channel. An event filter on the window turns chosen Qt events
 * into notices, each with a full snapshot of the state, so a listener needs no second call.
 * Changes asked for through the methods raise the same Qt events, and so come back as notices too.
 */
#include "host/pontes/pontes.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"

#include <QEvent>
#include <QMainWindow>
#include <QPointer>

// Window management: bounds, minimum size, full screen, maximised and minimised state, and
// the window's events (moved, resized, focus, state changes, close requested).
namespace {

// Also the shape of "limites" inside the state, so both answers read alike.
QVariantMap retangulo(const QRect& r)
{
    return { { QStringLiteral("x"), r.x() }, { QStringLiteral("y"), r.y() }, { QStringLiteral("largura"), r.width() }, { QStringLiteral("altura"), r.height() } };
}

QVariantMap estado(const QMainWindow* j)
{
    // The bounds are the window's geometry without its frame, the same measure that definirLimites
    // sets.
    return {
        { QStringLiteral("telaCheia"), j->isFullScreen() },
        { QStringLiteral("maximizada"), j->isMaximized() },
        { QStringLiteral("minimizada"), j->isMinimized() },
        { QStringLiteral("foco"), j->isActiveWindow() },
        { QStringLiteral("visivel"), j->isVisible() },
        { QStringLiteral("limites"), retangulo(j->geometry()) },
    };
}

// A child of the window it watches, so it is deleted with it and needs no other owner.
class ObservadorJanela : public QObject {
public:
    explicit ObservadorJanela(QMainWindow* j)
        : QObject(j)
        , janela_(j)
    {
        j->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Events of other objects pass without a notice.
        if (o != janela_)
            return false;
        const char* nome = nullptr;
        switch (e->type()) {
        case QEvent::Move:
            nome = "movida";
            break;
        case QEvent::Resize:
            nome = "redimensionada";
            break;
        case QEvent::WindowActivate:
            nome = "foco";
            break;
        case QEvent::WindowDeactivate:
            nome = "semFoco";
            break;
        case QEvent::WindowStateChange:
            nome = "estado";
            break;
        case QEvent::Close:
            nome = "fechar";
            break;
        case QEvent::Show:
            nome = "mostrada";
            break;
        case QEvent::Hide:
            nome = "escondida";
            break;
        // Other event types leave the name null and send nothing.
        default:
            break;
        }
        if (nome) {
            QVariantMap m = estado(janela_);
            m.insert(QStringLiteral("evento"), QString::fromLatin1(nome));
            CanalEventos(canais::janelaEventos).emitir(m);
        }
        // The filter only observes: returning true would keep the event from the window, which
        // would then not handle its own close or resize.
        return false;
    }

private:
    QMainWindow* janela_;
};

// The default applies only to a missing key; a value that is present but not a number becomes 0.
int inteiro(const QVariantMap& a, const char* k, int padrao) { return a.contains(QLatin1String(k)) ? a.value(QLatin1String(k)).toInt() : padrao; }

} // namespace

void registrarPonteJanela(QMainWindow* janela)
{
    new ObservadorJanela(janela);
    // The handler may outlive the window. The guarded pointer then reads null and the call ends in
    // an error.
    QPointer<QMainWindow> ptr(janela);
    CanalMetodo(canais::janela).definirManipulador([ptr](QString metodo, QVariant args) -> QCoro::Task<QVariant> {
        QMainWindow* j = ptr;
        if (!j)
            throw ErroCanal(QStringLiteral("unavailable"), QStringLiteral("no window"));
        const QVariantMap a = args.toMap();
        if (metodo == QLatin1String("estado"))
            co_return estado(j);
        if (metodo == QLatin1String("limites"))
            co_return retangulo(j->geometry());
        if (metodo == QLatin1String("definirLimites")) {
            const QRect g = j->geometry();
            // Fields left out keep their current value: a window at 100,50 of 800x600 given only
            // largura 1024 becomes 100,50 of 1024x600.
            j->setGeometry(inteiro(a, "x", g.x()), inteiro(a, "y", g.y()), inteiro(a, "largura", g.width()), inteiro(a, "altura", g.height()));
            co_return true;
        }
        if (metodo == QLatin1String("definirTamanhoMinimo")) {
            // A missing or negative side becomes 0, which sets no minimum of its own for that
            // side.
            j->setMinimumSize(qMax(0, inteiro(a, "largura", 0)), qMax(0, inteiro(a, "altura", 0)));
            co_return true;
        }
        if (metodo == QLatin1String("definirTelaCheia")) {
            if (a.value(QStringLiteral("ligada")).toBool())
                j->showFullScreen();
            else
                j->showNormal();
            co_return true;
        }
        if (metodo == QLatin1String("maximizar")) {
            j->showMaximized();
            co_return true;
        }
        if (metodo == QLatin1String("minimizar")) {
            j->showMinimized();
            co_return true;
        }
        if (metodo == QLatin1String("restaurar")) {
            // Undoes the minimised, maximised and full-screen states alike.
            j->showNormal();
            co_return true;
        }
        if (metodo == QLatin1String("focar")) {
            // Raising changes only the stacking order; the focus has to be requested separately.
            j->raise();
            j->activateWindow();
            co_return true;
        }
        if (metodo == QLatin1String("definirTitulo")) {
            j->setWindowTitle(a.value(QStringLiteral("titulo")).toString());
            co_return true;
        }
        throw CanalNaoImplementado(canais::janela, metodo);
    });
}
