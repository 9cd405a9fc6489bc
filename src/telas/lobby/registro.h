#pragma once
// Puts the lobby's screens into the navigation registry (the app's start calls it once).
void registrarTelasLobby();
