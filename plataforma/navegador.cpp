/*
 * Keeps a stack of routes and shows the topmost page with the modals above it. A push mounts the
 * route, lays out the stack and then tells the observers. A removal takes the route off the stack,
 * tells the observers, completes its result, hides its widgets and leaves the deletion to the
 * event loop. A coroutine can wait for that result through a completion whose state outlives the
 * route. `arrumar` sets geometry and visibility again after a push, a removal, a replacement or a
 * resize.
 */
#include "plataforma/navegador.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <coroutine>
#include <utility>
#include <vector>

// Each route that comes and goes, by name: the trail of a run (off unless asked for).
Q_LOGGING_CATEGORY(lcNavegador, "tarvix.nav", QtWarningMsg)

namespace {

// The dimmed layer under a modal route; a tap on it outside the content dismisses the route.
class Barreira : public QWidget {
public:
    Barreira(Rota* rota, QWidget* pai)
        : QWidget(pai)
        , rota_(rota)
    {
        // Without a system background only the colour from paintEvent is drawn, so the page
        // beneath shows through a translucent one.
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("barreira-modal"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), rota_->corBarreira);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Accepted even when the route cannot be dismissed, so the press does not travel on to the
        // parent widget.
        e->accept();
        if (rota_->dispensavel) {
            if (auto* nav = Navegador::de(this))
                nav->remover(rota_);
        }
    }

private:
    Rota* rota_;
};

bool contemFoco(const Rota* rota, const QWidget* barreira)
{
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return false;
    const QWidget* c = rota->conteudo();
    return (c && (c == f || c->isAncestorOf(f))) || (barreira && barreira->isAncestorOf(f));
}

} // namespace

Rota::Rota(QString nome, QWidget* conteudo, Tipo tipo)
    : nome_(std::move(nome))
    , conteudo_(conteudo)
    , tipo_(tipo)
{
}

Rota::~Rota()
{
    // A route destroyed while still awaited completes with no result.
    concluir({});
    // Deleting the barrier also destroys the content placed in it, so the next line relies on
    // `conteudo_` reading null by then.
    delete barreira_;
    delete conteudo_.data();
}

bool Rota::concluida() const { return conclusao_.concluida(); }
QVariant Rota::resultado() const { return conclusao_.valor(); }

void Rota::concluir(const QVariant& resultado)
{
    // Only the first completion emits, so the destructor's empty result never follows a real one.
    if (conclusao_.concluir(resultado))
        emit concluiu(resultado);
}

// The task holds the outcome past the route's death.
QCoro::Task<QVariant> Rota::aguardar() const { return conclusao_.aguardar(); }

Navegador::Navegador(QWidget* pai)
    : QWidget(pai)
{
    setObjectName(QStringLiteral("navegador"));
    setFocusPolicy(Qt::StrongFocus);
}

Navegador::~Navegador()
{
    // Works from a copy with `rotas_` already empty, so code run by a route's destruction finds no
    // deleted route in the stack.
    const auto rotas = rotas_;
    rotas_.clear();
    for (auto it = rotas.rbegin(); it != rotas.rend(); ++it)
        delete *it;
    // Popped routes still awaiting deletion go now: their pages may unregister observers, and
    // the observer list dies with this body.
    for (Rota* r : findChildren<Rota*>(Qt::FindDirectChildrenOnly))
        delete r;
}

Navegador* Navegador::de(const QWidget* w)
{
    for (auto* p = const_cast<QWidget*>(w); p; p = p->parentWidget())
        if (auto* n = qobject_cast<Navegador*>(p))
            return n;
    return nullptr;
}

void Navegador::montar(Rota* rota)
{
    qCInfo(lcNavegador).noquote() << "entra" << rota->nome();
    // As a child of the navigator, the route is still found by the destructor after it has left
    // `rotas_`.
    rota->setParent(this);
    QWidget* c = rota->conteudo();
    if (rota->modal()) {
        rota->barreira_ = new Barreira(rota, this);
        if (c)
            c->setParent(rota->barreira_);
        rota->barreira_->show();
    } else if (c) {
        c->setParent(this);
    }
    // Changing a widget's parent hides it, so the content has to be shown again.
    if (c)
        c->show();
    arrumar();
}

void Navegador::desmontar(Rota* rota, const QVariant& resultado)
{
    qCInfo(lcNavegador).noquote() << "sai" << rota->nome();
    rota->concluir(resultado);
    if (rota->conteudo())
        rota->conteudo()->hide();
    if (rota->barreira_)
        rota->barreira_->hide();
    // Deferred because the call may come from the barrier's own mouse handler, and the route's
    // destructor deletes that barrier.
    rota->deleteLater();
}

Rota* Navegador::empilhar(Rota* rota)
{
    Rota* anterior = topo();
    // Noted before mounting, since showing the new content may move the focus. A widget outside
    // this navigator is not recorded.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        rota->focoAnterior_ = f;
    rotas_.append(rota);
    montar(rota);
    for (auto* o : observadores_)
        o->aoEmpilhar(rota, anterior);
    return rota;
}

QCoro::Task<QVariant> Navegador::empilharEsperar(Rota* rota)
{
    empilhar(rota);
    co_return co_await rota->aguardar();
}

bool Navegador::desempilhar(const QVariant& resultado)
{
    if (!podeDesempilhar())
        return false;
    return remover(topo(), resultado);
}

bool Navegador::remover(Rota* rota, const QVariant& resultado)
{
    // A route already removed is not found, so dismissing it twice does nothing; the last route in
    // the stack always stays.
    const int i = int(rotas_.indexOf(rota));
    if (i < 0 || rotas_.size() <= 1)
        return false;
    const bool eraTopo = i == rotas_.size() - 1;
    // Asked before `desmontar` hides the content, because a hidden widget loses the focus.
    const bool tinhaFoco = eraTopo && contemFoco(rota, rota->barreira_);
    rotas_.removeAt(i);
    // Index i - 1 still names the route directly below: taking C out of [A, B, C] gives B.
    Rota* anterior = i > 0 ? rotas_.at(i - 1) : nullptr;
    for (auto* o : observadores_) {
        if (eraTopo)
            o->aoDesempilhar(rota, anterior);
        else
            o->aoRemover(rota, anterior);
    }
    // A guarded pointer, since completing the route runs the slots connected to `concluiu`, and
    // these may delete the widget.
    QPointer<QWidget> devolver = std::exchange(rota->focoAnterior_, nullptr);
    desmontar(rota, resultado);
    arrumar();
    // A dialog, sheet or page that had the keyboard gives it back to what had it before, so the
    // screen under it takes keys at once (no click needed).
    if (tinhaFoco || !QApplication::focusWidget()) {
        Rota* novo = topo();
        // The remembered widget gets the focus only if it is visible and belongs to the route now
        // on top; otherwise that route's content takes it.
        QWidget* alvo = devolver && devolver->isVisible() && novo && novo->conteudo() && (novo->conteudo() == devolver || novo->conteudo()->isAncestorOf(devolver))
            ? devolver.data()
            : (novo ? novo->conteudo() : nullptr);
        if (alvo && alvo->isVisible())
            alvo->setFocus(Qt::PopupFocusReason);
    }
    return true;
}

Rota* Navegador::substituir(Rota* nova, const QVariant& resultado)
{
    // With an empty stack this only adds `nova`, and the observers receive a null old route.
    Rota* velha = topo();
    if (velha)
        rotas_.removeLast();
    rotas_.append(nova);
    montar(nova);
    for (auto* o : observadores_)
        o->aoSubstituir(nova, velha);
    if (velha)
        desmontar(velha, resultado);
    arrumar();
    return nova;
}

void Navegador::desempilharAte(const std::function<bool(Rota*)>& parar)
{
    // `parar` sees the top route before each pop, and the one it accepts stays.
    while (podeDesempilhar() && !parar(topo()))
        desempilhar();
}

void Navegador::adicionarObservador(ObservadorRotas* o)
{
    if (!observadores_.contains(o))
        observadores_.append(o);
}

void Navegador::removerObservador(ObservadorRotas* o) { observadores_.removeAll(o); }

void Navegador::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    arrumar();
}

void Navegador::keyPressEvent(QKeyEvent* e)
{
    Rota* r = topo();
    if (e->key() == Qt::Key_Escape && r && r->modal() && r->dispensavel) {
        remover(r);
        return;
    }
    QWidget::keyPressEvent(e);
}

void Navegador::arrumar()
{
    const QRect area = rect();
    // The topmost page and every modal above it are visible; pages under it are hidden.
    int primeiroVisivel = 0;
    // For [page, page, modal] the scan stops at 1, so route 0 is hidden and the other two show.
    // With no page at all it stays 0 and every modal shows.
    for (int i = int(rotas_.size()) - 1; i >= 0; --i) {
        if (!rotas_[i]->modal()) {
            primeiroVisivel = i;
            break;
        }
    }
    // Raising from the bottom up leaves later routes above earlier ones.
    for (int i = 0; i < rotas_.size(); ++i) {
        Rota* r = rotas_[i];
        QWidget* c = r->conteudo();
        const bool visivel = i >= primeiroVisivel;
        if (r->modal()) {
            r->barreira_->setGeometry(area);
            r->barreira_->setVisible(visivel);
            r->barreira_->raise();
            if (c) {
                // Without `posicionar` the content takes its size hint, cut to the area, and is
                // centred: a 400x300 hint in an 800x600 area lands at (200, 150).
                const QRect g = r->posicionar ? r->posicionar(area, c)
                                              : QRect(QPoint(0, 0), c->sizeHint().boundedTo(area.size()))
                                                    .translated(area.center() - QRect(QPoint(0, 0), c->sizeHint().boundedTo(area.size())).center());
                c->setGeometry(g);
            }
        } else if (c) {
            c->setGeometry(area);
            c->setVisible(visivel);
            if (visivel)
                c->raise();
        }
    }
}

#include "moc_navegador.cpp"
