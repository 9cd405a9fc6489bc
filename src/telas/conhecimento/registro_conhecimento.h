#pragma once
// Puts the guide, tutorial, wiki, chronicles and news screens into the navigation registry.
void registrarTelasConhecimento();
