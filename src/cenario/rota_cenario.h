#pragma once
// The page route of the screens that stand on the menu scenery: the kit's page route, animated
// only when the graphics choice animates the scenery.
class QWidget;
class Rota;

// Takes ownership of `tela`. The route carries the property "rotaCenario" = true.
Rota* rotaCenario(QWidget* contexto, QWidget* tela, bool fullscreenDialog = false);
