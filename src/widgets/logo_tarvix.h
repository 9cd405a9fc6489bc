#pragma once
// The game logo and the no-network panel: the splash, the sign-in, the offline lobby and the
// resources screen show the same ones.
#include <QWidget>

#include <functional>

class BotaoTarvix;
class ImagemArte;
class RotuloTarvix;
class QPainter;

// The game logo drawn from one height: the logo art of the screen's language, or the product
// word over the subtitle where there is none.
class LogoTarvix : public QWidget {
public:
    explicit LogoTarvix(double altura, QWidget* pai = nullptr);
    void definirAltura(double altura);
    QSize sizeHint() const override;
    // The drawn logo of height `h`, scaled down to fit `caixa`.
    static void pintarDesenho(QPainter& g, QSize caixa, double h, const QString& subtitulo);

protected:
    void changeEvent(QEvent* e) override;

private:
    void traduzir();
    double altura_;
    QWidget* desenho_;
    ImagemArte* arte_;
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
