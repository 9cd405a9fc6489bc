#pragma once
// The app's side of the kit's seams: the sounds, the API's errors, the art, the graphics
// quality and the asset reader go to the kit from here.
#include "ui/kit/ligacao.h"

class Jogo;

// Plugs every seam of the kit (again on each call).
void ligarKitAoApp();

// The currency chips' source: the central state's balances and its change notice.
FonteMoedas fonteMoedas(Jogo& jogo);
