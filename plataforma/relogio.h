#pragma once
// The one source of "now" and of waits for code with back-offs, polls and time-outs.
// Production runs on real time; tests install a manual clock that advances instantly.
#include <QDateTime>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;

// A pending callback of a Relogio; cancelling it (or destroying its owner) stops it.
class Temporizador {
public:
    struct Estado {
        bool ativo = true;
        std::function<void()> aoCancelar;
    };

    Temporizador() = default;
    explicit Temporizador(std::shared_ptr<Estado> e)
        : estado_(std::move(e))
    {
    }
    void cancelar();
    bool ativo() const { return estado_ && estado_->ativo; }

private:
    std::shared_ptr<Estado> estado_;
};

class Relogio {
public:
    using ms = std::chrono::milliseconds;
    virtual ~Relogio() = default;

    // Monotonic milliseconds from an arbitrary start: for intervals.
    virtual std::int64_t monotonoMs() const = 0;
    // Wall-clock milliseconds since the epoch (UTC).
    virtual std::int64_t agoraMs() const = 0;
    QDateTime agora() const { return QDateTime::fromMSecsSinceEpoch(agoraMs(), Qt::UTC); }

    // Resumes the awaiting coroutine after `duracao`.
    virtual QCoro::Task<> esperar(ms duracao) = 0;
    // `f` once after `duracao`, unless `dono` is gone or the handle was cancelled.
    virtual Temporizador depois(QObject* dono, ms duracao, std::function<void()> f) = 0;
    // `f` every `intervalo`, while `dono` lives and the handle is not cancelled.
    virtual Temporizador aCada(QObject* dono, ms intervalo, std::function<void()> f) = 0;

    // The clock in force (real unless a test installed another).
    static Relogio& atual();
    // Installs `r` (nullptr: back to real time). The caller keeps ownership.
    static void definir(Relogio* r);
};

class RelogioReal final : public Relogio {
public:
    std::int64_t monotonoMs() const override;
    std::int64_t agoraMs() const override;
    QCoro::Task<> esperar(ms duracao) override;
    Temporizador depois(QObject* dono, ms duracao, std::function<void()> f) override;
    Temporizador aCada(QObject* dono, ms intervalo, std::function<void()> f) override;
};

// Time moves only when told: `avancar` fires, in time order, everything due on the way.
class RelogioManual final : public Relogio {
public:
    explicit RelogioManual(std::int64_t inicioEpocaMs = 1'767'225'600'000); // 2026-01-01T00:00Z
    ~RelogioManual() override;

    std::int64_t monotonoMs() const override { return agora_; }
    std::int64_t agoraMs() const override { return epoca_ + agora_; }
    QCoro::Task<> esperar(ms duracao) override;
    Temporizador depois(QObject* dono, ms duracao, std::function<void()> f) override;
    Temporizador aCada(QObject* dono, ms intervalo, std::function<void()> f) override;

    void avancar(ms duracao);
    // Moves the wall clock alone (a device whose date changes), leaving intervals as they are.
    void ajustarEpoca(std::int64_t novaEpocaMs) { epoca_ = novaEpocaMs - agora_; }
    // Waits and callbacks still pending.
    int pendentes() const;

private:
    struct Item;
    std::int64_t agora_ = 0;
    std::int64_t epoca_;
    std::uint64_t seq_ = 0;
    std::unique_ptr<std::vector<Item>> itens_;
    friend struct EsperaManual;
    void agendar(std::int64_t quando, std::int64_t periodo, std::function<void()> f, std::shared_ptr<Temporizador::Estado> e);
};

// Installs a manual clock for the scope of a test.
class RelogioManualEscopo {
public:
    explicit RelogioManualEscopo(std::int64_t inicioEpocaMs = 1'767'225'600'000)
        : relogio(inicioEpocaMs)
    {
        Relogio::definir(&relogio);
    }
    ~RelogioManualEscopo() { Relogio::definir(nullptr); }
    RelogioManual relogio;
};
