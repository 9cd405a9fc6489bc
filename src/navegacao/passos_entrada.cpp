/*
 * Keeps one shared set of entry steps, built at first use.
 */
#include "src/navegacao/passos_entrada.h"

PassosEntrada& passosEntrada()
{
    static PassosEntrada p;
    return p;
}
