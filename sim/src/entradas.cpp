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
  if (!msg.is_object()) return;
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
      eventos.push_back(Json::array(
          {"sinal", h->time, h->slot, tipo, arredondarInt64(x), arredondarInt64(y)}));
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
