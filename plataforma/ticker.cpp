/*
 * Calls each subscriber once per frame with the time since its own first frame, from one timer per
 * window. Subscribing, cancelling, window events, manual mode and the end of a frame all lead to
 * iniciarOuParar, which drops dead entries and then starts or stops the timer. Frames come from
 * aoTimer or straight from a caller of quadro, and both take the same path.
 */
#include "plataforma/ticker.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

struct TickerQuadros::Inscricao {
    int id;
    QPointer<QObject> dono;
    std::function<void(us)> f;
    // Negative until the first frame sets it, so that call gets 0. Frames at 5000 and 21000 us
    // give 0 and 16000.
    us inicio { -1 };
};

namespace {
// One clock for all tickers, started on first use, so times from different windows compare
// directly.
QElapsedTimer& cronometro()
{
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
} // namespace

TickerQuadros::TickerQuadros(QObject* pai)
    : QObject(pai)
    , timer_(new QTimer(this))
{
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(16);
    connect(timer_, &QTimer::timeout, this, &TickerQuadros::aoTimer);
}

TickerQuadros::~TickerQuadros() = default;

TickerQuadros* TickerQuadros::de(QWidget* w)
{
    QWidget* janela = w ? w->window() : nullptr;
    if (!janela)
        return nullptr;
    if (auto* t = janela->findChild<TickerQuadros*>(QString(), Qt::FindDirectChildrenOnly))
        return t;
    auto* t = new TickerQuadros(janela);
    t->exposta_ = janela->isVisible();
    janela->installEventFilter(t);
    return t;
}

bool TickerQuadros::eventFilter(QObject* o, QEvent* e)
{
    if (o == parent()) {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide) {
            exposta_ = e->type() == QEvent::Show;
            iniciarOuParar();
        } else if (e->type() == QEvent::WindowStateChange) {
            iniciarOuParar();
        }
    }
    return false;
}

int TickerQuadros::inscrever(QObject* dono, std::function<void(us)> f)
{
    const int id = ++ultimoId_;
    inscricoes_.push_back({ id, QPointer<QObject>(dono), std::move(f) });
    iniciarOuParar();
    return id;
}

void TickerQuadros::cancelar(int id)
{
    for (auto& i : inscricoes_)
        if (i.id == id)
            i.f = nullptr;
    iniciarOuParar();
}

int TickerQuadros::inscritos() const
{
    int n = 0;
    for (const auto& i : inscricoes_)
        n += (i.f && i.dono) ? 1 : 0;
    return n;
}

bool TickerQuadros::ativo() const { return timer_->isActive(); }

void TickerQuadros::definirManual(bool manual)
{
    manual_ = manual;
    iniciarOuParar();
}

void TickerQuadros::iniciarOuParar()
{
    std::erase_if(inscricoes_, [](const Inscricao& i) { return !i.f || !i.dono; });
    const auto* janela = qobject_cast<const QWidget*>(parent());
    // A parent that is no widget has no visibility to check, so it counts as in view.
    const bool aVista = !janela || (exposta_ && !janela->isMinimized());
    const bool deveRodar = !manual_ && !inscricoes_.empty() && aVista;
    if (deveRodar && !timer_->isActive())
        timer_->start();
    else if (!deveRodar && timer_->isActive())
        timer_->stop();
}

void TickerQuadros::aoTimer() { quadro(us(cronometro().nsecsElapsed() / 1000)); }

void TickerQuadros::quadro(us agora)
{
    agora_ = agora;
    // Ids rather than iterators: a callback may subscribe or cancel, which moves or erases
    // entries. Entries added during the frame wait for the next one.
    std::vector<int> ids;
    for (const auto& i : inscricoes_)
        ids.push_back(i.id);
    for (int id : ids) {
        for (auto& i : inscricoes_) {
            if (i.id != id || !i.f || !i.dono)
                continue;
            if (i.inicio.count() < 0)
                i.inicio = agora;
            // Copied because the callback may cancel itself or make the vector reallocate while it
            // runs; nothing reads i after the call.
            auto f = i.f;
            f(agora - i.inicio);
            break;
        }
    }
    iniciarOuParar();
}

#include "moc_ticker.cpp"
