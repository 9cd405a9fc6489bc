#pragma once
// Registers the lobby's account steps (the link reminder and linking) and the profile screen with
// its account block.
void registrarTelasConta();
