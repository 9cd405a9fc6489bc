#pragma once
// The drawn pieces the hero-select screen and its loadout phase share: the glass painter, the
// speech bubble, the hero tile icon with its letter fallback, the role seal, the hero backdrop,
// and the two rules for quick phrases (which message is recent, what it says).
#include "plataforma/json.h"
#include "src/widgets/icones_papel.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class Animacao;
class ImagemArte;
class QPainter;
class QPainterPath;
namespace sim {
enum class Papel;
}

// Glass panel: a box with its top-right and bottom-left corners cut by the chamfer.
struct VidroPintor {
    QColor cor;
    double chanfro = 8;
    double opacidade = 0.66;
    bool barra = false; // accent bar along the left edge
    bool brilho = false;
    void pintar(QPainter& p, const QRectF& r) const;
    // The glass's outline in a box.
    QPainterPath contorno(const QRectF& r) const;
    // The accent bar's rectangle in a box of that size (empty without the bar).
    QRectF retanguloBarra(const QSizeF& tamanho) const;
    bool operator==(const VidroPintor&) const = default;
};

// A hero's name in a language; an unknown id names the first hero of the table.
QString nomeDoHeroi(const QString& heroi, const QString& lingua);
// The role glyph in a colour (the no-role figure for none).
void pintarIconePapel(QPainter& p, const QRectF& r, std::optional<sim::Papel> papel, const QColor& cor);

// Hero tile icon: the hero's icon, or its first letter on its colour while the art is missing.
class IconeTile : public QWidget {
    Q_OBJECT
public:
    IconeTile(QString heroi, QString skin, bool cinza, QWidget* pai = nullptr);
    void definir(const QString& heroi, const QString& skin, bool cinza);
    // The whole icon's opacity (the faded card hero).
    void definirOpacidade(double opacidade);
    const QString& heroi() const { return heroi_; }
    bool cinza() const { return cinza_; }
    // The letter of the fallback ("?" for an unknown hero).
    QString letra() const;
    QColor corReserva() const;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void aplicarEfeito();
    QString heroi_, skin_;
    bool cinza_ = false;
    double opacidade_ = 1;
    bool efeitoIniciado_ = false;
    ImagemArte* imagem_ = nullptr;
    QWidget* reserva_ = nullptr;
};

// Speech bubble with a pointer on its left edge; at most two lines.
class BalaoFala : public QWidget {
    Q_OBJECT
public:
    BalaoFala(QString texto, double larguraMaxima, QWidget* pai = nullptr);
    void definir(const QString& texto, double larguraMaxima);
    const QString& texto() const { return texto_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    QString texto_;
    double larguraMaxima_;
    class Animacao* entrada_ = nullptr;
    double escala_ = 1;
};

// Role seal: a small glass square with the role mark.
class IconePapelSelo : public QWidget {
    Q_OBJECT
public:
    IconePapelSelo(sim::Papel papel, double tamanho, QWidget* pai = nullptr);
    void definir(sim::Papel papel);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    sim::Papel papel_;
    double tamanho_;
};

// A picture of what is leaving, fading out over what came; it takes no pointer input.
class VeuSaida : public QWidget {
    Q_OBJECT
public:
    explicit VeuSaida(QWidget* pai = nullptr);
    void definir(QPixmap imagem, double opacidade);
    void definirOpacidade(double o);
    double opacidade() const { return opacidade_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap imagem_;
    double opacidade_ = 1;
};

// The hero backdrop: the hero's splash (or portrait) at the right, a dark gradient where the
// grid sits, and two thin rings.
class FundoEscolha : public QWidget {
    Q_OBJECT
public:
    FundoEscolha(QString heroi, QString skin, QWidget* pai = nullptr);
    static QString caminho() { return QStringLiteral("assets/art/telas/fundo_draft.webp"); }
    // The art key shown for a hero and skin; empty when none exists.
    static QString arteDe(const QString& heroi, const QString& skin);
    void definir(const QString& heroi, const QString& skin);
    const QString& arte() const { return arte_; }
    // The old picture while a new one fades in (hidden otherwise).
    QWidget* saida() const { return saida_; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    QString heroi_, skin_, arte_;
    ImagemArte* imagem_ = nullptr;
    QWidget* veu_ = nullptr;
    VeuSaida* saida_ = nullptr; // the old picture while a new one cross-fades in
    Animacao* fade_ = nullptr;
};
