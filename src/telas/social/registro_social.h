#pragma once
// Puts the social screens into the navigation registry.
void registrarTelasSocial();
