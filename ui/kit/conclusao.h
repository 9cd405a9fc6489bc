#pragma once
// A one-shot completion many coroutines can await: `concluir` resumes them all on a later turn
// of the event loop; awaiting after it completed resumes at once. A second `concluir` does
// nothing. The shared state outlives its owner, so a waiter never dangles.
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <memory>
#include <vector>

class Conclusao {
public:
    Conclusao();
    void concluir();
    bool concluida() const;
    QCoro::Task<> aguardar() const;

    struct Estado {
        bool pronta = false;
        std::vector<std::coroutine_handle<>> esperando;
    };

private:
    std::shared_ptr<Estado> estado_;
};
