#pragma once
// The hero roster, the hero page, the loadout editor and the collection, by name.
void registrarTelasHerois();
