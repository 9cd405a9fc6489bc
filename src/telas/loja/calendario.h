#pragma once
// The daily login calendar card: the month's gift cells, the progress and the day-31 gift, the
// login streak with its milestones, and the button (or today's cell) that collects today's
// gift through the callback the missions screen hands it. The server decides every state.
#include "src/estado/documentos_progresso.h"

#include <QWidget>

#include <functional>

class Animacao;
class BotaoTarvix;
class Textos;

// One day: the frame, the day, the received or missed mark, the rewards and their amounts.
class CasaCalendario : public QWidget {
    Q_OBJECT
public:
    CasaCalendario(const progressoDoc::Casa& casa, const Textos& tx, std::function<void()> aoTocar, QWidget* pai = nullptr);
    const progressoDoc::Casa& casa() const { return casa_; }
    bool tocavel() const { return bool(aoTocar_); }
    void definirAoTocar(std::function<void()> f);
    // Runs the tap action, as a click does.
    void tocar()
    {
        if (aoTocar_)
            aoTocar_();
    }
    QString rotulo() const { return rotulo_; }
    // The amounts line under the icons, as shown.
    QString quantias() const { return quantias_; }
    double tamanhoIcone() const { return tamanhoIcone_; }
    QColor borda() const;
    QColor preenchimento() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    progressoDoc::Casa casa_;
    std::function<void()> aoTocar_;
    QString rotulo_, quantias_;
    double tamanhoIcone_ = 24;
};

class CartaoCalendario : public QWidget {
    Q_OBJECT
public:
    // `coletar` returns when the collect routine has ended; `ocupado` when one already runs.
    CartaoCalendario(const progressoDoc::Calendario& doc, const Textos& tx, bool ocupado, std::function<void()> coletar, QWidget* pai = nullptr);

    const QList<CasaCalendario*>& casas() const { return casas_; }
    BotaoTarvix* botao() const { return botao_; }
    Animacao* pulso() const { return pulso_; }
    void definirOcupado(bool ocupado);

private:
    void aplicarToques();
    progressoDoc::Calendario doc_;
    bool ocupado_;
    std::function<void()> coletar_;
    QList<CasaCalendario*> casas_;
    BotaoTarvix* botao_ = nullptr;
    Animacao* pulso_ = nullptr;
};
