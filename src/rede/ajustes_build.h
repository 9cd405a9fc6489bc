#pragma once
// What this build was configured with (CMake cache settings). One small source holds them all:
// changing a setting rebuilds one object, and the sources that read them stay in unity units.
namespace ajustesBuild {
const char* origemZyr();               // https origin of the support assistant's host
const char* baseBroker();              // base address of the outside sign-in broker
const char* chavePublicaZyr();         // Base64 Ed25519 key of the assistant's language list
const char* painelWeb();               // the staff web panel (empty: the game API's origin)
const char* origemEquipe();            // https origin of the staff web application
const char* chavePublicaAtualizacao(); // Base64 Ed25519 key of the update feed (empty: none)
const char* numeroBuild();             // this build's number
const char* versao();                  // this build's version
} // namespace ajustesBuild
