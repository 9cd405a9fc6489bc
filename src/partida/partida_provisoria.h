#pragma once
// The plain stand-in of the loading screen, so a match can be played through before that screen
// lands: it takes the same inputs.
#include "src/partida/fluxo_partida.h"
#include "src/partida/textos_partida.h"

#include "plataforma/json.h"
#include "plataforma/relogio.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class EstadoCliente;
class FontePartida;
class QLabel;
class RemakePartida;
class RotuloTarvix;

// Loading: one line per player with its percent; the own line shows the larger of the own
// progress and the reported percent, a bot without a report shows 100.
class CarregamentoProvisorio : public QWidget {
    Q_OBJECT
public:
    CarregamentoProvisorio(Json roster, int slot, QString arena, std::optional<QString> tema, TP tp, QWidget* pai = nullptr);

    void atualizar(const std::map<int, int>& cargas, double meuProgresso);
    // The percent shown for a slot.
    int percentual(int slot) const { return mostrados_.count(slot) ? mostrados_.at(slot) : 0; }

private:
    Json roster_;
    int slot_;
    std::map<int, int> mostrados_;
    std::map<int, RotuloTarvix*> linhas_;
};
