#pragma once
// Objects that announce their changes. Listeners pass themselves as the context, so a
// subscription ends when its owner is destroyed.
#include <QObject>

#include <functional>
#include <utility>

class Notificador : public QObject {
    Q_OBJECT
public:
    explicit Notificador(QObject* pai = nullptr)
        : QObject(pai)
    {
    }

    // Calls `f` on every change while `contexto` lives.
    QMetaObject::Connection observar(QObject* contexto, std::function<void()> f)
    {
        return connect(this, &Notificador::mudou, contexto, std::move(f));
    }

    void notificar() { emit mudou(); }

signals:
    void mudou();
};

// A value holder that announces when its value changes.
template <class T>
class Observavel : public Notificador {
public:
    explicit Observavel(T inicial = T {}, QObject* pai = nullptr)
        : Notificador(pai)
        , valor_(std::move(inicial))
    {
    }

    const T& valor() const { return valor_; }

    // Announces only a real change.
    void definir(T novo)
    {
        if constexpr (requires(const T& a, const T& b) { a == b; }) {
            if (valor_ == novo)
                return;
        }
        valor_ = std::move(novo);
        notificar();
    }

private:
    T valor_;
};
