#pragma once
// Puts the start-up resources screen into the navigation registry.
void registrarTelasPacotes();
