#pragma once
// Hero texts that the match screens and the hero pages both show: a hero's quote and a cooldown.
#include "src/l10n/textos.h"

#include <QString>

#include <optional>

// The quote of a hero, or none for an id without one.
std::optional<TextoL> citacaoHeroi(const QString& heroi);
// Seconds as the hints write them: no decimals when whole, else one.
QString textoRecarga(double segundos);
