// The account flow's routes of the local service in-process: a guest kept with a ticket signs out
// and returns as the same player, a social link through the broker stand-in, and a preview that
// ends in a switch.
#include "ferramentas/servico_local/servico_local.h"
#include "tests/servico_local/apoio_servico.h"

#include "plataforma/relogio.h"

#include <gmock/gmock.h>

#include <cstdio>

namespace {

// Walks guests through the ways an account can change hands: leaving and coming back, linking a
// social login, and moving over to an existing e-mail account. The service hands out short strings
// along the way (volta, poll_key, vale) that a later request must present, so the order of calls
// is part of what is tested. Who a token belongs to is settled by asking /estado for the player's
// id, which lets two sessions be compared. The last test uses a hook to put a guest in states that
// call for an answer, then clears them through the player's routes.
class ContasServicoTeste : public ::testing::Test {
protected:
    RelogioManualEscopo tempo;
    std::FILE* log = std::tmpfile();
    ServicoLocal servico { OpcoesServico { .rotasTeste = true } };
    std::unique_ptr<ClienteHttp> cli;

    ContasServicoTeste()
    {
        servico.registrarEm(log);
        EXPECT_TRUE(servico.ouvir());
        cli = std::make_unique<ClienteHttp>(servico.base());
    }
    ~ContasServicoTeste() override { std::fclose(log); }
    // Turns a token into the player's id, so that sessions are compared by player and not by token
    // text.
    QString id(const QString& token) { return QString::fromStdString(json::texto(json::mapa(cli->get(QStringLiteral("/estado"), token).corpo, "perfil"), "id")); }
    QString login() { return QString::fromStdString(json::texto(cli->post(QStringLiteral("/auth/login"), { { "email", "piloto@tarvix.local" }, { "senha", "tarvix-local" } }).corpo, "token")); }
};

TEST_F(ContasServicoTeste, ConvidadoGuardadoVoltaOMesmo)
{
    const QString token = cli->convidado();
    const QString eu = id(token);
    // Checked first because two failed lookups would both give an empty id and the comparison
    // after the return would pass.
    ASSERT_FALSE(eu.isEmpty());
    // The ticket has to be taken before signing out, while the token still identifies the guest.
    const auto guardar = cli->post(QStringLiteral("/auth/convidado/guardar"), Json::object(), token);
    const QString volta = QString::fromStdString(json::texto(guardar.corpo, "volta"));
    ASSERT_FALSE(volta.isEmpty());
    EXPECT_EQ(cli->post(QStringLiteral("/session/logout"), Json::object(), token).status, 200);
    // No token goes with this request: the ticket alone brings the player back.
    const auto voltou = cli->post(QStringLiteral("/auth/convidado/voltar"), { { "volta", ss(volta) } });
    EXPECT_EQ(id(QString::fromStdString(json::texto(voltou.corpo, "token"))), eu);
    // A ticket opens once.
    const auto deNovo = cli->post(QStringLiteral("/auth/convidado/voltar"), { { "volta", ss(volta) } });
    EXPECT_EQ(deNovo.status, 410);
    EXPECT_EQ(json::texto(deNovo.corpo, "codigo"), "volta_invalida");
    // Only a guest is kept.
    EXPECT_EQ(cli->post(QStringLiteral("/auth/convidado/guardar"), Json::object(), login()).status, 409);
}

TEST_F(ContasServicoTeste, VinculoPeloBrokerEPreviaComTroca)
{
    const QString token = cli->convidado();
    // The client starts at the broker, the "browser" fetches the page, the poll says done.
    const auto inicio = cli->post(QStringLiteral("/_broker/v1/qv/social/iniciar"), { { "app", "tarvix" }, { "provider", "google" }, { "purpose", "link" } });
    // The state and poll_key pair from the start request identifies this attempt. It is sent
    // unchanged with both polls and again to /auth/social.
    const Json credencial { { "provider", "google" }, { "state", json::texto(inicio.corpo, "state") }, { "poll_key", json::texto(inicio.corpo, "poll_key") } };
    // Polled before the page is fetched to show that "done" below results from the visit and not
    // from starting.
    EXPECT_EQ(json::texto(cli->post(QStringLiteral("/_broker/v1/qv/social/estado"), credencial).corpo, "status"), "pending");
    const QString pagina = QString::fromStdString(json::texto(inicio.corpo, "url"));
    ASSERT_TRUE(pagina.startsWith(servico.base()));
    // The link is absolute and the client adds its own base, so the base is cut off first; the
    // check above makes sure it is there to cut.
    EXPECT_EQ(cli->get(pagina.mid(servico.base().size())).status, 200);
    EXPECT_EQ(json::texto(cli->post(QStringLiteral("/_broker/v1/qv/social/estado"), credencial).corpo, "status"), "done");
    Json corpo = credencial;
    // With this intention and the guest's token, the login is attached to the current player.
    corpo["intencao"] = "vincular";
    EXPECT_TRUE(json::verdade(cli->post(QStringLiteral("/auth/social"), corpo, token).corpo, "vinculada"));
    const Json conta = cli->get(QStringLiteral("/conta"), token).corpo;
    // A guest starts without logins, so the list holds just the one linked here.
    EXPECT_EQ(conta["logins"], Json::array({ "google" }));
    EXPECT_TRUE(json::verdade(conta, "previaConta"));

    // Another guest signs in with the e-mail account: a preview, then the switch.
    const QString outro = cli->convidado();
    // A preview shows whose account it is, with the address masked, and returns a vale. The
    // guest's session is still in use afterwards.
    const auto previa = cli->post(QStringLiteral("/auth/previa"), { { "email", "piloto@tarvix.local" }, { "senha", "tarvix-local" } }, outro);
    EXPECT_EQ(json::texto(json::mapa(previa.corpo, "previa"), "emailMascarado"), "p***@tarvix.local");
    const QString vale = QString::fromStdString(json::texto(previa.corpo, "vale"));
    ASSERT_FALSE(vale.isEmpty());
    // A wrong password is refused even for a preview, and this failed try does not spend the vale
    // obtained before it.
    EXPECT_EQ(cli->post(QStringLiteral("/auth/previa"), { { "email", "piloto@tarvix.local" }, { "senha", "errada" } }, outro).status, 401);
    const auto troca = cli->post(QStringLiteral("/auth/trocar"), { { "vale", ss(vale) } }, outro);
    // The token from the switch must open the same player as a normal sign-in with that e-mail.
    EXPECT_EQ(id(QString::fromStdString(json::texto(troca.corpo, "token"))), id(login()));
    // A vale is spent by the switch, so a second use answers 410 as a used ticket does.
    EXPECT_EQ(cli->post(QStringLiteral("/auth/trocar"), { { "vale", ss(vale) } }, outro).status, 410);
}

TEST_F(ContasServicoTeste, LocalMarcaJustificativaENomeObrigatorio)
{
    const QString token = cli->convidado();
    const QString eu = id(token);
    // The hook sets both marks at once: a pending justification for occurrence 42 and a name still
    // to be chosen.
    EXPECT_EQ(cli->post(QStringLiteral("/_local/conta"), { { "conta", ss(eu) }, { "justificativa_pendente", 42 }, { "precisa_escolher", true } }).status, 200);
    const Json e = cli->get(QStringLiteral("/estado"), token).corpo;
    EXPECT_EQ(e["jogo_limpo"]["justificativa_pendente"], 42);
    EXPECT_TRUE(json::verdade(e["nome"], "precisa_escolher"));
    // The occurrence is the right one, so the five-letter text is what gets refused; the longer
    // sentence on the next request is taken.
    EXPECT_EQ(cli->post(QStringLiteral("/jogo-limpo/justificativa"), { { "ocorrencia", 42 }, { "texto", "curto" } }, token).status, 400);
    EXPECT_EQ(cli->post(QStringLiteral("/jogo-limpo/justificativa"), { { "ocorrencia", 42 }, { "texto", "Caí da rede no meio." } }, token).status, 200);
    // Two letters are too few for a name, and the refusal leaves the player free to try again.
    EXPECT_EQ(cli->post(QStringLiteral("/nome"), { { "nome", "ab" } }, token).status, 400);
    EXPECT_EQ(cli->post(QStringLiteral("/nome"), { { "nome", "Vento Leste" } }, token).status, 200);
    // Read again after both answers: the pending occurrence is back to null, the name is no longer
    // demanded, and the profile carries the new one.
    const Json depois = cli->get(QStringLiteral("/estado"), token).corpo;
    EXPECT_TRUE(depois["jogo_limpo"]["justificativa_pendente"].is_null());
    EXPECT_FALSE(json::verdade(depois["nome"], "precisa_escolher"));
    EXPECT_EQ(json::texto(depois["perfil"], "nome"), "Vento Leste");
    EXPECT_EQ(cli->post(QStringLiteral("/_local/conta"), { { "conta", "ninguem" } }).status, 404);
}

} // namespace
