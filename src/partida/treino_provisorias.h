#pragma once
// The least screens the training route needs until hero select, loading and the match screen
// land: each sits behind one small function, so the real screen replaces it in one line.
#include "plataforma/json.h"

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;
class EstadoCliente;
class FontePartida;

// The pick over the local room: hero, seconds left, lock-in, ready and leave.
QWidget* telaEscolhaTreino(const Json& sala, int slot, std::function<void(const Json&)> enviar, std::int64_t faseEmMs,
    std::function<void()> sair);

// Loading: the own progress 0..1.
QWidget* telaCarregamentoTreino(const Json& roster, int slot, const QString& arena, const QString& tema, double progresso);

// The match screen of local training. It steps the client state every frame, sends the inputs
// it yields and closes its route with the match's `FimPartida` on "fim" or when the player leaves.
QWidget* telaJogoTreino(FontePartida& fonte, EstadoCliente& estado, const QString& heroi);
