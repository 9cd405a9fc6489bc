// The local service's heroes: the roster it lists, purchases that spend the wallet or are
// refused, and equipping skins.
#include "ferramentas/servico_local/servico_local.h"
#include "tests/servico_local/apoio_servico.h"

#include "plataforma/relogio.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A guest's purchases and equipment are exercised over HTTP: heroes, skins, avatars and emotes are
// listed, refused, bought and put on. Balances are set straight on the account through
// servico.estado(), since the service runs in the same process, and the effect is then read back
// through the routes. entrada() fetches the hero list anew and keeps it in lista_, which the tests
// also read directly, so its result holds only until the next call.
class HeroisServico : public ::testing::Test {
protected:
    RelogioManualEscopo tempo;
    // An unnamed temporary file that disappears when closed, so the log leaves nothing on disk.
    std::FILE* log = std::tmpfile();
    ServicoLocal servico { OpcoesServico { .rotasTeste = true } };
    std::unique_ptr<ClienteHttp> cli;

    HeroisServico()
    {
        servico.registrarEm(log);
        EXPECT_TRUE(servico.ouvir());
        cli = std::make_unique<ClienteHttp>(servico.base());
    }
    ~HeroisServico() override { std::fclose(log); }

    // Returns a pointer into lista_, or null when the hero is not listed. The next call replaces
    // lista_, so use the result, or copy what you need, before calling again.
    const Json* entrada(const QString& token, const char* id)
    {
        lista_ = cli->get(QStringLiteral("/herois"), token).corpo;
        for (const Json& e : lista_["herois"])
            if (e["id"] == id)
                return &e;
        return nullptr;
    }
    // A member rather than a local, because the pointer from entrada() must outlive the call.
    Json lista_;
};

} // namespace

TEST_F(HeroisServico, ListaCompraEEquipa)
{
    const QString a = cli->convidado();
    const Json* aegis = entrada(a, "aegis");
    ASSERT_TRUE(aegis);
    EXPECT_EQ(lista_["herois"].size(), 50u);
    EXPECT_TRUE((*aegis)["possui"].get<bool>());
    EXPECT_TRUE((*entrada(a, "vex"))["rotacao"].get<bool>());
    const Json* astrel = entrada(a, "astrel");
    ASSERT_TRUE(astrel);
    EXPECT_FALSE((*astrel)["possui"].get<bool>());
    // Copied out as a number because later calls replace the list. Taking the price from the
    // service keeps the sums below right if it changes, as long as it stays above the guest's 300.
    const int preco = (*astrel)["preco"]["lumens"].get<int>();

    // A guest starts with 300 lumens: refused, nothing spent.
    const RespostaHttp curto = cli->pedir("POST", QStringLiteral("/herois/comprar"), R"({"heroi":"astrel","moeda":"lumens"})", a);
    EXPECT_EQ(curto.status, 402);
    EXPECT_EQ(curto.corpo["codigo"], "saldo_insuficiente");
    EXPECT_EQ(cli->get(QStringLiteral("/estado"), a).corpo["moedas"]["lumens"], 300);

    // Price plus 5 in the wallet must leave exactly 5 after the purchase.
    servico.estado().contaDoToken(a)->lumens = preco + 5;
    const RespostaHttp comprado = cli->pedir("POST", QStringLiteral("/herois/comprar"), R"({"heroi":"astrel","moeda":"lumens"})", a);
    ASSERT_EQ(comprado.status, 200);
    EXPECT_EQ(comprado.corpo["moedas"]["lumens"], 5);
    EXPECT_TRUE((*entrada(a, "astrel"))["possui"].get<bool>());
    // The purchase shows in two places: "possui" in the hero list and the id in the account's own
    // list.
    const Json herois = cli->get(QStringLiteral("/estado"), a).corpo["herois"];
    EXPECT_NE(std::find(herois.begin(), herois.end(), Json("astrel")), herois.end());
    // Only 5 lumens are left, yet the answer is 409 and not 402: owning the hero is checked before
    // the balance. The unknown hero below likewise gets 400.
    EXPECT_EQ(cli->pedir("POST", QStringLiteral("/herois/comprar"), R"({"heroi":"astrel","moeda":"lumens"})", a).status, 409);
    EXPECT_EQ(cli->pedir("POST", QStringLiteral("/herois/comprar"), R"({"heroi":"nao_existe","moeda":"lumens"})", a).status, 400);

    // A skin: bought with prismas, then worn; the classic one takes it off again.
    EXPECT_EQ(cli->pedir("POST", QStringLiteral("/skins/comprar"), R"({"skin":"aegis_eclipse"})", a).corpo["codigo"], "saldo_insuficiente");
    EXPECT_EQ(cli->pedir("POST", QStringLiteral("/skins/equipar"), R"({"heroi":"aegis","skin":"aegis_eclipse"})", a).status, 400);
    servico.estado().contaDoToken(a)->prismas = 1000;
    // From 1000 to 100: the skin costs 900.
    EXPECT_EQ(cli->pedir("POST", QStringLiteral("/skins/comprar"), R"({"skin":"aegis_eclipse"})", a).corpo["moedas"]["prismas"], 100);
    ASSERT_EQ(cli->pedir("POST", QStringLiteral("/skins/equipar"), R"({"heroi":"aegis","skin":"aegis_eclipse"})", a).status, 200);
    EXPECT_EQ(cli->get(QStringLiteral("/estado"), a).corpo["skin_equipada"], (Json { { "aegis", "aegis_eclipse" } }));
    // The classic skin is not stored as a choice: the hero's entry is removed, which leaves an
    // empty object.
    ASSERT_EQ(cli->pedir("POST", QStringLiteral("/skins/equipar"), R"({"heroi":"aegis","skin":"aegis_classica"})", a).status, 200);
    EXPECT_EQ(cli->get(QStringLiteral("/estado"), a).corpo["skin_equipada"], Json::object());
}

TEST_F(HeroisServico, ColecaoRodaEEmotes)
{
    const QString a = cli->convidado();
    const Json colecao = cli->get(QStringLiteral("/colecao"), a).corpo;
    // Stops here on an empty list, because the next line reads its first element.
    ASSERT_FALSE(colecao["avatares"].empty());
    EXPECT_TRUE(colecao["avatares"][0]["possui"].get<bool>());
    // This avatar can be worn without buying it, unlike the frame tried below.
    EXPECT_EQ(cli->pedir("POST", QStringLiteral("/perfil/visual"), R"({"avatar":"av_umbra"})", a).status, 200);
    EXPECT_EQ(cli->get(QStringLiteral("/estado"), a).corpo["perfil"]["avatar"], "av_umbra");
    EXPECT_EQ(cli->pedir("POST", QStringLiteral("/perfil/visual"), R"({"moldura":"mo_estelar"})", a).status, 400) << "not owned";

    const Json cos = cli->get(QStringLiteral("/cosmeticos"), a).corpo;
    EXPECT_EQ(cos["roda_max"], 6);
    EXPECT_EQ(cos["roda"], (Json { "oi", "gg", "joinha", "coracao" }));
    EXPECT_EQ(cli->pedir("POST", QStringLiteral("/cosmeticos/emote/comprar"), R"({"emote":"rir"})", a).corpo["codigo"], "saldo_insuficiente");
    // One emote that is not owned refuses the whole wheel, although "oi" is owned.
    EXPECT_EQ(cli->pedir("POST", QStringLiteral("/cosmeticos/emotes/equipar"), R"({"roda":["oi","rir"]})", a).status, 400) << "not owned";
    // Exactly the price: a balance equal to the cost is enough and ends at 0.
    servico.estado().contaDoToken(a)->prismas = 150;
    EXPECT_EQ(cli->pedir("POST", QStringLiteral("/cosmeticos/emote/comprar"), R"({"emote":"rir"})", a).corpo["moedas"]["prismas"], 0);
    const RespostaHttp roda = cli->pedir("POST", QStringLiteral("/cosmeticos/emotes/equipar"), R"({"roda":["rir","oi"]})", a);
    // The new wheel replaces the four defaults and keeps the order sent.
    EXPECT_EQ(roda.corpo["roda"], (Json { "rir", "oi" }));
    // Seven entries against a maximum of six. By now each of them is owned, so ownership is not
    // the reason, though "oi" and "gg" also appear twice.
    EXPECT_EQ(cli->pedir("POST", QStringLiteral("/cosmeticos/emotes/equipar"), R"({"roda":["oi","gg","joinha","coracao","rir","oi","gg"]})", a).status, 400);
}
