#include "ui/kit/feedback.h"

#include "plataforma/navegador.h"
#include "ui/kit/animacao.h"
#include "ui/kit/transicoes.h"
#include "ui/tema/estilos.h"
#include "ui/tema/pintores.h"

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <cmath>

Navegador* navegadorRaiz(const QWidget* w)
{
    Navegador* raiz = nullptr;
    for (auto* p = const_cast<QWidget*>(w); p; p = p->parentWidget())
        if (auto* n = qobject_cast<Navegador*>(p))
            raiz = n;
    return raiz;
}

Rota* rotaDe(const QWidget* w)
{
    for (Navegador* nav = Navegador::de(w); nav; nav = Navegador::de(nav->parentWidget())) {
        for (Rota* r : nav->rotas()) {
            QWidget* c = r->conteudo();
            if (c && (c == w || c->isAncestorOf(w)))
                return r;
        }
    }
    return nullptr;
}

bool fecharRota(const QWidget* dentro, const QVariant& resultado)
{
    Rota* r = rotaDe(dentro);
    if (!r)
        return false;
    auto* nav = qobject_cast<Navegador*>(r->parent());
    return nav && nav->remover(r, resultado);
}

// ---- Transitions ----

namespace {

const char* const propTransicao = "kitTransicao";

Transicao transicaoDe(const Rota* r)
{
    const QVariant v = r ? r->property(propTransicao) : QVariant();
    return v.isValid() ? Transicao(v.toInt()) : Transicao::nenhuma;
}

// What the window shows under `w` now, from its backing store: no widget paints again for it.
// Null where the backing store is not an image the process can read.
QImage imagemSob(const QWidget* w)
{
    QWidget* janela = w->window();
    QBackingStore* bs = janela ? janela->backingStore() : nullptr;
    QPaintDevice* d = bs ? bs->paintDevice() : nullptr;
    if (!d || d->devType() != QInternal::Image)
        return {};
    const auto* tela = static_cast<const QImage*>(d);
    const qreal razao = tela->devicePixelRatio();
    const QRect r(QPointF(QPointF(w->mapTo(janela, QPoint(0, 0))) * razao).toPoint(), (QSizeF(w->size()) * razao).toSize());
    if (!tela->rect().contains(r))
        return {};
    QImage copia = tela->copy(r);
    copia.setDevicePixelRatio(razao);
    return copia;
}

// Draws a snapshot of a route's content while it enters or leaves. An entering page draws over
// a still picture of what was on screen, opaque, so neither the screen below nor the page
// itself paints again until it ends; the other cases fade over the live screen below, the real
// content kept hidden behind an opacity effect while it enters.
class Fantasma : public QWidget {
public:
    Fantasma(Navegador* nav, QWidget* alvo, Transicao tipo, bool entrando)
        : QWidget(nav)
        , alvo_(alvo)
        , tipo_(tipo)
        , entrando_(entrando)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("transicao"));
        if (entrando && tipo == Transicao::pagina)
            fundo_ = imagemSob(nav);
        if (fundo_.isNull())
            setAttribute(Qt::WA_TranslucentBackground);
        else
            setAttribute(Qt::WA_OpaquePaintEvent);
        const auto& e = estilos().modal;
        const Ms d = tipo == Transicao::painel ? e.duracao : (entrando ? e.rotaEntrada : e.rotaSaida);
        a_ = new Animacao(this, d);
        a_->definirValor(entrando ? 0 : 1);
        // Kept above the routes, which the navigator raises as it arranges them.
        a_->aoMudar = [this](double) {
            raise();
            update();
        };
        a_->aoTerminar = [this] { terminar(); };
        if (entrando && fundo_.isNull()) {
            efeito_ = new QGraphicsOpacityEffect(alvo);
            efeito_->setOpacity(0);
            alvo->setGraphicsEffect(efeito_);
        } else if (!entrando) {
            capturar();
        }
        setGeometry(nav->rect());
        raise();
        show();
        if (entrando)
            a_->avancar();
        else
            a_->recuar();
    }

    ~Fantasma() override
    {
        if (entrando_ && alvo_ && efeito_ && alvo_->graphicsEffect() == efeito_)
            alvo_->setGraphicsEffect(nullptr);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double v = a_->valor();
        QPainter p(this);
        if (!fundo_.isNull())
            p.drawImage(QPointF(0, 0), fundo_);
        if (v <= 0)
            return;
        if (pix_.isNull() && entrando_)
            capturar();
        if (pix_.isNull())
            return;
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(v);
        const QRectF r(origem_, QSizeF(pix_.deviceIndependentSize()));
        const auto& e = estilos().modal;
        if (tipo_ == Transicao::painel) {
            const double s = e.escalaInicial + (1 - e.escalaInicial) * easeOut(v);
            p.translate(r.center());
            p.scale(s, s);
            p.translate(-r.center());
        } else {
            p.translate(r.width() * e.rotaDeslize * (1 - easeOutCubic(v)), 0);
        }
        p.drawPixmap(r.topLeft(), pix_);
    }

private:
    void capturar()
    {
        if (!alvo_)
            return;
        origem_ = alvo_->mapTo(parentWidget(), QPoint(0, 0));
        if (efeito_)
            efeito_->setEnabled(false);
        pix_ = alvo_->grab();
        if (efeito_)
            efeito_->setEnabled(true);
    }

    void terminar()
    {
        // The real content shows itself again at once.
        if (entrando_ && alvo_ && efeito_ && alvo_->graphicsEffect() == efeito_)
            alvo_->setGraphicsEffect(nullptr);
        hide();
        deleteLater();
    }

    QPointer<QWidget> alvo_;
    Transicao tipo_;
    bool entrando_;
    Animacao* a_;
    QPointer<QGraphicsOpacityEffect> efeito_;
    QImage fundo_;
    QPixmap pix_;
    QPoint origem_;
};

// One per navigator: plays the route transitions and keeps the toast above the routes.
class ObservadorKit : public ObservadorRotas {
public:
    explicit ObservadorKit(Navegador* nav)
        : nav_(nav)
    {
    }

    static void garantir(Navegador* nav)
    {
        static QHash<Navegador*, ObservadorKit*> todos;
        if (todos.contains(nav))
            return;
        auto* o = new ObservadorKit(nav);
        todos.insert(nav, o);
        nav->adicionarObservador(o);
        // The navigator's own list is gone by then: only forget the observer.
        QObject::connect(nav, &QObject::destroyed, [nav] { delete todos.take(nav); });
    }

    void aoEmpilhar(Rota*, Rota*) override
    {
        // The navigator raised the new page over its entering transition: the transition goes
        // back on top before anything paints.
        for (auto* f : nav_->findChildren<QWidget*>(QStringLiteral("transicao"), Qt::FindDirectChildrenOnly))
            f->raise();
        elevarToast();
    }
    void aoDesempilhar(Rota* rota, Rota*) override { sair(rota); }
    void aoRemover(Rota* rota, Rota*) override { sair(rota); }
    void aoSubstituir(Rota*, Rota*) override { elevarToast(); }

private:
    void sair(Rota* rota)
    {
        const Transicao t = transicaoDe(rota);
        if (t != Transicao::nenhuma && !animacoesDesligadas() && rota->conteudo() && rota->conteudo()->isVisible())
            new Fantasma(nav_, rota->conteudo(), t, false);
        elevarToast();
    }
    void elevarToast()
    {
        // After the navigator has arranged its routes.
        QTimer::singleShot(0, [] {
            if (auto t = toastSlot())
                t->raise();
        });
        if (auto t = toastSlot())
            t->raise();
    }
    Navegador* nav_;
};

// Plays a route's entrance the first time its content shows (the route is in its navigator
// by then).
class Entrada : public QObject {
public:
    Entrada(Rota* r, QWidget* conteudo)
        : QObject(conteudo)
        , rota_(r)
    {
        conteudo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || feito_ || !rota_)
            return false;
        auto* nav = qobject_cast<Navegador*>(rota_->parent());
        if (!nav)
            return false;
        feito_ = true;
        ObservadorKit::garantir(nav);
        const Transicao t = transicaoDe(rota_);
        if (t != Transicao::nenhuma && !animacoesDesligadas())
            new Fantasma(nav, static_cast<QWidget*>(o), t, true);
        return false;
    }

private:
    QPointer<Rota> rota_;
    bool feito_ = false;
};

} // namespace

QPointer<QWidget>& toastSlot()
{
    static QPointer<QWidget> t;
    return t;
}

void garantirObservadorKit(Navegador* nav) { ObservadorKit::garantir(nav); }

void animarRota(Rota* r, QWidget* conteudo, Transicao t)
{
    r->setProperty(propTransicao, int(t));
    new Entrada(r, conteudo);
}

// ---- Page route ----

Rota* rota(QWidget* tela, OpcoesRota o, QString nome)
{
    auto* r = new Rota(nome.isEmpty() ? tela->objectName() : nome, tela, Rota::Tipo::Pagina);
    r->setProperty("fullscreenDialog", o.fullscreenDialog);
    animarRota(r, tela, o.animar ? Transicao::pagina : Transicao::nenhuma);
    return r;
}
