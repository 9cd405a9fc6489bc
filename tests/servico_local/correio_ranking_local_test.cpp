// The local mail and leaderboards: reading moves the badge, claiming one or all moves the wallet
// and the collection, and the boards answer by board, scope and period.
#include "ferramentas/servico_local/servico_local.h"
#include "tests/servico_local/apoio_servico.h"

#include "plataforma/relogio.h"

#include <gtest/gtest.h>

namespace {

// Opens a guest session per test and follows what its requests do to shared account state. Mail
// actions go to /correio, while their effect is read from /estado, where the badge and the wallet
// live, so the two views must agree. The letters are seeded by the service, and the expected
// numbers follow the order of the claims: a letter claimed early is no longer there for the claim
// of all. The boards are checked for row count and order alone.
struct CorreioLocalTeste : ::testing::Test {
    RelogioManualEscopo tempo;
    ServicoLocal servico { OpcoesServico { .rotasTeste = true } };
    std::unique_ptr<ClienteHttp> cli;
    QString token;

    CorreioLocalTeste()
    {
        servico.registrarEm(nullptr);
        EXPECT_TRUE(servico.ouvir());
        cli = std::make_unique<ClienteHttp>(servico.base());
        token = cli->convidado();
    }
    Json estado() { return cli->get(QStringLiteral("/estado"), token).corpo; }
    // The default of -1 tells a missing badge from one that stands at zero.
    qint64 selo() { return json::inteiroOu(json::em(estado(), "badges"), "correio", -1); }
    qint64 lumens() { return json::inteiroOu(json::em(estado(), "moedas"), "lumens", -1); }
};

} // namespace

TEST_F(CorreioLocalTeste, LerEResgatarMovemSeloECarteira)
{
    const Json correio = cli->get(QStringLiteral("/correio"), token).corpo;
    // There are more letters than unread ones, so the badge must follow the unread count and not
    // the size of the list.
    ASSERT_GE(json::lista(correio, "cartas").size(), 4u);
    EXPECT_EQ(json::inteiroOu(correio, "naoLidas", -1), 2);
    EXPECT_EQ(selo(), 2);
    EXPECT_EQ(cli->post(QStringLiteral("/correio/1/ler"), Json::object(), token).status, 200);
    EXPECT_EQ(selo(), 1);
    EXPECT_EQ(cli->post(QStringLiteral("/correio/99/ler"), Json::object(), token).status, 404);

    // Taken before the first claim, so the checks below measure gains and do not depend on the
    // opening balance.
    const qint64 antes = lumens();
    const Json um = cli->post(QStringLiteral("/correio/1/resgatar"), Json::object(), token).corpo;
    EXPECT_EQ(json::texto(um, "status"), "ok");
    EXPECT_EQ(lumens(), antes + 200);
    // A repeated claim is told apart by the status in the body, as is the expired letter below.
    EXPECT_EQ(json::texto(cli->post(QStringLiteral("/correio/1/resgatar"), Json::object(), token).corpo, "status"), "already_claimed");
    EXPECT_EQ(json::texto(cli->post(QStringLiteral("/correio/4/resgatar"), Json::object(), token).corpo, "status"), "expired");

    // What is left: the friendship gift (50 lumens and a skin); the expired one stays.
    const Json tudo = cli->post(QStringLiteral("/correio/resgatar-tudo"), Json::object(), token).corpo;
    EXPECT_EQ(json::inteiroOu(tudo, "cartas", -1), 1);
    EXPECT_EQ(json::lista(tudo, "entrou").size(), 2u);
    // 200 from the first letter plus 50 from this claim. The exact sum also shows that the
    // repeated and the expired claims paid nothing.
    EXPECT_EQ(lumens(), antes + 250);
    // Claiming all with nothing left is no error; it reports zero letters.
    EXPECT_EQ(json::inteiroOu(cli->post(QStringLiteral("/correio/resgatar-tudo"), Json::object(), token).corpo, "cartas", -1), 0);
}

TEST_F(CorreioLocalTeste, QuadrosPorTipoEscopoEPeriodo)
{
    struct Caso {
        const char* consulta;
        size_t linhas;
    };
    // Each case varies the board, scope and period together. The friends scope is empty because
    // this new guest has no friends.
    const Caso casos[] = { { "tipo=liga&escopo=global&periodo=temporada", 6 }, { "tipo=honra&escopo=servidor&periodo=semana", 4 },
        { "tipo=heroi&escopo=pais&periodo=temporada&heroi=kiro", 3 }, { "tipo=liga&escopo=amigos&periodo=temporada", 0 } };
    for (const Caso& c : casos) {
        const Json r = cli->get(QStringLiteral("/ranking?") + QLatin1String(c.consulta), token).corpo;
        const Json lista = json::lista(r, "lista");
        EXPECT_EQ(lista.size(), c.linhas) << c.consulta;
        // Compares neighbouring rows, starting at the second. Ties are allowed, and an empty board
        // passes since it has no pair to compare.
        for (size_t i = 1; i < lista.size(); ++i)
            EXPECT_GE(json::inteiroOu(lista[i - 1], "pontos", 0), json::inteiroOu(lista[i], "pontos", 0)) << c.consulta;
        // Guests are invited to make an account on each of these boards, including the empty one.
        EXPECT_TRUE(json::verdade(json::em(r, "eu"), "convite_conta")) << "a guest";
    }
    EXPECT_TRUE(json::verdade(cli->get(QStringLiteral("/ranking/modos"), token).corpo, "arena_tatica"));
}
