/*
 * Loads the quick phrases from a JSON document once, then serves them whole, by id, or split into
 * the "escolha" category and the rest.
 */
#include "sim/src/dados/frases.h"

#include "sim/src/dados/leitura_dados.h"
#include "sim/src/dados/verificacao.h"

namespace sim {

namespace {

std::vector<FraseRapida> carregarFrases() {
  using namespace dados;
  const Json& doc = documentoFrases();
  // The check comes before any row is read.
  exigirSemProblemas("frases", verificarFrases(doc));
  std::vector<FraseRapida> t;
  for (const Json& o : lista(doc, "frases"))
    t.push_back(FraseRapida{texto(o, "id"), textoL(o, "texto"), texto(o, "categoria")});
  return t;
}

std::vector<const FraseRapida*> filtrar(bool escolha) {
  std::vector<const FraseRapida*> r;
  // The pointers refer into the static table, which is not changed after loading, so they stay
  // valid.
  for (const FraseRapida& f : frasesRapidas())
    if ((f.categoria == "escolha") == escolha) r.push_back(&f);
  return r;
}

}  // namespace

const std::vector<FraseRapida>& frasesRapidas() {
  static const std::vector<FraseRapida> t = carregarFrases();
  return t;
}

const FraseRapida* fraseRapida(std::string_view id) {
  // Linear search; an unknown id gives null, which callers must handle.
  for (const FraseRapida& f : frasesRapidas())
    if (f.id == id) return &f;
  return nullptr;
}

const std::vector<const FraseRapida*>& frasesDaPartida() {
  static const std::vector<const FraseRapida*> t = filtrar(false);
  return t;
}

const std::vector<const FraseRapida*>& frasesDaEscolha() {
  static const std::vector<const FraseRapida*> t = filtrar(true);
  return t;
}

}  // namespace sim
