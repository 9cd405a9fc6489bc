/*
 * Supplies time and timers through a replaceable clock: Relogio::atual gives the installed clock,
 * or the real one built on Qt. The manual clock keeps a queue of items and runs them only inside
 * avancar. On both, a Temporizador shares its Estado with the scheduled callback, and the ativo
 * flag in it decides whether the callback may still run.
 */
#include "plataforma/relogio.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <coroutine>

void Temporizador::cancelar()
{
    // An empty, fired or already cancelled timer is left alone, so cancelling twice is harmless.
    if (!estado_ || !estado_->ativo)
        return;
    // Lowered before aoCancelar runs, so a nested cancel returns at the check above. Manual timers
    // set no aoCancelar; for them the flag alone does the work.
    estado_->ativo = false;
    if (auto f = std::move(estado_->aoCancelar))
        f();
}

namespace {
// Not owned: whoever installs a clock keeps it alive until another, or null for the real one,
// takes its place.
Relogio* instalado = nullptr;
} // namespace

Relogio& Relogio::atual()
{
    static RelogioReal real;
    return instalado ? *instalado : real;
}

void Relogio::definir(Relogio* r) { instalado = r; }

// ---- real time

std::int64_t RelogioReal::monotonoMs() const
{
    // Starts at the first call, which therefore returns about 0; only differences between readings
    // mean anything.
    static QElapsedTimer inicio = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return inicio.elapsed();
}

std::int64_t RelogioReal::agoraMs() const { return QDateTime::currentMSecsSinceEpoch(); }

QCoro::Task<> RelogioReal::esperar(ms duracao) { co_await QCoro::sleepFor(duracao); }

namespace {
Temporizador temporizadorReal(QObject* dono, std::chrono::milliseconds intervalo, std::function<void()> f, bool repetir)
{
    // The owner is the parent, so its destruction ends the timer. With a null owner, a repeating
    // timer lives until it is cancelled.
    auto* t = new QTimer(dono);
    t->setSingleShot(!repetir);
    t->setTimerType(Qt::PreciseTimer);
    t->setInterval(intervalo);
    auto estado = std::make_shared<Temporizador::Estado>();
    QPointer<QTimer> ptr(t);
    // Holds a QPointer because the owner may delete the timer first. deleteLater is needed since
    // cancelling can happen inside the timer's own callback.
    estado->aoCancelar = [ptr] {
        if (ptr)
            ptr->deleteLater();
    };
    QObject::connect(t, &QTimer::timeout, t, [estado, f = std::move(f), repetir, ptr] {
        // After a cancel the QTimer keeps running until its deferred deletion, so a late timeout
        // has to stop here.
        if (!estado->ativo)
            return;
        if (!repetir) {
            // Marked as done before f runs, so cancelling from inside f does nothing.
            estado->ativo = false;
            if (ptr)
                ptr->deleteLater();
        }
        f();
    });
    t->start();
    return Temporizador(estado);
}
} // namespace

Temporizador RelogioReal::depois(QObject* dono, ms duracao, std::function<void()> f)
{
    return temporizadorReal(dono, duracao, std::move(f), false);
}

Temporizador RelogioReal::aCada(QObject* dono, ms intervalo, std::function<void()> f)
{
    return temporizadorReal(dono, intervalo, std::move(f), true);
}

// ---- manual time

struct RelogioManual::Item {
    std::int64_t quando;
    // Breaks ties: items due at the same time run in the order they were queued.
    std::uint64_t seq;
    std::int64_t periodo; // 0: once
    std::function<void()> f;
    std::shared_ptr<Temporizador::Estado> estado;
};

RelogioManual::RelogioManual(std::int64_t inicioEpocaMs)
    : epoca_(inicioEpocaMs)
    , itens_(std::make_unique<std::vector<Item>>())
{
}

// Defined after Item because destroying the vector needs the complete type.
RelogioManual::~RelogioManual() = default;

void RelogioManual::agendar(std::int64_t quando, std::int64_t periodo, std::function<void()> f, std::shared_ptr<Temporizador::Estado> e)
{
    itens_->push_back({ quando, seq_++, periodo, std::move(f), std::move(e) });
}

// g++ 12 mishandles brace-built temporaries in co_await: the awaiter is a named local.
struct EsperaManual {
    EsperaManual(RelogioManual* r, std::int64_t q)
        : relogio(r)
        , quando(q)
    {
    }
    RelogioManual* relogio;
    std::int64_t quando;
    // Suspends even for a zero wait; the coroutine resumes from avancar, where avancar(0) is
    // enough.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        relogio->agendar(
            quando, 0, [h] { h.resume(); }, std::make_shared<Temporizador::Estado>());
    }
    void await_resume() const noexcept { }
};

QCoro::Task<> RelogioManual::esperar(ms duracao)
{
    EsperaManual espera(this, agora_ + std::max<std::int64_t>(0, duracao.count()));
    co_await espera;
}

Temporizador RelogioManual::depois(QObject* dono, ms duracao, std::function<void()> f)
{
    auto estado = std::make_shared<Temporizador::Estado>();
    QPointer<QObject> guarda(dono);
    // A QPointer is null both for no owner and for a destroyed one; this flag tells the two apart.
    const bool temDono = dono != nullptr;
    agendar(
        agora_ + std::max<std::int64_t>(0, duracao.count()), 0,
        [guarda, temDono, f = std::move(f)] {
            if (!temDono || guarda)
                f();
        },
        estado);
    return Temporizador(estado);
}

Temporizador RelogioManual::aCada(QObject* dono, ms intervalo, std::function<void()> f)
{
    auto estado = std::make_shared<Temporizador::Estado>();
    QPointer<QObject> guarda(dono);
    const bool temDono = dono != nullptr;
    // At least 1 ms: with a period of 0, avancar would requeue the item at the same instant and
    // never finish.
    const std::int64_t periodo = std::max<std::int64_t>(1, intervalo.count());
    agendar(
        agora_ + periodo, periodo,
        [guarda, temDono, estado, f = std::move(f)] {
            // avancar has already requeued the item, so lowering the flag lets its next pass drop
            // it.
            if (temDono && !guarda)
                estado->ativo = false;
            else
                f();
        },
        estado);
    return Temporizador(estado);
}

// Runs due items in time order, then lands on the target. From 0, avancar(100) with a 30 ms
// repeating timer calls it at 30, 60 and 90 and leaves 120 queued.
void RelogioManual::avancar(ms duracao)
{
    const std::int64_t alvo = agora_ + std::max<std::int64_t>(0, duracao.count());
    for (;;) {
        auto& v = *itens_;
        // Repeated on every pass because the last callback may have cancelled other items.
        std::erase_if(v, [](const Item& i) { return !i.estado->ativo; });
        auto prox = std::min_element(v.begin(), v.end(), [](const Item& a, const Item& b) {
            return a.quando != b.quando ? a.quando < b.quando : a.seq < b.seq;
        });
        if (prox == v.end() || prox->quando > alvo)
            break;
        // Taken out of the queue before f runs, since f may schedule more and the growing vector
        // would invalidate prox.
        Item item = std::move(*prox);
        v.erase(prox);
        // Steps to the item's due time, so timers set by f count from there and not from the
        // target.
        agora_ = std::max(agora_, item.quando);
        // Requeued before the call, so f can cancel its own repetition through the shared estado.
        // f is copied because it is still called below.
        if (item.periodo > 0)
            agendar(item.quando + item.periodo, item.periodo, item.f, item.estado);
        else
            item.estado->ativo = false;
        item.f(); // may schedule more, inside or past the target
    }
    agora_ = alvo;
}

int RelogioManual::pendentes() const
{
    // Cancelled items stay queued until the next avancar, so the size of the queue would count too
    // many.
    return int(std::count_if(itens_->begin(), itens_->end(), [](const Item& i) { return i.estado->ativo; }));
}
