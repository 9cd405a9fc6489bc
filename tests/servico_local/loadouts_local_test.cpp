// The local service's loadouts and unlocks: what it keeps per account and what it refuses.
#include "ferramentas/servico_local/servico_local.h"
#include "tests/servico_local/apoio_servico.h"

#include "plataforma/relogio.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Runs the local service with its test routes on, logs it to a temporary file and talks to it over
// HTTP as guest accounts. The first test saves loadouts and quick chat for one account, reads them
// back, checks that a second account sees none of it and sends malformed bodies. The second test
// checks the shape of the unlock lists.
class LoadoutsServico : public ::testing::Test {
protected:
    RelogioManualEscopo tempo;
    std::FILE* log = std::tmpfile();
    ServicoLocal servico { OpcoesServico { .rotasTeste = true } };
    std::unique_ptr<ClienteHttp> cli;

    LoadoutsServico()
    {
        servico.registrarEm(log);
        EXPECT_TRUE(servico.ouvir());
        cli = std::make_unique<ClienteHttp>(servico.base());
    }
    ~LoadoutsServico() override { std::fclose(log); }
};

// The braces around the single string make "itens" an array of one. The id "c1" is what "ativo"
// refers to when this set is saved.
const Json conjunto { { "id", "c1" }, { "nome", "" }, { "itens", { "espada" } }, { "centelha", "ignicao" } };

} // namespace

TEST_F(LoadoutsServico, GuardaPorContaERecusaFormaErrada)
{
    const QString a = cli->convidado(), b = cli->convidado();
    // Read before anything is saved: a new account gets an empty object of heroes, not null or an
    // array, along with the limits.
    const RespostaHttp vazio = cli->get(QStringLiteral("/loadouts"), a);
    ASSERT_EQ(vazio.status, 200);
    EXPECT_EQ(vazio.corpo["herois"], Json::object());
    EXPECT_EQ(vazio.corpo["limite"], (Json { { "conjuntos", 5 }, { "chat", 8 } }));

    // Wrapping the set in one more pair of braces gives "conjuntos" an array holding one set.
    const QByteArray heroi = QByteArray::fromStdString(Json { { "ativo", "c1" }, { "conjuntos", { conjunto } } }.dump());
    const RespostaHttp salvo = cli->pedir("POST", QStringLiteral("/loadouts/heroi/astrel"), heroi, a);
    ASSERT_EQ(salvo.status, 200);
    EXPECT_EQ(salvo.corpo["herois"]["astrel"]["ativo"], "c1");
    EXPECT_EQ(cli->get(QStringLiteral("/loadouts"), a).corpo["herois"].size(), 1u);
    EXPECT_TRUE(cli->get(QStringLiteral("/loadouts"), b).corpo["herois"].empty()); // another account's
    // An id arrives percent-encoded and is kept as sent.
    EXPECT_TRUE(cli->pedir("POST", QStringLiteral("/loadouts/heroi/a%2Fb"), heroi, a).corpo["herois"].contains("a/b"));

    // No sets: the hero goes.
    const RespostaHttp removido = cli->pedir("POST", QStringLiteral("/loadouts/heroi/astrel"), QByteArray(R"({"ativo":null,"conjuntos":[]})"), a);
    EXPECT_FALSE(removido.corpo["herois"].contains("astrel"));

    // Three type errors at different depths: a number as the active id, a number as a set's
    // "centelha", and an object where the array of sets belongs.
    for (const QByteArray& ruim : { QByteArray(R"({"ativo":3})"), QByteArray(R"({"conjuntos":[{"centelha":1}]})"), QByteArray(R"({"conjuntos":{}})") })
        EXPECT_EQ(cli->pedir("POST", QStringLiteral("/loadouts/heroi/astrel"), ruim, a).status, 400) << ruim.constData();
    // With no hero id after the slash, success is the only answer ruled out; the exact status is
    // left open.
    EXPECT_NE(cli->pedir("POST", QStringLiteral("/loadouts/heroi/"), heroi, a).status, 200);

    // The request names the phrases "frases", while the reply returns them in the same order as
    // "chat_rapido".
    EXPECT_EQ(cli->pedir("POST", QStringLiteral("/loadouts/chat"), QByteArray(R"({"frases":["gg","oi"]})"), a).corpo["chat_rapido"], (Json { "gg", "oi" }));
    EXPECT_EQ(cli->pedir("POST", QStringLiteral("/loadouts/chat"), QByteArray(R"({"frases":[1]})"), a).status, 400);
}

TEST_F(LoadoutsServico, RessonanciasLiberadas)
{
    const QString token = cli->convidado();
    const RespostaHttp r = cli->get(QStringLiteral("/ressonancias"), token);
    ASSERT_EQ(r.status, 200);
    ASSERT_TRUE(r.corpo["centelhas"].is_array());
    // Keeps the loop below from passing on an empty list.
    ASSERT_FALSE(r.corpo["ressonancias"].empty());
    for (const Json& e : r.corpo["ressonancias"]) {
        EXPECT_TRUE(e["id"].is_string());
        // Only the type is checked, since a resonance may be open or locked for a new account.
        EXPECT_TRUE(e["liberada"].is_boolean());
    }
    EXPECT_EQ(r.corpo["centelhas"][0]["liberada"], true); // the first spell is open from level 1
}
