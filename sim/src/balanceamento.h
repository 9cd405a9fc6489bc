#pragma once
// The balance settings operators tune a match with: 23 factors and values, the capture
// mode's starting level, an optional revision and the fine adjustments. Read from JSON
// key by key; anything missing, non-numeric, non-finite or out of range takes its
// default, so every object (even an empty one) gives usable settings.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/src/json_fwd.h"

namespace sim {

// The fine adjustments ("ajustes"): only keys of the known families whose values lie in
// their range are kept. Immutable once read.
class AjustesCombate {
 public:
  // Both maps empty; shared by every setting without adjustments.
  static std::shared_ptr<const AjustesCombate> vazio();
  // Reads an "ajustes" value; anything but an object of at most 150 entries gives none.
  static std::shared_ptr<const AjustesCombate> deJson(const Json& ajustes);

  // Kept adjustments in the order they were read.
  const std::vector<std::pair<std::string, double>>& mantidos() const { return mantidos_; }
  // The kept value of a key, if any.
  std::optional<double> valor(std::string_view chave) const;

  int nivelMax() const;           // "nivel_max", 15
  int precoFrasco() const;        // "frasco_preco", 120
  double recargaFrasco() const;   // "frasco_recarga", 45
  double forcaBeneficio() const;  // "beneficio_forca", 1
  // Item id -> price factor, from the "arma_<id>_custo" keys.
  const std::map<std::string, double, std::less<>>& custosArmas() const { return custos_; }
  double custoArma(std::string_view item) const;     // 1 when not adjusted
  double vidaCampeao(std::string_view heroi) const;  // "campeao_<id>_vida", 1
  // "chefe_<boss>_<aspect>": boss "sentinela", "ancia" or "colosso"; aspect "vida",
  // "dano" or "recompensa"; 1 when not adjusted.
  double ajusteChefe(std::string_view chefe, std::string_view aspecto) const;

 private:
  double ou(std::string_view chave, double padrao) const;

  std::vector<std::pair<std::string, double>> mantidos_;
  std::map<std::string, double, std::less<>> porChave_;
  std::map<std::string, double, std::less<>> custos_;
};

struct Balanceamento {
  double ouro = 1.0;
  double xp = 1.0;
  double vida_estrutura = 1.0;
  double dano_torre = 1.0;
  double renascimento_base = 5.0;
  double renascimento_nivel = 1.8;
  double renascimento_teto = 48.0;
  double fortificacao = 240.0;
  double onda_intervalo = 30.0;
  double captura_alvo = 480.0;
  double captura_tempo = 720.0;
  double captura_ouro_inicial = 1200.0;
  double captura_xp_passiva = 6.0;
  double skill_recarga = 1.0;
  double custo_itens = 1.0;
  double lucidez_duracao = 45.0;
  double lucidez_velocidade = 0.06;
  double vigilia_duracao = 40.0;
  double vigilia_regen = 0.003;
  double evento_ouro = 1.0;
  double evento_xp = 1.0;
  double evento_vida = 1.0;
  double evento_recarga = 1.0;
  int captura_nivel_inicial = 3;
  std::optional<std::uint64_t> revisao;
  std::shared_ptr<const AjustesCombate> ajustes = AjustesCombate::vazio();

  // Never fails; anything but an object reads as an empty one.
  static Balanceamento deJson(const Json& j);
  // Reading it back gives the same settings.
  Json paraJson() const;

  int nivelMax() const { return ajustes->nivelMax(); }
};

}  // namespace sim
