#pragma once
// The store and the battle pass, by name.
void registrarTelasLoja();
