/*
 * Supplies painted panels with pictures and keeps a panel alive only while its layer is shown. A
 * paint that finds no cached picture gets a null image and may start a background load; the load
 * ends with update(), so the next paint asks the cache again. The slot runs on one tick, called
 * once at construction and then by hudTick, which creates, refreshes or drops the panel.
 */
#include "src/partida/paineis_apoio.h"

#include "src/partida/jogo_tela.h"
#include "src/partida/mundo/arte_partida.h"

#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

namespace {
// Both parameters are held by value because the coroutine outlives the call that started it; the
// QPointer turns null if the widget dies during the load.
QCoro::Task<> carregarEDepois(QPointer<QWidget> dono, QString caminho)
{
    try {
        auto t = ArtePartida::carregar(caminho);
        co_await std::move(t);
    } catch (...) {
    }
    if (dono)
        dono->update();
}
} // namespace

void carregarERepintar(const QString& caminho, QWidget* dono)
{
    [[maybe_unused]] auto solta = carregarEDepois(QPointer<QWidget>(dono), caminho);
}

QImage imagemPainel(const QString& caminho, QWidget* dono)
{
    if (caminho.isEmpty())
        return {};
    QImage img = ArtePartida::img(caminho);
    if (!img.isNull())
        return img;
    // One load per path; a missing file stays missing for the run and shows the fallback.
    static QSet<QString> pedidos;
    if (pedidos.contains(caminho))
        return {};
    // Recorded before the load starts, so repaints that happen meanwhile do not start a second
    // one.
    pedidos.insert(caminho);
    carregarERepintar(caminho, dono);
    return {};
}

void pintarCapa(QPainter& p, const QRectF& r, const QImage& img, QPointF alinhamento)
{
    if (img.isNull() || r.isEmpty())
        return;
    // A 100x50 image in a 100x100 rectangle becomes 200x100. The spare width is -100, so alignment
    // -1, 0 or 1 shifts x by 0, -50 or -100, showing the left, middle or right part.
    const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
    const double x = r.x() + (r.width() - s.width()) * (alinhamento.x() + 1) / 2;
    const double y = r.y() + (r.height() - s.height()) * (alinhamento.y() + 1) / 2;
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.drawImage(QRectF(QPointF(x, y), s), img);
    p.restore();
}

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
    // Visibility is judged relative to the screen, so hiding the whole screen does not by itself
    // destroy the panel.
    if (camada_->isVisibleTo(&tela_)) {
        if (!painel_) {
            painel_ = criar_();
            camada_->layout()->addWidget(painel_);
            // Lays the panel out now, so it has its size before the first atualizar_ call.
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
