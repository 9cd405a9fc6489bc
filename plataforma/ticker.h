#pragma once
// One frame clock per window: animations and the match loop read their time from it instead
// of owning timers. It runs only while someone listens and the window is shown, not minimised.
#include <QObject>

#include <chrono>
#include <functional>
#include <vector>

class QTimer;
class QWidget;

class TickerQuadros : public QObject {
    Q_OBJECT
public:
    using us = std::chrono::microseconds;

    explicit TickerQuadros(QObject* pai = nullptr);
    ~TickerQuadros() override;

    // The ticker of `w`'s window (made on first use, owned by the window).
    static TickerQuadros* de(QWidget* w);

    // `f(elapsed since subscribing)` on every frame while `dono` lives; returns an id.
    int inscrever(QObject* dono, std::function<void(us decorrido)> f);
    void cancelar(int id);
    int inscritos() const;
    bool ativo() const;

    // Tests drive frames by hand: no timer runs while manual.
    void definirManual(bool manual);
    void quadro(us agora);
    us agora() const { return agora_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void iniciarOuParar();
    void aoTimer();

    struct Inscricao;
    std::vector<Inscricao> inscricoes_;
    QTimer* timer_;
    bool manual_ = false;
    bool exposta_ = true; // the window is shown (a window manager may hide it without closing it)
    int ultimoId_ = 0;
    us agora_ { 0 };
};
