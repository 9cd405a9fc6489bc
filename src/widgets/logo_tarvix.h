#pragma once
// The game logo and the no-network panel: the splash, the sign-in, the offline lobby and the
// resources screen show the same ones.
#include <QPixmap>
#include <QWidget>

#include <functional>

class BotaoTarvix;
class RotuloTarvix;
class QPainter;

// The game logo drawn from one height: the product word over the subtitle.
class LogoTarvix : public QWidget {
public:
    explicit LogoTarvix(double altura, QWidget* pai = nullptr);
    void definirAltura(double altura);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    void pintar(QPainter& g, const QString& sub);
    double altura_;
    QPixmap pronto_;
    QString prontoSub_;
    double prontoAltura_ = -1;
};

// The no-network panel: retry (holds the keyboard focus) and how-to-play.
class TelaSemRede : public QWidget {
public:
    TelaSemRede(std::function<void()> aoTentar, std::function<void()> aoComoJogar, bool ocupado, QWidget* pai = nullptr);
    void definirOcupado(bool ocupado);
    BotaoTarvix* tentar() const { return tentar_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void traduzir();
    bool ocupado_ = false;
    RotuloTarvix* titulo_;
    RotuloTarvix* dica_;
    BotaoTarvix* tentar_;
    BotaoTarvix* comoJogar_;
    std::function<void()> aoTentar_;
};
