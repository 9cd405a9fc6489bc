#pragma once
// Puts every screen opened by name into the navigation registry (the app's start calls it once).
void registrarTelas();
