#pragma once
// Emotes: the catalogue and the player's wheel (kept in the preferences), the drawn faces that
// stand in for missing art, the HUD emote button with its fan-shaped wheel, and the bubbles the
// world painter draws over the heroes.
#include "plataforma/json.h"
#include "ui/tema/tema.h"

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

class EstadoCliente;
class QPainter;
struct UnidadeR;

class Emotes {
public:
    Emotes() = delete;

    // The sixteen ids in catalogue order.
    static const QStringList& ids();
    // Their art paths, in the same order.
    static QStringList arquivos();
    // "assets/art/emotes/emote_<id>.webp"; empty for an id that cannot name an asset.
    static QString arte(const QString& id);

    // A copy of the wheel (at most 6 ids after any load or store).
    static QStringList roda();
    // Reads "tx_emotes_roda"; a missing, empty or broken list leaves the wheel as it was.
    static QCoro::Task<QStringList> carregarRoda();
    // Takes effect in memory at once, then stores; never fails.
    static QCoro::Task<> gravarRoda(QStringList ids);
    // Tests: back to the start-up wheel.
    static void reiniciarRoda();
};

// One emote in `r`: its art when the match art cache holds it, else the drawn face.
void desenharEmote(QPainter& p, const QString& id, const QRectF& r, double alfa);

// Emote bubbles over the heroes, drawn by the world painter in world units (`dp` world units per
// screen pixel). Expired entries leave the state's emote map here.
void pintarEmotes(QPainter& p, const EstadoCliente& estado, const std::vector<UnidadeR>& unidades, double dp);

// A square emote picture; dimmed ones draw at 40 %.
class EmoteVisual : public QWidget {
    Q_OBJECT
public:
    EmoteVisual(QString emote, double tamanho, bool apagado = false, QWidget* pai = nullptr);
    void definirEmote(const QString& emote);
    const QString& emote() const { return emote_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void pedirArte();
    QString emote_;
    bool apagado_;
};

struct EstiloEmotes {
    double area = 48;
    double selo = 36;
    double visualBotao = 28;
    double item = 58;
    double visualItem = 48;
    double raioLeque = 96;
    double passo = 3.14159265358979323846 / 5.2;
    double margem = 4;
    double intervaloEnvio = 3;
    QColor fundo = paleta().campo;
    QColor aroBotao = paleta().ouro;
    QColor aroItem = paleta().ciano;
};

class RodaEmotes;

// The HUD emote button: opens the wheel next to itself; a choice is sent online or shown at once
// in local training, at most one every 3 s of the match clock.
class BotaoEmotes : public QWidget {
    Q_OBJECT
public:
    BotaoEmotes(EstadoCliente& estado, std::function<void(const Json&)> enviar, bool online, QString rotulo, double opacidade,
        QWidget* pai = nullptr);
    ~BotaoEmotes() override;

    EstadoCliente& estado;
    const std::function<void(const Json&)> enviar;
    const bool online;
    const QString rotulo;
    double opacidade;

    // Where the wheel is laid over (the match screen); the window when unset.
    QPointer<QWidget> camada;

    void abrir();
    void fechar();
    void mandar(const QString& id);
    RodaEmotes* roda() const { return roda_; }
    double ultimoEnvio() const { return ultimoEnvio_; }
    void definirOpacidade(double o);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    EstiloEmotes estilo_;
    EmoteVisual* visual_;
    QPointer<RodaEmotes> roda_;
    double ultimoEnvio_ = -99.0;
};

// The open wheel: a layer over the whole screen that closes on any tap outside its items.
class RodaEmotes : public QWidget {
    Q_OBJECT
public:
    RodaEmotes(QWidget* pai, QPointF centro, QStringList ids, std::function<void(const QString&)> escolher,
        std::function<void()> fechar, const EstiloEmotes& estilo = {});

    const QStringList ids;
    // The item boxes, in the wheel's order, in this widget's coordinates.
    QList<QRectF> caixas() const;
    static QList<QRectF> posicoes(QPointF centro, QSizeF tela, int n, const EstiloEmotes& estilo = {});

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void dispor();
    QPointF centro_;
    std::function<void(const QString&)> escolher_;
    std::function<void()> fechar_;
    EstiloEmotes estilo_;
    QList<QWidget*> itens_;
};
