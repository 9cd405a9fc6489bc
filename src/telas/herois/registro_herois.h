#pragma once
// The hero roster, the hero page, the loadout editor and the collection, by name.
class Jogo;
class QWidget;

void registrarTelasHerois();
// The collection's last tab: the profile-collection panel, refreshing the central state after an equip.
QWidget* painelAcervoColecao(Jogo& jogo);
