#pragma once
// Unit kinds (`tipo`) as the match and its snapshots number them, and what each group means.

namespace sim::tipo_unidade {

constexpr int heroi = 0;
constexpr int tropaCorpo = 1;
constexpr int tropaDistancia = 2;
constexpr int tropaCerco = 3;
constexpr int torre = 4;
constexpr int nucleo = 5;
constexpr int feraPequena = 6;  // camps "pequeno1", "pequeno2"
constexpr int feraBuff = 7;     // camps "furia", "fluxo"
constexpr int sentinela = 8;    // variants 0..3; 4 is the elder
constexpr int colosso = 9;
constexpr int reliquia = 10;
constexpr int inibidor = 11;
constexpr int superTropa = 12;
constexpr int boneco = 13;  // the training dummy
constexpr int quantos = 14;

constexpr bool estrutura(int t) { return t == torre || t == nucleo || t == inibidor; }
constexpr bool tropa(int t) {
  return t == tropaCorpo || t == tropaDistancia || t == tropaCerco || t == superTropa;
}
constexpr bool fera(int t) { return t >= feraPequena && t <= colosso; }

}  // namespace sim::tipo_unidade
