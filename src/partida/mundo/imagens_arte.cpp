#include "src/partida/mundo/imagens_arte.h"

#include "src/partida/mundo/arte_partida.h"

#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace {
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
    pedidos.insert(caminho);
    carregarERepintar(caminho, dono);
    return {};
}

void pintarCapa(QPainter& p, const QRectF& r, const QImage& img, QPointF alinhamento)
{
    if (img.isNull() || r.isEmpty())
        return;
    const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
    const double x = r.x() + (r.width() - s.width()) * (alinhamento.x() + 1) / 2;
    const double y = r.y() + (r.height() - s.height()) * (alinhamento.y() + 1) / 2;
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.drawImage(QRectF(QPointF(x, y), s), img);
    p.restore();
}

QImage imagemHud(const QString& caminho)
{
    if (caminho.isEmpty())
        return {};
    QImage i = ArtePartida::img(caminho);
    if (!i.isNull())
        return i;
    static QSet<QString> pedidos;
    if (!pedidos.contains(caminho)) {
        pedidos.insert(caminho);
        [](QString c) -> QCoro::Task<> {
            try {
                auto t = ArtePartida::carregar(c);
                co_await std::move(t);
            } catch (...) {
            }
        }(caminho);
    }
    return {};
}
