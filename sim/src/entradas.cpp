// The players' input messages.

#include <array>
#include <cmath>
#include <string_view>

#include "sim/src/arredondar.h"
#include "sim/src/partida.h"

namespace sim {

namespace {

// The number fields each input type reads; "q" is read for every type.
struct CamposNumericos {
  std::string_view tipo;
  std::array<const char*, 3> chaves;
};
constexpr std::array<CamposNumericos, 5> camposNumericos{{
    {"in", {"mx", "my", nullptr}},
    {"cast", {"ax", "ay", "alvo"}},
    {"vender", {"slot", nullptr, nullptr}},
    {"sinal", {"x", "y", nullptr}},
    {"vigia", {"x", "y", nullptr}},
}};

// A number field: absent (or null) is fine; anything else must be a finite number.
bool numeroOuAusente(const Json& msg, const char* chave) {
  auto it = msg.find(chave);
  if (it == msg.end() || it->is_null()) return true;
  return it->is_number() && std::isfinite(it->get<double>());
}

// Messages come from the sources well-formed; one whose number fields hold something
// else is dropped whole, before it changes anything.
bool bemFormada(const Json& msg, std::string_view tipo) {
  if (!numeroOuAusente(msg, "q")) return false;
  for (const CamposNumericos& c : camposNumericos)
    if (c.tipo == tipo)
      for (const char* k : c.chaves)
        if (k && !numeroOuAusente(msg, k)) return false;
  return true;
}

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

std::optional<double> numero(const Json& msg, const char* chave) {
  auto it = msg.find(chave);
  if (it == msg.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

// Whole numbers are truncated towards zero.
std::optional<int> inteiro(const Json& msg, const char* chave) {
  if (auto v = numero(msg, chave)) return paraInt(*v);
  return std::nullopt;
}

// The text form of whatever the key holds; a missing key reads as "null".
std::string texto(const Json& msg, const char* chave) {
  auto it = msg.find(chave);
  if (it == msg.end()) return "null";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

bool exatamenteVerdade(const Json& msg, const char* chave) {
  auto it = msg.find(chave);
  return it != msg.end() && it->is_boolean() && it->get<bool>();
}

std::string_view tipoDe(const Json& msg) {
  auto it = msg.find("t");
  return it != msg.end() && it->is_string() ? std::string_view(it->get_ref<const std::string&>())
                                            : std::string_view();
}

bool sinalConhecido(std::string_view t) {
  return t == "atacar" || t == "recuar" || t == "reunir" || t == "perigo" || t == "ok";
}

}  // namespace

void Partida::entrada(int slot, const Json& msg) {
  if (!msg.is_object() || !manejavel(msg, 0)) return;
  Heroi* h = heroiDoSlot(slot);
  if (!h) return;
  const std::string_view tipo = tipoDe(msg);
  if (!bemFormada(msg, tipo)) return;

  if (auto q = inteiro(msg, "q"); q && *q > h->ultimaEntrada) h->ultimaEntrada = *q;

  if (tipo == "in") {
    // A stick longer than 1 is scaled down to length 1: (3, 4) becomes (0.6, 0.8).
    double mx = numero(msg, "mx").value_or(0);
    double my = numero(msg, "my").value_or(0);
    double l = std::sqrt(mx * mx + my * my);
    if (!std::isfinite(l)) {
      // Too large to square: each is clamped to [-1, 1] first.
      mx = limitar(mx, -1, 1);
      my = limitar(my, -1, 1);
      l = std::sqrt(mx * mx + my * my);
    }
    if (l > 1) {
      mx /= l;
      my /= l;
    }
    h->movX = mx;
    h->movY = my;
    return;
  }
  filaEntradas.emplace_back(slot, msg);
}

void Partida::processarEntradas_() {
  // Taken out first, so that the queue is empty however the inputs below end.
  entradasDoTick_.clear();
  std::swap(entradasDoTick_, filaEntradas);
  for (const auto& [slot, msg] : entradasDoTick_) {
    Heroi* h = heroiDoSlot(slot);
    if (!h) continue;
    const std::string_view t = tipoDe(msg);
    if (t == "cast") {
      lancar(*h, texto(msg, "k"), numero(msg, "ax"), numero(msg, "ay"), inteiro(msg, "alvo"));
      if (h->recargaInstantanea)
        for (auto& [k, pronto] : h->recargas) pronto = tempo;
    } else if (t == "comprar") {
      comprar(*h, texto(msg, "item"));
    } else if (t == "vender") {
      vender(*h, inteiro(msg, "slot").value_or(-1));
    } else if (t == "frasco") {
      usarFrasco(*h);
    } else if (t == "beneficio") {
      auto it = msg.find("k");
      escolherBeneficio(*h, it != msg.end() ? *it : Json());
    } else if (t == "retorno") {
      iniciarRetorno(*h);
    } else if (t == "sinal") {
      const std::string tipo = texto(msg, "tipo");
      if (!sinalConhecido(tipo)) continue;
      const double x = numero(msg, "x").value_or(h->x);
      const double y = numero(msg, "y").value_or(h->y);
      eventos.push_back(
          Json::array({"sinal", h->time, h->slot, tipo, arredondarInt64(x), arredondarInt64(y)}));
    } else if (t == "auto") {
      h->autoPiloto = exatamenteVerdade(msg, "on");
    } else if (t == "evoluir") {
      evoluir(*h, texto(msg, "k"));
    } else if (t == "auto_evoluir") {
      h->autoEvoluir = exatamenteVerdade(msg, "on");
      if (h->autoEvoluir) evoluirSozinho_(*h);
    } else if (t == "vigia") {
      colocarVigia(*h, numero(msg, "x"), numero(msg, "y"));
    } else if (t == "render") {
      votarRendicao(slot, exatamenteVerdade(msg, "voto"));
    } else if (t == "laboratorio") {
      if (treino && laboratorioTreino && !h->bot) ajustarTreino_(*h, msg);
    }
  }
  entradasDoTick_.clear();
}

}  // namespace sim
