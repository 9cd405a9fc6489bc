/*
 * Polls a layer's visibility on each HUD tick and builds or drops the hosted panel to match. The
 * constructor prepares the layer and runs one tick itself; without a layer it stops early and the
 * later ticks are not connected.
 */
#include "src/telas/partida/camadas/paineis_apoio.h"

#include "src/partida/mundo/arte_partida.h"
#include "src/telas/partida/jogo_tela.h"

#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

SlotPainel::SlotPainel(JogoTela& tela, const QString& camada, std::function<QWidget*()> criar, std::function<void(QWidget*)> atualizar)
    : QObject(&tela)
    , tela_(tela)
    , camada_(tela.camada(camada))
    , criar_(std::move(criar))
    , atualizar_(std::move(atualizar))
{
    if (!camada_)
        return;
    // The reserved layer lets clicks through while empty; a panel in it takes them.
    camada_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto* l = new QVBoxLayout(camada_);
    l->setContentsMargins(0, 0, 0, 0);
    connect(&tela, &JogoTela::hudTick, this, &SlotPainel::tick);
    tick();
}

void SlotPainel::tick()
{
    if (!camada_)
        return;
    // Asked relative to the screen, so a layer counts as shown even while the screen itself is
    // hidden.
    if (camada_->isVisibleTo(&tela_)) {
        if (!painel_) {
            painel_ = criar_();
            camada_->layout()->addWidget(painel_);
            // Lays the panel out now, so atualizar_ already finds it at its size.
            camada_->layout()->activate();
        }
        if (atualizar_)
            atualizar_(painel_);
    } else if (painel_) {
        // Later: the tick may come from inside the panel's own click.
        painel_->hide();
        camada_->layout()->removeWidget(painel_);
        painel_->setParent(nullptr);
        painel_->deleteLater();
        painel_ = nullptr;
    }
}

#include "moc_paineis_apoio.cpp"
