#pragma once
// Checks of the game data documents. Each table is checked when it is first used; every
// problem is listed with its row and field, so one run shows all that is wrong. The data
// is ours: a table with problems throws, and the data tests catch it before a release.

#include <string>
#include <string_view>
#include <vector>

#include "sim/src/json.h"

namespace sim::dados {

// The documents compiled into the library, parsed once.
const Json& documentoHerois();
const Json& documentoItens();
const Json& documentoModos();
const Json& documentoFrases();
const Json& documentoLore();
const Json& documentoConselhos();

// Every problem of a document, as "<row>.<field>: <what>"; empty when it is sound.
// Heroes are checked against the item, resonance and spell tables in force.
std::vector<std::string> verificarHerois(const Json& doc);
std::vector<std::string> verificarItens(const Json& doc);
std::vector<std::string> verificarModos(const Json& doc);
std::vector<std::string> verificarFrases(const Json& doc);
std::vector<std::string> verificarLore(const Json& doc);

// Throws one error naming the table and listing every problem, when there is any.
void exigirSemProblemas(std::string_view tabela, const std::vector<std::string>& problemas);

}  // namespace sim::dados
