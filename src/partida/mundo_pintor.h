#pragma once
// The painter of the match world: ground, bases, scenery, units, effects, fog and the overlays
// above the units, drawn from the client match state into any QPainter. The match screen makes a
// new one on each rebuild and repaints it on every frame; `atualizar` runs first in each paint so
// the screen can copy its camera, zoom and targeting in.
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class EstadoCliente;
class QPainter;
class QSizeF;

// The skill aim being dragged or held.
enum class Mira { linha, circulo, cone, alvo, nenhuma };

struct MiraAtiva {
    Mira forma = Mira::nenhuma;
    double dirX = 0, dirY = 0; // unit direction from the own hero
    double fracao = 0; // 0..1 along the range
    double alcance = 0;
    double raio = 0;
    double largura = 0; // a line's width, or a cone's full angle in degrees
    bool cancelar = false;
};

class MundoPintor {
public:
    using Atualizar = std::function<void(MundoPintor&)>;

    MundoPintor(Atualizar atualizar, QString lingua, EstadoCliente& cliente, double cameraX, double cameraY, double zoom,
        std::optional<QRectF> areaFaixas, std::optional<MiraAtiva> mira, std::optional<int> alvoId, int qualidade, bool semMovimento);
    ~MundoPintor();

    // One frame into a view of `tamanho` screen pixels.
    void pintar(QPainter& p, const QSizeF& tamanho);

    const QString lingua;
    EstadoCliente& cliente;
    double cameraX;
    double cameraY;
    double zoom;
    std::optional<QRectF> areaFaixas;
    std::optional<QRectF> areaFaixasMundo;
    std::optional<MiraAtiva> mira;
    std::optional<int> alvoId;
    const int qualidade;
    const bool semMovimento;
    bool ambienteReduzido = false;
    double dt = 0;

private:
    Atualizar atualizar_;
};
