#pragma once
// The how-to-play screen: seven illustrated pages, each presented by a speaker, with the
// drawing of the touch controls; its last page offers a training match.
#include "ui/kit/icones.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

class BotaoTarvix;
class Jogo;
class VistaPaginasTutorial;
class QHBoxLayout;

// Where every part of the controls drawing stands in a box of `largura` x `altura`.
struct GeometriaControles {
    double base = 0; // b: the smaller of the height and half the width
    double ataque = 0; // c: the attack button's size
    QPointF centroAtaque;
    QRectF joystick, pino;
    struct Botao {
        QRectF caixa;
        Gx icone;
        QColor cor;
    };
    std::vector<Botao> botoes; // attack, three skills, the spell, then the target buttons
};
GeometriaControles geometriaControles(double largura, double altura, double escalaBotao, double escalaJoystick, bool alvos);

class DiagramaControles : public QWidget {
public:
    DiagramaControles(double escalaBotao, double escalaJoystick, double opacidade, bool alvos, QWidget* pai = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double escalaBotao_, escalaJoystick_, opacidade_;
    bool alvos_;
};

// How long a page takes to slide into place (ease-out), and the share of the page's width a
// drag must cover to turn it; a shorter drag springs back.
inline constexpr int deslizeTutorialMs = 250;
inline constexpr double limiarDeslizeTutorial = 0.25;

// The seven page ids, in order.
const QStringList& paginasTutorial();

class TelaTutorial : public QWidget {
    Q_OBJECT
public:
    explicit TelaTutorial(Jogo& jogo, QWidget* pai = nullptr);
    int pagina() const { return pagina_; }
    // Slides to `pagina` (clamped); the bar follows at once.
    void irPara(int pagina);
    // Where the pages stand: the page index, fractional while they slide or are dragged.
    double posicao() const;
    // The last page's button trains instead of only closing.
    bool podeTreinar() const;

protected:
    void keyPressEvent(QKeyEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    void atualizarBarra();
    void fimDaUltima();
    Jogo& jogo_;
    int pagina_ = 0;
    VistaPaginasTutorial* paginas_;
    QWidget* pontos_;
    BotaoTarvix* anterior_;
    BotaoTarvix* proxima_;
    BotaoTarvix* ultima_;
};
