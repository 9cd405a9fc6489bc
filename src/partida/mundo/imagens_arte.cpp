/*
 * Looks pictures up in the match art cache and returns a null image on a miss, starting a
 * background load if the cache does not know the path yet. The widget lookup repaints its owner
 * when that load ends; the HUD lookup has no owner to repaint, so its caller gets the picture at a
 * later paint.
 */
#include "src/partida/mundo/imagens_arte.h"

#include "plataforma/tarefa_solta.h"
#include "src/partida/mundo/arte_partida.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {
QCoro::Task<> carregarEDepois(QPointer<QWidget> dono, QString caminho)
{
    auto t = ArtePartida::carregar(caminho);
    co_await std::move(t);
    if (dono)
        dono->update();
}
} // namespace

void carregarERepintar(const QString& caminho, QWidget* dono)
{
    soltarTarefa(carregarEDepois(QPointer<QWidget>(dono), caminho));
}

QImage imagemPainel(const QString& caminho, QWidget* dono)
{
    if (caminho.isEmpty())
        return {};
    QImage img = ArtePartida::img(caminho);
    if (!img.isNull())
        return img;
    // One load at a time per path; an unreadable file stays missing while the art cache keeps it.
    if (!ArtePartida::conhecida(caminho))
        carregarERepintar(caminho, dono);
    return {};
}

void pintarCapa(QPainter& p, const QRectF& r, const QImage& img, QPointF alinhamento)
{
    if (img.isNull() || r.isEmpty())
        return;
    const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
    // At alignment -1 the left edges meet, at 0 the picture is centred, at 1 the right edges meet:
    // a box 100 wide with a picture 150 wide gives offsets 0, -25 and -50.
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
    if (!ArtePartida::conhecida(caminho))
        soltarTarefa(ArtePartida::carregar(caminho));
    return {};
}
