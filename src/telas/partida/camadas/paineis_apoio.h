#pragma once
// The slot that holds a panel of the match screen while its layer is shown, beside the pictures
// the painted panels draw.
#include "src/partida/mundo/imagens_arte.h"

#include <QString>
#include <QWidget>

#include <functional>

class JogoTela;
class QPainter;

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
