#pragma once
// The app's route to a full page.
class QWidget;
class Rota;

Rota* rotaCenario(QWidget* contexto, QWidget* tela, bool fullscreenDialog = false);
