#pragma once
// Defaults every suite runs with unless the environment already says otherwise.
#include <cstdlib>

inline void prepararAmbienteTestes()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
#ifdef TARVIX_SAIDA_TESTES_PADRAO
    setenv("TARVIX_SAIDA_TESTES", TARVIX_SAIDA_TESTES_PADRAO, 0);
#endif
}
