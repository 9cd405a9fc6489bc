/*
 * Building a `Posse` marks the shared state busy and destroying it marks it free, so the guard
 * follows the scope of the value `tomar` returns. Button and listener are told after the flag
 * changes.
 */
#include "ui/kit/ocupado.h"

#include "ui/kit/botao.h"

struct Ocupado::Posse::Estado {
    bool ocupado = false;
    AoMudar aoMudar;
};

Ocupado::Ocupado()
    : Ocupado(AoMudar {})
{
}

Ocupado::Ocupado(AoMudar aoMudar)
    : estado_(std::make_shared<Posse::Estado>())
{
    estado_->aoMudar = std::move(aoMudar);
}

bool Ocupado::ocupado() const { return estado_->ocupado; }

std::optional<Ocupado::Posse> Ocupado::tomar(BotaoTarvix* botao)
{
    if (estado_->ocupado)
        return std::nullopt;
    return std::optional<Posse>(Posse(estado_, botao));
}

Ocupado::Posse::Posse(std::shared_ptr<Estado> estado, BotaoTarvix* botao)
    : estado_(std::move(estado))
    , botao_(botao)
{
    estado_->ocupado = true;
    if (botao_)
        botao_->definirCarregando(true);
    if (estado_->aoMudar)
        estado_->aoMudar(true);
}

// The moved-from guard is left with a null state, so its destructor does nothing and the release
// happens once.
Ocupado::Posse::Posse(Posse&& o) noexcept
    : estado_(std::move(o.estado_))
    , botao_(std::move(o.botao_))
{
}

Ocupado::Posse::~Posse()
{
    if (!estado_)
        return;
    // Cleared before the listener runs, so it can already take the guard again.
    estado_->ocupado = false;
    if (botao_)
        botao_->definirCarregando(false);
    // Copied first: the listener may drop the last owner of the guard.
    const std::shared_ptr<Estado> estado = std::move(estado_);
    if (estado->aoMudar)
        estado->aoMudar(false);
}
