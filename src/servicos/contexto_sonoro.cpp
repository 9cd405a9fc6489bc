/*
 * Picks the sound context from the stack of screen routes. ContextoSonoro reacts to its own widget
 * events and, once it sits inside a route's content, hands its context to the observer; the
 * navigator's push, pop, replace and remove notices keep the observer's stack in step. Both paths
 * end in atualizar, which walks the stack from the top down and passes the first declared context
 * to Som::trocarContexto.
 */
#include "src/servicos/contexto_sonoro.h"

#include <QEvent>
#include <QVBoxLayout>

ObservadorSom& ObservadorSom::instancia()
{
    static ObservadorSom o;
    return o;
}

void ObservadorSom::registrar(Rota* rota, ContextoSom contexto)
{
    contextos_.insert(rota, contexto);
    atualizar();
}

void ObservadorSom::aoEmpilhar(Rota* rota, Rota* anterior)
{
    if (!anterior) {
        // The first route of a navigator starts a new stack (its own marker may already have
        // registered while the route was being mounted).
        const auto proprio = contextos_.constFind(rota);
        const std::optional<ContextoSom> manter = proprio != contextos_.cend() ? std::optional(*proprio) : std::nullopt;
        pilha_.clear();
        contextos_.clear();
        if (manter)
            contextos_.insert(rota, *manter);
    }
    pilha_.append(rota);
    atualizar();
}

void ObservadorSom::retirar(Rota* rota)
{
    pilha_.removeAll(rota);
    contextos_.remove(rota);
}

void ObservadorSom::aoDesempilhar(Rota* rota, Rota*)
{
    retirar(rota);
    atualizar();
}

void ObservadorSom::aoRemover(Rota* rota, Rota*)
{
    retirar(rota);
    atualizar();
}

void ObservadorSom::aoSubstituir(Rota* nova, Rota* velha)
{
    const qsizetype i = pilha_.indexOf(velha);
    // Replacing in place keeps the order, so swapping a covered route does not bring it to the
    // top.
    if (i >= 0)
        pilha_[i] = nova;
    else
        pilha_.append(nova);
    contextos_.remove(velha);
    atualizar();
}

void ObservadorSom::atualizar()
{
    pilha_.removeAll(nullptr); // routes destroyed without a notice
    for (qsizetype i = pilha_.size() - 1; i >= 0; --i) {
        auto it = contextos_.constFind(pilha_[i].data());
        if (it != contextos_.cend()) {
            Som::trocarContexto(*it);
            return;
        }
    }
    // No route left on the stack declares a context, as when the stack is empty, so the lobby
    // applies.
    Som::trocarContexto(ContextoSom::lobby);
}

void ObservadorSom::esquecer()
{
    pilha_.clear();
    contextos_.clear();
}

ContextoSonoro::ContextoSonoro(std::optional<ContextoSom> contexto, QWidget* filho, QWidget* pai)
    : QWidget(pai)
    , contexto_(contexto)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    if (filho)
        l->addWidget(filho);
}

bool ContextoSonoro::event(QEvent* ev)
{
    const bool r = QWidget::event(ev);
    // The widget can exist before it has a route, so each of these events is another chance to
    // find one.
    if (ev->type() == QEvent::ParentChange || ev->type() == QEvent::Show || ev->type() == QEvent::Polish)
        registrarSePuder();
    return r;
}

void ContextoSonoro::registrarSePuder()
{
    if (!contexto_)
        return;
    Navegador* nav = Navegador::de(this);
    if (!nav)
        return;
    for (Rota* rota : nav->rotas()) {
        QWidget* c = rota->conteudo();
        if (c && (c == this || c->isAncestorOf(this))) {
            // Events repeat; a route already registered is not announced again, while moving into
            // another one registers anew.
            if (registrada_ != rota) {
                registrada_ = rota;
                ObservadorSom::instancia().registrar(rota, *contexto_);
            }
            return;
        }
    }
}
