#pragma once
// Puts the screens around a match that this module builds (preparation, custom room, spectator,
// replay) into the navigation registry (the app's start calls it once).
void registrarTelasSalas();
