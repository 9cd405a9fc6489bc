// The local service's friend routes change what the friends screen reads back: a seeded request
// accepted, a code sent as a request, a gift once a day, removal, and the name search.
#include "ferramentas/servico_local/servico_local.h"
#include "tests/servico_local/apoio_servico.h"

#include "plataforma/relogio.h"

#include <gtest/gtest.h>

namespace {

QStringList ids(const Json& r, const char* lista)
{
    QStringList l;
    for (const Json& j : json::lista(r, lista))
        l << json::qtexto(j, "id");
    return l;
}

} // namespace

TEST(AmigosLocal, PedidosPresentesRemocaoEBusca)
{
    RelogioManualEscopo tempo;
    ServicoLocal servico;
    servico.registrarEm(nullptr);
    ASSERT_TRUE(servico.ouvir());
    ClienteHttp cli(servico.base());
    const QString eu = cli.convidado();
    auto listas = [&] { return cli.get(QStringLiteral("/amigos"), eu).corpo; };
    auto post = [&](const char* acao, const Json& corpo) { return cli.post(QStringLiteral("/amigos/") + QLatin1String(acao), corpo, eu); };
    auto erro = [](const RespostaHttp& r) { return json::texto(r.corpo, "codigo"); };

    Json r = listas();
    EXPECT_EQ(ids(r, "pedidos"), QStringList { QStringLiteral("jog-kenta") });
    EXPECT_EQ(ids(r, "sugestoes"), (QStringList { QStringLiteral("jog-aurora"), QStringLiteral("jog-brisa") }));
    EXPECT_TRUE(ids(r, "amigos").isEmpty());

    // Accepting the seeded request makes a friend; a second answer finds no request.
    EXPECT_EQ(json::texto(post("responder", { { "id", "jog-kenta" }, { "aceitar", true } }).corpo, "status"), "amigos");
    EXPECT_EQ(erro(post("responder", { { "id", "jog-kenta" }, { "aceitar", true } })), "pedido_inexistente");
    // A seeded player's code is a request sent, leaving the suggestions.
    EXPECT_EQ(json::texto(post("adicionar", { { "codigo", "aurora24" } }).corpo, "status"), "pedido");
    r = listas();
    EXPECT_EQ(ids(r, "amigos"), QStringList { QStringLiteral("jog-kenta") });
    EXPECT_EQ(ids(r, "enviados"), QStringList { QStringLiteral("jog-aurora") });
    EXPECT_EQ(ids(r, "sugestoes"), QStringList { QStringLiteral("jog-brisa") });
    EXPECT_TRUE(ids(r, "pedidos").isEmpty());

    // One gift a day per friend.
    EXPECT_EQ(post("presente", { { "id", "jog-kenta" } }).status, 200);
    EXPECT_EQ(erro(post("presente", { { "id", "jog-kenta" } })), "presente_ja_enviado");
    EXPECT_EQ(erro(post("presente", { { "id", "jog-brisa" } })), "amigo_inexistente");
    EXPECT_TRUE(json::verdade(json::lista(listas(), "amigos")[0], "presente_hoje"));
    tempo.relogio.avancar(std::chrono::hours(24));
    EXPECT_FALSE(json::verdade(json::lista(listas(), "amigos")[0], "presente_hoje"));

    // Removing a friend and cancelling a request sent; twice finds nothing.
    EXPECT_EQ(post("remover", { { "id", "jog-kenta" } }).status, 200);
    EXPECT_EQ(post("remover", { { "id", "jog-aurora" } }).status, 200);
    EXPECT_EQ(erro(post("remover", { { "id", "jog-aurora" } })), "amigo_inexistente");
    r = listas();
    EXPECT_TRUE(ids(r, "amigos").isEmpty() && ids(r, "enviados").isEmpty());

    // The search by name, with a blank sent as "+".
    const Json achados = cli.get(QStringLiteral("/amigos/buscar?q=bri"), eu).corpo;
    EXPECT_EQ(ids(achados, "resultados"), QStringList { QStringLiteral("jog-brisa") });
    EXPECT_TRUE(ids(cli.get(QStringLiteral("/amigos/buscar?q=ninguem+aqui"), eu).corpo, "resultados").isEmpty());
}
