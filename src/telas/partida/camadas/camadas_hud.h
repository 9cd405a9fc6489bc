#pragma once
// The match screen's HUD panels by layer name: the screen asks here for each layer slot and
// refreshes the shown ones on every HUD tick.
#include <QString>

class JogoTela;
class QWidget;

// The panel of that layer, or none when this file does not build it.
QWidget* criarCamadaHud(const QString& nome, JogoTela& tela);
// One HUD tick of a shown layer (does nothing for layers not built here).
void atualizarCamadaHud(QWidget* camada, JogoTela& tela);
// The menu control of the keyboard, controller and top bar: the in-match menu.
void abrirMenuPartida(JogoTela& tela);
