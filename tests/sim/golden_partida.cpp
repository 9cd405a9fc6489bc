/*
 * Replays a recorded match through sim::Simulacao and reports how its outcome departs from a
 * stored one. rodar turns the JSON into a configuration, hands over the inputs of a tick just
 * before stepping that tick, and collects hashes in a Resultado. Its json() is the common form:
 * diferenca compares it with the expected JSON and returns the first mismatch as text.
 */
#include "tests/sim/golden_partida.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "sim/src/simulacao.h"

namespace golden {
namespace {

constexpr int intervaloMarcos = 150;

// A fixed 16 digits with leading zeros, so 255 becomes 00000000000000ff; text carries the full 64
// bits through JSON.
std::string hex(std::uint64_t v) {
  char b[19];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}

sim::JogadorCfg jogadorDe(const sim::Json& j) {
  sim::JogadorCfg c;
  c.slot = j.value("slot", 0);
  c.time = j.value("time", 0);
  c.nome = j.value("nome", std::string());
  c.heroi = j.value("heroi", std::string());
  c.rota = j.value("rota", std::string());
  c.bot = j.value("bot", false);
  c.dificuldade = j.value("dificuldade", 2);
  return c;
}

sim::ConfigPartida configDe(const sim::Json& j) {
  sim::ConfigPartida c;
  c.arena = sim::arenaPorId(j.value("arena", std::string("vale")));
  c.modo = j.value("modo", std::string("classica"));
  c.seed = j.value("seed", std::int64_t{0});
  c.regras_191 = j.value("regras_191", false);
  c.regras_200 = j.value("regras_200", false);
  c.regras_205 = j.value("regras_205", false);
  c.taticas = j.value("taticas", false);
  c.evolucao = j.value("evolucao", true);
  const sim::Json jogadores = j.value("jogadores", sim::Json::array());
  for (const auto& p : jogadores) c.jogadores.push_back(jogadorDe(p));
  return c;
}

}  // namespace

sim::Json Resultado::json() const {
  sim::Json m = sim::Json::object();
  for (const auto& [t, h] : marcos) m[std::to_string(t)] = hex(h);
  return sim::Json{{"ticks", ticks}, {"terminou", terminou}, {"hash", hex(hash)}, {"marcos", m}};
}

Resultado rodar(const sim::Json& gravada) {
  sim::Simulacao s(configDe(gravada.at("config")));
  const int limite = gravada.at("limite").get<int>();
  // Inputs by tick, in recorded order within a tick.
  static const sim::Json vazia = sim::Json::array();
  // The map stores pointers into gravada, not copies, so gravada must outlive the loop. lista is a
  // reference for the same reason: a local copy would do, but would duplicate the whole recording.
  std::multimap<int, const sim::Json*> entradas;
  const sim::Json& lista = gravada.contains("entradas") ? gravada["entradas"] : vazia;
  for (const auto& e : lista) entradas.emplace(e.at("tick").get<int>(), &e);
  Resultado r;
  r.marcos.emplace_back(0, s.hashEstado());
  while (r.ticks < limite && !s.terminou()) {
    // Steps run for ticks 0 to limite - 1, so with a limit of 300 an input recorded at tick 300 is
    // not applied.
    const auto [de, ate] = entradas.equal_range(r.ticks);
    for (auto it = de; it != ate; ++it)
      s.entrada(it->second->at("slot").get<int>(), it->second->at("msg"));
    s.passo();
    ++r.ticks;
    // Counted after the increment: the checkpoint 150 is the state once 150 steps are done.
    if (r.ticks % intervaloMarcos == 0) r.marcos.emplace_back(r.ticks, s.hashEstado());
  }
  r.terminou = s.terminou();
  r.hash = s.hashEstado();
  return r;
}

std::string diferenca(const sim::Json& esperado, const Resultado& atual) {
  const sim::Json a = atual.json();
  // The first checkpoint that differs says when the match went another way.
  const sim::Json marcos = esperado.value("marcos", sim::Json::object());
  for (const auto& [t, h] : marcos.items()) {
    if (!a["marcos"].contains(t))
      return "no checkpoint at tick " + t + " (the match ended at " + std::to_string(atual.ticks) +
             ")";
    if (a["marcos"][t] != h)
      return "diverged by tick " + t + ": expected " + h.dump() + ", got " + a["marcos"][t].dump();
  }
  // Reached when the expected checkpoints all agree. A key absent from the expected result reads
  // as null and is reported as a difference.
  for (const char* k : {"ticks", "terminou", "hash"})
    if (esperado.value(k, sim::Json()) != a[k])
      return std::string(k) + ": expected " + esperado.value(k, sim::Json()).dump() + ", got " +
             a[k].dump();
  return {};
}

}  // namespace golden
