// The players' input messages: their table, encoder and decoder, and how the match takes them.

#include "sim/src/entradas.h"

#include <array>
#include <cmath>
#include <string_view>

#include "sim/base/json_texto.h"
#include "sim/src/arredondar.h"
#include "sim/src/partida.h"

namespace sim {

namespace {

using E = Entrada;
using T = TipoEntrada;
using A = AlcanceEntrada;
using C = CampoEntrada;

// Shared by the rows that carry the move number.
constexpr C cq{"q", &E::q};

}  // namespace

const std::array<DefEntrada, 32> tabelaEntradas{{
    {T::mover, "in", A::partida, {cq, C{"mx", &E::mx}, C{"my", &E::my}}},
    {T::lancar, "cast", A::partida, {C{"k", &E::k}, C{"alvo", &E::alvo}, C{"ax", &E::ax}, C{"ay", &E::ay}, cq}},
    {T::comprar, "comprar", A::partida, {C{"item", &E::item}, cq}},
    {T::vender, "vender", A::partida, {C{"slot", &E::slot}, cq}},
    {T::retorno, "retorno", A::partida, {cq}},
    {T::sinal, "sinal", A::partida, {C{"tipo", &E::tipoSinal}, C{"x", &E::x}, C{"y", &E::y}, cq}},
    {T::piloto, "auto", A::partida, {C{"on", &E::on}, cq}},
    {T::render, "render", A::partida, {C{"voto", &E::voto}, cq}},
    {T::vigia, "vigia", A::partida, {C{"x", &E::x}, C{"y", &E::y}, cq}},
    {T::evoluir, "evoluir", A::partida, {C{"k", &E::k}, cq}},
    {T::frasco, "frasco", A::partida, {cq}},
    {T::beneficio, "beneficio", A::partida, {C{"k", &E::k}, cq}},
    {T::autoEvoluir, "auto_evoluir", A::partida, {C{"on", &E::on}, cq}},
    {T::laboratorio, "laboratorio", A::treino, {C{"acao", &E::acao}, C{"ligada", &E::ligada}, cq}},
    {T::estadoIa, "estado_ia", A::servidor, {C{"on", &E::on}}},
    {T::fimAbandono, "fim_abandono", A::servidor, {}},
    {T::chat, "chat", A::sessao, {C{"canal", &E::canal}, C{"frase", &E::frase}, C{"txt", &E::txt}}},
    {T::emote, "emote", A::sessao, {C{"id", &E::id}}},
    {T::ping, "ping", A::sessao, {C{"c", &E::c}}},
    {T::carga, "carga", A::sessao, {C{"p", &E::p}}},
    {T::remake, "remake", A::sessao, {C{"voto", &E::votoRemake}}},
    {T::sairTreino, "sair_treino", A::sessao, {}},
    {T::escolher, "escolher", A::sessao, {C{"heroi", &E::heroi}}},
    {T::sugerir, "sugerir", A::sessao, {C{"heroi", &E::heroi}}},
    {T::ban, "ban", A::sessao, {C{"heroi", &E::heroi}}},
    {T::travar, "travar", A::sessao, {C{"heroi", &E::heroi}}},
    {T::rerrolar, "rerrolar", A::sessao, {}},
    {T::trocarAliado, "trocar_aliado", A::sessao, {C{"slot", &E::slot}}},
    {T::spell, "spell", A::sessao, {C{"id", &E::id}}},
    {T::quarta, "quarta", A::sessao, {C{"k", &E::k}}},
    {T::ress, "ress", A::sessao, {C{"id", &E::id}, C{"talento", &E::talento, true}}},
    {T::prontoLoadout, "pronto_loadout", A::sessao, {}},
}};

// The enum value is the row index, so the rows of tabelaEntradas must stay in the order of
// TipoEntrada. There is no range check here.
const DefEntrada& defEntrada(TipoEntrada tipo) {
  return tabelaEntradas[static_cast<std::size_t>(tipo)];
}

// Exact, case-sensitive match on the wire key. Null means no such kind; otherwise the pointer
// leads into the static table.
const DefEntrada* defEntrada(std::string_view chave) {
  for (const DefEntrada& d : tabelaEntradas)
    if (d.chave == chave) return &d;
  return nullptr;
}

// Writes the fields named in the kind's row and skips those without a value. A mover with q 5 and
// mx 1 gives t "in", q 5 and mx 1, with no my. Fields set on e that are not in the row are lost.
Json codificarEntrada(const Entrada& e) {
  const DefEntrada& d = defEntrada(e.tipo);
  Json m = Json::object();
  m["t"] = d.chave;
  for (const auto& c : d.campos) {
    // A row has fewer fields than the array has places; the unused places are empty.
    if (!c) continue;
    // The variant holds a pointer to a member of Entrada, so this one body serves numbers, texts
    // and booleans alike.
    std::visit(
        [&](auto membro) {
          const auto& v = e.*membro;
          const std::string chave(c->chave);
          if (v)
            m[chave] = *v;
          else if (c->nuloSeAusente)
            m[chave] = nullptr;
        },
        c->membro);
  }
  return m;
}

const char* nome(ErroEntrada e) {
  switch (e) {
    case ErroEntrada::grande: return "grande";
    case ErroEntrada::profunda: return "profunda";
    case ErroEntrada::invalida: return "invalida";
    case ErroEntrada::naoObjeto: return "nao_objeto";
    case ErroEntrada::semTipo: return "sem_tipo";
    case ErroEntrada::desconhecida: return "desconhecida";
    case ErroEntrada::campo: return "campo";
  }
  // Reached only by a value outside the enum.
  return "?";
}

namespace {

// False for a number field holding anything but a finite number (absent and null are fine).
bool numeroFinito(const Json& msg, std::string_view chave, std::optional<double>& v) {
  auto it = msg.find(chave);
  // v is left untouched, so the caller sees the field as not given.
  if (it == msg.end() || it->is_null()) return true;
  if (!it->is_number()) return false;
  const double d = it->get<double>();
  if (!std::isfinite(d)) return false;
  v = d;
  return true;
}

bool lerCampo(const Json& msg, std::string_view chave, std::optional<double> Entrada::*membro,
              Entrada& e) {
  // The lerCampo overloads are chosen by the member's type when the decoder visits the field. Only
  // the two number overloads can fail.
  return numeroFinito(msg, chave, e.*membro);
}

bool lerCampo(const Json& msg, std::string_view chave, std::optional<int> Entrada::*membro,
              Entrada& e) {
  std::optional<double> v;
  // Read as a double first, so that a value that is not finite is refused before paraInt converts
  // it.
  if (!numeroFinito(msg, chave, v)) return false;
  if (v) e.*membro = paraInt(*v);
  return true;
}

bool lerCampo(const Json& msg, std::string_view chave, std::optional<std::string> Entrada::*membro,
              Entrada& e) {
  auto it = msg.find(chave);
  if (it == msg.end() || it->is_null()) return true;
  // Anything that is not a string is kept as its JSON text: the number 3 becomes "3". dump throws
  // on invalid UTF-8, so messages not built by the parser need the manejavel check first.
  e.*membro = it->is_string() ? it->get<std::string>() : it->dump();
  return true;
}

bool lerCampo(const Json& msg, std::string_view chave, std::optional<bool> Entrada::*membro,
              Entrada& e) {
  auto it = msg.find(chave);
  // A value of another kind is ignored, as if the field were absent, and does not fail the
  // message.
  if (it != msg.end() && it->is_boolean()) e.*membro = it->get<bool>();
  return true;
}

}  // namespace

// Fills either erro or entrada. The entry is stored only at the very end, so a failure halfway
// never hands out a partly read input.
EntradaLida decodificarEntrada(const Json& msg) {
  EntradaLida r;
  if (!msg.is_object()) {
    r.erro = ErroEntrada::naoObjeto;
    return r;
  }
  Entrada e;
  // q is read before the kind is known, so a bad q is reported as a field error even when t is
  // missing or unknown. Partida::entrada relies on this to drop such messages.
  if (!lerCampo(msg, "q", &Entrada::q, e)) {
    r.erro = ErroEntrada::campo;
    r.campo = "q";
    return r;
  }
  auto t = msg.find("t");
  if (t == msg.end() || !t->is_string()) {
    r.erro = ErroEntrada::semTipo;
    return r;
  }
  const DefEntrada* d = defEntrada(t->get_ref<const std::string&>());
  if (!d) {
    r.erro = ErroEntrada::desconhecida;
    return r;
  }
  e.tipo = d->tipo;
  for (const auto& c : d->campos) {
    if (!c) continue;
    // The row decides which fields are looked at; extra keys in the message are passed over
    // without an error.
    const bool ok =
        std::visit([&](auto membro) { return lerCampo(msg, c->chave, membro, e); }, c->membro);
    if (!ok) {
      r.erro = ErroEntrada::campo;
      r.campo = c->chave;
      return r;
    }
  }
  r.entrada = std::move(e);
  return r;
}

// The cheap checks on size and nesting run on the raw text, before the parser builds anything from
// it.
EntradaLida decodificarEntrada(std::string_view texto) {
  EntradaLida r;
  if (texto.size() > tamanhoMaximoEntrada) {
    r.erro = ErroEntrada::grande;
    return r;
  }
  if (!json_texto::profundidadeAte(texto, profundidadeMaximaEntrada)) {
    r.erro = ErroEntrada::profunda;
    return r;
  }
  // The last argument turns exceptions off, so bad text comes back as a discarded value.
  const Json msg = Json::parse(texto, nullptr, false);
  if (msg.is_discarded()) {
    r.erro = ErroEntrada::invalida;
    return r;
  }
  return decodificarEntrada(msg);
}

namespace {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool utf8Valido(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int n;
    // lo and hi bound the second byte only; later bytes always use 80 to BF. That is enough to
    // exclude overlong forms after E0 and F0, surrogates after ED, and values above the limit
    // after F4.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
      n = 1;
    else if (c == 0xE0)
      n = 2, lo = 0xA0;
    else if (c >= 0xE1 && c <= 0xEC)
      n = 2;
    else if (c == 0xED)
      n = 2, hi = 0x9F;
    else if (c >= 0xEE && c <= 0xEF)
      n = 2;
    else if (c == 0xF0)
      n = 3, lo = 0x90;
    else if (c >= 0xF1 && c <= 0xF3)
      n = 3;
    else if (c == 0xF4)
      n = 3, hi = 0x8F;
    else
      return false;
    // i + n is the index of the sequence's last byte. A three-byte character starting at 0 needs
    // size 3; with size 2 it is cut short and refused.
    if (i + static_cast<std::size_t>(n) >= s.size()) return false;
    for (int k = 1; k <= n; ++k) {
      const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      const unsigned char min = k == 1 ? lo : 0x80;
      const unsigned char max = k == 1 ? hi : 0xBF;
      if (b < min || b > max) return false;
    }
    i += static_cast<std::size_t>(n) + 1;
  }
  return true;
}

// An input is kept (queued, hashed, dumped) only when every later step can handle it:
// nesting within a small depth and every text, keys included, valid UTF-8. Checked
// before anything of it applies, so a tick never stops halfway through it.
constexpr int profundidadeMaxima = 8;

// Called with depth 0 for the message itself, so eight nested containers pass and a ninth is
// refused. Strings, numbers and other plain values do not count as a level.
bool manejavel(const Json& j, int profundidade) {
  if (j.is_string()) return utf8Valido(j.get_ref<const std::string&>());
  if (!j.is_structured()) return true;
  if (profundidade >= profundidadeMaxima) return false;
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!utf8Valido(it.key()) || !manejavel(it.value(), profundidade + 1)) return false;
    return true;
  }
  for (const Json& v : j)
    if (!manejavel(v, profundidade + 1)) return false;
  return true;
}

// The move number of any message, read as the decoder checked it.
std::optional<int> numeroMovimento(const Json& msg) {
  auto it = msg.find("q");
  if (it == msg.end() || !it->is_number()) return std::nullopt;
  // Call it only after the decoder has accepted the fields; by then a number here is known to be
  // finite.
  return paraInt(it->get<double>());
}

bool sinalConhecido(std::string_view t) {
  return t == "atacar" || t == "recuar" || t == "reunir" || t == "perigo" || t == "ok";
}

}  // namespace

// Moves act at once by setting the hero's stick; every other message waits in filaEntradas until
// processarEntradas_ runs in the tick.
void Partida::entrada(int slot, const Json& msg) {
  // Must come before decoding, which may dump a value as text and would throw on invalid UTF-8.
  if (!msg.is_object() || !manejavel(msg, 0)) return;
  Heroi* h = heroiDoSlot(slot);
  if (!h) return;
  // A number field holding something else drops the message whole, before it changes
  // anything. Other kinds are kept as they came: the tick passes over them.
  const EntradaLida lida = decodificarEntrada(msg);
  if (lida.erro == ErroEntrada::campo) return;

  // Only ever rises, and does so for any kind of message. An older q leaves the number alone, but
  // its move is still applied below.
  if (auto q = numeroMovimento(msg); q && *q > h->ultimaEntrada) h->ultimaEntrada = *q;

  if (lida.entrada && lida.entrada->tipo == TipoEntrada::mover) {
    // A stick longer than 1 is scaled down to length 1: (3, 4) becomes (0.6, 0.8).
    double mx = lida.entrada->mx.value_or(0);
    // A missing axis counts as zero, so a move message with neither axis stops the hero.
    double my = lida.entrada->my.value_or(0);
    double l = std::sqrt(mx * mx + my * my);
    if (!std::isfinite(l)) {
      // Too large to square: each is clamped to [-1, 1] first.
      mx = limitar(mx, -1, 1);
      my = limitar(my, -1, 1);
      l = std::sqrt(mx * mx + my * my);
    }
    // Shorter sticks keep their length, so a half push stays a half push.
    if (l > 1) {
      mx /= l;
      my /= l;
    }
    h->movX = mx;
    h->movY = my;
    return;
  }
  // The message is queued as received, not in decoded form, and is decoded again in the tick.
  filaEntradas.emplace_back(slot, msg);
}

void Partida::processarEntradas_() {
  // Taken out first, so that the queue is empty however the inputs below end.
  entradasDoTick_.clear();
  // Swapping also means that an input queued while these are handled waits for the next call, and
  // cannot disturb the loop.
  std::swap(entradasDoTick_, filaEntradas);
  for (const auto& [slot, msg] : entradasDoTick_) {
    Heroi* h = heroiDoSlot(slot);
    if (!h) continue;
    const EntradaLida lida = decodificarEntrada(msg);
    // Messages without a known kind were queued too; this is where they are passed over.
    if (!lida.entrada) continue;
    const Entrada& e = *lida.entrada;
    // A text field that never came reads as "null", which names nothing.
    const auto texto = [](const std::optional<std::string>& v) { return v.value_or("null"); };
    switch (e.tipo) {
      case TipoEntrada::lancar:
        lancar(*h, texto(e.k), e.ax, e.ay, e.alvo);
        // Every cooldown is set to the current time after each cast attempt, whatever its outcome.
        if (h->recargaInstantanea)
          for (auto& [k, pronto] : h->recargas) pronto = tempo;
        break;
      case TipoEntrada::comprar:
        comprar(*h, texto(e.item));
        break;
      case TipoEntrada::vender:
        // Without a slot, -1 is passed on.
        vender(*h, e.slot.value_or(-1));
        break;
      case TipoEntrada::frasco:
        usarFrasco(*h);
        break;
      case TipoEntrada::beneficio:
        // An absent k is passed as a JSON null here, not as the text "null" used for the other
        // kinds.
        escolherBeneficio(*h, e.k ? Json(*e.k) : Json());
        break;
      case TipoEntrada::retorno:
        iniciarRetorno(*h);
        break;
      case TipoEntrada::sinal: {
        const std::string tipo = texto(e.tipoSinal);
        // Only the five known signals reach the events; a missing type reads as "null" and is
        // dropped here.
        if (!sinalConhecido(tipo)) break;
        // Without coordinates the signal is placed where the hero stands when the tick handles it,
        // not where it was sent.
        const double x = e.x.value_or(h->x);
        const double y = e.y.value_or(h->y);
        eventos.push_back(
            Json::array({"sinal", h->time, h->slot, tipo, arredondarInt64(x), arredondarInt64(y)}));
        break;
      }
      case TipoEntrada::piloto:
        // A missing or non-boolean value switches it off.
        h->autoPiloto = e.on.value_or(false);
        break;
      case TipoEntrada::evoluir:
        evoluir(*h, texto(e.k));
        break;
      case TipoEntrada::autoEvoluir:
        h->autoEvoluir = e.on.value_or(false);
        // Switching it on evolves at once; switching it off only clears the flag.
        if (h->autoEvoluir) evoluirSozinho_(*h);
        break;
      case TipoEntrada::vigia:
        colocarVigia(*h, e.x, e.y);
        break;
      case TipoEntrada::render:
        // A vote without a value counts as a no.
        votarRendicao(slot, e.voto.value_or(false));
        break;
      case TipoEntrada::laboratorio:
        // Needs a training match with the laboratory enabled and a hero that is not a bot. The raw
        // message is passed on, not the decoded entry.
        if (treino && laboratorioTreino && !h->bot) ajustarTreino_(*h, msg);
        break;
      default:
        break;  // the server's and the session's kinds do nothing here
    }
  }
  // Releases the handled messages now, rather than holding them until the next tick.
  entradasDoTick_.clear();
}

}  // namespace sim
