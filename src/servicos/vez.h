#pragma once
// One step of a queue of asynchronous steps: each step awaits the one before it. Waiters resume
// at once when the step ends (not on a later turn of the event loop), so queued work runs in
// strict order even while nothing spins the loop.
#include <coroutine>
#include <memory>
#include <vector>

class Vez {
public:
    static std::shared_ptr<Vez> feita()
    {
        auto v = std::make_shared<Vez>();
        v->feita_ = true;
        return v;
    }

    void concluir()
    {
        feita_ = true;
        auto esperando = std::move(esperando_);
        esperando_.clear();
        for (auto h : esperando)
            h.resume();
    }

    struct Aguardo {
        Vez* vez;
        bool await_ready() const noexcept { return vez->feita_; }
        void await_suspend(std::coroutine_handle<> h) { vez->esperando_.push_back(h); }
        void await_resume() const noexcept { }
    };
    // The awaiting coroutine must hold the shared_ptr until it resumes.
    Aguardo operator co_await() { return Aguardo { this }; }

private:
    bool feita_ = false;
    std::vector<std::coroutine_handle<>> esperando_;
};
