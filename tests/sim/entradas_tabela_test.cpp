// The one table of match inputs: every kind goes out and comes back the same, and the decoder
// refuses hostile text with a reason rather than failing.

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "sim/src/entradas.h"

namespace sim {
namespace {

// Checks the table of input kinds from three sides: its own layout, the trip from Entrada to JSON
// text and back, and the reasons given for refused text. codificarEntrada turns a typed entry into
// JSON, and decodificarEntrada reads text into either an entry or an error with the name of the
// field at fault. The helper here builds an entry with only its kind set, and each case fills in
// the fields that kind carries.
Entrada de(TipoEntrada t) {
  Entrada e;
  e.tipo = t;
  return e;
}

// A row's index must equal the numeric value of its kind, and no two rows may share a key.
// defEntrada must return the address of the row itself, not of a copy.
TEST(TabelaEntradas, CadaTipoTemUmaLinhaEUmaChave) {
  std::set<std::string_view> chaves;
  for (std::size_t i = 0; i < tabelaEntradas.size(); ++i) {
    const DefEntrada& d = tabelaEntradas[i];
    EXPECT_EQ(static_cast<std::size_t>(d.tipo), i) << d.chave;
    EXPECT_TRUE(chaves.insert(d.chave).second) << d.chave;
    EXPECT_EQ(defEntrada(d.chave), &d);
  }
  EXPECT_EQ(defEntrada("pong"), nullptr);
  // What a replay may hold: the players' inputs and the server's two notes.
  int gravaveis = 0;
  // The comparison yields a bool, so each row that may be recorded adds 1 to the sum.
  for (const DefEntrada& d : tabelaEntradas)
    gravaveis += d.alcance == AlcanceEntrada::partida || d.alcance == AlcanceEntrada::servidor;
  EXPECT_EQ(gravaveis, 15);
}

TEST(TabelaEntradas, TodoTipoVaiEVoltaIgual) {
  struct Caso {
    Entrada e;
    const char* fio;
  };
  std::vector<Caso> casos;
  // Pairs an entry with the exact text expected for it. The entry starts blank, so a field that
  // preencher leaves alone stays at its default and must survive the round trip that way.
  const auto caso = [&](TipoEntrada t, auto&& preencher, const char* fio) {
    Entrada e = de(t);
    preencher(e);
    casos.push_back({e, fio});
  };
  const auto nada = [](Entrada&) {};
  // Key order and number form are part of the expected text. Real fields keep a decimal part, as
  // in 1200.0 for ax, while whole-number fields such as alvo do not.
  caso(TipoEntrada::mover, [](Entrada& e) { e.q = 7, e.mx = 0.6, e.my = -0.8; },
       R"({"t":"in","q":7,"mx":0.6,"my":-0.8})");
  caso(TipoEntrada::lancar, [](Entrada& e) { e.k = "s1", e.ax = 1200, e.ay = -40, e.alvo = 9, e.q = 3; },
       R"({"t":"cast","k":"s1","alvo":9,"ax":1200.0,"ay":-40.0,"q":3})");
  caso(TipoEntrada::comprar, [](Entrada& e) { e.item = "lamina", e.q = 2; },
       R"({"t":"comprar","item":"lamina","q":2})");
  caso(TipoEntrada::vender, [](Entrada& e) { e.slot = 4; }, R"({"t":"vender","slot":4})");
  caso(TipoEntrada::retorno, nada, R"({"t":"retorno"})");
  caso(TipoEntrada::sinal, [](Entrada& e) { e.tipoSinal = "perigo", e.x = 10.5, e.y = 20; },
       R"({"t":"sinal","tipo":"perigo","x":10.5,"y":20.0})");
  caso(TipoEntrada::piloto, [](Entrada& e) { e.on = true; }, R"({"t":"auto","on":true})");
  caso(TipoEntrada::render, [](Entrada& e) { e.voto = false; }, R"({"t":"render","voto":false})");
  caso(TipoEntrada::vigia, [](Entrada& e) { e.x = 1, e.y = 2; }, R"({"t":"vigia","x":1.0,"y":2.0})");
  caso(TipoEntrada::evoluir, [](Entrada& e) { e.k = "ult"; }, R"({"t":"evoluir","k":"ult"})");
  caso(TipoEntrada::frasco, nada, R"({"t":"frasco"})");
  caso(TipoEntrada::beneficio, [](Entrada& e) { e.k = "vigor"; }, R"({"t":"beneficio","k":"vigor"})");
  caso(TipoEntrada::autoEvoluir, [](Entrada& e) { e.on = false; },
       R"({"t":"auto_evoluir","on":false})");
  caso(TipoEntrada::laboratorio, [](Entrada& e) { e.acao = "recarga", e.ligada = true; },
       R"({"t":"laboratorio","acao":"recarga","ligada":true})");
  caso(TipoEntrada::estadoIa, [](Entrada& e) { e.on = true; }, R"({"t":"estado_ia","on":true})");
  caso(TipoEntrada::fimAbandono, nada, R"({"t":"fim_abandono"})");
  caso(TipoEntrada::chat, [](Entrada& e) { e.canal = "time", e.frase = "ajuda"; },
       R"({"t":"chat","canal":"time","frase":"ajuda"})");
  caso(TipoEntrada::emote, [](Entrada& e) { e.id = "oi"; }, R"({"t":"emote","id":"oi"})");
  caso(TipoEntrada::ping, [](Entrada& e) { e.c = 5; }, R"({"t":"ping","c":5})");
  caso(TipoEntrada::carga, [](Entrada& e) { e.p = 100; }, R"({"t":"carga","p":100})");
  // The wire key "voto" carries text here but a boolean for render, and the two are kept in
  // separate fields of Entrada. The kind therefore decides which one is read.
  caso(TipoEntrada::remake, [](Entrada& e) { e.votoRemake = "sim"; }, R"({"t":"remake","voto":"sim"})");
  caso(TipoEntrada::sairTreino, nada, R"({"t":"sair_treino"})");
  caso(TipoEntrada::escolher, [](Entrada& e) { e.heroi = "aegis"; }, R"({"t":"escolher","heroi":"aegis"})");
  caso(TipoEntrada::sugerir, [](Entrada& e) { e.heroi = "aegis"; }, R"({"t":"sugerir","heroi":"aegis"})");
  caso(TipoEntrada::ban, [](Entrada& e) { e.heroi = "aegis"; }, R"({"t":"ban","heroi":"aegis"})");
  caso(TipoEntrada::travar, [](Entrada& e) { e.heroi = "aegis"; }, R"({"t":"travar","heroi":"aegis"})");
  caso(TipoEntrada::rerrolar, nada, R"({"t":"rerrolar"})");
  caso(TipoEntrada::trocarAliado, [](Entrada& e) { e.slot = 2; }, R"({"t":"trocar_aliado","slot":2})");
  caso(TipoEntrada::spell, [](Entrada& e) { e.id = "clarao"; }, R"({"t":"spell","id":"clarao"})");
  caso(TipoEntrada::quarta, [](Entrada& e) { e.k = "s3"; }, R"({"t":"quarta","k":"s3"})");
  // talento was not set, and this kind writes it as null instead of leaving the key out. Reading
  // null back gives the same as an absent field, so the round trip still matches.
  caso(TipoEntrada::ress, [](Entrada& e) { e.id = "brasa"; }, R"({"t":"ress","id":"brasa","talento":null})");
  caso(TipoEntrada::prontoLoadout, nada, R"({"t":"pronto_loadout"})");
  // Adding a row to the table without adding a case here fails the test. Only the number is
  // compared, so each case must use a kind of its own.
  ASSERT_EQ(casos.size(), tabelaEntradas.size());

  for (const Caso& c : casos) {
    const Json fio = codificarEntrada(c.e);
    // "q" is read from every kind, but written only by those that carry it.
    Entrada esperada = c.e;
    if (!Json::parse(c.fio).contains("q")) esperada.q.reset();
    SCOPED_TRACE(c.fio);
    EXPECT_EQ(fio.dump(), c.fio);
    // The dumped text is a temporary that ends with this statement, so the view into it is good
    // only during the call.
    const EntradaLida lida = decodificarEntrada(std::string_view(fio.dump()));
    // The error is read only when the assertion fails, which is when no entry came back.
    ASSERT_TRUE(lida.entrada) << nome(*lida.erro);
    EXPECT_EQ(*lida.entrada, esperada);
  }
}

TEST(TabelaEntradas, TextoHostilTemMotivo) {
  struct Caso {
    std::string texto;
    ErroEntrada erro;
    std::string_view campo;
  };
  // Several rows break more than one rule, which fixes the order of the checks. A text of blanks
  // one character over the limit is not JSON either, but its size is reported. Nine nested arrays
  // are valid JSON and not an object, but their depth is reported. campo is filled only when a
  // single field is at fault.
  const std::vector<Caso> casos{
      {std::string(tamanhoMaximoEntrada + 1, ' '), ErroEntrada::grande, ""},
      {std::string(9, '[') + std::string(9, ']'), ErroEntrada::profunda, ""},
      {R"({"t":"in",)", ErroEntrada::invalida, ""},
      {R"(["in"])", ErroEntrada::naoObjeto, ""},
      {R"({"t":5})", ErroEntrada::semTipo, ""},
      {R"({"t":"teleporte"})", ErroEntrada::desconhecida, ""},
      // A bad move number refuses even a kind the table does not know.
      {R"({"t":"teleporte","q":"1"})", ErroEntrada::campo, "q"},
      {R"({"t":"in","mx":"1"})", ErroEntrada::campo, "mx"},
      {R"({"t":"cast","k":"s1","alvo":[1]})", ErroEntrada::campo, "alvo"},
      {R"({"t":"vigia","x":true})", ErroEntrada::campo, "x"},
  };
  for (const Caso& c : casos) {
    // Cuts the label to 40 characters, since the first text is longer than the size limit.
    SCOPED_TRACE(c.texto.substr(0, 40));
    const EntradaLida lida = decodificarEntrada(std::string_view(c.texto));
    EXPECT_FALSE(lida.entrada);
    // Must stop the test here, because the next line dereferences erro.
    ASSERT_TRUE(lida.erro);
    EXPECT_EQ(*lida.erro, c.erro) << nome(*lida.erro);
    EXPECT_EQ(lida.campo, c.campo);
  }
}

// One message holds several odd values and is still accepted: 1e12 saturates to the largest int,
// -3.9 is cut to -3, and the unknown nested key "extra" is ignored. Contrast this with the refused
// rows above, where text or an array stands in a number field.
TEST(TabelaEntradas, CamposLidosComoAPartidaOsLe) {
  // Other values of a text field are taken in their text form, a flag only from a boolean,
  // whole numbers truncated and saturated, and null is the same as absent.
  const EntradaLida lida = decodificarEntrada(std::string_view(
      R"({"t":"cast","k":5,"ax":null,"ay":2.5,"alvo":1e12,"q":-3.9,"extra":{"a":1}})"));
  ASSERT_TRUE(lida.entrada);
  EXPECT_EQ(lida.entrada->k, "5");
  EXPECT_FALSE(lida.entrada->ax);
  EXPECT_EQ(lida.entrada->ay, 2.5);
  EXPECT_EQ(lida.entrada->alvo, std::numeric_limits<int>::max());
  EXPECT_EQ(lida.entrada->q, -3);

  const EntradaLida piloto = decodificarEntrada(std::string_view(R"({"t":"auto","on":1})"));
  // The number 1 is not a boolean, yet the message is accepted; it simply does not switch the
  // pilot on.
  ASSERT_TRUE(piloto.entrada);
  EXPECT_FALSE(piloto.entrada->on);
}

}  // namespace
}  // namespace sim
