/*
 * Stores the view's settings and paints a frame by first letting the callback change them, then
 * filling the view with one dark green. An empty callback is skipped. The client is held by
 * reference and must outlive the painter.
 */
#include "src/partida/mundo_pintor.h"

#include <QPainter>

MundoPintor::MundoPintor(Atualizar atualizar, QString lingua_, EstadoCliente& cliente_, double cameraX_, double cameraY_, double zoom_,
    std::optional<QRectF> areaFaixas_, std::optional<MiraAtiva> mira_, std::optional<int> alvoId_, int qualidade_, bool semMovimento_)
    : lingua(std::move(lingua_))
    , cliente(cliente_)
    , cameraX(cameraX_)
    , cameraY(cameraY_)
    , zoom(zoom_)
    , areaFaixas(areaFaixas_)
    , mira(mira_)
    , alvoId(alvoId_)
    , qualidade(qualidade_)
    , semMovimento(semMovimento_)
    , atualizar_(std::move(atualizar))
{
}

MundoPintor::~MundoPintor() = default;

void MundoPintor::pintar(QPainter& p, const QSizeF& tamanho)
{
    if (atualizar_)
        atualizar_(*this);
    p.fillRect(QRectF(QPointF(0, 0), tamanho), QColor(0x1b, 0x24, 0x1c));
}
