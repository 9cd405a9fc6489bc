/*
 * Runs a whole match from command-line options, or plays a recorded one back, and prints how it
 * ended with its state hash and tick count. `executarRodada` reads the arguments and takes one of
 * two paths: `rodar` builds the match, feeds it seeded scripted inputs before each step and
 * records them in a replay document, while `reproduzir` steps a player over such a document. Both
 * end in `fimDe`, so the lines they print can be compared directly. The seed drives the hero draw,
 * the arena, the match and the scripts, so the order of random draws is part of the result.
 */
#include "sim/src/rodada.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

#include "sim/src/config_partida.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "sim/src/dados/modos.h"
#include "sim/src/partida.h"
#include "sim/src/placar.h"
#include "sim/src/replay.h"
#include "sim/src/variacao_arena.h"

namespace sim {

namespace {

constexpr std::array<std::string_view, 5> arenasConhecidas{"vale", "ruina", "gelo", "ponte",
                                                           "ponte_caos"};

// The first listed mode tied to the arena wins; the two arenas named here never reach the list.
std::string modoPadrao(const std::string& arena) {
  if (arena == "vale") return "classica";
  if (arena == "ponte_caos") return "ponte_caos";
  for (const ModoDef& m : modos())
    if (m.arena == arena) return m.id;
  return "classica";
}

bool modoConhecido(std::string_view modo) {
  if (modo == "ponte_caos") return true;
  for (const ModoDef& m : modos())
    if (m.id == modo) return true;
  return false;
}

// The same names the replay player gives when it has none.
std::string nomePadrao(int slot, bool bot) {
  return bot ? "IA " + std::to_string(slot + 1) : std::to_string(slot + 1);
}

// Heroes drawn without repeats from a generator of their own, so the match's own
// sequence starts untouched.
std::vector<std::string> sortearHerois(std::int64_t semente, int n) {
  std::vector<std::string> ids;
  for (const HeroiDef& h : herois()) ids.push_back(h.id);
  Sorteio s(semente);
  // A shuffle from the end: position j swaps with one of 0..j. With four heroes j runs 3, 2, 1,
  // which is three draws.
  for (int j = static_cast<int>(ids.size()) - 1; j >= 1; --j)
    std::swap(ids[static_cast<std::size_t>(j)], ids[static_cast<std::size_t>(s.inteiro(j + 1))]);
  // The count is capped by the number of heroes, since growing the list would add empty ids. A
  // match may then have fewer players than asked.
  ids.resize(static_cast<std::size_t>(std::min<int>(n, static_cast<int>(ids.size()))));
  return ids;
}

// Seeded scripted inputs: now and then one of every kind a player or the server sends.
class Roteiro {
 public:
  // The xor separates this sequence from that of a generator seeded with the same number directly.
  explicit Roteiro(std::int64_t semente, double largura, double altura)
      : s_(semente ^ 0x5c1ab7), largura_(largura), altura_(altura) {}

  // About one call in six gives a message. Every value comes from the one generator, so adding,
  // removing or reordering a draw changes all later messages of the script for a given seed.
  std::optional<Json> proxima() {
    if (s_.inteiro(6) != 0) return std::nullopt;
    // "in" must stay first: the other kinds are picked as 1 + 0..12, which skips index 0. Each of
    // them then comes up about once in 6 * 2 * 13 = 156 calls.
    static constexpr std::array<const char*, 14> tipos{
        "in",     "cast",  "comprar", "vender", "retorno",   "sinal",        "auto",
        "render", "vigia", "evoluir", "frasco", "beneficio", "auto_evoluir", "estado_ia"};
    // Movement half the time, every other kind evenly.
    const char* t = s_.inteiro(2) == 0 ? "in" : tipos[static_cast<std::size_t>(1 + s_.inteiro(13))];
    Json m{{"t", t}};
    const std::string_view tv = t;
    if (tv == "in") {
      // The range goes beyond 1, so the match also receives movement longer than a unit vector.
      m["mx"] = s_.entre(-1.5, 1.5);
      m["my"] = s_.entre(-1.5, 1.5);
    } else if (tv == "cast") {
      static constexpr std::array<const char*, 7> k{"s1",    "s2",    "s3", "ult",
                                                    "spell", "ativo", "atk"};
      m["k"] = k[static_cast<std::size_t>(s_.inteiro(7))];
      m["ax"] = s_.entre(0, largura_);
      m["ay"] = s_.entre(0, altura_);
      // An id from 1 to 80, drawn without looking at the match, so it may name no unit at all.
      m["alvo"] = 1 + s_.inteiro(80);
    } else if (tv == "comprar") {
      const auto& lista = itens();
      // One value more than there are items: with 50 of them i runs 0..50, and 50 buys the flask
      // instead.
      const int i = s_.inteiro(static_cast<int>(lista.size()) + 1);
      m["item"] = i < static_cast<int>(lista.size()) ? lista[static_cast<std::size_t>(i)].id
                                                     : std::string(idFrasco(Frasco::vigor));
    } else if (tv == "vender") {
      m["slot"] = s_.inteiro(6);
    } else if (tv == "sinal") {
      static constexpr std::array<const char*, 6> k{"atacar", "recuar", "reunir",
                                                    "perigo", "ok",     "danca"};
      m["tipo"] = k[static_cast<std::size_t>(s_.inteiro(6))];
      // About half of the signals carry no position.
      if (s_.inteiro(2)) {
        m["x"] = s_.entre(0, largura_);
        m["y"] = s_.entre(0, altura_);
      }
    } else if (tv == "auto" || tv == "auto_evoluir" || tv == "estado_ia") {
      m["on"] = s_.inteiro(2) == 1;
    } else if (tv == "render") {
      m["voto"] = s_.inteiro(2) == 1;
    } else if (tv == "vigia") {
      m["x"] = s_.entre(0, largura_);
      m["y"] = s_.entre(0, altura_);
    } else if (tv == "evoluir") {
      static constexpr std::array<const char*, 4> k{"s1", "s2", "s3", "ult"};
      m["k"] = k[static_cast<std::size_t>(s_.inteiro(4))];
    } else if (tv == "beneficio") {
      static constexpr std::array<const char*, 3> k{"vigor", "guarda", "impulso"};
      m["k"] = k[static_cast<std::size_t>(s_.inteiro(3))];
    }
    // The server's own messages carry no input number.
    if (tv != "estado_ia") m["q"] = ++q_;
    return m;
  }

 private:
  Sorteio s_;
  double largura_;
  double altura_;
  // Counts this script's numbered messages from 1; an "estado_ia" in between leaves no gap.
  int q_ = 0;
};

// Sixteen digits and the terminator fill the buffer exactly. Leading zeros are kept, so 255 ends
// in "ff" after fourteen zeros and the width never varies.
std::string hex16(std::uint64_t v) {
  char b[17];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}

const char* const uso =
    "uso: rodar_partida --arena A --semente S [--modo M] [--regras LISTA] [--chaves LISTA]\n"
    "                   [--dificuldade D] [--roteiro SLOTS] [--gravar ARQUIVO]\n"
    "     rodar_partida --reproduzir ARQUIVO\n"
    "  A: vale, ruina, gelo, ponte, ponte_caos\n"
    "  --regras: evolucao,arvore_itens,regras_191,regras_200,regras_205,taticas\n"
    "  --chaves: mapa_vivo,base_ampla,regras_201\n"
    "  --dificuldade: 1..3 (2)   --roteiro: slots played by seeded scripted inputs\n"
    "  prints {\"fim\", \"hash\", \"ticks\"}\n";

// Empty pieces are dropped: "a,,b" gives two parts and an empty list gives none.
std::vector<std::string> separar(const std::string& lista) {
  std::vector<std::string> partes;
  std::stringstream ss(lista);
  std::string p;
  while (std::getline(ss, p, ','))
    if (!p.empty()) partes.push_back(p);
  return partes;
}

template <typename I>
std::optional<I> numeroInteiro(const std::string& s) {
  // The whole text must be the number: "12x", "+5", " 5" and an empty string are refused, and so
  // is a value that does not fit the type.
  I v{};
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

struct Argumentos {
  OpcoesRodada opcoes;
  // Empty when nothing is to be recorded; likewise `reproduzir` is empty for a match to be
  // simulated.
  std::string gravar;
  std::string reproduzir;
};

// Nothing when the arguments are bad.
std::optional<Argumentos> lerArgumentos(const std::vector<std::string>& args) {
  Argumentos a;
  bool temArena = false, temSemente = false, outros = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& k = args[i];
    // Every option takes a value, so a last word standing alone is an error. The value is taken as
    // it comes, even when it looks like an option.
    if (i + 1 >= args.size()) return std::nullopt;
    const std::string& v = args[++i];
    if (k == "--reproduzir") {
      a.reproduzir = v;
      // Skips the mark below, which tells whether playback was mixed with options for a new match.
      continue;
    }
    outros = true;
    if (k == "--arena") {
      if (std::find(arenasConhecidas.begin(), arenasConhecidas.end(), v) == arenasConhecidas.end())
        return std::nullopt;
      a.opcoes.arena = v;
      temArena = true;
    } else if (k == "--semente") {
      auto s = numeroInteiro<std::int64_t>(v);
      if (!s) return std::nullopt;
      a.opcoes.semente = *s;
      temSemente = true;
    } else if (k == "--modo") {
      if (!modoConhecido(v)) return std::nullopt;
      a.opcoes.modo = v;
    } else if (k == "--regras") {
      for (const std::string& r : separar(v)) {
        OpcoesRodada& o = a.opcoes;
        if (r == "evolucao")
          o.evolucao = true;
        else if (r == "arvore_itens")
          o.arvore_itens = true;
        else if (r == "regras_191")
          o.regras_191 = true;
        else if (r == "regras_200")
          o.regras_200 = true;
        else if (r == "regras_205")
          o.regras_205 = true;
        else if (r == "taticas")
          o.taticas = true;
        else
          return std::nullopt;
      }
    } else if (k == "--chaves") {
      for (const std::string& c : separar(v)) {
        if (c == "mapa_vivo")
          a.opcoes.mapa_vivo = true;
        else if (c == "base_ampla")
          a.opcoes.base_ampla = true;
        else if (c == "regras_201")
          a.opcoes.regras_201 = true;
        else
          return std::nullopt;
      }
    } else if (k == "--dificuldade") {
      auto d = numeroInteiro<int>(v);
      if (!d || *d < 1 || *d > 3) return std::nullopt;
      a.opcoes.dificuldade = *d;
    } else if (k == "--roteiro") {
      // Repeating this option adds slots, whereas a repeated arena, seed or mode replaces the
      // earlier one.
      for (const std::string& s : separar(v)) {
        auto n = numeroInteiro<int>(s);
        if (!n || *n < 0) return std::nullopt;
        a.opcoes.roteiro.push_back(*n);
      }
    } else if (k == "--gravar") {
      a.gravar = v;
    } else {
      return std::nullopt;
    }
  }
  // A replay carries its own arena, seed and rules, so playback stands alone.
  if (!a.reproduzir.empty()) {
    if (outros) return std::nullopt;
    return a;
  }
  if (!temArena || !temSemente) return std::nullopt;
  // Slots are checked after the loop because the arena that limits them may come later on the
  // line. On "gelo" there are 2 * 3 = 6 players, so slot 5 passes and 6 is refused.
  const int n = 2 * jogadoresPorTime(a.opcoes.arena);
  for (int s : a.opcoes.roteiro)
    if (s >= n) return std::nullopt;
  return a;
}

Rodada fimDe(const Partida& p) {
  Rodada r;
  r.fim = p.estado().motivoFim;
  r.hash = p.hashEstado();
  r.ticks = p.estado().tick;
  // A match cut by the tick limit has no winner, and `resultado` then keeps its default.
  if (p.estado().vencedor) r.resultado = resultado(p);
  return r;
}

}  // namespace

int jogadoresPorTime(const std::string& arena) {
  // "ponte_caos" is not "ponte" here: it plays five a side.
  return arena == "gelo" || arena == "ponte" ? 3 : 5;
}

Rodada rodar(const OpcoesRodada& o, const std::function<void(const Partida&)>& aposTick) {
  const int porTime = jogadoresPorTime(o.arena);
  const std::vector<std::string> ids = sortearHerois(o.semente, 2 * porTime);
  const std::string modo = o.modo.empty() ? modoPadrao(o.arena) : o.modo;

  ConfigPartida cfg;
  cfg.arena = arenaDaPartida(o.arena, o.base_ampla, o.mapa_vivo, o.regras_201, o.semente);
  cfg.modo = modo;
  cfg.seed = o.semente;
  cfg.evolucao = o.evolucao;
  cfg.arvore_itens = o.arvore_itens;
  cfg.regras_191 = o.regras_191;
  cfg.regras_200 = o.regras_200;
  cfg.regras_205 = o.regras_205;
  cfg.taticas = o.taticas;
  Json jogadores = Json::array();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    JogadorCfg j;
    // The configuration and the replay's player list are filled from the same values, so playback
    // starts from the same line-up. The document is built first because the move at the end of the
    // loop empties `j`.
    j.slot = static_cast<int>(i);
    j.time = static_cast<int>(i) < porTime ? 0 : 1;
    j.heroi = ids[i];
    j.bot = std::find(o.roteiro.begin(), o.roteiro.end(), j.slot) == o.roteiro.end();
    j.dificuldade = o.dificuldade;
    j.nome = nomePadrao(j.slot, j.bot);
    jogadores.push_back(Json{{"slot", j.slot},
                             {"time", j.time},
                             {"heroi", j.heroi},
                             {"bot", j.bot},
                             {"auto", false},
                             {"skin", 0},
                             {"dificuldade", j.dificuldade}});
    cfg.jogadores.push_back(std::move(j));
  }
  // The balance and the arena's size are read now, since the configuration is moved into the match
  // just below.
  const Json balanco = cfg.balanceamento.paraJson();
  const double largura = cfg.arena->largura, altura = cfg.arena->altura;
  Partida p(std::move(cfg));

  // One generator per slot, so scripting another slot leaves the draws of the first unchanged.
  // Seed 7 and slot 2 give 7 * 31 + 2 = 219. The sum is done unsigned because a large seed would
  // overflow a signed one, which is undefined.
  std::vector<std::pair<int, Roteiro>> roteiros;
  for (int slot : o.roteiro)
    roteiros.emplace_back(
        slot, Roteiro(static_cast<std::int64_t>(static_cast<std::uint64_t>(o.semente) * 31u +
                                                static_cast<std::uint64_t>(slot)),
                      largura, altura));

  // At fifteen ticks a second, 81000 ticks are 90 minutes of play.
  const int limite = std::clamp(o.limiteTicks, 1, 81000);
  Json entradas = Json::array();
  while (!p.estado().vencedor && p.estado().tick < limite) {
    for (auto& [slot, r] : roteiros) {
      if (auto m = r.proxima()) {
        // The entry takes the tick shown before the step, the one at which the player applies it
        // again. Within a tick the entries keep the order in which they were applied, and playback
        // depends on that.
        entradas.push_back(Json::array({p.estado().tick, slot, *m}));
        aplicarEntradaReplay(p, slot, *m);
      }
    }
    p.passo();
    if (aposTick) aposTick(p);
  }

  Rodada res = fimDe(p);
  // `modo` goes in already resolved, so playback does not depend on how a default is chosen. The
  // length is written as at least 1.
  res.replay = Json{{"formato", 2},
                    {"versao_sim", "2.0.5"},
                    {"total_ticks", std::max(p.estado().tick, 1)},
                    {"jogadores", std::move(jogadores)},
                    {"arena", o.arena},
                    {"seed", o.semente},
                    {"mapa_vivo", o.mapa_vivo},
                    {"base_ampla", o.base_ampla},
                    {"regras_201", o.regras_201},
                    {"modo", modo},
                    {"evolucao", o.evolucao},
                    {"arvore_itens", o.arvore_itens},
                    {"regras_191", o.regras_191},
                    {"regras_200", o.regras_200},
                    {"regras_205", o.regras_205},
                    {"taticas", o.taticas},
                    {"balanceamento", balanco},
                    {"entradas", std::move(entradas)}};
  return res;
}

namespace {

// Owns the player for the whole run; the summary is taken from its match before it is destroyed on
// return.
Rodada reproduzirAteOFim(ReprodutorReplay r, const std::function<void(const Partida&)>& aposTick) {
  while (!r.terminou()) {
    r.avancar();
    if (aposTick) aposTick(r.partida());
  }
  return fimDe(r.partida());
}

}  // namespace

// With no names given, the player falls back on its own defaults.
Rodada reproduzir(const Json& replay, const std::function<void(const Partida&)>& aposTick) {
  return reproduzirAteOFim(ReprodutorReplay(replay, {}), aposTick);
}

// The packed inputs are moved into the player, so a long match's inputs are not held twice.
Rodada reproduzir(ReplayLido replay, const std::function<void(const Partida&)>& aposTick) {
  return reproduzirAteOFim(ReprodutorReplay(std::move(replay), {}), aposTick);
}

// As text the hash keeps all 64 bits even in JSON readers that hold numbers as doubles, which are
// exact only up to 2^53.
std::string linhaFinal(const Rodada& r) {
  return Json{{"fim", r.fim}, {"hash", hex16(r.hash)}, {"ticks", r.ticks}}.dump();
}

// Returns 0 when the line was printed, 1 for a file or replay that failed and 2 for bad arguments.
// Messages go to `erro`, so `saida` carries nothing but the result.
int executarRodada(const std::vector<std::string>& args, std::ostream& saida, std::ostream& erro) {
  const auto a = lerArgumentos(args);
  if (!a) {
    erro << uso;
    return 2;
  }
  if (!a->reproduzir.empty()) {
    std::ifstream f(a->reproduzir, std::ios::binary);
    if (!f) {
      erro << "rodar_partida: cannot read " << a->reproduzir << "\n";
      return 1;
    }
    // A file over the cap is refused by its size, without reading it.
    f.seekg(0, std::ios::end);
    // `tellg` gives -1 on failure, which becomes 0 here instead of a huge unsigned size.
    const auto tamanho = static_cast<std::size_t>(std::max<std::streamoff>(f.tellg(), 0));
    f.seekg(0);
    // One byte over the cap is enough for `lerReplay` to refuse the text with its typed error, so
    // at most 67108865 bytes are held, whatever the file's size.
    std::string texto(std::min(tamanho, tamanhoMaximoReplay + 1), '\0');
    f.read(texto.data(), static_cast<std::streamsize>(texto.size()));
    // A short read would otherwise leave zero bytes at the end of the text.
    texto.resize(static_cast<std::size_t>(f.gcount()));
    // Covers reading, building the player and playing, since the whole chain runs inside. Only
    // replay errors are caught; any other exception goes on to the caller.
    try {
      saida << linhaFinal(reproduzir(lerReplay(texto))) << "\n";
    } catch (const ErroReplay& e) {
      erro << e.codigo << "\n";
      return 1;
    }
    return 0;
  }
  const Rodada r = rodar(a->opcoes);
  if (!a->gravar.empty()) {
    std::ofstream f(a->gravar, std::ios::binary | std::ios::trunc);
    f << r.replay.dump() << "\n";
    // The flush pushes buffered bytes out, so a file that did not open or a full disk is noticed
    // here, before a result line is printed.
    if (!f.flush()) {
      erro << "rodar_partida: cannot write " << a->gravar << "\n";
      return 1;
    }
  }
  saida << linhaFinal(r) << "\n";
  return 0;
}

}  // namespace sim
