#pragma once
// What one view of an arena keeps from frame to frame (the ground and bush canvases it copies
// from), so two views never evict each other's. Made and read by the arena scene.
#include <memory>

struct TelasVista;
struct LiberarTelasVista {
    void operator()(TelasVista* t) const;
};
using TelasVistaPtr = std::unique_ptr<TelasVista, LiberarTelasVista>;
TelasVistaPtr novasTelasVista();
