#pragma once
// A skin's sprite sheets played outside a match: the showcase's looping preview (walk, attack,
// ultimate, idle) optionally through a chroma's colour matrix, and one skill's animation. Both
// read their time from the window's frame clock.
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <optional>

class ImagemArte;
class QPainter;

using MatrizCor = std::array<double, 20>;

// The skin's art folder from the cosmetics data, else the hero's own.
QString pastaDaSkin(const QString& heroi, const QString& skin);

struct QuadroPrevia {
    QString animacao; // the sheet drawn ("idle" when the current one is missing)
    int coluna = 0;
    int linha = 0;
};
// What plays `segundos` into the loop, with the sheets at hand; none when neither the current
// animation's sheet nor the idle sheet is usable (wider than 4 px).
std::optional<QuadroPrevia> quadroPrevia(double segundos, const QHash<QString, QImage>& folhas);
// One preview frame into `r` (shadow, then the cell); the animation drawn, or none.
std::optional<QString> pintarPrevia(QPainter& p, const QRectF& r, double segundos, const QHash<QString, QImage>& folhas,
    const QString& pasta, const std::optional<MatrizCor>& matriz);

class PreviaSkinAnimada : public QWidget {
    Q_OBJECT
public:
    PreviaSkinAnimada(QString heroi, QString skin, std::optional<MatrizCor> matriz, std::function<void(QString)> aoMudar,
        QWidget* pai = nullptr);
    ~PreviaSkinAnimada() override;

    // Another hero or skin loads again; the clock keeps running.
    void definirSkin(QString heroi, QString skin);
    // A new matrix only repaints.
    void definirMatriz(std::optional<MatrizCor> matriz);

    bool carregada() const { return carregada_; }
    bool mostrandoRetrato() const;
    double segundos() const { return segundos_; }
    const QHash<QString, QImage>& folhas() const { return folhas_; }

    static constexpr double ciclo = 5.9;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    static QCoro::Task<> carregar(QPointer<PreviaSkinAnimada> eu, QString pasta);
    bool temFolha() const;
    void pronta();

    QString heroi_, skin_, pasta_;
    std::optional<MatrizCor> matriz_;
    std::function<void(QString)> aoMudar_;
    QHash<QString, QImage> folhas_;
    bool carregada_ = false;
    double segundos_ = 0;
    int inscricao_ = -1;
    QString ultima_;
    ImagemArte* retrato_ = nullptr;
};

// The row a skill sheet plays: 2, or the last one the sheet has.
int linhaSkill(const QImage& folha);
// The column at loop fraction `v`: the six cells over the first 70 %, the last one held.
int colunaSkill(double v);

class AnimacaoSkill : public QWidget {
    Q_OBJECT
public:
    AnimacaoSkill(QString heroi, QString skill, QWidget* pai = nullptr);
    ~AnimacaoSkill() override;

    void definir(QString heroi, QString skill);
    const QImage& folha() const { return folha_; }
    bool faltando() const { return faltando_; }
    int coluna() const { return coluna_; }
    QSize sizeHint() const override { return { 96, 96 }; }

    static constexpr int loopMs = 1300;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static QCoro::Task<> carregar(QPointer<AnimacaoSkill> eu, QString caminho, int geracao);
    void atualizarIcone();

    QString heroi_, skill_;
    QImage folha_;
    bool faltando_ = false;
    int geracao_ = 0;
    int coluna_ = 0;
    int inscricao_ = -1;
    QWidget* icone_ = nullptr;
};
