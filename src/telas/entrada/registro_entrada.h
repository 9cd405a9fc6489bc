#pragma once
// Puts the splash and the sign-in screen into the navigation registry.
void registrarTelasEntrada();
