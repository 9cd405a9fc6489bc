#pragma once
// An art image whose edges fade to transparent, baked once per image, size and fade into a
// small process-wide cache instead of being masked on every frame.
#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class Animacao;

// Where a fade runs, as fractions of the width (horizontal) or height (vertical).
struct FaixaEsfumada {
    double inicio = 0;
    double fim = 1;
};

struct OpcoesEsfumada {
    Qt::Alignment alinhamento = Qt::AlignHCenter | Qt::AlignTop;
    std::optional<FaixaEsfumada> direita;
    FaixaEsfumada baixo { 0.62, 0.96 };
    std::optional<FaixaEsfumada> esquerda;
    std::optional<FaixaEsfumada> topo;
};

// The fall-off of a range at `t`: 1 up to its start, 0 from its end, a smooth step between. A
// range whose start is not below its end cuts hard at its start.
double quedaEsfumada(double t, FaixaEsfumada f);
// Weights of column `x` of `w` and row `y` of `h`.
double pesoColuna(int x, int w, const OpcoesEsfumada& o);
double pesoLinha(int y, int h, const OpcoesEsfumada& o);
// Output size in device pixels for a box of `tamanho` logical pixels at `razao`: the ratio kept
// in 1..2, the longer side at most 1100, each side 1..4096.
QSize tamanhoEsfumado(QSizeF tamanho, double razao);
// The whole bake, off the UI thread: cover-fit `fonte` into `saida` by the alignment, then fade.
// The result is premultiplied, so every channel scales by the weight once (a straight pixel
// whose colour and alpha both took the weight would fade by its square). Null for a null source.
QImage esfumar(const QImage& fonte, QSize saida, const OpcoesEsfumada& o);

class ImagemEsfumada : public QWidget {
public:
    // Takes ownership of `reserva`, shown when the art does not exist.
    ImagemEsfumada(QString caminho, QWidget* reserva, OpcoesEsfumada opcoes = {}, QWidget* pai = nullptr);
    ~ImagemEsfumada() override;

    const QImage& imagem() const { return imagem_; }
    const QString& chaveDesejada() const { return desejada_; }
    bool mostrandoReserva() const;
    // The cache key for a box of `tamanho` logical pixels.
    QString chaveDe(QSizeF tamanho) const;

    // The cache, oldest first; how many bakes were started and how many still run; forget the
    // cache and the counts (tests).
    static QStringList chavesEmCache();
    static int geracoesIniciadas();
    static int geracoesEmCurso();
    static void esquecerCache();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void pedir(QSizeF tamanho, double razao);
    void mostrar(const QImage& img);
    static QCoro::Task<> gerar(QPointer<ImagemEsfumada> eu, QString caminho, QString chave, QSize saida, OpcoesEsfumada o);

    QString caminho_;
    QPointer<QWidget> reserva_;
    OpcoesEsfumada opcoes_;
    QString desejada_;
    QSizeF pedido_;
    QImage imagem_;
    Animacao* opacidade_ = nullptr;
};
