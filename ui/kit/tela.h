#pragma once
// The screen frame of the meta game (top bar with back button, title, actions and currency
// chips, a cyan rule, the body) and the animated arena backdrop behind it.
#include "ui/kit/ligacao.h"
#include "ui/tema/estilos.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Animacao;
class ChipMoeda;
class RotuloTarvix;

// One frame of the backdrop into `r`: background, the art (or the fallback sky when `arte` is
// null) drifted for `fase`, the scrim and the particles. `arte` is the art already scaled to
// cover `r`.
void pintarFundoArena(QPainter& p, const QRectF& r, const QPixmap* arte, double fase, double escurecer, int particulas,
    const EstiloFundoArena& e = estilos().fundoArena);

class FundoArena : public QWidget {
    Q_OBJECT
public:
    struct Campos {
        std::optional<QString> imagem; // none: the lobby art, else the "vale" arena
        double escurecer = estilos().tela.escurecer;
        bool animar = true;
        int particulas = estilos().tela.particulas;
    };
    explicit FundoArena(Campos c, QWidget* pai = nullptr);
    ~FundoArena() override;

    // The art's asset key in use.
    const QString& caminho() const { return caminho_; }
    // The loop value last published to the layers (0..1) and whether the loop runs.
    double fase() const { return fase_; }
    bool rodando() const;
    bool baixo() const; // the graphics quality is the lowest
    bool emPrimeiroPlano() const { return emPrimeiroPlano_; }

    // Starts or stops the loop as the conditions say.
    void atualizarAnimacao();
    // The application came to (true) or left (false) the foreground.
    void definirPrimeiroPlano(bool sim);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void childEvent(QChildEvent* e) override;

private:
    void aoQuadro();
    void capacidadeMudou();
    const QPixmap* arte();

    Campos c_;
    QString caminho_;
    ImagemKit* imagem_; // reads the art (null: the drawn sky); the backdrop paints it
    Animacao* a_;
    double fase_ = 0;
    std::chrono::microseconds ultimaPublicacao_ { 0 };
    bool emPrimeiroPlano_ = true;
    QPixmap arte_; // scaled to cover the box
    qint64 chaveArte_ = 0;
};

class TelaTarvix : public QWidget {
    Q_OBJECT
public:
    struct Campos {
        QString titulo;
        QWidget* corpo = nullptr;
        std::optional<FonteMoedas> moedas; // source of the currency chips
        QList<QWidget*> acoes;
        std::optional<QString> fundo;
        // Given the framed column, a widget holding it (a scene of the screen's own), or null
        // to fall back to the backdrop.
        std::function<QWidget*(QWidget* coluna)> cenario;
        std::function<void()> aoTocarMoeda;
        bool semMoedas = false;
        QMap<QString, QString> chavesMoedas; // currency id -> object name of its chip
    };
    explicit TelaTarvix(Campos c, QWidget* pai = nullptr);

    RotuloTarvix* titulo() const { return titulo_; }
    ChipMoeda* chipLumens() const { return lumens_; }
    ChipMoeda* chipPrismas() const { return prismas_; }
    FundoArena* fundo() const { return fundo_; }
    QWidget* voltar() const { return voltar_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void atualizarMoedas();
    Campos c_;
    RotuloTarvix* titulo_;
    QWidget* voltar_;
    ChipMoeda* lumens_ = nullptr;
    ChipMoeda* prismas_ = nullptr;
    FundoArena* fundo_ = nullptr;
};
