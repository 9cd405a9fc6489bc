// The local service's missions, calendar and gift code: collects pay into the wallet that
// "/estado" shows, each once, and a repeated request id is answered without granting again.
#include "ferramentas/servico_local/servico_local.h"
#include "tests/servico_local/apoio_servico.h"

#include "plataforma/relogio.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Members are built in declaration order, so the manual clock is in place before the service
// exists and is still there when the service is destroyed. The constructor body then opens the
// service, and only after that builds the client from base().
class ProgressoLocalServico : public ::testing::Test {
protected:
    RelogioManualEscopo tempo;
    std::FILE* log = std::tmpfile();
    ServicoLocal servico { OpcoesServico { .rotasTeste = true } };
    std::unique_ptr<ClienteHttp> cli;

    ProgressoLocalServico()
    {
        servico.registrarEm(log);
        // EXPECT and not ASSERT: a fatal assertion returns from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(servico.ouvir());
        cli = std::make_unique<ClienteHttp>(servico.base());
    }
    ~ProgressoLocalServico() override { std::fclose(log); }
    Json estado(const QString& token) { return cli->get(QStringLiteral("/estado"), token).corpo; }
};

} // namespace

TEST_F(ProgressoLocalServico, ColetasPagamUmaVezEAparecemNoEstado)
{
    const QString t = cli->convidado();
    EXPECT_EQ(estado(t)["badges"]["missoes"], 2);
    EXPECT_EQ(estado(t)["badges"]["diario"], 1);
    struct Caso {
        const char* caminho;
        Json corpo;
        int status;
        const char* codigo;
        // The wallet totals expected after the step, not the amount it pays. -1 skips the check
        // against fixed numbers, as for the calendar gift; a paid step is still compared with
        // "/estado".
        int lumens, prismas;
    } casos[] = {
        { "/missoes/coletar", { { "id", "d_jogar_partida" } }, 200, nullptr, 350, 0 },
        { "/missoes/coletar", { { "id", "d_jogar_partida" } }, 409, "ja_coletada", 350, 0 },
        { "/missoes/coletar", { { "id", "d_abate_5" } }, 409, "meta_incompleta", 350, 0 },
        { "/missoes/coletar", { { "id", "c_primeira_vitoria" } }, 404, "meta_inexistente", 350, 0 },
        { "/conquistas/coletar", { { "id", "c_primeira_vitoria" } }, 200, nullptr, 350, 20 },
        { "/calendario/coletar", Json::object(), 200, nullptr, -1, -1 },
        { "/calendario/coletar", Json::object(), 409, "ja_coletada", -1, -1 },
    };
    // The cases share one account and run in order, each building on the last. The first mission
    // brings lumens to 350, the three refusals leave it there, and the achievement adds 20
    // prismas. The same id "c_primeira_vitoria" is unknown to the missions route but paid by the
    // achievements route.
    for (const Caso& c : casos) {
        const RespostaHttp r = cli->post(QString::fromLatin1(c.caminho), c.corpo, t);
        EXPECT_EQ(r.status, c.status) << c.caminho << " " << c.corpo.dump();
        if (c.codigo)
            EXPECT_EQ(r.corpo["codigo"], c.codigo) << c.caminho;
        else
            EXPECT_EQ(r.corpo["moedas"], estado(t)["moedas"]) << c.caminho; // the reply is the wallet "/estado" shows
        if (c.lumens >= 0) {
            EXPECT_EQ(estado(t)["moedas"]["lumens"], c.lumens) << c.caminho;
            EXPECT_EQ(estado(t)["moedas"]["prismas"], c.prismas) << c.caminho;
        }
    }
    // Down from 2 by one only, although a mission and an achievement were both paid.
    EXPECT_EQ(estado(t)["badges"]["missoes"], 1);
    EXPECT_EQ(estado(t)["badges"]["diario"], 0);
    const Json cal = cli->get(QStringLiteral("/calendario"), t).corpo;
    EXPECT_TRUE(cal["coletado_hoje"].get<bool>());

    // The next local day opens a new gift.
    tempo.relogio.avancar(std::chrono::hours(24));
    EXPECT_EQ(estado(t)["badges"]["diario"], 1);
    EXPECT_EQ(cli->post(QStringLiteral("/calendario/coletar"), Json::object(), t).status, 200);
}

TEST_F(ProgressoLocalServico, CodigoUmaVezPorContaEUmPedidoRepetidoNaoConcedeDeNovo)
{
    // The account is a guest made just for this call, so the refusal is about the kind of account;
    // the cases below use a login.
    EXPECT_EQ(cli->post(QStringLiteral("/conta/resgatar-codigo"), { { "codigo", "TARVIX-LOCAL" }, { "requestId", "a1" } }, cli->convidado()).corpo["codigo"], "codigo_so_conta_real");
    const QString t = QString::fromStdString(
        json::texto(cli->post(QStringLiteral("/auth/login"), { { "email", "piloto@tarvix.local" }, { "senha", "tarvix-local" } }).corpo, "token"));
    ASSERT_FALSE(t.isEmpty());
    struct Caso {
        const char* codigo;
        const char* pedido;
        int status;
    } casos[] = {
        { "NADA", "p0", 404 },
        { "tarvix-local", "p1", 200 },
        { "tarvix-local", "p1", 200 }, // the same attempt again: the first answer, nothing more granted
        { "TARVIX-LOCAL", "p2", 409 },
        { "TARVIX-LOCAL", "p1", 200 },
    };
    // The first "p1" redeems the code. "p2" is a new attempt at the same code in other letter
    // case, so it gets 409. "p1" once more still gets its 200, even after that refusal: the
    // request id is looked at before the code counts as used.
    for (const Caso& c : casos)
        EXPECT_EQ(cli->post(QStringLiteral("/conta/resgatar-codigo"), { { "codigo", c.codigo }, { "requestId", c.pedido } }, t).status, c.status) << c.codigo << " " << c.pedido;
}
