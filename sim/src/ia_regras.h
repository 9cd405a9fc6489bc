#pragma once
// The bots' rules one by one, for `pensarIa` and for the tests that check each of them
// on a hand-placed match.

#include <string>
#include <string_view>

#include "sim/src/ia.h"

namespace sim {

class Unidade;
class Torre;
class Fera;
struct SkillDef;
struct HeroiDef;

namespace ia {

// Health fraction x (level / 15 + 0.6) x (1 + 0.12 x items held).
double forca(const Heroi& h);
// A new mind for that difficulty and lane; difficulties other than 1 and 3 are medium.
Mente menteDe(const Partida& p, int dificuldade, std::string rota);
// Gives every hero of both teams without a mind its lane role and mind.
void distribuirPapeis(Partida& p);
std::string objetivoDoTime(const Partida& p, int time);

// Walks towards (x, y) through `andarAte`, unfrozen where the path or a corner stops it.
void andar(Partida& p, Heroi& h, double x, double y);
// The nearest living visible enemy hero closer than `raio`, or null.
Heroi* inimigoMaisProximo(const Partida& p, const Heroi& h, double raio);
Torre* torreInimigaCobrindo(const Partida& p, int time, double x, double y);
const SkillDef& skillDe(const HeroiDef& d, std::string_view k);

void fugir(Partida& p, Heroi& h);
bool voltarParaComprar(Partida& p, Heroi& h);
bool defenderInibidor(Partida& p, Heroi& h);
bool fazerObjetivo(Partida& p, Heroi& h, const Mente& m, const std::string& objetivo);
Fera* feraDoAcampamento(const Partida& p, std::string_view tipo);
bool selva(Partida& p, Heroi& h);
void rota(Partida& p, Heroi& h, const Mente& m);
std::string rotaDoPapel(const Partida& p, std::string_view papel);
void rotaFixa(Partida& p, Heroi& h, const Mente& m, const std::string& rota);

Heroi* alvoDeLuta(Partida& p, Heroi& h, const Mente& m);
void lutar(Partida& p, Heroi& h, const Mente& m, Heroi& e);
void atacarAlvo(Partida& p, Heroi& h, Unidade& u);
bool tentarSkill(Partida& p, Heroi& h, const Mente& m, const char* k, const SkillDef& s, Heroi& e,
                 double d);
void ativosIa(Partida& p, Heroi& h, Heroi& e, double d);
bool aliadoFerido(const Partida& p, const Heroi& h, double raio, double limite);

}  // namespace ia
}  // namespace sim
