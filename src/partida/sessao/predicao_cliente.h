#pragma once
// The own hero's movement ahead of the server: the move inputs sent and not yet acknowledged,
// replayed on every snapshot from the hero's server position, and the shown position easing
// towards the predicted one.
#include <deque>

class PredicaoCliente {
public:
    struct Pendente {
        int seq;
        double mx;
        double my;
        double dt;
    };

    int seq = 0; // the last input number sent
    double ultimoMx = 0;
    double ultimoMy = 0;
    double ultimoEnvio = 0;
    std::deque<Pendente> pendentes; // at most 240
    double previstoX = 0;
    double previstoY = 0;
    double mostradoX = 0;
    double mostradoY = 0;
    bool ancorado = false; // a snapshot placed the hero since the match showed
    double vel = 260; // the own speed the snapshot gives

    // Moving now by the last input sent.
    bool movendo() const { return ultimoMx * ultimoMx + ultimoMy * ultimoMy > 0.02; }
    // One frame: the shown position eases towards the predicted one.
    void aproximar(double dt);
};
