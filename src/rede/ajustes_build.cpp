/*
 * Turns the build settings into functions, so that the rest of the program reads them without
 * seeing the macros. Each macro has its own fallback, so a build may define some of them and leave
 * the others out.
 */
#include "src/rede/ajustes_build.h"

// A build without these settings (not through CMake) gets the same values CMake's cache starts with.
#ifndef TARVIX_ZYR_ORIGEM
#define TARVIX_ZYR_ORIGEM "https://zyr.zembra.ai"
#endif
#ifndef TARVIX_BROKER_BASE
#define TARVIX_BROKER_BASE "https://auth.vosk.gg"
#endif
#ifndef TARVIX_ZYR_CHAVE_PUBLICA
#define TARVIX_ZYR_CHAVE_PUBLICA ""
#endif
#ifndef TARVIX_PAINEL_WEB
#define TARVIX_PAINEL_WEB ""
#endif
#ifndef TARVIX_EQUIPE_ORIGEM
#define TARVIX_EQUIPE_ORIGEM ""
#endif
#ifndef TARVIX_ATUALIZACAO_CHAVE_PUBLICA
#define TARVIX_ATUALIZACAO_CHAVE_PUBLICA ""
#endif
#ifndef TARVIX_NUMERO_BUILD
#define TARVIX_NUMERO_BUILD "0"
#endif
#ifndef TARVIX_VERSAO
#define TARVIX_VERSAO ""
#endif

namespace ajustesBuild {
// These functions return string literals, which live as long as the program: callers may keep the
// pointer and must not free it.
const char* origemZyr() { return TARVIX_ZYR_ORIGEM; }
const char* baseBroker() { return TARVIX_BROKER_BASE; }
const char* chavePublicaZyr() { return TARVIX_ZYR_CHAVE_PUBLICA; }
const char* painelWeb() { return TARVIX_PAINEL_WEB; }
const char* origemEquipe() { return TARVIX_EQUIPE_ORIGEM; }
const char* chavePublicaAtualizacao() { return TARVIX_ATUALIZACAO_CHAVE_PUBLICA; }
const char* numeroBuild() { return TARVIX_NUMERO_BUILD; }
const char* versao() { return TARVIX_VERSAO; }
} // namespace ajustesBuild
