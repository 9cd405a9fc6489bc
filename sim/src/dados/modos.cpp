/*
 * Reads the game modes from their embedded document into one static table on first use, after the
 * checker has passed it, and looks modes up by id.
 */
#include "sim/src/dados/modos.h"

#include "sim/src/dados/leitura_dados.h"
#include "sim/src/dados/verificacao.h"

namespace sim {

namespace {

std::vector<ModoDef> carregarModos() {
  using namespace dados;
  const Json& raiz = documentoModos();
  exigirSemProblemas("modos", verificarModos(raiz));
  std::vector<ModoDef> t;
  for (const Json& o : lista(raiz, "modos"))
    t.push_back(ModoDef{texto(o, "id"), texto(o, "arena"), inteiro(o, "porTime", 5),
                        textoL(o, "nome"), textoL(o, "descricao"), texto(o, "escolha"),
                        verdade(o, "recompensa")});
  return t;
}

}  // namespace

const std::vector<ModoDef>& modos() {
  static const std::vector<ModoDef> tabela = carregarModos();
  return tabela;
}

const ModoDef& modoPorId(std::string_view id) {
  const auto& t = modos();
  for (const ModoDef& m : t)
    if (m.id == id) return m;
  // front() is valid because verificarModos insists on 11 rows, and it is "evento" because the
  // checker pins that id to row 0.
  return t.front();
}

}  // namespace sim
