// The local service's store: offers bought once each against the wallet, the pass's collects and
// premium, and what "/estado" shows of them.
#include "ferramentas/servico_local/servico_local.h"
#include "tests/servico_local/apoio_servico.h"

#include "plataforma/relogio.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Buys offers and pass rewards as one guest account and checks the status, error code and balance
// after each step. The constructor signs the guest in, and the helpers then send requests with
// that token, reread "/estado" or set the wallet through a local route. Both tests run their cases
// in order against the same account, so an earlier purchase or collect decides what a later case
// gets.
class LojaServico : public ::testing::Test {
protected:
    RelogioManualEscopo tempo;
    std::FILE* log = std::tmpfile();
    ServicoLocal servico { OpcoesServico { .rotasTeste = true } };
    std::unique_ptr<ClienteHttp> cli;
    QString token;

    LojaServico()
    {
        servico.registrarEm(log);
        EXPECT_TRUE(servico.ouvir());
        cli = std::make_unique<ClienteHttp>(servico.base());
        token = cli->convidado();
    }
    ~LojaServico() override { std::fclose(log); }

    RespostaHttp post(const char* caminho, const Json& corpo) { return cli->pedir("POST", QString::fromLatin1(caminho), QByteArray::fromStdString(corpo.dump()), token); }
    // Asks the service again on each call, so a check made through it sees the stored balance and
    // not just what a purchase replied.
    Json estado() { return cli->get(QStringLiteral("/estado"), token).corpo; }
    // The local route picks the account by id, so the id is read from the profile first. The
    // amounts replace the balance: after carteira(0, 1000), an offer at 690 leaves 310.
    void carteira(int lumens, int prismas)
    {
        const QString id = QString::fromStdString(estado()["perfil"]["id"].get<std::string>());
        cli->pedir("POST", QStringLiteral("/_local/carteira"), QByteArray::fromStdString(Json { { "conta", id.toStdString() }, { "lumens", lumens }, { "prismas", prismas } }.dump()));
    }
};

} // namespace

TEST_F(LojaServico, OfertasVendemUmaVezPeloPrecoVisto)
{
    const Json doc = cli->get(QStringLiteral("/ofertas"), token).corpo;
    ASSERT_EQ(doc["ofertas"].size(), 5u);
    EXPECT_TRUE(doc["semana_vira"].is_string());
    const int lumens = estado()["moedas"]["lumens"].get<int>();

    struct Caso {
        const char* nome;
        Json corpo;
        int status;
        const char* codigo;
    };
    // The order counts: "again" is refused because "free" has just succeeded. The price of 690 is
    // the right one, as the same request goes through later, so that refusal is about the balance
    // alone. A numeric "instancia" is treated as an unknown offer, 404, not as a malformed
    // request.
    for (const Caso& c : {
             Caso { "free", { { "instancia", "of-diaria-lumens" }, { "preco_visto", 0 } }, 200, nullptr },
             Caso { "again", { { "instancia", "of-diaria-lumens" }, { "preco_visto", 0 } }, 409, "ja_comprado" },
             Caso { "no prismas", { { "instancia", "of-heroi-vex" }, { "preco_visto", 690 } }, 402, "saldo_insuficiente" },
             Caso { "stale price", { { "instancia", "of-diaria-xp" }, { "preco_visto", 250 } }, 409, "preco_mudou" },
             Caso { "unknown", { { "instancia", 7 }, { "preco_visto", 0 } }, 404, "oferta_inexistente" },
         }) {
        const RespostaHttp r = post("/ofertas/comprar", c.corpo);
        EXPECT_EQ(r.status, c.status) << c.nome;
        // A null code marks the case that succeeds; its reply must already carry the 150 lumens
        // gained.
        if (c.codigo)
            EXPECT_EQ(r.corpo["codigo"], c.codigo) << c.nome;
        else
            EXPECT_EQ(r.corpo["moedas"]["lumens"], lumens + 150) << c.nome;
    }
    // Still just 150 more after four refusals, so none of them touched the wallet.
    EXPECT_EQ(estado()["moedas"]["lumens"], lumens + 150);
    EXPECT_TRUE(cli->get(QStringLiteral("/ofertas"), token).corpo["ofertas"][0]["comprada"].get<bool>());

    carteira(0, 1000);
    // The earlier refusal did not use up the offer: the same request now succeeds, and 1000 - 690
    // = 310.
    const RespostaHttp vex = post("/ofertas/comprar", { { "instancia", "of-heroi-vex" }, { "preco_visto", 690 } });
    EXPECT_EQ(vex.status, 200);
    EXPECT_EQ(vex.corpo["moedas"]["prismas"], 310);
    EXPECT_EQ(vex.corpo["recompensas"].size(), 3u);
    EXPECT_EQ(estado()["moedas"]["prismas"], 310);
}

TEST_F(LojaServico, PasseColetaEPremium)
{
    const Json passe = cli->get(QStringLiteral("/passe"), token).corpo;
    ASSERT_EQ(passe["niveis"].size(), 30u);
    EXPECT_EQ(passe["nivel"], 12);
    // The badge counts rewards ready to collect: at level 12 without premium, that is the free
    // track of levels 1 to 12.
    EXPECT_EQ(estado()["badges"]["passe"], 12);
    const int lumens = estado()["moedas"]["lumens"].get<int>();

    struct Caso {
        const char* nome;
        Json corpo;
        int status;
        const char* codigo;
    };
    // Level 13 is the first one out of reach at level 12. A real track that is not owned is a
    // conflict, 409, while an unknown track name is a bad request, 400.
    for (const Caso& c : {
             Caso { "free 1", { { "nivel", 1 }, { "trilha", "gratis" } }, 200, nullptr },
             Caso { "twice", { { "nivel", 1 }, { "trilha", "gratis" } }, 409, "ja_coletado" },
             Caso { "ahead", { { "nivel", 13 }, { "trilha", "gratis" } }, 409, "nivel_nao_alcancado" },
             Caso { "premium track", { { "nivel", 2 }, { "trilha", "premium" } }, 409, "passe_sem_premium" },
             Caso { "bad track", { { "nivel", 2 }, { "trilha", "ouro" } }, 400, "pedido_invalido" },
         }) {
        const RespostaHttp r = post("/passe/coletar", c.corpo);
        EXPECT_EQ(r.status, c.status) << c.nome;
        if (c.codigo)
            EXPECT_EQ(r.corpo["codigo"], c.codigo) << c.nome;
    }
    // Level 1 pays its 110 lumens once, although it was asked for twice, and the badge drops from
    // 12 to 11.
    EXPECT_EQ(estado()["moedas"]["lumens"], lumens + 110);
    EXPECT_EQ(estado()["badges"]["passe"], 11);

    EXPECT_EQ(post("/passe/comprar", Json::object()).corpo["codigo"], "saldo_insuficiente");
    // Puts the lumens back to their starting value and gives 1000 prismas; the pass then leaves
    // 50, so it costs 950.
    carteira(lumens, 1000);
    const RespostaHttp compra = post("/passe/comprar", Json::object());
    EXPECT_EQ(compra.status, 200);
    EXPECT_EQ(compra.corpo["moedas"]["prismas"], 50);
    EXPECT_TRUE(cli->get(QStringLiteral("/passe"), token).corpo["premium"].get<bool>());
    // The 11 free rewards left plus 12 premium ones for the levels already reached.
    EXPECT_EQ(estado()["badges"]["passe"], 23);
    // The same request was refused with "passe_sem_premium" before the purchase.
    EXPECT_EQ(post("/passe/coletar", { { "nivel", 2 }, { "trilha", "premium" } }).status, 200);
}
