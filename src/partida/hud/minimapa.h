#pragma once
// The minimap: the arena's thumbnail (or its recorded vector background), every unit the
// client knows as a mark, the sentinel objective, the pings and the camera rectangle.
#include <QSizeF>

#include <optional>

class QImage;
class EstadoCliente;
class QPainter;
namespace sim {
struct ArenaDef;
}

class MinimapaPintor {
public:
    MinimapaPintor(EstadoCliente& cliente, double cameraX, double cameraY, double larguraVisao, double alturaVisao);

    void pintar(QPainter& p, const QSizeF& tamanho);

    EstadoCliente& cliente;
    const double cameraX;
    const double cameraY;
    const double larguraVisao;
    const double alturaVisao;

    // Tests: how many vector backgrounds are cached, and forgetting them.
    static int fundosEmCache();
    static void esquecerFundos();

private:
    void fundo(QPainter& p, const sim::ArenaDef& arena);
    void fundoCompleto(QPainter& p, const sim::ArenaDef& arena, const std::optional<QImage>& mini);
};
