#pragma once
// The match screen's HUD layers by layer name: the screen asks here for each layer slot and
// refreshes the shown ones on every HUD tick through their `CamadaHud` side.
#include <QString>

class CamadaHud;
class JogoTela;
class QWidget;

struct CamadaCriada {
    QWidget* widget = nullptr;
    CamadaHud* hud = nullptr; // none for a layer that only follows the screen's actions
};

// The layer of that name, or none when this file does not build it.
CamadaCriada criarCamadaHud(const QString& nome, JogoTela& tela);
// The menu control of the keyboard, controller and top bar: the in-match menu.
void abrirMenuPartida(JogoTela& tela);
