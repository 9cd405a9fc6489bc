/*
 * Reads balance settings from JSON, one key at a time, and writes them back. Balanceamento::deJson
 * starts from the member defaults and overwrites a field only when its value passes the range in
 * the faixas table; paraJson walks the same table, so one row serves both directions. Fine
 * adjustments go through regraDe, which picks a range by the shape of the key, and the kept ones
 * end in a shared const AjustesCombate. Values out of range are dropped, not clamped.
 */
#include "sim/src/balanceamento.h"

#include <array>
#include <cmath>

#include "sim/src/arredondar.h"
#include "sim/src/json.h"

namespace sim {

namespace {

struct Faixa {
  const char* chave;
  double Balanceamento::*campo;
  double padrao;
  double min;
  double max;
};

// In the order paraJson writes them.
constexpr std::array<Faixa, 23> faixas{{
    {"evento_ouro", &Balanceamento::evento_ouro, 1.0, 0.7, 1.5},
    {"evento_xp", &Balanceamento::evento_xp, 1.0, 0.7, 1.5},
    {"evento_vida", &Balanceamento::evento_vida, 1.0, 0.8, 1.3},
    {"evento_recarga", &Balanceamento::evento_recarga, 1.0, 0.7, 1.3},
    {"ouro", &Balanceamento::ouro, 1.0, 0.5, 2.0},
    {"xp", &Balanceamento::xp, 1.0, 0.5, 2.0},
    {"vida_estrutura", &Balanceamento::vida_estrutura, 1.0, 0.65, 1.5},
    {"dano_torre", &Balanceamento::dano_torre, 1.0, 0.7, 1.5},
    {"renascimento_base", &Balanceamento::renascimento_base, 5.0, 3, 12},
    {"renascimento_nivel", &Balanceamento::renascimento_nivel, 1.8, 1, 3},
    {"renascimento_teto", &Balanceamento::renascimento_teto, 48.0, 25, 55},
    {"fortificacao", &Balanceamento::fortificacao, 240.0, 60, 300},
    {"onda_intervalo", &Balanceamento::onda_intervalo, 30.0, 20, 40},
    {"captura_alvo", &Balanceamento::captura_alvo, 480.0, 120, 600},
    {"captura_tempo", &Balanceamento::captura_tempo, 720.0, 300, 900},
    {"captura_ouro_inicial", &Balanceamento::captura_ouro_inicial, 1200.0, 300, 3000},
    {"captura_xp_passiva", &Balanceamento::captura_xp_passiva, 6.0, 1, 10},
    {"skill_recarga", &Balanceamento::skill_recarga, 1.0, 0.7, 1.3},
    {"custo_itens", &Balanceamento::custo_itens, 1.0, 0.75, 1.25},
    {"lucidez_duracao", &Balanceamento::lucidez_duracao, 45.0, 15, 90},
    {"lucidez_velocidade", &Balanceamento::lucidez_velocidade, 0.06, 0, 0.12},
    {"vigilia_duracao", &Balanceamento::vigilia_duracao, 40.0, 15, 90},
    {"vigilia_regen", &Balanceamento::vigilia_regen, 0.003, 0, 0.008},
}};

// A larger object is refused whole, not cut to its first entries.
constexpr std::size_t maxAjustes = 150;

// A finite number within [min, max], or none.
std::optional<double> numeroNaFaixa(const Json& j, double min, double max) {
  if (!j.is_number()) return std::nullopt;
  const double v = j.get<double>();
  // Both bounds are allowed values. NaN needs the explicit isfinite test because it fails both
  // comparisons.
  if (!std::isfinite(v) || v < min || v > max) return std::nullopt;
  return v;
}

bool ehInteiro(double v) { return v == std::trunc(v); }

bool idValido(std::string_view id) {
  if (id.empty() || id.size() > 32) return false;
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// The id between a fixed prefix and suffix ("arma_" id "_custo"), or none.
std::optional<std::string_view> idEntre(std::string_view chave, std::string_view prefixo,
                                        std::string_view sufixo) {
  // Stops the prefix and suffix from sharing characters: "arma_custo" starts with "arma_" and ends
  // with "_custo", but has 10 characters where the two need 11. Without this test the length
  // passed to substr would wrap around. The returned view points into chave and lives no longer
  // than its text.
  if (chave.size() < prefixo.size() + sufixo.size()) return std::nullopt;
  if (!chave.starts_with(prefixo) || !chave.ends_with(sufixo)) return std::nullopt;
  std::string_view id = chave.substr(prefixo.size(), chave.size() - prefixo.size() - sufixo.size());
  if (!idValido(id)) return std::nullopt;
  return id;
}

bool chaveReacao(std::string_view k) {
  return k == "ia_1_reacao" || k == "ia_2_reacao" || k == "ia_3_reacao";
}

bool chaveChefe(std::string_view k) {
  constexpr std::string_view prefixo = "chefe_";
  if (!k.starts_with(prefixo)) return false;
  k.remove_prefix(prefixo.size());
  // For "chefe_colosso_vida" the rest is "colosso_vida": longer than the 7 letters of the name, an
  // underscore at index 7, then the aspect "vida". The length test comes first so that the index
  // stays inside the view.
  for (std::string_view chefe : {"sentinela", "ancia", "colosso"}) {
    if (k.size() > chefe.size() && k.starts_with(chefe) && k[chefe.size()] == '_') {
      const std::string_view aspecto = k.substr(chefe.size() + 1);
      return aspecto == "vida" || aspecto == "dano" || aspecto == "recompensa";
    }
  }
  return false;
}

struct Regra {
  double min;
  double max;
};

// The range of a key, first family winning; none for a key that matches nothing.
std::optional<Regra> regraDe(std::string_view k, double v) {
  // The value takes part only for nivel_max and frasco_preco: a nivel_max of 14 gets the range
  // 13..15, while 14.5 matches no family further down and is dropped.
  if (k == "nivel_max" && ehInteiro(v)) return Regra{13, 15};
  if (k == "frasco_preco" && ehInteiro(v)) return Regra{80, 220};
  if (k == "frasco_recarga") return Regra{30, 90};
  if (k == "beneficio_forca") return Regra{0.7, 1.3};
  if (idEntre(k, "arma_", "_custo")) return Regra{0.75, 1.25};
  if (chaveReacao(k)) return Regra{0.7, 1.5};
  if (idEntre(k, "campeao_", "_vida")) return Regra{0.7, 1.3};
  if (chaveChefe(k)) return Regra{0.7, 1.3};
  return std::nullopt;
}

}  // namespace

// One shared empty object instead of a null pointer, so callers can follow the result without a
// test.
std::shared_ptr<const AjustesCombate> AjustesCombate::vazio() {
  static const auto v = std::make_shared<const AjustesCombate>();
  return v;
}

std::shared_ptr<const AjustesCombate> AjustesCombate::deJson(const Json& ajustes) {
  if (!ajustes.is_object() || ajustes.size() > maxAjustes || ajustes.empty()) return vazio();
  auto a = std::make_shared<AjustesCombate>();
  for (const auto& [chave, valor] : ajustes.items()) {
    if (!valor.is_number()) continue;
    const double v = valor.get<double>();
    if (!std::isfinite(v)) continue;
    const auto regra = regraDe(chave, v);
    if (!regra || v < regra->min || v > regra->max) continue;
    a->mantidos_.emplace_back(chave, v);
    a->porChave_[chave] = v;
    // A weapon price is stored under its full key for valor and again under the bare id for
    // custoArma. "arma_arco_custo" at 0.9 also gives custos_["arco"] = 0.9; at 1.3 it is above
    // 1.25 and never gets here.
    if (auto item = idEntre(chave, "arma_", "_custo")) a->custos_[std::string(*item)] = v;
  }
  if (a->mantidos_.empty()) return vazio();
  return a;
}

std::optional<double> AjustesCombate::valor(std::string_view chave) const {
  // The map's std::less<> lets a string_view be looked up without building a string.
  auto it = porChave_.find(chave);
  if (it == porChave_.end()) return std::nullopt;
  return it->second;
}

double AjustesCombate::ou(std::string_view chave, double padrao) const {
  return valor(chave).value_or(padrao);
}

// The kept values of these two are whole numbers within 13..15 and 80..220.
int AjustesCombate::nivelMax() const { return static_cast<int>(ou("nivel_max", 15)); }
int AjustesCombate::precoFrasco() const { return static_cast<int>(ou("frasco_preco", 120)); }
double AjustesCombate::recargaFrasco() const { return ou("frasco_recarga", 45); }
double AjustesCombate::forcaBeneficio() const { return ou("beneficio_forca", 1); }

double AjustesCombate::custoArma(std::string_view item) const {
  auto it = custos_.find(item);
  return it == custos_.end() ? 1.0 : it->second;
}

double AjustesCombate::vidaCampeao(std::string_view heroi) const {
  // Asked for every hero every tick: no key to build when nothing is adjusted.
  if (porChave_.empty()) return 1;
  return ou("campeao_" + std::string(heroi) + "_vida", 1);
}

double AjustesCombate::ajusteChefe(std::string_view chefe, std::string_view aspecto) const {
  if (porChave_.empty()) return 1;
  return ou("chefe_" + std::string(chefe) + "_" + std::string(aspecto), 1);
}

Balanceamento Balanceamento::deJson(const Json& j) {
  Balanceamento b;
  if (!j.is_object()) return b;
  for (const Faixa& f : faixas) {
    auto it = j.find(f.chave);
    if (it == j.end()) continue;
    if (auto v = numeroNaFaixa(*it, f.min, f.max)) b.*f.campo = *v;
  }
  // The range is tested before rounding: 2.5 becomes 3, but 6.4 is refused rather than rounded to
  // 6.
  if (auto it = j.find("captura_nivel_inicial"); it != j.end())
    if (auto v = numeroNaFaixa(*it, 1, 6)) b.captura_nivel_inicial = arredondarInt(*v);

  // 7 is a revision, 7.0 is not.
  if (auto it = j.find("revisao"); it != j.end()) {
    // The JSON library parses a non-negative whole number as unsigned; one set from a signed
    // variable in code stays signed and needs the second test. A negative number leaves revisao
    // empty.
    if (it->is_number_unsigned())
      b.revisao = it->get<std::uint64_t>();
    else if (it->is_number_integer() && it->get<std::int64_t>() >= 0)
      b.revisao = static_cast<std::uint64_t>(it->get<std::int64_t>());
  }
  // Adjustments count only together with a valid revision; without one the "ajustes" key is
  // ignored and the shared empty object stays.
  if (b.revisao)
    if (auto it = j.find("ajustes"); it != j.end()) b.ajustes = AjustesCombate::deJson(*it);
  return b;
}

Json Balanceamento::paraJson() const {
  Json j = Json::object();
  for (const Faixa& f : faixas) {
    j[f.chave] = this->*f.campo;
    if (std::string_view(f.chave) == "captura_ouro_inicial")
      j["captura_nivel_inicial"] = captura_nivel_inicial;
  }
  // Optional parts are left out when unset, since deJson reads a missing key as none.
  if (revisao) j["revisao"] = *revisao;
  if (!ajustes->mantidos().empty()) {
    Json a = Json::object();
    for (const auto& [k, v] : ajustes->mantidos()) a[k] = v;
    j["ajustes"] = std::move(a);
  }
  return j;
}

}  // namespace sim
