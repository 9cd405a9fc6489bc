#include "host/pontes/pontes.h"

#include "plataforma/nomes_canais.h"

// Until the audio bridge lands, the channel answers "unavailable".
void registrarPonteAudio() { registrarPonteIndisponivel(canais::audio); }
