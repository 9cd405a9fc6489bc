// Inputs that a tick or the state hash could not process are refused whole at entry.

#include <gtest/gtest.h>

#include <string>

#include "tests/sim/luta_apoio.h"
#include "tests/sim/partida_acesso.h"

namespace sim::luta {
namespace {

// An array nested `n` deep, built without recursion.
Json aninhado(int n) {
  Json raiz = Json::array();
  Json* atual = &raiz;
  for (int i = 1; i < n; ++i) {
    atual->push_back(Json::array());
    atual = &atual->back();
  }
  return raiz;
}

TEST(Entrada, RecusaOQueOTickNaoProcessaria) {
  struct Caso {
    const char* nome;
    Json msg;
    bool aceita;
  };
  Json raso = Json{{"t", "sinal"}, {"tipo", "ok"}};
  raso["extra"] = aninhado(7);
  Json limite = Json{{"t", "sinal"}, {"tipo", "ok"}};
  limite["extra"] = aninhado(8);
  const Caso casos[] = {
      {"8 niveis", limite, false},
      {"7 niveis", raso, true},
      {"texto que nao e UTF-8", Json{{"t", "sinal"}, {"tipo", "\xff\xfe"}}, false},
      {"chave que nao e UTF-8", Json{{"t", "sinal"}, {"tipo", "ok"}, {"\xc0\xaf", 1}}, false},
      {"surrogate codificado", Json{{"t", "sinal"}, {"tipo", "\xed\xa0\x80"}}, false},
      {"UTF-8 truncado", Json{{"t", "sinal"}, {"tipo", "ok\xe3\x81"}}, false},
      {"japones", Json{{"t", "sinal"}, {"tipo", "\xe3\x81\x8a"}}, true},
      {"movimento com texto invalido", Json{{"t", "in"}, {"mx", 1}, {"z", "\x80"}}, false},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    auto p = duelo();
    p->entrada(0, k.msg);
    const bool naFila = !est(*p).filaEntradas.empty() || est(*p).herois[0]->movX != 0;
    EXPECT_EQ(naFila, k.aceita);
    EXPECT_NO_THROW(p->hashEstado());
    EXPECT_NO_THROW(p->passo());
    EXPECT_EQ(est(*p).tick, 1);
  }

  // Far too deep to copy or print recursively: refused without either.
  Json fundo = Json{{"t", "sinal"}, {"tipo", "ok"}};
  fundo["extra"] = aninhado(58000);
  auto p = duelo();
  p->entrada(0, fundo);
  EXPECT_TRUE(est(*p).filaEntradas.empty());
  EXPECT_NO_THROW(p->passo());
}

}  // namespace
}  // namespace sim::luta
