#pragma once
// A broadcast stream: each event is delivered on a later turn of the event loop to the
// listeners present at delivery time (not at emit time, as Qt's queued signals would).
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

template <class T>
class Fluxo {
public:
    Fluxo()
        : ancora_(std::make_unique<QObject>())
    {
    }
    Fluxo(const Fluxo&) = delete;
    Fluxo& operator=(const Fluxo&) = delete;

    // `f` runs for each delivered event while `dono` lives (or until `cancelar`).
    int escutar(QObject* dono, std::function<void(const T&)> f)
    {
        const int id = ++ultimoId_;
        ouvintes_.push_back({ id, QPointer<QObject>(dono), dono != nullptr, std::move(f) });
        return id;
    }

    void cancelar(int id)
    {
        for (auto& o : ouvintes_)
            if (o.id == id)
                o.f = nullptr;
    }

    void emitir(T evento)
    {
        QMetaObject::invokeMethod(
            ancora_.get(), [this, e = std::move(evento)] { entregar(e); }, Qt::QueuedConnection);
    }

    int ouvintes() const
    {
        int n = 0;
        for (const auto& o : ouvintes_)
            n += vivo(o) ? 1 : 0;
        return n;
    }

private:
    struct Ouvinte {
        int id;
        QPointer<QObject> dono;
        bool temDono;
        std::function<void(const T&)> f;
    };

    static bool vivo(const Ouvinte& o) { return o.f && (!o.temDono || o.dono); }

    void entregar(const T& e)
    {
        std::erase_if(ouvintes_, [](const Ouvinte& o) { return !vivo(o); });
        // A listener may add or cancel others: walk a snapshot of the ids.
        std::vector<int> ids;
        ids.reserve(ouvintes_.size());
        for (const auto& o : ouvintes_)
            ids.push_back(o.id);
        for (int id : ids) {
            for (auto& o : ouvintes_) {
                if (o.id == id && vivo(o)) {
                    auto f = o.f; // the listener may cancel itself while running
                    f(e);
                    break;
                }
            }
        }
    }

    std::unique_ptr<QObject> ancora_; // pending deliveries die with the stream
    std::vector<Ouvinte> ouvintes_;
    int ultimoId_ = 0;
};
