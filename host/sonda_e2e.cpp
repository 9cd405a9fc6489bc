#include "host/sonda_e2e.h"

#include "plataforma/navegador.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

// A widget counts only when it is shown, has a size, and a click at its centre lands on it (or
// on one of its children): one covered by a panel or still outside its window is not ready.
bool alcancavel(QWidget* w)
{
    if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
        return false;
    QWidget* topo = w->window();
    const QPoint c = w->mapTo(topo, w->rect().center());
    if (!topo->rect().contains(c))
        return false;
    QWidget* la = topo->childAt(c);
    if (!la)
        return w == topo;
    return la == w || w->isAncestorOf(la);
}

// A name may carry a scope, "Tela/aba-1": the widget "aba-1" inside one named "Tela"; and end in
// "*", any name of that beginning ("tatica-banco-*": a bench piece whatever its id).
QList<QWidget*> alcancaveis(const QString& nome)
{
    const qsizetype barra = nome.lastIndexOf(QLatin1Char('/'));
    const QString escopo = barra >= 0 ? nome.left(barra) : QString();
    QString proprio = nome.mid(barra + 1);
    const bool prefixo = proprio.endsWith(QLatin1Char('*'));
    if (prefixo)
        proprio.chop(1);
    const auto chama = [&](const QString& n) { return proprio.isEmpty() || (prefixo ? n.startsWith(proprio) : n == proprio); };
    const auto dentro = [&escopo](QWidget* w) {
        if (escopo.isEmpty())
            return true;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (p->objectName() == escopo)
                return true;
        return false;
    };
    QList<QWidget*> achados;
    for (QWidget* topo : QApplication::topLevelWidgets()) {
        if (!topo->isVisible())
            continue;
        if (escopo.isEmpty() && !topo->objectName().isEmpty() && chama(topo->objectName()) && alcancavel(topo))
            achados << topo;
        const auto filhos = topo->findChildren<QWidget*>();
        for (QWidget* w : filhos) {
            if (w->objectName().isEmpty() || !chama(w->objectName()))
                continue;
            if (dentro(w) && alcancavel(w))
                achados << w;
        }
    }
    return achados;
}

QByteArray retangulo(QWidget* w, QRect r)
{
    const QPoint p = w->mapToGlobal(r.topLeft());
    return QByteArray::number(p.x()) + ' ' + QByteArray::number(p.y()) + ' '
        + QByteArray::number(r.width()) + ' ' + QByteArray::number(r.height());
}

QByteArray retangulo(QWidget* w) { return retangulo(w, w->rect()); }

// A painted target inside `w` (see the header): its rectangle in `w`, empty when the widget has
// no such area or a click at its centre would land on another widget (a child over it).
QRect areaAlcancavel(QWidget* w, const QString& area)
{
    QRect r;
    if (w->metaObject()->indexOfMethod("areaE2e(QString)") < 0
        || !QMetaObject::invokeMethod(w, "areaE2e", Qt::DirectConnection, Q_RETURN_ARG(QRect, r), Q_ARG(QString, area))
        || r.isEmpty())
        return {};
    QWidget* topo = w->window();
    const QPoint c = w->mapTo(topo, r.center());
    return topo->rect().contains(c) && topo->childAt(c) == w ? r : QRect();
}

// A screen or panel transition runs while the kit's "transicao" overlay (or the guide's leaving
// picture) is shown.
bool emTransicao()
{
    for (QWidget* topo : QApplication::topLevelWidgets()) {
        if (!topo->isVisible())
            continue;
        const auto filhos = topo->findChildren<QWidget*>();
        for (QWidget* f : filhos)
            if (f->isVisible()
                && (f->objectName() == QLatin1String("transicao") || f->objectName() == QLatin1String("guia-saida")))
                return true;
    }
    return false;
}

// Which widgets have been painted since the last click, and when the frame that first painted
// each one was done: a paint event only starts a frame, the screen shows it once every widget
// of it has painted and the window is flushed, which is over by the next turn of the event loop.
class Pinturas : public QObject {
public:
    static Pinturas& instancia()
    {
        static auto* p = new Pinturas(qApp);
        return *p;
    }
    // Milliseconds from the last click to the frame that first painted `w` (or a widget inside
    // it); negative when none has since.
    double msAte(const QWidget* w) const
    {
        const qint64 t = feitas_.value(w, -1);
        return clique_ < 0 || t < 0 ? -1 : (t - clique_) / 1e6;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && e->spontaneous()) {
            clique_ = relogio_.nsecsElapsed();
            feitas_.clear();
            pendentes_.clear();
        } else if (e->type() == QEvent::Paint && clique_ >= 0 && o->isWidgetType()) {
            for (auto* w = static_cast<QWidget*>(o); w && !feitas_.contains(w); w = w->parentWidget()) {
                feitas_.insert(w, -1);
                pendentes_.append(w);
            }
            if (!pendentes_.isEmpty() && !agendado_) {
                agendado_ = true;
                QTimer::singleShot(0, this, [this] {
                    const qint64 t = relogio_.nsecsElapsed();
                    for (const QObject* w : std::as_const(pendentes_))
                        if (auto it = feitas_.find(w); it != feitas_.end())
                            *it = t;
                    pendentes_.clear();
                    agendado_ = false;
                });
            }
        }
        return false;
    }

private:
    explicit Pinturas(QObject* pai)
        : QObject(pai)
    {
        relogio_.start();
        qApp->installEventFilter(this);
    }
    QElapsedTimer relogio_;
    qint64 clique_ = -1;
    QHash<const QObject*, qint64> feitas_;
    QList<const QObject*> pendentes_;
    bool agendado_ = false;
};

// The content of the newest route of that name on any navigator.
QWidget* conteudoDaRota(const QString& nome)
{
    for (QWidget* topo : QApplication::topLevelWidgets())
        for (Navegador* nav : topo->findChildren<Navegador*>()) {
            const auto& rotas = nav->rotas();
            for (auto it = rotas.rbegin(); it != rotas.rend(); ++it)
                if ((*it)->nome() == nome)
                    return (*it)->conteudo();
        }
    return nullptr;
}

// "onde <name> [n]": the screen rectangle (x y w h) of the n-th (from 1) reachable widget of
// that name, or "nada"; "onde <name>#<area> [n]", of that painted area. "em <x> <y>": the names
// under a screen point. "quieto": "sim" when no transition runs. "lista": every reachable named
// widget, one a line, for a failing step. "pintura <route> [name]": milliseconds from the last
// click to the first frame that painted that route's content (or its widget of that name), or
// "nada".
QByteArray responder(const QByteArray& linha)
{
    const QList<QByteArray> partes = linha.trimmed().split(' ');
    if (partes.value(0) == "onde" && partes.size() >= 2) {
        // "<widget>#<area>" names a painted area of that widget.
        const QString nome = QString::fromUtf8(partes[1]);
        const qsizetype cerquilha = nome.indexOf(QLatin1Char('#'));
        const QString area = cerquilha >= 0 ? nome.mid(cerquilha + 1) : QString();
        const int n = partes.size() >= 3 ? partes[2].toInt() : 1;
        int vistos = 0;
        for (QWidget* w : alcancaveis(cerquilha >= 0 ? nome.left(cerquilha) : nome)) {
            const QRect r = area.isEmpty() ? w->rect() : areaAlcancavel(w, area);
            if (!r.isEmpty() && ++vistos == n)
                return retangulo(w, r) + '\n';
        }
        return "nada\n";
    }
    if (partes.value(0) == "em" && partes.size() >= 3) {
        // The named widgets under a screen point, innermost first: what a click there reaches.
        const QPoint p(partes[1].toInt(), partes[2].toInt());
        QWidget* w = QApplication::widgetAt(p);
        QByteArray r;
        for (; w; w = w->parentWidget())
            if (!w->objectName().isEmpty())
                r += w->objectName().toUtf8() + ' ';
        return r.trimmed() + '\n';
    }
    if (partes.value(0) == "quieto")
        return emTransicao() ? "nao\n" : "sim\n";
    if (partes.value(0) == "pintura" && partes.size() >= 2) {
        QWidget* alvo = conteudoDaRota(QString::fromUtf8(partes[1]));
        if (alvo && partes.size() >= 3)
            alvo = alvo->findChild<QWidget*>(QString::fromUtf8(partes[2]));
        const double ms = alvo ? Pinturas::instancia().msAte(alvo) : -1;
        return ms < 0 ? QByteArray("nada\n") : QByteArray::number(ms, 'f', 1) + '\n';
    }
    if (partes.value(0) == "lista") {
        QByteArray r;
        for (QWidget* w : alcancaveis({}))
            r += w->objectName().toUtf8() + ' ' + retangulo(w) + '\n';
        return r;
    }
    return "?\n";
}

// Prints the wall clock (ns since the epoch) once the first frame that painted a widget inside
// the one named `nome` is done, and quits: a start-up bench reads it against its launch time.
class PrimeiroQuadro : public QObject {
public:
    PrimeiroQuadro(QString nome, QObject* pai)
        : QObject(pai)
        , nome_(std::move(nome))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (visto_ || e->type() != QEvent::Paint || !o->isWidgetType())
            return false;
        for (auto* w = static_cast<QWidget*>(o); w; w = w->parentWidget())
            if (w->objectName() == nome_) {
                visto_ = true;
                QTimer::singleShot(0, this, [janela = QPointer<QWidget>(w->window())] {
                    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
                    std::printf("primeiro-quadro %lld\n", static_cast<long long>(ns.count()));
                    std::fflush(stdout);
                    // The frame measured, for the bench to keep (taken after the reading).
                    if (const QString foto = qEnvironmentVariable("TARVIX_PRIMEIRO_QUADRO_FOTO"); !foto.isEmpty() && janela)
                        janela->grab().save(foto);
                    QCoreApplication::exit(0);
                });
                break;
            }
        return false;
    }

private:
    QString nome_;
    bool visto_ = false;
};

void medirPrimeiroQuadro(const QString& nome) { new PrimeiroQuadro(nome, qApp); }

// The main window: the first visible top-level that is a window of its own (not a popup).
QWidget* janelaPrincipal()
{
    for (QWidget* topo : QApplication::topLevelWidgets())
        if (topo->isVisible() && topo->windowType() == Qt::Window)
            return topo;
    return nullptr;
}

// Qt's PNG quality 80, one of zlib's fastest levels: a third of the default's time per photo.
constexpr int qualidadePng = 80;

// "foto <name> [ja]": the screen area of the main window as the display shows it (popups over
// it included), grabbed until two grabs 150 ms apart match (five at most; "ja": the first),
// saved as <name>.png in the folder TARVIX_E2E_FOTOS names. Answers "ok", "movendo" (saved while
// it still moved) or "nada". The name is a plain file name: the probe writes nowhere else.
void fotografar(QPointer<QLocalSocket> s, QString arquivo, bool ja, int restantes, QImage antes)
{
    if (!s)
        return;
    const auto fim = [&s](const char* resposta) {
        s->write(resposta);
        s->disconnectFromServer();
    };
    QWidget* janela = janelaPrincipal();
    QScreen* tela = janela ? janela->screen() : nullptr;
    if (!tela)
        return fim("nada\n");
    const QPoint origem = janela->mapToGlobal(QPoint(0, 0));
    const QImage agora = tela->grabWindow(0, origem.x(), origem.y(), janela->width(), janela->height()).toImage();
    const bool parado = !antes.isNull() && agora == antes;
    if (ja || parado || restantes <= 1)
        return fim(!agora.save(arquivo, "PNG", qualidadePng) ? "nada\n" : ja || parado ? "ok\n" : "movendo\n");
    QTimer::singleShot(150, s, [s, arquivo, restantes, agora] { fotografar(s, arquivo, false, restantes - 1, agora); });
}

bool pedidoDeFoto(QLocalSocket* s, const QByteArray& pedido)
{
    const QList<QByteArray> partes = pedido.trimmed().split(' ');
    if (partes.value(0) != "foto")
        return false;
    static const QRegularExpression nomeSimples(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    const QString pasta = qEnvironmentVariable("TARVIX_E2E_FOTOS");
    const QString nome = QString::fromUtf8(partes.value(1));
    if (pasta.isEmpty() || !nomeSimples.match(nome).hasMatch()) {
        s->write("nada\n");
        s->disconnectFromServer();
        return true;
    }
    fotografar(s, pasta + QLatin1Char('/') + nome + QStringLiteral(".png"), partes.value(2) == "ja", 5, {});
    return true;
}

} // namespace

void iniciarSondaE2e()
{
    const QString primeiro = qEnvironmentVariable("TARVIX_PRIMEIRO_QUADRO");
    if (!primeiro.isEmpty())
        medirPrimeiroQuadro(primeiro);
    const QString caminho = qEnvironmentVariable("TARVIX_E2E_SONDA");
    if (caminho.isEmpty())
        return;
    Pinturas::instancia();
    auto* servidor = new QLocalServer(qApp);
    QLocalServer::removeServer(caminho);
    if (!servidor->listen(caminho)) {
        qWarning("e2e probe: cannot listen on %s", qPrintable(caminho));
        return;
    }
    QObject::connect(servidor, &QLocalServer::newConnection, servidor, [servidor] {
        while (QLocalSocket* s = servidor->nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QLocalSocket::readyRead, s, [s] {
                if (!s->canReadLine()) {
                    if (s->bytesAvailable() > 256) // a name, not a file
                        s->disconnectFromServer();
                    return;
                }
                const QByteArray pedido = s->readLine(256);
                // Input the script sent before asking (a click, a key) reaches the event loop
                // within a few milliseconds; answering a moment later, from the loop itself
                // (no nested event processing), tells what followed it.
                QTimer::singleShot(30, s, [s, pedido] {
                    if (pedidoDeFoto(s, pedido))
                        return;
                    s->write(responder(pedido));
                    s->disconnectFromServer();
                });
            });
        }
    });
}
