#pragma once
// Puts a queue in a state without a server, for screen tests and pictures.
#include "src/estado/fila.h"

struct AcessoTesteFila {
    static void estado(Fila& f, EstadoFila e) { f.estado_ = e; }
    static void encontrados(Fila& f, int encontrados, int precisa)
    {
        f.encontrados_ = encontrados;
        f.precisa_ = precisa;
    }
    static void pronta(Fila& f, PartidaPronta p) { f.pronta_ = std::move(p); }
    // One status reply read as the poll reads it (fuzzing).
    static void lerEstado(Fila& f, const Json& r) { (void)f.lerEstado(r); }
};
