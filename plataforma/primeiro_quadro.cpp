#include "plataforma/primeiro_quadro.h"

#include "plataforma/relogio.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace primeiroQuadro {
namespace {

struct Pendente {
    QPointer<QObject> dono;
    std::function<void()> f;
};

class Vigia : public QObject {
public:
    static Vigia& i()
    {
        static auto* v = new Vigia; // lives for the run
        return *v;
    }

    bool passou = false;
    std::vector<Pendente> pendentes;
    Temporizador limite;
    bool ouvindo = false;
    bool visto = false; // painted; the flush is on its way
    bool armado = false;

    void esperar(std::chrono::milliseconds ms)
    {
        if (!ouvindo && !visto && QCoreApplication::instance()) {
            ouvindo = true;
            QCoreApplication::instance()->installEventFilter(this);
        }
        // The limit counts from the loop's first turn: start-up work done before it (all of it
        // under a profiler) is no frame that failed to come.
        if (!armado) {
            armado = true;
            QTimer::singleShot(0, this, [this, ms] {
                if (!passou && armado)
                    limite = Relogio::atual().depois(this, ms, [this] { terminar(); });
            });
        }
    }

    void terminar()
    {
        limite.cancelar();
        if (ouvindo) {
            ouvindo = false;
            if (QCoreApplication::instance())
                QCoreApplication::instance()->removeEventFilter(this);
        }
        passou = true;
        // A callback may queue more: those run on the next turn, in order.
        auto lista = std::move(pendentes);
        pendentes.clear();
        for (auto& p : lista)
            if (p.dono)
                p.f();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && ouvindo) {
            ouvindo = false;
            visto = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // The paint pass ends with its flush; what that pass queued (other windows' paints,
            // whoever waits to see the frame) goes first, the work a turn later.
            QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { terminar(); }); });
        }
        return false;
    }
};

} // namespace

void depois(QObject* dono, std::function<void()> f, std::chrono::milliseconds limite)
{
    Vigia& v = Vigia::i();
    if (v.passou) {
        QPointer<QObject> d(dono);
        QTimer::singleShot(0, &v, [d, f = std::move(f)] {
            if (d)
                f();
        });
        return;
    }
    v.pendentes.push_back({ dono, std::move(f) });
    v.esperar(limite);
}

bool passou() { return Vigia::i().passou; }

void reiniciar()
{
    Vigia& v = Vigia::i();
    v.limite.cancelar();
    v.pendentes.clear();
    v.passou = false;
    v.visto = false;
    v.armado = false;
}

} // namespace primeiroQuadro
