// The party and friends services against the fake API: what a reply leaves in their state, one
// party read at a time, replies of an older session dropped, and the bodies of their requests.
#include "tests/core/ambiente.h"

#include "src/estado/amigos.h"
#include "src/estado/grupo.h"

namespace {

using R = ServidorHttpFalso;

class ServicosSociais : public ::testing::Test, public AmbienteApi {
protected:
    Grupo grupo { api };
    Amigos amigos { api };
    int avisosGrupo = 0;
    int avisosAmigos = 0;

    ServicosSociais()
    {
        api.definirToken(QStringLiteral("tok"));
        grupo.observar(&grupo, [this] { ++avisosGrupo; });
        amigos.observar(&amigos, [this] { ++avisosAmigos; });
    }
    int pedidos(const char* metodo, const char* caminho) const { return int(srv.pedidosPara(metodo, QString::fromLatin1(caminho)).size()); }
    Json ultimoCorpo(const char* caminho) const { return srv.pedidosPara("POST", QString::fromLatin1(caminho)).last().json(); }
};

TEST_F(ServicosSociais, LeituraDoGrupoDeixaOEstadoQueARespostaDiz)
{
    struct Caso {
        const char* nome;
        const char* corpo;
        bool temGrupo;
        size_t convites;
        std::optional<QString> busca;
    };
    const Caso casos[] = {
        { "party searching", R"({"grupo":{"lider":"j1","modo":"caos"},"convites":[{"id":"c1"},3,"x",{"id":"c2"}],"fila":{"estado":"procurando","modo":"caos"}})", true, 2, QStringLiteral("caos") },
        { "search without a mode", R"({"grupo":{"lider":"j1"},"fila":{"estado":"aceitar"}})", true, 0, QString() },
        { "no search", R"({"grupo":null,"convites":[],"fila":{"estado":"nenhuma"}})", false, 0, std::nullopt },
        { "fila not a map", R"({"grupo":[1],"fila":"procurando"})", false, 0, std::nullopt },
        { "not a map", R"([1,2])", false, 0, std::nullopt },
    };
    for (const Caso& c : casos) {
        srv.responder("GET", QStringLiteral("/grupo"), R::bruta(200, c.corpo, "application/json"));
        const int antes = avisosGrupo;
        EXPECT_TRUE(esperar(grupo.carregar())) << c.nome;
        EXPECT_EQ(avisosGrupo, antes + 1) << c.nome;
        EXPECT_TRUE(grupo.resposta().is_object()) << c.nome;
        EXPECT_EQ(grupo.grupo().is_object(), c.temGrupo) << c.nome;
        EXPECT_EQ(grupo.convites().valor().size(), c.convites) << c.nome;
        EXPECT_EQ(grupo.modoDaBusca(), c.busca) << c.nome;
        EXPECT_FALSE(grupo.erro()) << c.nome;
        EXPECT_FALSE(grupo.lendo()) << c.nome;
    }

    // A refusal is kept beside the last good reply, and the next good read clears it.
    srv.responder("GET", QStringLiteral("/grupo"), R::json(200, lerJson(R"({"grupo":{"lider":"j2"},"convites":[{"id":"c1"}]})")));
    esperar(grupo.carregar());
    srv.responder("GET", QStringLiteral("/grupo"), R::json(503, { { "codigo", "servidor_indisponivel" } }));
    EXPECT_FALSE(esperar(grupo.carregar()));
    EXPECT_EQ(grupo.erro(), QStringLiteral("servidor_indisponivel"));
    EXPECT_EQ(json::texto(grupo.grupo(), "lider"), "j2");
    EXPECT_EQ(grupo.convites().valor().size(), 1u);
    EXPECT_THROW(esperar(grupo.ler()), ApiErro);
    srv.responder("GET", QStringLiteral("/grupo"), R::json(200, lerJson(R"({"grupo":null})")));
    EXPECT_TRUE(esperar(grupo.carregar()));
    EXPECT_FALSE(grupo.erro());
    EXPECT_TRUE(grupo.convites().valor().empty());

    grupo.esquecer();
    EXPECT_TRUE(grupo.resposta().is_null());
    EXPECT_FALSE(grupo.grupo().is_object());
}

TEST_F(ServicosSociais, UmaLeituraDoGrupoPorVezEDeOutraSessaoNaoFica)
{
    srv.responder("GET", QStringLiteral("/grupo"), R::json(200, lerJson(R"({"grupo":{"lider":"j1"}})")).reter());
    auto primeira = grupo.carregar();
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_TRUE(grupo.lendo());
    EXPECT_FALSE(esperar(grupo.carregar())) << "a read runs already";
    EXPECT_EQ(pedidos("GET", "/grupo"), 1);
    // An explicit read goes anyway.
    auto explicita = grupo.ler();
    ASSERT_TRUE(srv.esperarRetidas(2));
    srv.liberar();
    EXPECT_TRUE(esperar(std::move(primeira)));
    EXPECT_EQ(json::texto(json::em(esperar(std::move(explicita)), "grupo"), "lider"), "j1");
    EXPECT_FALSE(grupo.lendo());

    // Signed into another account while reading: the old reply and its refusal are dropped.
    grupo.esquecer();
    for (const int status : { 200, 503 }) {
        srv.responder("GET", QStringLiteral("/grupo"), R::json(status, lerJson(R"({"grupo":{"lider":"x"},"codigo":"servidor_indisponivel"})")).reter());
        auto t = grupo.carregar();
        ASSERT_TRUE(srv.esperarRetidas(1));
        api.definirToken(QStringLiteral("outro") + QString::number(status));
        srv.liberar();
        EXPECT_FALSE(esperar(std::move(t))) << status;
        EXPECT_TRUE(grupo.resposta().is_null()) << status;
        EXPECT_FALSE(grupo.erro()) << status;
    }
}

TEST_F(ServicosSociais, AcoesDoGrupoEnviamOCorpoDeCadaUma)
{
    for (const char* acao : { "/grupo/criar", "/grupo/convidar", "/grupo/modo", "/grupo/pronto", "/grupo/jogar", "/grupo/sair", "/grupo/responder" })
        srv.responder("POST", QString::fromLatin1(acao), R::json(200, { { "ok", true } }));
    // Playing passes the client's queue gate, which reads the modes first.
    srv.responder("GET", QStringLiteral("/modos"), R::json(200, { { "ok", true }, { "fila_por_entrada", true } }));
    struct Caso {
        std::function<QCoro::Task<>()> acao;
        const char* caminho;
        const char* corpo;
    };
    const Caso casos[] = {
        { [&] { return grupo.criar(QStringLiteral("caos")); }, "/grupo/criar", R"({"modo":"caos"})" },
        { [&] { return grupo.criar(); }, "/grupo/criar", "{}" },
        { [&] { return soAcao(grupo.convidar(QStringLiteral("j2"))); }, "/grupo/convidar", R"({"id":"j2"})" },
        { [&] { return grupo.escolherModo(QStringLiteral("ranqueada")); }, "/grupo/modo", R"({"modo":"ranqueada"})" },
        { [&] { return grupo.marcarPronto(false); }, "/grupo/pronto", R"({"pronto":false})" },
        { [&] { return grupo.jogar(); }, "/grupo/jogar", "{}" },
        { [&] { return grupo.sair(); }, "/grupo/sair", "{}" },
        { [&] { return grupo.responder(QStringLiteral("c1"), true); }, "/grupo/responder", R"({"id":"c1","aceitar":true})" },
        { [&] { return grupo.responder(QStringLiteral("c1"), true, true); }, "/grupo/responder", R"({"id":"c1","aceitar":true,"sair_do_atual":true})" },
        { [&] { return grupo.responder(QStringLiteral("c2"), false); }, "/grupo/responder", R"({"id":"c2","aceitar":false})" },
    };
    for (const Caso& c : casos) {
        esperar(c.acao());
        EXPECT_EQ(ultimoCorpo(c.caminho), lerJson(c.corpo)) << c.caminho;
    }
    // The invitee's presence, a text or a number; none named is empty.
    for (const auto& [resposta, presenca] : std::initializer_list<std::pair<const char*, const char*>> {
             { R"({"presenca":"em_partida"})", "em_partida" }, { R"({"presenca":3})", "3" }, { R"({"presenca":[1]})", "" }, { "{}", "" } }) {
        srv.responder("POST", QStringLiteral("/grupo/convidar"), R::json(200, lerJson(resposta)));
        EXPECT_EQ(esperar(grupo.convidar(QStringLiteral("j2"))), QString::fromLatin1(presenca)) << resposta;
    }
    srv.responder("POST", QStringLiteral("/grupo/convidar"), R::json(409, { { "codigo", "grupo_cheio" } }));
    EXPECT_THROW(esperar(grupo.convidar(QStringLiteral("j3"))), ApiErro);

    // The chat of the reply replaces the party's; the rest of the party stays.
    srv.responder("GET", QStringLiteral("/grupo"), R::json(200, lerJson(R"({"grupo":{"lider":"j1","chat":[{"texto":"velho"}]}})")));
    esperar(grupo.carregar());
    srv.responder("POST", QStringLiteral("/grupo/chat"), R::json(200, lerJson(R"({"chat":[{"de":"j1","texto":"oi"},7]})")));
    esperar(grupo.enviarChat(QStringLiteral("oi")));
    EXPECT_EQ(ultimoCorpo("/grupo/chat"), lerJson(R"({"texto":"oi"})"));
    EXPECT_EQ(grupo.grupo(), lerJson(R"({"lider":"j1","chat":[{"de":"j1","texto":"oi"}]})"));
    srv.responder("POST", QStringLiteral("/grupo/chat"), R::json(429, { { "codigo", "chat_rapido" } }));
    EXPECT_THROW(esperar(grupo.enviarChat(QStringLiteral("de novo"))), ApiErro);
    EXPECT_EQ(json::lista(grupo.grupo(), "chat").size(), 1u);
}

TEST_F(ServicosSociais, AmigosGuardamALeituraDaSessaoAtual)
{
    EXPECT_EQ(amigos.geracao(), -1);
    srv.responder("GET", QStringLiteral("/amigos"), R::json(200, lerJson(R"({"amigos":[{"id":"a1"},"x",{"id":"a2"}],"codigo":"K7Q2"})")).reter());
    auto t = amigos.carregar();
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_TRUE(amigos.lendo());
    srv.liberar();
    const Json r = esperar(std::move(t));
    EXPECT_EQ(r.at("amigos").size(), 2u) << "the reply, its list bounded to objects before anyone reads it";
    ASSERT_EQ(amigos.lista().size(), 2u);
    EXPECT_EQ(json::texto(amigos.lista()[1], "id"), "a2");
    EXPECT_EQ(amigos.codigo(), QStringLiteral("K7Q2"));
    EXPECT_EQ(amigos.geracao(), api.geracao());
    EXPECT_FALSE(amigos.lendo());
    EXPECT_EQ(avisosAmigos, 1);

    // A failure propagates and the list stays; a reply without a code clears it.
    srv.responder("GET", QStringLiteral("/amigos"), R::json(500, Json::object()));
    EXPECT_THROW(esperar(amigos.carregar()), ApiErro);
    EXPECT_EQ(amigos.lista().size(), 2u);
    srv.responder("GET", QStringLiteral("/amigos"), R::json(200, lerJson(R"({"amigos":[]})")));
    esperar(amigos.carregar());
    EXPECT_TRUE(amigos.lista().empty());
    EXPECT_FALSE(amigos.codigo());

    // A reply of an older session is not kept.
    srv.responder("GET", QStringLiteral("/amigos"), R::json(200, lerJson(R"({"amigos":[{"id":"velho"}]})")).reter());
    auto velha = amigos.carregar();
    ASSERT_TRUE(srv.esperarRetidas(1));
    const qint64 antes = api.geracao();
    api.definirToken(QStringLiteral("outro"));
    srv.liberar();
    EXPECT_THROW(esperar(std::move(velha)), ApiErro);
    EXPECT_TRUE(amigos.lista().empty());
    EXPECT_EQ(amigos.geracao(), antes);
    EXPECT_FALSE(amigos.lendo());

    amigos.esquecer();
    EXPECT_EQ(amigos.geracao(), -1);
}

TEST_F(ServicosSociais, PedidosDeAmizadePorCodigoOuJogador)
{
    srv.responder("POST", QStringLiteral("/amigos/adicionar"), R::json(200, { { "ok", true } }));
    esperar(amigos.adicionarCodigo(QStringLiteral("  k7q2 ")));
    EXPECT_EQ(ultimoCorpo("/amigos/adicionar"), lerJson(R"({"codigo":"K7Q2"})"));
    esperar(amigos.adicionarJogador(QStringLiteral("j7")));
    EXPECT_EQ(ultimoCorpo("/amigos/adicionar"), lerJson(R"({"id":"j7"})"));
    srv.responder("POST", QStringLiteral("/amigos/adicionar"), R::json(404, { { "codigo", "amigo_nao_encontrado" } }));
    try {
        esperar(amigos.adicionarCodigo(QStringLiteral("ZZ")));
        ADD_FAILURE() << "a refusal must throw";
    } catch (const ApiErro& e) {
        EXPECT_EQ(e.codigo, QStringLiteral("amigo_nao_encontrado"));
    }
}

} // namespace
