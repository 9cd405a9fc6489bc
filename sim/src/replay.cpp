/*
 * Checks a recorded match and simulates it again tick by tick. Inputs are packed as CBOR while the
 * record is read, whether it comes as text or as a parsed document, and `montar_` then validates
 * everything and builds the match. Each `avancar` applies the inputs of the current tick, steps
 * the match, compares its hash with the recorded one and now and then stores a copy. `aPartirDe`
 * starts another player from such a copy; the players share inputs, hashes and copies, but each
 * has its own match and position. A record that breaks a rule is refused with an `ErroReplay`.
 */
#include "sim/src/replay.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>

#include "sim/base/json_texto.h"
#include "sim/src/arredondar.h"
#include "sim/src/config_partida.h"
#include "sim/src/dados/herois.h"
#include "sim/src/entradas.h"
#include "sim/src/partida.h"
#include "sim/src/variacao_arena.h"

namespace sim {

namespace {

using Tipo = ErroReplay::Tipo;

// Bounds the length a replay may declare and also how far the spacing between stored copies may
// double.
constexpr int maxTicks = 81000;  // 90 minutes

[[noreturn]] void falhar(Tipo t, const char* codigo) { throw ErroReplay(t, codigo); }

// Whether no list or object inside `j` is nested deeper than `limite`, found without
// recursion: a document built elsewhere may be deep enough to overflow the stack of a
// recursive walk or copy.
bool profundidadeJsonAte(const Json& j, int limite) {
  // The root counts as level 1 when it is a list or object, so [[1]] passes a limit of 2 and fails
  // a limit of 1. Plain values are never pushed.
  std::vector<std::pair<const Json*, int>> pilha{{&j, j.is_structured() ? 1 : 0}};
  while (!pilha.empty()) {
    const auto [v, nivel] = pilha.back();
    pilha.pop_back();
    if (nivel > limite) return false;
    if (!v->is_structured()) continue;
    for (const Json& filho : *v)
      if (filho.is_structured()) pilha.emplace_back(&filho, nivel + 1);
  }
  return true;
}

// A whole number within the type's range, or nothing: NaN, infinities, 1e300 and 2.5
// are all refused, where a plain cast would be undefined or silently wrong.
template <typename I>
std::optional<I> inteiroExato(const Json& v) {
  // The library reports unsigned numbers as integers too, so they are kept out here and compared
  // below without passing through a signed type.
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
    // The upper limit is excluded and the lower one included. For a 64-bit type max() already
    // rounds up to 2^63 as a double and adding 1 leaves it there, so `>=` still refuses the first
    // value that does not fit.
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

// Strict: a missing key, 1 or "true" all count as false; only a JSON true counts.
bool verdade(const Json& obj, const char* chave) {
  auto it = obj.find(chave);
  return it != obj.end() && it->is_boolean() && it->get<bool>();
}

// The text form of any value; a missing key gives the empty text.
std::string textoDe(const Json& obj, const char* chave, const char* padrao = "") {
  auto it = obj.find(chave);
  if (it == obj.end()) return padrao;
  // Text comes back without its quotes, anything else as its JSON form: 5 gives "5" and null gives
  // "null".
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// Optional small numbers saturate rather than refuse.
int numeroSaturado(const Json& obj, const char* chave, int padrao) {
  auto it = obj.find(chave);
  if (it == obj.end() || !it->is_number()) return padrao;
  return paraInt(it->get<double>());
}

// A replay keeps what the match applied: the players' inputs and the server's own notes.
bool tipoAceito(const Json& msg) {
  auto it = msg.find("t");
  if (it == msg.end() || !it->is_string()) return false;
  const DefEntrada* d = defEntrada(it->get_ref<const std::string&>());
  return d && (d->alcance == AlcanceEntrada::partida || d->alcance == AlcanceEntrada::servidor);
}

// "hashes", when present: 16 lower-case hex digits per listed tick, ticks rising.
std::map<int, std::uint64_t> lerHashes(const Json& lista, int totalTicks) {
  // Ticks rise from 0 to `totalTicks`, so a valid list has at most `totalTicks` + 1 entries and a
  // longer one is refused unread.
  if (!lista.is_array() || lista.size() > static_cast<std::size_t>(totalTicks) + 1)
    falhar(Tipo::formato, "replay_hash");
  std::map<int, std::uint64_t> r;
  // Lets tick 0 be listed, the state before the first step, while a repeated tick still fails the
  // rising test.
  int anterior = -1;
  for (const Json& e : lista) {
    if (!e.is_array() || e.size() != 2 || !e[1].is_string()) falhar(Tipo::formato, "replay_hash");
    const auto tick = inteiroExato<int>(e[0]);
    if (!tick || *tick <= anterior || *tick > totalTicks) falhar(Tipo::formato, "replay_hash");
    const std::string& texto = e[1].get_ref<const std::string&>();
    // Sixteen digits of 4 bits fill the 64-bit value exactly, so the shifts below never push a
    // digit out.
    if (texto.size() != 16) falhar(Tipo::formato, "replay_hash");
    std::uint64_t h = 0;
    for (char c : texto) {
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) falhar(Tipo::formato, "replay_hash");
      h = h << 4 | static_cast<std::uint64_t>(d);
    }
    r.emplace(*tick, h);
    anterior = *tick;
  }
  return r;
}

std::string nomePadrao(const JogadorCfg& j) {
  return j.bot ? "IA " + std::to_string(j.slot + 1) : std::to_string(j.slot + 1);
}

}  // namespace

// Messages lie back to back and the index keeps only where each ends: with ends 10 and 25, message
// 1 is bytes 10 to 24. Every call decodes afresh, and `i` must be below the number of entries.
Json EntradasReplay::mensagem(std::size_t i) const {
  const std::size_t inicio = i == 0 ? 0 : indice_[i - 1].fim;
  return Json::from_cbor(bytes_.begin() + static_cast<std::ptrdiff_t>(inicio),
                         bytes_.begin() + static_cast<std::ptrdiff_t>(indice_[i].fim));
}

// A bad entry sets a flag instead of throwing, because a later "entradas" in the same text may
// still replace this list through `limpar`. `montar_` turns the flag into an error. Tick range and
// slot are also left to it, as the length and the roster may not be known yet.
void EntradasReplay::acrescentar(const Json& e) {
  if (malformada_) return;  // refused anyway: nothing more is worth keeping
  if (!e.is_array() || e.size() != 3) {
    malformada_ = true;
    return;
  }
  const auto tick = inteiroExato<int>(e[0]);
  const auto slot = inteiroExato<int>(e[1]);
  if (!tick || !slot || !e[2].is_object() || !tipoAceito(e[2])) {
    malformada_ = true;
    return;
  }
  // Appends to the shared buffer, so the size read on the next line is the end of this message.
  Json::to_cbor(e[2], bytes_);
  indice_.push_back({*tick, *slot, bytes_.size()});
}

// Clears the flag along with the data, so faults of a replaced list do not count; the vectors keep
// the room `reservar` gave them.
void EntradasReplay::limpar() {
  bytes_.clear();
  indice_.clear();
  malformada_ = false;
}

void EntradasReplay::reservar(std::size_t bytes) {
  // A packed message is shorter than its text but for a few numbers; an entry takes at least
  // 16 characters ([0,0,{"t":"in"}]).
  bytes_.reserve(bytes);
  indice_.reserve(bytes / 16);
}

std::size_t EntradasReplay::bytesUsados() const {
  return bytes_.size() + indice_.size() * sizeof(Indice);
}

// With an `envelope`, the record is the value under that key of the outer object, so every level
// below is one deeper and the depth allowance grows by one.
ReplayLido lerReplay(std::string_view texto, std::string_view envelope) {
  const int base = envelope.empty() ? 0 : 1;
  if (texto.size() > tamanhoMaximoReplay ||
      !json_texto::profundidadeAte(texto, profundidadeMaximaReplay + base))
    falhar(Tipo::formato, "replay_json");
  ReplayLido lido;
  lido.entradas.reservar(texto.size());
  // Each element of the record's "entradas" is packed as soon as it is parsed and left out of
  // the document. The last record and the last "entradas" win, as they would in the document.
  bool noRegistro = base == 0;
  bool emEntradas = false;
  const auto empacotar = [&](int nivel, Json::parse_event_t evento, Json& valor) {
    using E = Json::parse_event_t;
    if (base == 1 && nivel == 1 && evento == E::key) {
      // Another key at this level ends the record, and a repeated envelope key starts it over with
      // no inputs.
      noRegistro = valor == envelope;
      emEntradas = false;
      if (noRegistro) lido.entradas.limpar();
      return true;
    }
    // Without an envelope, the keys of {"entradas": [x]} are reported at level 1 and x at level 2.
    // Any other key of the record switches packing off, so the elements of other lists stay in the
    // document.
    if (nivel == 1 + base && evento == E::key) {
      emEntradas = noRegistro && valor == "entradas";
      if (emEntradas) lido.entradas.limpar();
      return true;
    }
    // Only the end of an element, or a plain value, brings it complete. Its inner parts finish at
    // deeper levels and are kept until then, and the start events must pass or the element would
    // be dropped unread.
    if (nivel == 2 + base && emEntradas &&
        (evento == E::value || evento == E::array_end || evento == E::object_end)) {
      lido.entradas.acrescentar(valor);
      // Returning false drops the element, which leaves "entradas" as an empty list that `montar_`
      // can still check for its type.
      return false;
    }
    return true;
  };
  // With exceptions off, a syntax error yields a discarded value, which becomes the replay's own
  // error below.
  lido.documento = Json::parse(texto, empacotar, false);
  if (lido.documento.is_discarded() || !lido.documento.is_object()) falhar(Tipo::formato, "replay_json");
  return lido;
}

std::string textoHash(std::uint64_t hash) {
  static constexpr char digitos[] = "0123456789abcdef";
  std::string r(16, '0');
  // Fills from the last digit backwards and keeps leading zeros: 31 gives fourteen zeros and then
  // "1f", the form `lerHashes` reads.
  for (int i = 15; i >= 0; --i, hash >>= 4) r[static_cast<std::size_t>(i)] = digitos[hash & 0xf];
  return r;
}

// Two server notes act on the match directly; everything else goes through `Partida::entrada`.
// "estado_ia" without a true "on" switches the autopilot off, and for a slot with no hero it does
// nothing.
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

// Copies of the match by tick, shared by all players of one replay. A stored match is const and
// never stepped: `aPartirDe` copies it again for each new player.
struct PontosReplay {
  struct Ponto {
    std::unique_ptr<const Partida> partida;
    // First input not yet applied when the copy was made; playing on from the copy must resume
    // exactly there.
    std::size_t proxima = 0;
    std::size_t bytes = 0;
  };
  int intervalo = ReprodutorReplay::intervaloInicial;
  // Sum of the sizes in `porTick`. Insertions and removals must both update it, since it decides
  // when copies are thinned out.
  std::size_t bytes = 0;
  std::map<int, Ponto> porTick;
};

ReprodutorReplay::ReprodutorReplay(ReplayLido replay, const std::map<int, std::string>& nomes) {
  montar_(replay, nomes);
}

ReprodutorReplay::ReprodutorReplay(const Json& replay, const std::map<int, std::string>& nomes) {
  if (!replay.is_object() || !profundidadeJsonAte(replay, profundidadeMaximaReplay))
    falhar(Tipo::formato, "replay_json");
  ReplayLido lido;
  lido.documento = Json::object();
  for (const auto& [chave, valor] : replay.items()) {
    // The list is packed entry by entry instead of being copied into the document. An "entradas"
    // that is not a list is copied as it is, for `montar_` to refuse.
    if (chave == "entradas" && valor.is_array()) {
      for (const Json& e : valor) lido.entradas.acrescentar(e);
      lido.documento[chave] = Json::array();
    } else {
      lido.documento[chave] = valor;
    }
  }
  montar_(lido, nomes);
}

ReprodutorReplay::ReprodutorReplay(Json&& replay, const std::map<int, std::string>& nomes) {
  if (!replay.is_object() || !profundidadeJsonAte(replay, profundidadeMaximaReplay))
    falhar(Tipo::formato, "replay_json");
  ReplayLido lido;
  lido.documento = std::move(replay);
  if (auto es = lido.documento.find("entradas"); es != lido.documento.end() && es->is_array()) {
    for (Json& e : *es) {
      lido.entradas.acrescentar(e);
      // Frees each entry once it is packed, so the full list and its packed form need not be held
      // together.
      e = Json();
    }
    *es = Json::array();
  }
  montar_(lido, nomes);
}

// The order of the checks decides which error a record with several faults reports. The match is
// built only after the roster, inputs and hashes have passed.
void ReprodutorReplay::montar_(ReplayLido& lido, const std::map<int, std::string>& nomes) {
  const Json& r = lido.documento;
  if (!r.is_object()) falhar(Tipo::formato, "replay_json");

  // 1. Format and simulation version.
  const int formato = r.contains("formato") ? inteiroExato<int>(r["formato"]).value_or(0) : 0;
  // A version that is missing or not text becomes empty and is refused below as unsupported, not
  // as a type error.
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
    // `insert` reports a slot already taken, so duplicates fail here; the set later tells which
    // slots may send inputs.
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
    // Kept aside because the hero exists only once the match is built.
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
  const EntradasReplay& entradas = lido.entradas;
  if (entradas.malformada()) falhar(Tipo::formato, "replay_entrada");
  int anterior = 0;
  for (std::size_t i = 0; i < entradas.size(); ++i) {
    const int tick = entradas.tick(i), slot = entradas.slot(i);
    // Starting from 0 refuses negative ticks. Equal ticks are allowed and keep their recorded
    // order.
    if (tick < anterior || tick > totalTicks_) falhar(Tipo::formato, "replay_entrada");
    // Only the abandonment note may come from slot -2. The message is decoded just for slots
    // outside the roster, which spares unpacking the others here.
    if (!slots.count(slot) && !(slot == -2 && entradas.mensagem(i)["t"] == "fim_abandono"))
      falhar(Tipo::formato, "replay_entrada");
    anterior = tick;
  }
  // Moves the inputs out, so the local `entradas` must not be read after this.
  entradas_ = std::make_shared<const EntradasReplay>(std::move(lido.entradas));

  // 8. The recorded hashes, when the replay carries them.
  if (auto hs = r.find("hashes"); hs != r.end())
    hashes_ = std::make_shared<const std::map<int, std::uint64_t>>(lerHashes(*hs, totalTicks_));

  // 5. Flags, balance and the match.
  cfg.evolucao = verdade(r, "evolucao");
  cfg.arvore_itens = verdade(r, "arvore_itens");
  cfg.regras_191 = verdade(r, "regras_191");
  cfg.regras_200 = verdade(r, "regras_200");
  // A flag newer than the record's version or format is ignored: "regras_205" needs version 2.0.5
  // and "taticas" needs format 2.
  cfg.regras_205 = versao == "2.0.5" && verdade(r, "regras_205");
  cfg.taticas = formato == 2 && verdade(r, "taticas");
  cfg.modo = textoDe(r, "modo", "null");
  cfg.balanceamento =
      Balanceamento::deJson(r.contains("balanceamento") ? r["balanceamento"] : Json());
  partida_ = std::make_unique<Partida>(std::move(cfg));

  // 6. Autopilot from the start.
  for (const auto& [slot, ligado] : autos)
    if (Heroi* h = partida_->heroiDoSlot(slot)) h->autoPiloto = ligado;

  // The store must exist before the first copy goes in. That copy is taken after the autopilot is
  // set and before any input, and `aPartirDe` relies on it being there.
  pontos_ = std::make_shared<PontosReplay>();
  conferirHash_();
  guardarPonto_();
}

ReprodutorReplay::~ReprodutorReplay() = default;
ReprodutorReplay::ReprodutorReplay(ReprodutorReplay&&) noexcept = default;
ReprodutorReplay& ReprodutorReplay::operator=(ReprodutorReplay&&) noexcept = default;

void ReprodutorReplay::avancar() {
  Partida& p = *partida_;
  const EntradasReplay& entradas = *entradas_;
  // Equality is enough: ticks never fall in the list and each call steps once, so no input is left
  // behind.
  while (proxima_ < entradas.size() && entradas.tick(proxima_) == p.estado().tick) {
    aplicarEntradaReplay(p, entradas.slot(proxima_), entradas.mensagem(proxima_));
    ++proxima_;
  }
  // Tested after the inputs because one of them, such as an abandonment, may have ended the match.
  if (terminou()) return;
  p.passo();
  conferirHash_();
  // A state that failed its hash is never stored, so no player can start from it. The interval is
  // read from the shared store, so thinning by one player also widens the spacing for the others.
  if (!divergencia_ && p.estado().tick % pontos_->intervalo == 0) guardarPonto_();
}

void ReprodutorReplay::conferirHash_() {
  if (!hashes_) return;
  const int tick = partida_->estado().tick;
  const auto it = hashes_->find(tick);
  // The hash is computed only for ticks that have a recorded one.
  if (it != hashes_->end() && it->second != partida_->hashJogo()) divergencia_ = tick;
}

void ReprodutorReplay::guardarPonto_() {
  PontosReplay& ps = *pontos_;
  const int tick = partida_->estado().tick;
  // Another player sharing the store may have reached this tick first; its copy is kept.
  if (ps.porTick.count(tick)) return;
  PontosReplay::Ponto ponto{partida_->copia(), proxima_, 0};
  ponto.bytes = ponto.partida->bytes();
  ps.bytes += ponto.bytes;
  ps.porTick.emplace(tick, std::move(ponto));
  // Over the budget: thin out to every other copy (the start always stays).
  while (ps.bytes > orcamentoPontos && ps.intervalo < maxTicks) {
    // Going from an interval of 100 to 200 keeps ticks 0, 200 and 400 and drops 100 and 300. Tick
    // 0 divides by every interval, and the loop's bound on the interval stops the doubling if the
    // start alone exceeds the budget.
    ps.intervalo *= 2;
    for (auto it = ps.porTick.begin(); it != ps.porTick.end();) {
      if (it->first % ps.intervalo != 0) {
        ps.bytes -= it->second.bytes;
        it = ps.porTick.erase(it);
      } else {
        ++it;
      }
    }
  }
}

// Plays the whole replay with a separate player, which fills the shared store while this one keeps
// its position. A hash mismatch met on the way is thrown as an error.
void ReprodutorReplay::prepararPontos() {
  std::unique_ptr<ReprodutorReplay> r = aPartirDe(0);
  while (!r->terminou()) r->avancar();
  if (r->divergencia_) falhar(Tipo::estado, "replay_hash");
}

// Starts at the last copy at or before `tick`, not at `tick` itself: with copies at 0, 600 and
// 1200, asking for 900 gives a player at 600, and the caller advances the rest. A negative tick
// gives the start.
std::unique_ptr<ReprodutorReplay> ReprodutorReplay::aPartirDe(int tick) const {
  auto it = pontos_->porTick.upper_bound(tick);
  if (it != pontos_->porTick.begin()) --it;  // the start is always kept
  std::unique_ptr<ReprodutorReplay> r(new ReprodutorReplay());
  r->partida_ = it->second.partida->copia();
  r->totalTicks_ = totalTicks_;
  r->entradas_ = entradas_;
  r->proxima_ = it->second.proxima;
  r->pontos_ = pontos_;
  r->hashes_ = hashes_;
  return r;
}

int ReprodutorReplay::intervaloPontos() const { return pontos_->intervalo; }
std::size_t ReprodutorReplay::quantosPontos() const { return pontos_->porTick.size(); }
std::size_t ReprodutorReplay::bytesPontos() const { return pontos_->bytes; }

// The last tick alone is not the end while inputs remain. With 100 ticks and an input at tick 100,
// one more `avancar` applies it and returns without stepping. After a winner or a mismatch,
// remaining inputs are left unapplied.
bool ReprodutorReplay::terminou() const {
  return divergencia_.has_value() || partida_->estado().vencedor.has_value() ||
         (partida_->estado().tick >= totalTicks_ && proxima_ == entradas_->size());
}

}  // namespace sim
