#pragma once
// Puts the custom-room screen into the navigation registry (the app's start calls it once).
void registrarTelasSalas();
