#pragma once
// The opening intro over the splash: two comets meet in a burst of light, the logo pops in over
// a picture and the view fades to dark. It starts once the maker's vignette has ended, a tap
// skips it, and its end is reported exactly once.
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <chrono>
#include <functional>

class QPainter;

// The scene variant of a splash scene number: its non-negative remainder modulo 3.
int varianteIntro(int cena);
// The art path of the background picture for a scene number.
QString fundoIntro(int cena, const std::function<bool(const QString&)>& existe);

struct FagulhaIntro {
    double angulo;
    double distancia; // a factor of the view's shortest side
    double raio;
    bool ciano; // else pink
    bool operator==(const FagulhaIntro&) const = default;
};
// The 35 sparks of the burst, the same in every run (spark i is seeded with i x 7919).
const std::array<FagulhaIntro, 35>& fagulhasIntro();

// The comets and the burst at animation value `t` on an area of `tamanho`.
void pintarVerudadudezu(QPainter& p, QSizeF tamanho, double t);

class IntroTarvix : public QWidget {
    Q_OBJECT
public:
    using FabricaLogo = std::function<QWidget*(double altura)>;
    // `logo` makes the game logo at a height (the splash owns it); `som` plays the collision.
    IntroTarvix(std::function<void()> aoTerminar, std::chrono::milliseconds duracao, int cena, FabricaLogo logo,
        std::function<void()> som = {}, QWidget* pai = nullptr);
    ~IntroTarvix() override;

    double t() const { return t_; }
    int variante() const { return variante_; }
    bool terminou() const { return terminou_; }
    bool tocouSom() const { return tocouSom_; }
    // The burst's rotation in degrees (-30, 0 or +30).
    double rotacao() const;
    // Pictures and benchmarks: a given animation value, a given background picture.
    void definirT(double t);
    void definirFundo(const QImage& fundo);
    // Ends the intro; safe to call any number of times.
    void terminar();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    static QCoro::Task<> esperarVinheta(QPointer<IntroTarvix> eu);
    void comecar();
    void mudouT(double t);
    void ajustarLogo();
    void prepararLogo();

    std::function<void()> aoTerminar_;
    std::chrono::milliseconds duracao_;
    int variante_;
    FabricaLogo fabricaLogo_;
    std::function<void()> som_;
    QString fundoCaminho_;
    QString dica_;
    QImage fundo_;
    QPixmap fundoCobrindo_; // the picture scaled once to cover the view at the start zoom
    QWidget* logo_ = nullptr;
    QPixmap logoPronto_, dicaPronta_;
    bool logoAgendado_ = false;
    double alturaLogo_ = -1;
    double t_ = 0;
    bool tocouSom_ = false;
    bool terminou_ = false;
    bool semMovimento_;
    int inscricao_ = 0;
    qint64 inicioMs_ = 0;
};
