#pragma once
// What the HUD layers of the match screen read: one read-only view of the match (the client
// state, the camera, the connection, the frame rate). Layers act through the screen's
// operations, never through the view.
#include "src/partida/hud/camada_hud.h"

#include <QString>

#include <optional>

class CameraPartida;
class EstadoCliente;
class JogoTela;
class TP;
namespace sim {
struct HeroiDef;
}

// The panels the screen opens over the match.
enum class PainelPartida { loja, placar, chat };

class VistaPartida {
public:
    // A view is a reference: cheap to pass, valid while the screen lives.
    VistaPartida(const JogoTela& tela)
        : tela_(&tela)
    {
    }

    const EstadoCliente& estado() const;
    const TP& tp() const;
    const CameraPartida& camera() const;
    const sim::HeroiDef& def() const;
    bool online() const;
    bool observador() const;
    bool laboratorioTreino() const;
    bool conectado() const;
    double fps() const;
    int fpsAlvo() const;
    // Until when the buy-at-base notice shows, in client seconds.
    double compraRapidaAte() const;
    std::optional<QString> proximoItem() const;

private:
    const JogoTela* tela_;
};
