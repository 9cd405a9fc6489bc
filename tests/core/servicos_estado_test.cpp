// The services the screens go through (store, matches, room, lanes, modes, build, documents,
// server queue) against the fake API: each verb's request, ids kept inside their path segment,
// and the replies they keep only for the session that asked.
#include "tests/core/ambiente.h"

#include "sim/src/replay.h"
#include "src/estado/amigos.h"
#include "src/estado/chat_social/chat_social.h"
#include "src/estado/documentos_legais.h"
#include "src/estado/fila.h"
#include "src/estado/loja.h"
#include "src/estado/modos.h"
#include "src/estado/partidas.h"
#include "src/estado/preparo.h"
#include "src/estado/rotas_jogador.h"
#include "src/estado/sala.h"

namespace {

using R = ServidorHttpFalso;
using std::chrono::milliseconds;

// All the services share the one api of the base class, and so one session and one fake server.
// Bases are built before members, so api already exists when the services bind to it.
class ServicosDasTelas : public ::testing::Test, public AmbienteApi {
protected:
    Loja loja { api };
    Partidas partidas { api };
    Sala sala { api };
    RotasJogador rotas { api };
    Modos modos { api };
    Preparo preparo { api };
    Fila fila { api };
    Amigos amigos { api };
    DocumentosLegais legais { api };
    ChatSocial chat { api };

    // Every test starts signed in. The session test relies on this: it changes the token while a
    // request is under way.
    ServicosDasTelas() { api.definirToken(QStringLiteral("tok")); }
};


// Each row runs one verb against the fake server and compares the method, path, query and body of
// the single request it makes.
TEST_F(ServicosDasTelas, CadaVerboFazOPedidoQueNomeia)
{
    struct Caso {
        // Verbs that return a value are wrapped in soAcao, which leaves one result type for the
        // whole table.
        std::function<QCoro::Task<>()> verbo;
        const char* metodo;
        const char* caminho; // as sent, percent-encoding kept
        // An empty text means that no query may be sent. In a query, "j 2&x" becomes "j+2%26x":
        // the space turns into a plus, and the ampersand is escaped so that it does not start
        // another parameter.
        const char* consulta;
        // Compared as parsed JSON, so spacing does not matter. A POST with nothing to say still
        // sends an empty object, and that is checked, while a null pointer skips the check.
        const char* corpo; // none for a GET
    };
    // Holds a path separator and a query mark. Left unescaped, the match detail would ask for
    // /partidas/a/b with the rest cut off as a query; escaped, it stays one segment, a%2Fb%3Fc.
    const QString estranho = QStringLiteral("a/b?c");
    // Absent values are not all sent alike. Taking a chroma off sends an explicit null, while a
    // report without a match leaves out both "partida" and "slot", and a team change without a
    // swap leaves out "trocar_com". A team of 0 is a real value and is sent. Invitation ids keep
    // their JSON type: 77 goes back as a number and "c7" as text.
    const Caso casos[] = {
        { [&] { return soAcao(loja.carregarCosmeticos()); }, "GET", "/cosmeticos", "", nullptr },
        { [&] { return soAcao(loja.comprarSkin(QStringLiteral("s1"))); }, "POST", "/skins/comprar", "", R"({"skin":"s1"})" },
        { [&] { return loja.equiparSkin(QStringLiteral("aegis"), QStringLiteral("s1")); }, "POST", "/skins/equipar", "", R"({"heroi":"aegis","skin":"s1"})" },
        { [&] { return soAcao(loja.comprarCroma(QStringLiteral("c1"))); }, "POST", "/cosmeticos/croma/comprar", "", R"({"croma":"c1"})" },
        { [&] { return loja.equiparCroma(QStringLiteral("s1"), QStringLiteral("c1")); }, "POST", "/cosmeticos/croma/equipar", "", R"({"skin":"s1","croma":"c1"})" },
        { [&] { return loja.equiparCroma(QStringLiteral("s1"), std::nullopt); }, "POST", "/cosmeticos/croma/equipar", "", R"({"skin":"s1","croma":null})" },
        { [&] { return loja.coletarCartao(); }, "POST", "/loja/cartao/coletar", "", "{}" },
        { [&] { return soAcao(loja.ofertas()); }, "GET", "/ofertas", "", nullptr },
        { [&] { return soAcao(partidas.detalhe(estranho)); }, "GET", "/partidas/a%2Fb%3Fc/detalhe", "", nullptr },
        { [&] { return soAcao(partidas.resultado(QStringLiteral("p1"), milliseconds(5'000))); }, "GET", "/partidas/p1/resultado", "", nullptr },
        { [&] { return soAcao(partidas.replay(QStringLiteral("p1"), milliseconds(5'000))); }, "GET", "/partidas/p1/replay", "", nullptr },
        { [&] { return partidas.honrar(QStringLiteral("p1"), 3, QStringLiteral("craque")); }, "POST", "/partidas/p1/honrar", "", R"({"slot":3,"tipo":"craque"})" },
        { [&] { return soAcao(partidas.denunciar(QStringLiteral("ofensa"), QStringLiteral("j2"), QStringLiteral("p1"), 4)); }, "POST", "/denunciar", "",
            R"({"id":"j2","partida":"p1","slot":4,"motivo":"ofensa"})" },
        { [&] { return soAcao(partidas.denunciar(QStringLiteral("nome"), QStringLiteral("j2"), std::nullopt, std::nullopt)); }, "POST", "/denunciar", "",
            R"({"id":"j2","motivo":"nome"})" },
        { [&] { return soAcao(sala.carregar()); }, "GET", "/sala", "", nullptr },
        { [&] { return sala.criar(QStringLiteral("classica")); }, "POST", "/sala/criar", "", R"({"modo":"classica"})" },
        { [&] { return sala.convidar(QStringLiteral("j2"), QStringLiteral("espectador"), 0); }, "POST", "/sala/convidar", "", R"({"id":"j2","tipo":"espectador","time":0})" },
        { [&] { return sala.mudarTime(QStringLiteral("j2"), 1); }, "POST", "/sala/time", "", R"({"id":"j2","time":1})" },
        { [&] { return sala.mudarTime(QStringLiteral("j2"), 0, QStringLiteral("j5")); }, "POST", "/sala/time", "", R"({"id":"j2","time":0,"trocar_com":"j5"})" },
        { [&] { return sala.responder(ConviteSala { Json(77) }, true); }, "POST", "/sala/responder", "", R"({"id":77,"aceitar":true})" },
        { [&] { return sala.responder(ConviteSala { Json("c7") }, false); }, "POST", "/sala/responder", "", R"({"id":"c7","aceitar":false})" },
        { [&] { return sala.escolherModo(QStringLiteral("caos")); }, "POST", "/sala/modo", "", R"({"modo":"caos"})" },
        { [&] { return sala.marcarPronto(true); }, "POST", "/sala/pronto", "", R"({"pronto":true})" },
        { [&] { return sala.jogar(); }, "POST", "/sala/jogar", "", "{}" },
        { [&] { return sala.sair(); }, "POST", "/sala/sair", "", "{}" },
        { [&] { return soAcao(sala.assistir()); }, "POST", "/sala/assistir", "", "{}" },
        { [&] { return soAcao(rotas.ler()); }, "GET", "/rotas", "", nullptr },
        { [&] { return soAcao(rotas.ler(QStringLiteral("j 2&x"))); }, "GET", "/rotas", "id=j+2%26x", nullptr },
        { [&] { return rotas.exibir({ QStringLiteral("meio"), QStringLiteral("base") }); }, "POST", "/rotas/exibidas", "", R"({"rotas":["meio","base"]})" },
        { [&] { return rotas.preferir(QStringLiteral("meio"), QStringLiteral("qualquer")); }, "POST", "/rotas/preferidas", "",
            R"({"principal":"meio","secundaria":"qualquer"})" },
        { [&] { return soAcao(modos.carregar()); }, "GET", "/modos", "", nullptr },
        { [&] { return soAcao(preparo.carregar()); }, "GET", "/ressonancias", "", nullptr },
        { [&] { return soAcao(preparo.salvarCentelha(QStringLiteral("salto"), {})); }, "POST", "/pre", "", R"({"spell":"salto"})" },
        { [&] { return soAcao(preparo.salvarRessonancia(QStringLiteral("r1"), QStringLiteral("t1"), {})); }, "POST", "/pre", "", R"({"ress":"r1","talento":"t1"})" },
        { [&] { return fila.sairDaFilaServidor(QStringLiteral("t9")); }, "POST", "/fila-servidor/sair", "", R"({"ticket":"t9"})" },
        { [&] { return soAcao(amigos.jogador(estranho)); }, "GET", "/jogadores/a%2Fb%3Fc", "", nullptr },
        { [&] { return soAcao(legais.doCadastro()); }, "GET", "/auth/documentos", "", nullptr },
        { [&] { return soAcao(legais.daConta()); }, "GET", "/conta/jogos-v1", "", nullptr },
        { [&] { return soAcao(legais.aceitarNaConta(lerJson(R"({"accepted":true})"))); }, "POST", "/conta/jogos-v1/aceite", "", R"({"accepted":true})" },
        { [&] { return soAcao(legais.aceitarNaEntradaSocial("vale", lerJson(R"({"accepted":true})"))); }, "POST", "/auth/social", "",
            R"({"aceite_social":"vale","documentos_aceitos":{"accepted":true}})" },
        { [&] { return soAcao(chat.canais()); }, "GET", "/chat-social/canais", "", nullptr },
        { [&] { return soAcao(chat.falas(estranho, 42)); }, "GET", "/chat-social/mensagens", "canal=a%2Fb%3Fc&depois=42", nullptr },
        { [&] { return soAcao(chat.enviar(QStringLiteral("geral"), QStringLiteral("oi"))); }, "POST", "/chat-social/mensagens", "", R"({"canal":"geral","texto":"oi"})" },
        { [&] { return chat.marcarLido(QStringLiteral("geral"), 42); }, "POST", "/chat-social/lido", "", R"({"canal":"geral","ate":42})" },
        { [&] { return chat.aceitarRegras(); }, "POST", "/chat-social/regras", "", R"({"aceito":true})" },
        { [&] { return chat.denunciar(QStringLiteral("geral"), 7); }, "POST", "/chat-social/denunciar", "", R"({"canal":"geral","mensagem":7})" },
        { [&] { return chat.retirar(QStringLiteral("geral"), 7); }, "POST", "/chat-social/mensagens/7/retirar", "", R"({"canal":"geral"})" },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.metodo) + " " + c.caminho);
        // The reply is set for this method and path, since some paths, such as
        // /chat-social/mensagens, serve both GET and POST. It holds none of the fields a verb may
        // look for, so each verb must also cope with a bare success.
        srv.responder(c.metodo, QString::fromLatin1(c.caminho), R::json(200, { { "ok", true } }));
        const qsizetype antes = srv.pedidos().size();
        esperar(c.verbo());
        // Exactly one more: a verb that answers without asking, or asks twice, fails. It is an
        // assertion because the checks below read the last request, which would otherwise belong
        // to the previous row.
        ASSERT_EQ(srv.pedidos().size(), antes + 1);
        const auto& p = srv.pedidos().last();
        EXPECT_EQ(p.metodo, QByteArray(c.metodo));
        // The path is compared still encoded, so an escaped slash cannot pass for a real
        // separator.
        EXPECT_EQ(p.caminho, prefixoApi + QString::fromLatin1(c.caminho));
        EXPECT_EQ(p.consulta, QString::fromLatin1(c.consulta));
        if (c.corpo)
            EXPECT_EQ(p.json(), lerJson(c.corpo));
    }
}

TEST(ChatSocialLeitura, CanaisFalasEFalaEnviada)
{
    // Channel maps in order: the id as text, a name only when it is one, counts clamped.
    const auto canais = chatSocial::lerCanais(lerJson(R"({"canais":[{"id":"geral","nome":"Geral","nao_lidas":3},"x",
        {"id":7,"nome":5,"somente_leitura":true,"nao_lidas":1e300},{"nao_lidas":-4,"somente_leitura":"sim"}]})"));
    // Four entries give three channels: the bare "x" is skipped instead of becoming an empty
    // channel, so index 1 is the one with id 7.
    ASSERT_EQ(canais.size(), 3u);
    EXPECT_EQ(canais[0].id, QStringLiteral("geral"));
    EXPECT_EQ(canais[0].nome, std::optional<QString>(QStringLiteral("Geral")));
    EXPECT_EQ(canais[0].naoLidas, 3);
    EXPECT_FALSE(canais[0].somenteLeitura);
    EXPECT_EQ(canais[1].id, QStringLiteral("7"));
    // The name was the number 5. Unlike the id, it is not turned into text but treated as missing.
    EXPECT_FALSE(canais[1].nome);
    EXPECT_TRUE(canais[1].somenteLeitura);
    // 1e300 fits no integer type, so the limit has to be applied before any conversion to an
    // integer.
    EXPECT_EQ(canais[1].naoLidas, chatSocial::maxNaoLidas);
    // An entry without an id is kept with an empty one, not dropped.
    EXPECT_EQ(canais[2].id, QString());
    // The count came as -4 and is raised to zero.
    EXPECT_EQ(canais[2].naoLidas, 0);
    // "sim" is text, and only a JSON boolean can make a channel read-only.
    EXPECT_FALSE(canais[2].somenteLeitura);

    Json muitos = Json::object();
    muitos["canais"] = Json::array();
    // Five entries over the limit: the reader must keep maxCanais of them and ignore the rest.
    for (std::size_t i = 0; i < chatSocial::maxCanais + 5; ++i)
        muitos["canais"].push_back({ { "id", i } });
    EXPECT_EQ(chatSocial::lerCanais(muitos).size(), chatSocial::maxCanais);
    // A single channel object where a list belongs gives no channels, not one.
    EXPECT_TRUE(chatSocial::lerCanais(lerJson(R"({"canais":{"id":"a"}})")).empty());

    // Of the four entries only the objects with ids 1 and 3 remain; the number and the null are
    // dropped.
    EXPECT_EQ(chatSocial::lerFalas(lerJson(R"({"falas":[{"id":1},2,null,{"id":3}]})")).size(), 2u);
    EXPECT_EQ(chatSocial::lerFalaEnviada(lerJson(R"({"fala":{"id":9}})")), std::optional<Json>(lerJson(R"({"id":9})")));
    // A message that is not an object reads as none, so the caller can tell it from a real one.
    EXPECT_FALSE(chatSocial::lerFalaEnviada(lerJson(R"({"fala":[9]})")));
}

// Each service goes through three steps: a good reply is kept, a failed read leaves it alone, and
// a reply that arrives after the session changed is refused.
TEST_F(ServicosDasTelas, RespostasGuardadasSoDaSessaoQuePediu)
{
    struct Caso {
        const char* caminho;
        std::function<QCoro::Task<>()> ler;
        std::function<QString()> guardada; // the "v" of the kept reply, empty when none is kept
        std::function<void()> esquecer; // sign-out
    };
    // The two services keep their reply in different forms, raw JSON and a parsed document, so
    // each row brings its own way to read it. The test body carries the same value under both "v"
    // and "sala.modo" and serves both rows.
    const Caso casos[] = {
        { "/cosmeticos", [&] { return soAcao(loja.carregarCosmeticos()); }, [&] { return json::qtexto(loja.cosmeticos(), "v"); }, [&] { loja.esquecer(); } },
        { "/sala", [&] { return soAcao(sala.carregar()); }, [&] { return sala.documento() && sala.documento()->sala ? sala.documento()->sala->modo : QString(); }, [&] { sala.esquecer(); } },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho);
        const QString caminho = QString::fromLatin1(c.caminho);
        srv.responder("GET", caminho, R::json(200, lerJson(R"({"v":"1","sala":{"modo":"1"}})")));
        esperar(c.ler());
        EXPECT_EQ(c.guardada(), QStringLiteral("1"));

        // A failure keeps the last good reply.
        srv.responder("GET", caminho, R::json(500, Json::object()));
        // The error must reach the caller even though an older reply is still there to show.
        EXPECT_THROW(esperar(c.ler()), ApiErro);
        EXPECT_EQ(c.guardada(), QStringLiteral("1"));

        // Signed into another account while reading: the reply is never kept.
        c.esquecer();
        // The old value has to be gone first, or the last check could not tell a refused reply
        // from one that was never cleared.
        EXPECT_TRUE(c.guardada().isEmpty());
        // The reply is held back by the server until liberar(), which opens the gap in which the
        // account changes.
        srv.responder("GET", caminho, R::json(200, lerJson(R"({"v":"2","sala":{"modo":"2"}})")).reter());
        auto t = c.ler();
        // The token may change only after the request has reached the server; any earlier and the
        // request could leave under the new session, with nothing stale to refuse.
        ASSERT_TRUE(srv.esperarRetidas(1));
        // The path makes the token differ from row to row. The second row starts with the first
        // row's token, so a fixed text would change nothing there.
        api.definirToken(QStringLiteral("outro-") + caminho);
        srv.liberar();
        // The server answered 200, yet the read fails: the caller must not receive another
        // session's data either.
        EXPECT_THROW(esperar(std::move(t)), ApiErro);
        EXPECT_TRUE(c.guardada().isEmpty());
    }
}

// The service counts requests under way and notifies only when it goes from idle to busy and back,
// so overlapping reads do not flicker.
TEST_F(ServicosDasTelas, PartidasAvisamQuandoPedemEQuandoAcabam)
{
    std::vector<bool> vistos;
    // Records the state as seen from inside the notice, so the list shows both how many notices
    // came and whether the state was already updated.
    partidas.observar(&partidas, [&] { vistos.push_back(partidas.lendo()); });
    srv.responder("GET", QStringLiteral("/partidas/p1/detalhe"), R::json(200, { { "ok", true } }).reter());
    auto a = partidas.detalhe(QStringLiteral("p1"));
    auto b = partidas.detalhe(QStringLiteral("p1"));
    // Both requests must be held at once. This also shows that two reads of the same match are
    // sent separately and do overlap.
    ASSERT_TRUE(srv.esperarRetidas(2));
    EXPECT_TRUE(partidas.lendo());
    srv.liberar();
    esperar(std::move(a));
    esperar(std::move(b));
    EXPECT_FALSE(partidas.lendo());
    // With a notice for each request, the list would hold four entries instead of two.
    EXPECT_EQ(vistos, (std::vector<bool> { true, false })) << "one notice when the first starts, one when the last ends";

    // A failed request ends its reading too.
    srv.responder("POST", QStringLiteral("/partidas/p1/honrar"), R::json(409, { { "codigo", "ja_honrou" } }));
    // The verb here is a POST, which counts as activity like the reads do. If the exception
    // skipped the end of the count, lendo() would stay true from then on.
    EXPECT_THROW(esperar(partidas.honrar(QStringLiteral("p1"), 1, QStringLiteral("parceiro"))), ApiErro);
    EXPECT_FALSE(partidas.lendo());
}

} // namespace
