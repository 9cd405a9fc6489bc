#pragma once
// Text as the kit draws it: always plain (never markup), in a kit text style, with line height,
// a line limit with an ellipsis, and shrink-to-fit for one-line labels.
#include "ui/tema/tema.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QPainter;

struct OpcoesTexto {
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    int maxLinhas = 0; // 0: as many as needed
    bool reticencias = true; // cut the last allowed line with "…"
    bool encolher = false; // one line, scaled down (never up) to fit the width
    bool operator==(const OpcoesTexto&) const = default;
};

// The size the text takes in at most `largura` (unbounded when <= 0).
QSizeF medirTexto(const QString& texto, const EstiloTexto& estilo, double largura = 0, const OpcoesTexto& o = {});
// The width of the text on one line.
double larguraTexto(const QString& texto, const EstiloTexto& estilo);
// The height of `linhas` lines of the style.
double alturaLinhas(const EstiloTexto& estilo, int linhas = 1);
// Draws the text into `r` (its lines laid out to r's width).
void pintarTexto(QPainter& p, const QRectF& r, const QString& texto, const EstiloTexto& estilo, const OpcoesTexto& o = {});

// A property (true) on a label, or on a box of labels, whose text may end in "…": names and
// other text from outside that has no fixed length.
inline constexpr char kPropriedadeCorteLivre[] = "corteLivre";

// Upper case as titles and button labels show it.
QString maiusculas(const QString& texto);

// A label in a kit style. Outside text is safe here: it is never read as markup.
class RotuloTarvix : public QWidget {
    Q_OBJECT
public:
    RotuloTarvix(QString texto, EstiloTexto estilo, OpcoesTexto opcoes = {}, QWidget* pai = nullptr);

    const QString& texto() const { return texto_; }
    const EstiloTexto& estilo() const { return estilo_; }
    const OpcoesTexto& opcoes() const { return opcoes_; }
    void definirTexto(const QString& texto);
    void definirEstilo(const EstiloTexto& estilo);
    void definirOpcoes(const OpcoesTexto& opcoes);
    // Caps the preferred width (0: none).
    void definirLarguraMaxima(double largura);
    // Opacity of the whole label (0..1).
    void definirOpacidade(double o);
    double opacidade() const { return opacidade_; }
    // A soft shadow under the text, as a drop-shadow effect draws it, kept as a picture while
    // the label and its place on screen stay the same.
    void definirSombra(QColor cor, double raio, QPointF deslocamento);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int largura) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString texto_;
    EstiloTexto estilo_;
    OpcoesTexto opcoes_;
    double larguraMaxima_ = 0;
    double opacidade_ = 1;
};
