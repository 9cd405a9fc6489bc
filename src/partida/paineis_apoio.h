#pragma once
// Small pieces shared by the painted panels of the match screen: pictures that load on first
// use and repaint their owner, cover-fit drawing, and the slot that holds a panel while its
// layer is shown.
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class JogoTela;
class QPainter;

// The cached picture at `caminho`, or a null image while it loads (the owner repaints when it
// arrives) or when it is missing. An empty path is never loaded.
QImage imagemPainel(const QString& caminho, QWidget* dono);
// Loads `caminho` in the background and repaints `dono` (if still alive) once it arrived or failed.
void carregarERepintar(const QString& caminho, QWidget* dono);
// Draws `img` scaled to cover `r`, clipped to it; `alinhamento` in -1..1 on each axis.
void pintarCapa(QPainter& p, const QRectF& r, const QImage& img, QPointF alinhamento = {});

// Hosts a panel inside one of the screen's layers: made when the layer shows, updated on every
// HUD tick while shown, and destroyed when the layer hides, so its state lives exactly while it
// is shown.
class SlotPainel : public QObject {
    Q_OBJECT
public:
    SlotPainel(JogoTela& tela, const QString& camada, std::function<QWidget*()> criar,
        std::function<void(QWidget*)> atualizar = {});
    QWidget* painel() const { return painel_; }

private:
    void tick();
    JogoTela& tela_;
    QWidget* camada_;
    std::function<QWidget*()> criar_;
    std::function<void(QWidget*)> atualizar_;
    QWidget* painel_ = nullptr;
};
