/*
 * Draws attention with three animated effects, each driven by an `Animacao` whose step callback
 * requests a repaint. The ring and the sweep are started from `atualizar`, which runs when the
 * widget is shown and when the motion setting reports a change. The coin flight is a temporary
 * layer over the screen, and a coroutine waits for it through a shared completion.
 */
#include "ui/kit/destaques.h"

#include "plataforma/conclusao.h"
#include "plataforma/navegador.h"
#include "plataforma/notificador.h"
#include "ui/kit/animacao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/painel.h"

#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>

// ---- MarcoAtual ----

MarcoAtual::MarcoAtual(QWidget* filho, QWidget* pai)
    : QWidget(pai)
    , a_(new Animacao(this, estilos().marco.periodo))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (filho)
        l->addWidget(filho);
    a_->aoMudar = [this](double) { update(); };
    avisoMovimento().observar(this, [this] { atualizar(); });
}

double MarcoAtual::valor() const { return a_->valor(); }
bool MarcoAtual::pulsando() const { return a_->rodando(); }

void MarcoAtual::atualizar()
{
    if (animacoesDesligadas()) {
        // With motion off the ring remains visible, frozen at a fixed value.
        a_->definirValor(estilos().marco.valorParado);
        return;
    }
    // The setting can change while the widget is hidden; nothing starts then, and `showEvent`
    // calls this again. A pulse already running is not restarted.
    if (isVisible() && !a_->rodando())
        a_->repetir(true);
}

void MarcoAtual::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    atualizar();
}

void MarcoAtual::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // No steps or repaints are spent on a ring that is out of sight.
    a_->parar();
}

void MarcoAtual::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    pintarAnelMarco(p, QRectF(rect()), a_->valor());
}

// ---- FaixaBrilho ----

class FaixaBrilho::Camada : public QWidget {
public:
    Camada(FaixaBrilho* dono)
        : QWidget(dono)
        , dono_(dono)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        pintarVarredura(p, QRectF(rect()), dono_->valor());
    }

private:
    FaixaBrilho* dono_;
};

FaixaBrilho::FaixaBrilho(PainelTarvix* painel, QWidget* pai)
    : QWidget(pai)
    , a_(new Animacao(this, estilos().faixa.duracao))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (painel)
        l->addWidget(painel);
    camada_ = new Camada(this);
    // The layer is not in the layout, so each step puts it back on top and fits it to the current
    // size.
    a_->aoMudar = [this](double) {
        camada_->raise();
        camada_->setGeometry(rect());
        camada_->update();
    };
    avisoMovimento().observar(this, [this] { atualizar(); });
}

double FaixaBrilho::valor() const { return a_->valor(); }
bool FaixaBrilho::varrendo() const { return a_->rodando(); }

void FaixaBrilho::atualizar()
{
    if (animacoesDesligadas()) {
        // Counts as done; it never runs later for this widget.
        if (!a_->rodando() && a_->valor() == 0)
            a_->definirValor(1);
        return;
    }
    // A value of 0 marks a sweep that has not run. Once it has moved on, showing the widget again
    // does not repeat it.
    if (isVisible() && a_->valor() == 0 && !a_->rodando())
        a_->avancar();
}

void FaixaBrilho::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    camada_->setGeometry(rect());
    camada_->raise();
    atualizar();
}

// ---- voarMoedas ----

namespace {

// A layer that starts its flight on construction and reports the end through `fim_`, which it
// shares with the waiting coroutine.
class VooMoedas : public QWidget {
public:
    VooMoedas(QWidget* sobre, AlvosMoedas alvos, QPointF origem, std::shared_ptr<Conclusao<>> fim)
        : QWidget(sobre)
        , alvos_(std::move(alvos))
        , origem_(origem)
        , fim_(std::move(fim))
    {
        setObjectName(QStringLiteral("voo-moedas"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setGeometry(sobre->rect());
        a_ = new Animacao(this, estilos().voo.duracao);
        a_->aoMudar = [this](double) {
            // If motion is turned off during the flight, the next step jumps to the end and
            // releases the waiter.
            if (animacoesDesligadas()) {
                a_->definirValor(1);
                fim_->concluir();
                return;
            }
            raise();
            update();
        };
        a_->aoTerminar = [this] { fim_->concluir(); };
        raise();
        show();
        a_->avancar();
    }
    // The overlay is the parent and may be destroyed in mid-flight; completing here too keeps the
    // waiter from hanging.
    ~VooMoedas() override { fim_->concluir(); }
    double valor() const { return a_->valor(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Points are converted from global coordinates on every paint.
        AlvosMoedas locais;
        for (const auto& [moeda, ponto] : alvos_)
            locais.append({ moeda, mapFromGlobal(ponto) });
        QPainter p(this);
        pintarGemas(p, a_->valor(), mapFromGlobal(origem_), locais);
    }

private:
    AlvosMoedas alvos_;
    QPointF origem_;
    std::shared_ptr<Conclusao<>> fim_;
    Animacao* a_;
};

} // namespace

QCoro::Task<> voarMoedas(QWidget* contexto, AlvosMoedas alvos, QPointF origem)
{
    // With nothing to fly to or no motion allowed, the caller goes on at once and no layer is
    // made.
    if (alvos.isEmpty() || animacoesDesligadas() || !contexto)
        co_return;
    // The nearest overlay; points are global, so any layer over the screen draws them right.
    QWidget* sobre = Navegador::de(contexto);
    // Without a navigator above the context, its window carries the flight.
    if (!sobre)
        sobre = contexto->window();
    auto fim = std::make_shared<Conclusao<>>();
    // A guarded pointer, because the overlay owns the layer and may delete it first; it then reads
    // as null in the cleanup.
    QPointer<QWidget> voo = new VooMoedas(sobre, std::move(alvos), origem, fim);
    // The flight's layer goes away whatever happens to the wait.
    auto limpar = qScopeGuard([voo] {
        if (voo)
            voo->deleteLater();
    });
    // The cleanup also runs if this coroutine is destroyed while it waits here.
    co_await fim->aguardar();
}

#include "moc_destaques.cpp"
