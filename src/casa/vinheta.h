#pragma once
// The maker's intro vignette: once per run it covers the whole interface with the two brand
// marks for about three seconds; a tap skips it and a safety timer ends it in any case.
#include "plataforma/relogio.h"
#include "ui/tema/cores_telas.h"
#include "ui/tema/tema.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

class Notificador;

class VinhetaDaCasa : public QWidget {
    Q_OBJECT
public:
    using ms = std::chrono::milliseconds;
    struct Parametros {
        ms espera { 1200 };
        ms duracaoMarca { 1500 };
        QColor fundo = paleta().fundo;
        QColor borda = coresTelas().fundoIntro;
        QColor acento = paleta().ciano;
        std::function<void()> aoTerminar;
    };

    explicit VinhetaDaCasa(Parametros p, QWidget* pai = nullptr);
    ~VinhetaDaCasa() override;

    // A host that shows `filho` with the vignette above it until the vignette ends (a host made
    // after the vignette ended in this run shows the child only).
    static QWidget* porCima(QWidget* filho);
    // Completes once the vignette has ended in this run (also when it was removed early).
    static QCoro::Task<> fim();
    static bool terminou();
    static Notificador& avisoFim();

    double progresso() const { return progresso_; }
    bool saindo() const { return saindo_; }
    bool concluida() const { return concluida_; }
    // Drawing at a given progress, for pictures of the vignette.
    void definirProgresso(double v);
    void definirLingua(const QString& lingua);

    // The language of the texts: the platform's when it is one of pt, ja, es, en, else the
    // application's, else "en".
    static QString lingua(const QString& plataforma, const QString& aplicacao);
    static QString dica(const QString& lingua);
    // The captions of the two marks: the company's rights notice and the developed-by credit.
    static QString direitos(const QString& lingua);
    static QString legenda(const QString& lingua);

    // Tests: another run.
    static void reiniciarExecucao();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void comecar();
    void quadro(std::chrono::microseconds decorrido);
    void sair();
    void concluir();
    Parametros p_;
    double progresso_ = 0;
    std::chrono::microseconds anterior_ { 0 };
    bool comecou_ = false;
    bool saindo_ = false;
    bool concluida_ = false;
    int ticker_ = 0;
    Temporizador seguranca_;
    Temporizador passo_;
    QString lingua_;
};
