#pragma once
// The one busy guard: a change runs at most once at a time.
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class BotaoTarvix;

// Taken for as long as a change runs; a second start while it is held gets none. A held guard may
// give its button the busy look, and `aoMudar` hears every take and release (a screen redraws
// there: it captures the screen guarded, since a change may outlive it). The state is shared, so a
// change that outlives its owner still releases it harmlessly.
class Ocupado {
public:
    using AoMudar = std::function<void(bool ocupado)>;

    class Posse {
    public:
        Posse(const Posse&) = delete;
        Posse& operator=(const Posse&) = delete;
        Posse(Posse&& o) noexcept;
        Posse& operator=(Posse&&) = delete;
        ~Posse();

    private:
        friend class Ocupado;
        struct Estado;
        Posse(std::shared_ptr<Estado> estado, BotaoTarvix* botao);
        std::shared_ptr<Estado> estado_;
        QPointer<BotaoTarvix> botao_;
    };

    Ocupado();
    explicit Ocupado(AoMudar aoMudar);

    bool ocupado() const;
    [[nodiscard]] std::optional<Posse> tomar(BotaoTarvix* botao = nullptr);

private:
    std::shared_ptr<Posse::Estado> estado_;
};
