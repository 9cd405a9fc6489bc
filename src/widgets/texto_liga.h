#pragma once
// A league's label as the lobby, the store and the ranking show it.
#include "plataforma/json.h"

#include <QString>

class Textos;

// "Ember II", "Convergent · 1.250" or the league name alone.
QString textoLiga(const Textos& tx, const Json& liga);
