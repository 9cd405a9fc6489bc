#include "sim/src/replay.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>

#include "sim/src/arredondar.h"
#include "sim/src/config_partida.h"
#include "sim/src/dados/herois.h"
#include "sim/src/partida.h"
#include "sim/src/variacao_arena.h"

namespace sim {

namespace {

using Tipo = ErroReplay::Tipo;

constexpr int maxTicks = 81000;  // 90 minutes

[[noreturn]] void falhar(Tipo t, const char* codigo) { throw ErroReplay(t, codigo); }

// The deepest nesting of lists and objects, outside strings; stops counting past `limite`.
bool profundidadeAte(std::string_view texto, int limite) {
  int nivel = 0;
  bool emTexto = false;
  bool escape = false;
  for (char c : texto) {
    if (emTexto) {
      if (escape)
        escape = false;
      else if (c == '\\')
        escape = true;
      else if (c == '"')
        emTexto = false;
      continue;
    }
    if (c == '"')
      emTexto = true;
    else if (c == '[' || c == '{') {
      if (++nivel > limite) return false;
    } else if (c == ']' || c == '}') {
      --nivel;
    }
  }
  return true;
}

// A whole number within the type's range, or nothing: NaN, infinities, 1e300 and 2.5
// are all refused, where a plain cast would be undefined or silently wrong.
template <typename I>
std::optional<I> inteiroExato(const Json& v) {
  if (v.is_number_integer() && !v.is_number_unsigned()) {
    const std::int64_t i = v.get<std::int64_t>();
    if (i < std::numeric_limits<I>::min() || i > std::numeric_limits<I>::max()) return std::nullopt;
    return static_cast<I>(i);
  }
  if (v.is_number_unsigned()) {
    const std::uint64_t u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return std::nullopt;
    return static_cast<I>(u);
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
    // Limits as doubles: max() + 1 is a power of two and exact.
    constexpr double teto = static_cast<double>(std::numeric_limits<I>::max()) + 1.0;
    constexpr double piso = static_cast<double>(std::numeric_limits<I>::min());
    if (d >= teto || d < piso) return std::nullopt;
    return static_cast<I>(d);
  }
  return std::nullopt;
}

// A required whole number: the wrong type is a type error, a value that is not a whole
// number in range is `seTorto` (a format error unless said otherwise), both with the
// field's code.
template <typename I>
I inteiroObrigatorio(const Json& obj, const char* chave, const char* codigo,
                     Tipo seTorto = Tipo::formato) {
  auto it = obj.find(chave);
  if (it == obj.end() || !it->is_number()) falhar(Tipo::tipo, codigo);
  auto v = inteiroExato<I>(*it);
  if (!v) falhar(seTorto, codigo);
  return *v;
}

bool verdade(const Json& obj, const char* chave) {
  auto it = obj.find(chave);
  return it != obj.end() && it->is_boolean() && it->get<bool>();
}

// The text form of any value; a missing key gives the empty text.
std::string textoDe(const Json& obj, const char* chave, const char* padrao = "") {
  auto it = obj.find(chave);
  if (it == obj.end()) return padrao;
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// Optional small numbers saturate rather than refuse.
int numeroSaturado(const Json& obj, const char* chave, int padrao) {
  auto it = obj.find(chave);
  if (it == obj.end() || !it->is_number()) return padrao;
  return paraInt(it->get<double>());
}

constexpr std::array<std::string_view, 15> tiposAceitos{
    "in",     "cast",      "comprar",      "vender",    "retorno",
    "sinal",  "auto",      "render",       "vigia",     "evoluir",
    "frasco", "beneficio", "auto_evoluir", "estado_ia", "fim_abandono",
};

bool tipoAceito(const Json& msg) {
  auto it = msg.find("t");
  if (it == msg.end() || !it->is_string()) return false;
  for (std::string_view t : tiposAceitos)
    if (*it == t) return true;
  return false;
}

std::string nomePadrao(const JogadorCfg& j) {
  return j.bot ? "IA " + std::to_string(j.slot + 1) : std::to_string(j.slot + 1);
}

}  // namespace

Json lerReplay(std::string_view texto) {
  if (texto.size() > tamanhoMaximoReplay || !profundidadeAte(texto, profundidadeMaximaReplay))
    falhar(Tipo::formato, "replay_json");
  Json j = Json::parse(texto, nullptr, false);
  if (j.is_discarded() || !j.is_object()) falhar(Tipo::formato, "replay_json");
  return j;
}

void aplicarEntradaReplay(Partida& p, int slot, const Json& msg) {
  const auto t = msg.find("t");
  if (t != msg.end() && *t == "estado_ia") {
    if (Heroi* h = p.heroiDoSlot(slot)) h->autoPiloto = verdade(msg, "on");
  } else if (t != msg.end() && *t == "fim_abandono") {
    p.encerrarPorAbandono();
  } else {
    p.entrada(slot, msg);
  }
}

ReprodutorReplay::ReprodutorReplay(Json replay, const std::map<int, std::string>& nomes)
    : replay_(std::move(replay)) {
  const Json& r = replay_;
  if (!r.is_object()) falhar(Tipo::formato, "replay_json");

  // 1. Format and simulation version.
  const int formato = r.contains("formato") ? inteiroExato<int>(r["formato"]).value_or(0) : 0;
  const std::string versao = r.contains("versao_sim") && r["versao_sim"].is_string()
                                 ? r["versao_sim"].get<std::string>()
                                 : std::string();
  if ((formato != 1 && formato != 2) || (versao != "2.0.1" && versao != "2.0.5"))
    falhar(Tipo::estado, "replay_versao");

  // 2. Length.
  totalTicks_ = inteiroObrigatorio<int>(r, "total_ticks", "replay_ticks");
  if (totalTicks_ < 1 || totalTicks_ > maxTicks) falhar(Tipo::formato, "replay_ticks");

  // 3. Roster.
  auto js = r.find("jogadores");
  if (js == r.end() || !js->is_array()) falhar(Tipo::tipo, "replay_roster");
  if (js->size() < 2 || js->size() > 10) falhar(Tipo::formato, "replay_roster");
  ConfigPartida cfg;
  std::vector<std::pair<int, bool>> autos;  // slot, on autopilot
  std::set<int> slots;
  for (const Json& e : *js) {
    if (!e.is_object()) falhar(Tipo::formato, "replay_roster");
    JogadorCfg j;
    j.slot = inteiroObrigatorio<int>(e, "slot", "replay_roster");
    j.time = inteiroObrigatorio<int>(e, "time", "replay_roster");
    if (j.slot < 0 || j.slot > 9 || !slots.insert(j.slot).second)
      falhar(Tipo::formato, "replay_roster");
    if (j.time != 0 && j.time != 1) falhar(Tipo::formato, "replay_roster");
    if (!e.contains("heroi")) falhar(Tipo::formato, "replay_roster");
    j.heroi = textoDe(e, "heroi");
    if (!heroiExiste(j.heroi)) falhar(Tipo::formato, "replay_roster");
    j.bot = verdade(e, "bot");
    j.rota = textoDe(e, "rota");
    j.centelha = textoDe(e, "centelha");
    if (auto q = e.find("quarta"); q != e.end() && q->is_string()) j.quarta = q->get<std::string>();
    j.ress = textoDe(e, "ress");
    j.talento = textoDe(e, "talento");
    j.skin = numeroSaturado(e, "skin", 0);
    j.dificuldade = numeroSaturado(e, "dificuldade", 2);
    auto n = nomes.find(j.slot);
    j.nome = n != nomes.end() ? n->second : nomePadrao(j);
    autos.emplace_back(j.slot, verdade(e, "auto"));
    cfg.jogadores.push_back(std::move(j));
  }

  // 4. Arena, from the seed.
  // The seed has no rule of its own: anything but a whole number is of the wrong type.
  cfg.seed = inteiroObrigatorio<std::int64_t>(r, "seed", "replay_seed", Tipo::tipo);
  cfg.arena = arenaDaPartida(textoDe(r, "arena", "null"), verdade(r, "base_ampla"),
                             verdade(r, "mapa_vivo"), verdade(r, "regras_201"), cfg.seed);

  // 7 (before building, so that a bad entry costs no match). Inputs.
  auto es = r.find("entradas");
  if (es == r.end() || !es->is_array()) falhar(Tipo::tipo, "replay_entrada");
  entradas_.reserve(es->size());
  int anterior = 0;
  for (const Json& e : *es) {
    if (!e.is_array() || e.size() != 3) falhar(Tipo::formato, "replay_entrada");
    const auto tick = inteiroExato<int>(e[0]);
    const auto slot = inteiroExato<int>(e[1]);
    const Json& msg = e[2];
    if (!tick || *tick < anterior || *tick > totalTicks_) falhar(Tipo::formato, "replay_entrada");
    if (!msg.is_object() || !tipoAceito(msg)) falhar(Tipo::formato, "replay_entrada");
    const bool abandono = msg["t"] == "fim_abandono";
    if (!slot || !(slots.count(*slot) || (*slot == -2 && abandono)))
      falhar(Tipo::formato, "replay_entrada");
    anterior = *tick;
    entradas_.push_back({*tick, *slot, msg});
  }

  // 5. Flags, balance and the match.
  cfg.evolucao = verdade(r, "evolucao");
  cfg.arvore_itens = verdade(r, "arvore_itens");
  cfg.regras_191 = verdade(r, "regras_191");
  cfg.regras_200 = verdade(r, "regras_200");
  cfg.regras_205 = versao == "2.0.5" && verdade(r, "regras_205");
  cfg.taticas = formato == 2 && verdade(r, "taticas");
  cfg.modo = textoDe(r, "modo", "null");
  cfg.balanceamento =
      Balanceamento::deJson(r.contains("balanceamento") ? r["balanceamento"] : Json());
  partida_ = std::make_unique<Partida>(std::move(cfg));

  // 6. Autopilot from the start.
  for (const auto& [slot, ligado] : autos)
    if (Heroi* h = partida_->heroiDoSlot(slot)) h->autoPiloto = ligado;
}

ReprodutorReplay::~ReprodutorReplay() = default;
ReprodutorReplay::ReprodutorReplay(ReprodutorReplay&&) noexcept = default;
ReprodutorReplay& ReprodutorReplay::operator=(ReprodutorReplay&&) noexcept = default;

void ReprodutorReplay::avancar() {
  Partida& p = *partida_;
  while (proxima_ < entradas_.size() && entradas_[proxima_].tick == p.estado().tick) {
    const EntradaReplay& e = entradas_[proxima_++];
    aplicarEntradaReplay(p, e.slot, e.mensagem);
  }
  if (!terminou()) p.passo();
}

bool ReprodutorReplay::terminou() const {
  return partida_->estado().vencedor.has_value() ||
         (partida_->estado().tick >= totalTicks_ && proxima_ == entradas_.size());
}

}  // namespace sim
