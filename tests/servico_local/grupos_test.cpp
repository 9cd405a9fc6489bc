// The local game service's parties, friends and lanes: two guests become friends by code, make
// a party, chat and queue together; refusals keep the state as it was.
#include "ferramentas/servico_local/grupos_local.h"
#include "ferramentas/servico_local/servico_local.h"
#include "tests/servico_local/apoio_servico.h"

#include "plataforma/relogio.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Two guests, a and b, drive the party, friend, lane and queue routes over HTTP, and the answers
// are checked along with the state a refusal leaves behind. The constructor starts the service,
// builds the client from the address it then has and signs in both guests, so a test begins with
// two players who share nothing. The token passed to a helper decides who is speaking. Refusals
// are compared by the code in the body, and a later read or request shows what was kept. The queue
// steps that depend on time run on the manual clock in tempo.
class GruposServico : public ::testing::Test {
protected:
    // Declared ahead of servico because members are built in order and destroyed in reverse: the
    // manual clock is in place before the service exists and outlives it.
    RelogioManualEscopo tempo;
    ServicoLocal servico;
    std::unique_ptr<ClienteHttp> cli;
    QString a, b;
    QString idA, idB;

    GruposServico()
    {
        servico.registrarEm(nullptr);
        // An ASSERT cannot be used in a constructor, so a failed start is recorded here and the
        // constructor carries on.
        EXPECT_TRUE(servico.ouvir());
        cli = std::make_unique<ClienteHttp>(servico.base());
        a = cli->convidado();
        b = cli->convidado();
        idA = id(a);
        idB = id(b);
    }
    QString id(const QString& token) { return QString::fromStdString(json::texto(json::em(cli->get(QStringLiteral("/estado"), token).corpo, "perfil"), "id")); }
    QString codigo(const QString& token) { return QString::fromStdString(json::texto(cli->get(QStringLiteral("/amigos"), token).corpo, "codigo")); }
    // Returns the whole body, where "grupo", "convites" and "fila" sit side by side; callers pick
    // the part they need.
    Json grupo(const QString& token) { return cli->get(QStringLiteral("/grupo"), token).corpo; }
    RespostaHttp acao(const char* nome, const Json& corpo, const QString& token) { return cli->post(QStringLiteral("/grupo/") + QLatin1String(nome), corpo, token); }
    // Refusals carry their reason under "codigo", the same key that holds the friend code in the
    // /amigos answer.
    static std::string erro(const RespostaHttp& r) { return json::texto(r.corpo, "codigo"); }
};

} // namespace

TEST_F(GruposServico, AmizadePorCodigoGrupoChatEFila)
{
    // Friends by code, in upper case, both ways at once.
    const QString cb = codigo(b);
    EXPECT_TRUE(cb.startsWith(QStringLiteral("TX")));
    // The code can be worked out again from the player's id alone, so the two ways of getting it
    // must agree.
    EXPECT_EQ(cb, GruposLocal::codigoDe(idB));
    EXPECT_EQ(erro(cli->post(QStringLiteral("/amigos/adicionar"), { { "codigo", "TX000000X" } }, a)), "codigo_invalido");
    EXPECT_EQ(erro(cli->post(QStringLiteral("/amigos/adicionar"), { { "codigo", codigo(a).toStdString() } }, a)), "codigo_invalido") << "not oneself";
    // The code goes out in lower case and is still found. Only a asks, yet the list read next is
    // b's: there is no step in which b accepts.
    EXPECT_EQ(cli->post(QStringLiteral("/amigos/adicionar"), { { "codigo", cb.toLower().toStdString() } }, a).status, 200);
    const Json amigosB = cli->get(QStringLiteral("/amigos"), b).corpo;
    ASSERT_EQ(json::lista(amigosB, "amigos").size(), 1u);
    EXPECT_EQ(json::texto(json::lista(amigosB, "amigos")[0], "id"), idA.toStdString());
    EXPECT_EQ(json::texto(json::lista(amigosB, "amigos")[0], "presenca"), "online");

    // No party yet: only creating or answering makes sense.
    EXPECT_EQ(json::em(grupo(a), "grupo"), Json(nullptr));
    // b is a friend by now, so the missing party is the one thing in the way.
    EXPECT_EQ(erro(acao("convidar", { { "id", idB.toStdString() } }, a)), "sem_grupo");
    // This refusal must not leave a half-made party behind, or the next request would answer
    // "grupo_ja_membro".
    EXPECT_EQ(erro(acao("criar", { { "modo", "treino" } }, a)), "modo_invalido");
    ASSERT_EQ(acao("criar", { { "modo", "caos" } }, a).status, 200);
    // An empty body is a valid way to create a party, as the next test does, so this refusal comes
    // from the membership.
    EXPECT_EQ(erro(acao("criar", Json::object(), a)), "grupo_ja_membro");
    EXPECT_EQ(erro(acao("convidar", { { "id", "convidado-99" } }, a)), "amigo_invalido");
    const RespostaHttp convite = acao("convidar", { { "id", idB.toStdString() } }, a);
    ASSERT_EQ(convite.status, 200);
    EXPECT_EQ(json::texto(convite.corpo, "presenca"), "online");
    // A second invitation while the first is pending is refused; b's list below must therefore
    // hold exactly one.
    EXPECT_EQ(erro(acao("convidar", { { "id", idB.toStdString() } }, a)), "ja_convidado");

    const Json gb = grupo(b);
    ASSERT_EQ(json::lista(gb, "convites").size(), 1u);
    const Json c = json::lista(gb, "convites")[0];
    EXPECT_EQ(json::texto(c, "modo"), "caos");
    // In an invitation "lider" is an object with an id, while in the party itself it is the plain
    // id.
    EXPECT_EQ(json::texto(json::em(c, "lider"), "id"), idA.toStdString());
    EXPECT_EQ(json::lista(json::em(grupo(a), "grupo"), "pendentes").size(), 1u);
    // The answer names the invitation by its own id. Accepting adds the member and clears the
    // entry on both sides: the leader's "pendentes" and b's "convites".
    ASSERT_EQ(acao("responder", { { "id", json::texto(c, "id") }, { "aceitar", true } }, b).status, 200);
    const Json ga = json::em(grupo(a), "grupo");
    EXPECT_EQ(json::lista(ga, "membros").size(), 2u);
    EXPECT_TRUE(json::lista(ga, "pendentes").empty());
    EXPECT_TRUE(json::lista(grupo(b), "convites").empty());

    // Only the leader changes the mode or plays; anyone marks ready and chats.
    EXPECT_EQ(erro(acao("modo", { { "modo", "gelo" } }, b)), "grupo_so_lider");
    EXPECT_EQ(erro(acao("jogar", Json::object(), b)), "grupo_so_lider");
    ASSERT_EQ(acao("pronto", { { "pronto", true } }, b).status, 200);
    EXPECT_EQ(erro(acao("chat", { { "texto", "   " } }, b)), "texto_invalido");
    // The text is trimmed before it is kept, so " bora " comes back as "bora". The count of one
    // also shows that the blank message left no entry.
    const RespostaHttp chat = acao("chat", { { "texto", " bora " } }, b);
    ASSERT_EQ(chat.status, 200);
    ASSERT_EQ(json::lista(chat.corpo, "chat").size(), 1u);
    EXPECT_EQ(json::texto(json::lista(chat.corpo, "chat")[0], "texto"), "bora");
    EXPECT_EQ(json::texto(json::lista(chat.corpo, "chat")[0], "de"), idB.toStdString());

    ASSERT_EQ(acao("modo", { { "modo", "gelo" } }, a).status, 200);
    ASSERT_EQ(acao("jogar", Json::object(), a).status, 200);
    // Read as b, who did not press play: the party shares one queue entry, with the mode the
    // leader set last, "gelo" and not the "caos" it was created with.
    const Json fila = json::em(grupo(b), "fila");
    EXPECT_EQ(json::texto(fila, "estado"), "procurando");
    EXPECT_EQ(json::texto(fila, "modo"), "gelo");

    // The leader leaves: the other member leads; the last one out ends the party.
    ASSERT_EQ(acao("sair", Json::object(), a).status, 200);
    EXPECT_EQ(json::texto(json::em(grupo(b), "grupo"), "lider"), idB.toStdString());
    ASSERT_EQ(acao("sair", Json::object(), b).status, 200);
    EXPECT_EQ(json::em(grupo(b), "grupo"), Json(nullptr));
}

// b is a friend of both a and c3, sits in a's party and is then invited by c3. Accepting without
// leave to quit changes nothing; with it, a's party goes from two members to one and c3's from one
// to two.
TEST_F(GruposServico, ConviteDeOutroGrupoPedeParaSair)
{
    const QString c3 = cli->convidado();
    ASSERT_EQ(cli->post(QStringLiteral("/amigos/adicionar"), { { "codigo", codigo(b).toStdString() } }, a).status, 200);
    ASSERT_EQ(cli->post(QStringLiteral("/amigos/adicionar"), { { "codigo", codigo(c3).toStdString() } }, b).status, 200);
    ASSERT_EQ(acao("criar", Json::object(), a).status, 200);
    ASSERT_EQ(acao("convidar", { { "id", idB.toStdString() } }, a).status, 200);
    ASSERT_EQ(acao("responder", { { "id", json::texto(json::lista(grupo(b), "convites")[0], "id") }, { "aceitar", true } }, b).status, 200);
    ASSERT_EQ(acao("criar", Json::object(), c3).status, 200);
    ASSERT_EQ(acao("convidar", { { "id", idB.toStdString() } }, c3).status, 200);
    // Accepting a's invitation removed it, so the first entry is now the one from c3.
    const std::string convite = json::texto(json::lista(grupo(b), "convites")[0], "id");
    EXPECT_EQ(erro(acao("responder", { { "id", convite }, { "aceitar", true } }, b)), "grupo_ja_membro");
    EXPECT_EQ(json::lista(json::em(grupo(a), "grupo"), "membros").size(), 2u) << "nothing changed";
    // The same id works again because the refusal kept the invitation. Leaving and joining happen
    // in one request.
    ASSERT_EQ(acao("responder", { { "id", convite }, { "aceitar", true }, { "sair_do_atual", true } }, b).status, 200);
    EXPECT_EQ(json::lista(json::em(grupo(a), "grupo"), "membros").size(), 1u);
    EXPECT_EQ(json::lista(json::em(grupo(c3), "grupo"), "membros").size(), 2u);
    EXPECT_EQ(erro(acao("responder", { { "id", "c999" }, { "aceitar", true } }, b)), "convite_invalido");
}

// Bad lanes are not refused: the route answers 200 and stores "qualquer" in their place.
TEST_F(GruposServico, RotasGuardadasEValidadas)
{
    EXPECT_EQ(json::em(cli->get(QStringLiteral("/rotas"), a).corpo, "preferidas"), Json({ { "principal", "qualquer" }, { "secundaria", "qualquer" } }));
    // A second choice equal to the first adds nothing, so it is stored as "qualquer".
    ASSERT_EQ(cli->post(QStringLiteral("/rotas/preferidas"), { { "principal", "meio" }, { "secundaria", "meio" } }, a).status, 200);
    EXPECT_EQ(json::em(cli->get(QStringLiteral("/rotas"), a).corpo, "preferidas"), Json({ { "principal", "meio" }, { "secundaria", "qualquer" } }));
    // One value is no lane and the other is not even a string. The earlier "meio" goes too, so the
    // pair is replaced rather than merged.
    ASSERT_EQ(cli->post(QStringLiteral("/rotas/preferidas"), { { "principal", "../etc" }, { "secundaria", 7 } }, a).status, 200);
    EXPECT_EQ(json::em(cli->get(QStringLiteral("/rotas"), a).corpo, "preferidas"), Json({ { "principal", "qualquer" }, { "secundaria", "qualquer" } }));
}

TEST_F(GruposServico, GrupoRecebeUmAvisoEUmaPartidaJuntos)
{
    using namespace std::chrono_literals;
    ASSERT_EQ(cli->post(QStringLiteral("/amigos/adicionar"), { { "codigo", codigo(b).toStdString() } }, a).status, 200);
    ASSERT_EQ(acao("criar", { { "modo", "ia" } }, a).status, 200);
    ASSERT_EQ(acao("convidar", { { "id", idB.toStdString() } }, a).status, 200);
    const Json c = json::lista(grupo(b), "convites")[0];
    ASSERT_EQ(acao("responder", { { "id", json::texto(c, "id") }, { "aceitar", true } }, b).status, 200);
    // b has not marked ready here, and the leader may still play.
    ASSERT_EQ(acao("jogar", Json::object(), a).status, 200);
    auto fila = [&](const QString& t) { return cli->get(QStringLiteral("/fila/estado"), t).corpo; };

    // Two seconds on the manual clock take the party from searching to the accept prompt.
    tempo.relogio.avancar(2s);
    const Json pa = fila(a), pb = fila(b);
    EXPECT_EQ(json::em(pa, "aceitar")["id"], json::em(pb, "aceitar")["id"]) << "one prompt for the party";
    EXPECT_EQ(json::em(pa, "aceitar")["humanos"], 2);
    ASSERT_EQ(cli->post(QStringLiteral("/fila/aceitar"), { { "aceitar", true } }, a).status, 200);
    // With one of two acceptances in, a stays at the prompt and b sees "aceitos" at 1.
    EXPECT_EQ(json::texto(fila(a), "estado"), "aceitar") << "waits for the other member";
    EXPECT_EQ(json::em(fila(b), "aceitar")["aceitos"], 1);
    ASSERT_EQ(cli->post(QStringLiteral("/fila/aceitar"), { { "aceitar", true } }, b).status, 200);
    tempo.relogio.avancar(1s);
    const Json ma = json::em(fila(a), "partida"), mb = json::em(fila(b), "partida");
    EXPECT_EQ(json::texto(ma, "id"), json::texto(mb, "id"));
    EXPECT_NE(json::texto(ma, "ingresso"), json::texto(mb, "ingresso")) << "a ticket per player";
}
