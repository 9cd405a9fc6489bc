/*
 * Puts a content widget into a modal route at the bottom of the root navigator's area and carries
 * the value it closes with back to a waiting coroutine. The content goes into a scroll area on a
 * painted surface, then into a scope, then into the route, whose placement function sizes the
 * sheet from its height hint. An event filter runs that same function again when a layout request
 * arrives. Closing wraps the value in a one-item list, which the awaiting side unwraps.
 */
#include "src/conta_jogo/folha_conta.h"

#include "plataforma/navegador.h"
#include "ui/kit/feedback.h"
#include "ui/kit/rolagem.h"
#include "ui/kit/transicoes.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

class SuperficieFolhaConta : public QWidget {
public:
    SuperficieFolhaConta(QWidget* conteudo, QMarginsF m)
    {
        // Whatever the path in paintEvent leaves out must stay see-through, or the top corners
        // would look square.
        setAttribute(Qt::WA_TranslucentBackground);
        auto* area = new AreaRolavel(conteudo);
        area->setFrameShape(QFrame::NoFrame);
        area->viewport()->setAutoFillBackground(false);
        area->setAutoFillBackground(false);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(int(m.left()), int(m.top()), int(m.right()), int(m.bottom()));
        l->addWidget(area);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const EscopoConta escopoTema = ContaJogoEscopo::de(this);
        const TemaConta& t = escopoTema.t();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double r = t.raio + 8;
        const QRectF q = rect();
        QPainterPath forma;
        // Clockwise from the bottom left; only the top corners get arcs. With a theme radius of
        // 12, r is 20.
        forma.moveTo(q.left(), q.bottom() + 1);
        forma.lineTo(q.left(), q.top() + r);
        forma.arcTo(QRectF(q.left(), q.top(), 2 * r, 2 * r), 180, -90);
        forma.lineTo(q.right() + 1 - r, q.top());
        forma.arcTo(QRectF(q.right() + 1 - 2 * r, q.top(), 2 * r, 2 * r), 90, -90);
        forma.lineTo(q.right() + 1, q.bottom() + 1);
        forma.closeSubpath();
        p.fillPath(forma, t.fundo);
    }
};

// Re-places the sheet when its content asks for another size.
// The content sits in a scroll area, whose layout requests stop there: the content's own are
// watched too.
class ReposicionadorFolha : public QObject {
public:
    ReposicionadorFolha(Rota* r, QWidget* folha, QWidget* conteudo)
        : QObject(folha)
        , rota_(r)
        , folha_(folha)
    {
        folha->installEventFilter(this);
        conteudo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::LayoutRequest) {
            if (o == folha_) {
                reposicionar();
            } else {
                // Cached heights up to the sheet are stale now.
                for (QWidget* w = static_cast<QWidget*>(o)->parentWidget(); w && w != folha_; w = w->parentWidget())
                    w->updateGeometry();
                // At once, so no frame shows the content in the old height; again once the
                // layouts above have settled.
                reposicionar();
                QMetaObject::invokeMethod(this, [this] { reposicionar(); }, Qt::QueuedConnection);
            }
        }
        // Not consumed: the watched widgets still need the request for their own layouts.
        return false;
    }

private:
    void reposicionar()
    {
        // Does nothing once the route is gone, without a placement function, or while the sheet
        // has no parent.
        if (!rota_ || !rota_->posicionar || !folha_)
            return;
        if (auto* area = folha_->parentWidget())
            folha_->setGeometry(rota_->posicionar(area->rect(), folha_));
    }
    QPointer<Rota> rota_;
    QPointer<QWidget> folha_;
};

} // namespace

// Ownership of the content passes even on failure: it is deleted before null is returned, so the
// caller must not touch it then.
Rota* empilharFolhaConta(QWidget* contexto, const EscopoConta& escopo, QWidget* conteudo, const OpcoesFolhaConta& o)
{
    Navegador* nav = navegadorRaiz(contexto);
    if (!nav || !conteudo) {
        delete conteudo;
        return nullptr;
    }
    garantirObservadorKit(nav);
    auto* escopoFolha = new ContaJogoEscopo(escopo, new SuperficieFolhaConta(conteudo, o.margens));
    escopoFolha->setObjectName(o.nome);
    auto* r = new Rota(o.nome, escopoFolha, Rota::Tipo::Modal);
    const double largura = o.larguraMaxima;
    // The width comes first because the height may depend on it. In an area of 1000 by 700 at the
    // origin, a limit of 560 and a hint of 300 give x 220 and y 400. A taller hint is cut to the
    // area's height and the content scrolls.
    r->posicionar = [largura](const QRect& area, QWidget* c) {
        const int w = std::min(int(largura), area.width());
        int h = c->hasHeightForWidth() ? c->heightForWidth(w) : c->sizeHint().height();
        h = std::clamp(h, 0, area.height());
        return QRect(area.left() + (area.width() - w) / 2, area.bottom() + 1 - h, w, h);
    };
    new ReposicionadorFolha(r, escopoFolha, conteudo);
    animarRota(r, escopoFolha, Transicao::painel);
    nav->empilhar(r);
    return r;
}

void fecharFolhaConta(const QWidget* dentro, const QVariant& valor) { fecharRota(dentro, QVariantList { valor }); }

QCoro::Task<std::optional<QVariant>> aguardarFolhaConta(Rota* rota)
{
    if (!rota)
        co_return std::nullopt;
    auto t = desembrulhar(aguardarRota(rota));
    co_return co_await std::move(t);
}
