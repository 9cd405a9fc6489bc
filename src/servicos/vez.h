#pragma once
// One step of a queue of asynchronous steps: each step awaits the one before it. Waiters resume
// at once when the step ends (not on a later turn of the event loop), so queued work runs in
// strict order even while nothing spins the loop.
#include "plataforma/conclusao.h"

#include <memory>

class Vez {
public:
    static std::shared_ptr<Vez> feita()
    {
        auto v = std::make_shared<Vez>();
        v->concluir();
        return v;
    }

    void concluir() { c_.concluir(); }
    auto operator co_await() const { return c_.operator co_await(); }

private:
    Conclusao<> c_ { Retomada::agora };
};
