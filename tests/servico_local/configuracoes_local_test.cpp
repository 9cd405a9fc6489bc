// The settings' routes of the local service in-process: the account map's keys, a minor's
// limit, the last login kept, and a deletion that ends the account's tokens.
#include "ferramentas/servico_local/servico_local.h"
#include "tests/servico_local/apoio_servico.h"

#include "plataforma/relogio.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Runs account settings requests against a fresh service for each test, with the test hooks on.
// The fixture starts the service, then builds the client from its base, and both tests work
// through that client with a token they obtain themselves. One puts a guest under a minor's
// spending limit through a hook and then tries to change it; the other signs in to the seeded
// e-mail account and deletes it. Nothing carries over between them, so the deletion does not
// affect the other test.
class ConfiguracoesServico : public ::testing::Test {
protected:
    RelogioManualEscopo tempo;
    std::FILE* log = std::tmpfile();
    ServicoLocal servico { OpcoesServico { .rotasTeste = true } };
    std::unique_ptr<ClienteHttp> cli;

    ConfiguracoesServico()
    {
        servico.registrarEm(log);
        EXPECT_TRUE(servico.ouvir());
        cli = std::make_unique<ClienteHttp>(servico.base());
    }
    ~ConfiguracoesServico() override { std::fclose(log); }
    // Signs in to the seeded account and returns its token, which is empty when the sign-in is
    // refused.
    QString login() { return QString::fromStdString(json::texto(cli->post(QStringLiteral("/auth/login"), { { "email", "piloto@tarvix.local" }, { "senha", "tarvix-local" } }).corpo, "token")); }
};

TEST_F(ConfiguracoesServico, MenorSoBaixaOLimite)
{
    const QString token = cli->convidado();
    const QString id = QString::fromStdString(json::texto(json::mapa(cli->get(QStringLiteral("/estado"), token).corpo, "perfil"), "id"));
    // A guest does not start as a minor here, so the hook marks the account; it needs the player's
    // id, read from /estado just above.
    EXPECT_EQ(cli->post(QStringLiteral("/_local/conta"), { { "conta", ss(id) }, { "menor", true } }).status, 200);
    const Json conta = cli->get(QStringLiteral("/conta"), token).corpo;
    EXPECT_EQ(json::texto(conta, "faixaEtaria"), "menor");
    EXPECT_EQ(json::inteiro(conta, "limiteMensalCentavos"), 10000);
    EXPECT_TRUE(json::verdade(conta, "convidado"));
    // The order matters, as every accepted value becomes the new ceiling. From 10000, 20000 is a
    // raise and is refused; 2000 is taken; 5000 is then refused although it is under the first
    // limit; 0 is taken. 1234 gets 400 and not 403, so it is turned down as a value and not as a
    // raise.
    const struct {
        qint64 limite;
        int status;
    } casos[] = { { 20000, 403 }, { 2000, 200 }, { 5000, 403 }, { 0, 200 }, { 1234, 400 } };
    for (const auto& c : casos)
        EXPECT_EQ(cli->post(QStringLiteral("/conta/limite"), { { "limiteCentavos", c.limite } }, token).status, c.status) << c.limite;
    // The last accepted value stands: the refused 1234 left the limit at 0.
    EXPECT_EQ(json::inteiro(cli->get(QStringLiteral("/conta"), token).corpo, "limiteMensalCentavos"), 0);
}

TEST_F(ConfiguracoesServico, UltimoLoginFicaEExclusaoEncerraOsTokens)
{
    const QString token = login();
    const Json conta = cli->get(QStringLiteral("/conta"), token).corpo;
    EXPECT_TRUE(json::campo(conta, "emailMascarado"));
    // This account has no Google login linked, so there is nothing to remove.
    EXPECT_EQ(cli->post(QStringLiteral("/conta/social/desvincular"), { { "provider", "google" } }, token).status, 404);
    EXPECT_TRUE(json::verdade(cli->get(QStringLiteral("/servidores"), token).corpo, "mostrar_seletor"));
    // A wrong password refuses; the right one deletes, and the token is gone.
    EXPECT_EQ(cli->post(QStringLiteral("/conta/excluir"), { { "senha", "errada" } }, token).status, 403);
    EXPECT_EQ(cli->post(QStringLiteral("/conta/excluir"), { { "senha", "tarvix-local" } }, token).status, 200);
    EXPECT_EQ(cli->get(QStringLiteral("/conta"), token).status, 401);
    // Signing in with the right password fails as well, which shows that the account is gone and
    // not merely its old token.
    EXPECT_EQ(cli->post(QStringLiteral("/auth/login"), { { "email", "piloto@tarvix.local" }, { "senha", "tarvix-local" } }).status, 401);
}

} // namespace
