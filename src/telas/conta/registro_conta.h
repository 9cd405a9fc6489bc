#pragma once
// Registers the lobby's account steps (the link reminder and linking).
void registrarTelasConta();
