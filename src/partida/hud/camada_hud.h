#pragma once
// A HUD layer of the match screen: refreshed on every HUD tick while it shows, with the one
// read-only view of the match the screen hands its layers.
class VistaPartida;

class CamadaHud {
public:
    virtual ~CamadaHud() = default;
    virtual void atualizar(const VistaPartida& vista) = 0;
};
