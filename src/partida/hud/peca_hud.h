#pragma once
// The building block of the HUD panels: a small widget that paints itself with a function set on
// every HUD tick and, when given a click action, takes the pointer. Panels keep their pieces
// alive between ticks and only change what they paint, so a rebuild is cheap.
#include "src/partida/hud/figura_guardada.h"
#include "src/partida/mundo/imagens_arte.h"
#include "ui/kit/icones.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRegion>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class EstadoCliente;

class PecaHud : public QWidget {
    Q_OBJECT
public:
    using Pintura = std::function<void(QPainter&, const QSizeF&)>;
    explicit PecaHud(const QString& nome, QWidget* pai);

    // What to paint and, when given, what a left click does (none: the pointer passes through).
    // With the same key as the last time and the same size, the kept picture stays.
    void definir(QSize tamanho, Pintura pintura, std::function<void()> clique = {}, std::optional<ChaveHud> chave = std::nullopt);
    // Tests and accessibility: run the click as the pointer would.
    bool clicar();
    bool clicavel() const { return bool(clique_) || bool(arraste); }
    double opacidade = 1;
    // A live piece paints on every frame (it reads state that moves between HUD ticks); any
    // other piece keeps its last picture until the next `definir` and only blits it.
    bool aoVivo = false;
    // Tests: how many times the painting function ran.
    int pinturas() const { return pinturas_; }
    // Press (0), drag (1) and release or cancel (2) at a point of the piece; takes the pointer.
    std::function<void(QPointF, int)> arraste;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void pintarEm(QPainter& p);
    Pintura pintura_;
    std::function<void()> clique_;
    FiguraGuardada figura_;
    std::optional<QByteArray> chave_;
    int pinturas_ = 0;
    int avisos_ = 0; // a frame's fault repeats every frame: a few lines say it
};

// A full-screen HUD layer made of pieces: only the pieces' area takes the pointer, the rest of
// the screen stays with the world below.
class CamadaPecas : public QWidget {
    Q_OBJECT
public:
    explicit CamadaPecas(const QString& nome, QWidget* pai);
    // The piece of that name, made on first use.
    PecaHud* peca(const QString& nome);
    // Hides every piece not placed since the last `comecar`, and limits the layer to the rest.
    void comecar();
    void terminar();
    // Places a piece for this tick.
    PecaHud* por(const QString& nome, QRect geometria, PecaHud::Pintura pintura, std::function<void()> clique = {},
        std::optional<ChaveHud> chave = std::nullopt);
    PecaHud* achar(const QString& nome) const;
    // A child of the layer that is not a piece but takes its place on screen this tick.
    void incluir(QWidget* filho);

private:
    QHash<QString, PecaHud*> pecas_;
    QSet<QString> usadas_;
    QList<QWidget*> incluidos_;
};

// Team colours of the match side.
QColor corDoTime(int time);
// The picture over `r` (cover fit, clipped to `forma` when given), or the fallback tile.
void pintarImagemHud(QPainter& p, const QRectF& r, const QString& caminho, Gx reserva, QColor corReserva = QColor(0xFF, 0xFF, 0xFF, 0x8A),
    bool cobrir = true);
// The roster's hero id for a slot: the text of its "heroi", none when the slot is unknown.
std::optional<QString> heroiDoSlot(const EstadoCliente& estado, int slot);
