// The matchmaking queue against a scripted server: every status poll is held until the test
// answers it, and every back-off runs on the manual clock.
#include "tests/core/ambiente.h"

#include "plataforma/relogio.h"
#include "src/estado/fila.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

using namespace std::chrono_literals;

const QString caminhoEstado = QStringLiteral("/fila/estado");

class FilaTeste : public ::testing::Test, public AmbienteApi {
protected:
    RelogioManualEscopo tempo;
    RelogioManual& relogio = tempo.relogio;
    Fila fila { api };
    int avisos = 0;
    int terminados = 0; // replies the client has finished reading

    FilaTeste()
    {
        api.definirToken(QStringLiteral("tok"));
        srv.responder("GET", QStringLiteral("/modos"), ServidorHttpFalso::json(200, { { "ok", true }, { "fila_por_entrada", true } }));
        srv.responder("POST", QStringLiteral("/fila/entrar"), ServidorHttpFalso::json(200, { { "ok", true } }));
        srv.responder("POST", QStringLiteral("/fila/aceitar"), ServidorHttpFalso::json(200, { { "ok", true } }));
        srv.responder("POST", QStringLiteral("/fila/sair"), ServidorHttpFalso::json(200, { { "ok", true } }));
        pollsRetidos();
        fila.observar(&fila, [this] { ++avisos; });
        QObject::connect(api.cliente(), &QNetworkAccessManager::finished, &fila, [this] { ++terminados; });
    }

    void pollsRetidos() { srv.responder("GET", caminhoEstado, ServidorHttpFalso::json(200, { { "estado", "procurando" } }).reter()); }
    int polls() const { return int(srv.pedidosPara("GET", caminhoEstado).size()); }
    ServidorHttpFalso::Pedido ultimoPoll() const { return srv.pedidosPara("GET", caminhoEstado).last(); }

    // Answers the poll the queue is waiting on.
    void responder(const char* corpo, int status = 200)
    {
        ASSERT_TRUE(srv.esperarRetidas(1)) << "no poll waiting";
        srv.responderRetida(ServidorHttpFalso::bruta(status, corpo, "application/json"));
    }
    // The queue has read the last reply and its next poll is held (past the floor between polls
    // when the reply came at once).
    void proximoPoll()
    {
        ASSERT_TRUE(ate([&] { return srv.retidas() > 0 || relogio.pendentes() > 0; })) << "no next poll";
        if (srv.retidas() == 0)
            relogio.avancar(Fila::intervaloMinimo);
        ASSERT_TRUE(srv.esperarRetidas(1)) << "no next poll";
    }
    // The queue waits on the clock (a back-off or the spacing of back-to-back polls).
    void esperandoRelogio()
    {
        ASSERT_TRUE(ate([&] { return relogio.pendentes() > 0; })) << "not waiting on the clock";
    }

    void entrarProcurando()
    {
        esperar(fila.entrar(QStringLiteral("classica")));
        ASSERT_EQ(fila.estado(), EstadoFila::procurando);
        proximoPoll();
    }
};

TEST_F(FilaTeste, ProcuraEncontraAceitaEEntregaAPartida)
{
    entrarProcurando();
    const auto entrada = srv.pedidosPara("POST", QStringLiteral("/fila/entrar"));
    ASSERT_EQ(entrada.size(), 1);
    EXPECT_EQ(entrada[0].json(), lerJson(R"({"modo":"classica"})"));
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/modos")).size(), 1);
    EXPECT_EQ(ultimoPoll().caminho, prefixoApi + caminhoEstado);
    EXPECT_EQ(ultimoPoll().consulta, QStringLiteral("esperar_ms=2500"));
    EXPECT_EQ(ultimoPoll().cabecalho("authorization"), QByteArray("Bearer tok"));

    responder(R"({"ok":true,"estado":"procurando","encontrados":3.9,"precisa":10,"espera_s":5,"estimada_s":40,"voltou_topo":true})");
    proximoPoll();
    EXPECT_EQ(fila.encontrados(), 3);
    EXPECT_EQ(fila.precisa(), 10);
    EXPECT_EQ(fila.estimadaS(), 40);
    EXPECT_TRUE(fila.voltouTopo());
    EXPECT_EQ(fila.esperaS(), 5);
    relogio.avancar(2'500ms);
    EXPECT_EQ(fila.esperaS(), 7);

    responder(R"({"estado":"aceitar","aceitar":{"id":"a1","restante_ms":10000,"total_s":10,"humanos":2,"aceitos":0}})");
    proximoPoll();
    ASSERT_EQ(fila.estado(), EstadoFila::aceitar);
    ASSERT_TRUE(fila.aceite());
    EXPECT_EQ(fila.aceite()->id, QStringLiteral("a1"));
    EXPECT_EQ(fila.aceite()->restanteS(), 10);
    EXPECT_EQ(fila.aceite()->humanos, 2);
    EXPECT_FALSE(fila.aceite()->euAceitei);
    EXPECT_EQ(ultimoPoll().consulta, QStringLiteral("esperar_ms=2500"));

    esperar(fila.aceitar(true));
    const auto aceite = srv.pedidosPara("POST", QStringLiteral("/fila/aceitar"));
    ASSERT_EQ(aceite.size(), 1);
    EXPECT_EQ(aceite[0].json(), lerJson(R"({"aceitar":true})"));
    EXPECT_TRUE(fila.aceite()->euAceitei);
    EXPECT_EQ(fila.aceite()->aceitos, 1);
    EXPECT_TRUE(fila.respondendoAceite());
    // A second answer to the same prompt sends nothing.
    esperar(fila.aceitar(true));
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/fila/aceitar")).size(), 1);

    // The same prompt again: the own acceptance stays, and from now on polls are not held.
    responder(R"({"estado":"aceitar","aceitar":{"id":"a1","restante_ms":9000,"humanos":2,"aceitos":1}})");
    proximoPoll();
    EXPECT_TRUE(fila.aceite()->euAceitei);
    EXPECT_EQ(ultimoPoll().consulta, QString());

    // A smaller count never lowers it; back-to-back polls keep their spacing.
    const int antes = polls();
    responder(R"({"estado":"aceitar","aceitar":{"id":"a1","restante_ms":8000,"humanos":2,"aceitos":0}})");
    esperandoRelogio();
    EXPECT_EQ(fila.aceite()->aceitos, 1);
    relogio.avancar(Fila::intervaloMinimo - 1ms);
    EXPECT_EQ(relogio.pendentes(), 1);
    relogio.avancar(1ms);
    proximoPoll();
    EXPECT_EQ(polls(), antes + 1);

    responder(R"({"estado":"aguardando_servidor","encontrados":10})");
    esperandoRelogio();
    EXPECT_EQ(fila.estado(), EstadoFila::aguardandoServidor);
    EXPECT_FALSE(fila.aceite());
    relogio.avancar(Fila::intervaloMinimo);
    proximoPoll();
    EXPECT_EQ(ultimoPoll().consulta, QString());

    const int avisosAntes = avisos;
    responder(R"({"estado":"pronta","partida":{"id":77,"ws":"wss://m1.exemplo/p","ingresso":"tk-1","modo":"classica"}})");
    ASSERT_TRUE(ate([&] { return fila.estado() == EstadoFila::pronta; }));
    ASSERT_TRUE(fila.pronta());
    EXPECT_EQ(*fila.pronta(), (PartidaPronta { "77", "wss://m1.exemplo/p", "tk-1", "classica", "vale" }));
    EXPECT_EQ(avisos, avisosAntes + 1);
    // No poll runs once the match is ready.
    const int total = polls();
    QCoreApplication::processEvents();
    EXPECT_EQ(relogio.pendentes(), 0);
    EXPECT_EQ(srv.retidas(), 0);
    EXPECT_EQ(polls(), total);
}

TEST_F(FilaTeste, RecusaEFalhaDaRespostaDeixamOPromptAberto)
{
    entrarProcurando();
    responder(R"({"estado":"aceitar","aceitar":{"id":"a2","restante_ms":10000}})");
    proximoPoll();

    srv.enfileirar("POST", QStringLiteral("/fila/aceitar"), ServidorHttpFalso::json(409, { { "codigo", "aceite_fechado" } }));
    esperar(fila.aceitar(true));
    EXPECT_EQ(fila.erroAceite(), QStringLiteral("aceite_fechado"));
    EXPECT_FALSE(fila.respondendoAceite());
    EXPECT_FALSE(fila.aceite()->euAceitei);

    esperar(fila.aceitar(false));
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/fila/aceitar")).last().json(), lerJson(R"({"aceitar":false})"));
    EXPECT_FALSE(fila.erroAceite());
    EXPECT_FALSE(fila.aceite()->euAceitei);
    EXPECT_TRUE(fila.respondendoAceite());

    // Someone declined: back to searching, at the top of the queue.
    responder(R"({"estado":"procurando","voltou_topo":true})");
    proximoPoll();
    EXPECT_EQ(fila.estado(), EstadoFila::procurando);
    EXPECT_FALSE(fila.aceite());
    EXPECT_TRUE(fila.voltouTopo());
}

TEST_F(FilaTeste, RespostaQueChegaDepoisDeOutroPromptNaoOMarca)
{
    entrarProcurando();
    responder(R"({"estado":"aceitar","aceitar":{"id":"a1","restante_ms":10000,"humanos":2}})");
    proximoPoll();
    srv.responder("POST", QStringLiteral("/fila/aceitar"), ServidorHttpFalso::json(200, { { "ok", true } }).reter());
    auto resposta = fila.aceitar(true);
    ASSERT_TRUE(srv.esperarRetidas(2));
    // The poll (held first) brings a new prompt before the answer returns.
    srv.responderRetida(ServidorHttpFalso::json(200, lerJson(R"({"estado":"aceitar","aceitar":{"id":"a9","restante_ms":10000,"humanos":2}})")));
    ASSERT_TRUE(ate([&] { return fila.aceite() && fila.aceite()->id == QStringLiteral("a9"); }));
    srv.liberarUma();
    esperar(std::move(resposta));
    EXPECT_FALSE(fila.aceite()->euAceitei);
    EXPECT_EQ(fila.aceite()->aceitos, 0);
}

TEST_F(FilaTeste, FimDaFilaPeloServidor)
{
    struct Caso {
        const char* corpo;
        const char* erro;
    };
    const Caso casos[] = {
        { R"({"estado":"nenhuma","motivo":"aceite_expirado"})", "aceite_expirado" },
        { R"({"estado":"nenhuma"})", "fila_cancelada" },
        { R"({"estado":"nenhuma","motivo":3})", "3" },
    };
    for (const Caso& c : casos) {
        srv.esquecerPedidos();
        entrarProcurando();
        responder(R"({"estado":"aceitar","aceitar":{"id":"a1","restante_ms":10000}})");
        proximoPoll();
        responder(c.corpo);
        ASSERT_TRUE(ate([&] { return fila.estado() == EstadoFila::parada; })) << c.corpo;
        EXPECT_EQ(fila.erro(), QString::fromLatin1(c.erro));
        EXPECT_EQ(fila.erroCorpo(), lerJson(c.corpo));
        EXPECT_FALSE(fila.aceite());
        EXPECT_EQ(srv.retidas(), 0);
    }
}

TEST_F(FilaTeste, Poll401ParaComSessaoInvalida)
{
    entrarProcurando();
    responder(R"({"code":"session_ended"})", 401);
    ASSERT_TRUE(ate([&] { return fila.estado() == EstadoFila::parada; }));
    EXPECT_EQ(fila.erro(), QStringLiteral("sessao_invalida"));
    EXPECT_EQ(fila.erroCorpo(), lerJson(R"({"code":"session_ended"})"));
}

TEST_F(FilaTeste, QuedaDeRedeRecuaPeloRelogioEDesisteNaSextaFalha)
{
    entrarProcurando();
    // Every poll now fails at the transport.
    srv.responder("GET", caminhoEstado, ServidorHttpFalso::queda());
    srv.responderRetida(ServidorHttpFalso::queda());
    for (int falha = 1; falha <= 5; ++falha) {
        esperandoRelogio();
        EXPECT_EQ(fila.estado(), EstadoFila::procurando);
        const auto recuo = std::chrono::milliseconds(falha * 2'000);
        relogio.avancar(recuo - 1ms);
        ASSERT_EQ(relogio.pendentes(), 1) << "poll sent before " << falha * 2 << " s";
        if (falha == 5)
            pollsRetidos(); // the network comes back
        relogio.avancar(1ms);
        ASSERT_EQ(relogio.pendentes(), 0) << "no poll after " << falha * 2 << " s";
    }
    // A good reply resets the count: the next failure waits 2 s again.
    responder(R"({"estado":"procurando"})");
    proximoPoll();
    srv.responder("GET", caminhoEstado, ServidorHttpFalso::json(200, { { "ok", false } }));
    responder(R"({"ok":false})");
    for (int falha = 1; falha <= 5; ++falha) {
        esperandoRelogio();
        relogio.avancar(std::chrono::milliseconds(falha * 2'000 - 1));
        ASSERT_EQ(relogio.pendentes(), 1) << falha;
        relogio.avancar(1ms);
    }
    ASSERT_TRUE(ate([&] { return fila.estado() == EstadoFila::parada; }));
    EXPECT_EQ(fila.erro(), QStringLiteral("sem_rede"));
    EXPECT_EQ(fila.erroCorpo(), Json::object());
    EXPECT_EQ(relogio.pendentes(), 0);
}

TEST_F(FilaTeste, SeisFalhasNoModoIaComecamOTreinoLocal)
{
    int locais = 0;
    auto local = [&locais]() -> QCoro::Task<> {
        ++locais;
        return []() -> QCoro::Task<> { co_return; }();
    };
    esperar(fila.entrar(QStringLiteral("ia"), std::nullopt, Json(2), local));
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/fila/entrar")).last().json(), lerJson(R"({"modo":"ia","dificuldade":2})"));
    proximoPoll();
    srv.responder("GET", caminhoEstado, ServidorHttpFalso::json(503, {}));
    responder("{}", 503);
    for (int falha = 1; falha <= 5; ++falha) {
        esperandoRelogio();
        relogio.avancar(std::chrono::milliseconds(falha * 2'000));
    }
    ASSERT_TRUE(ate([&] { return locais > 0; }));
    EXPECT_EQ(locais, 1);
    EXPECT_EQ(fila.estado(), EstadoFila::parada);
    EXPECT_FALSE(fila.erro());
}

TEST_F(FilaTeste, ResultadosDaEntrada)
{
    TreinoConfig treino;
    treino.arena = QStringLiteral("gelo");
    treino.modo = QStringLiteral("captura");
    treino.porTime = 3;
    treino.dificuldade = 2;
    treino.heroi = QStringLiteral("kai");
    treino.bots = false;
    struct Caso {
        const char* nome;
        QString modo;
        bool comToken;
        std::optional<TreinoConfig> treino;
        const char* modos; // "/modos" reply
        ServidorHttpFalso::Resposta entrada;
        bool comLocal;
        EstadoFila estado;
        std::optional<QString> erro;
        std::optional<int> erroStatus;
        int entradas; // POST "/fila/entrar" sent
        int locais;
    };
    const char* ligada = R"({"fila_por_entrada":true,"servidores":{"laboratorio_treino":true}})";
    const auto ok = ServidorHttpFalso::json(200, { { "ok", true } });
    const Caso casos[] = {
        { "ja na fila", "classica", true, std::nullopt, ligada, ServidorHttpFalso::json(409, { { "codigo", "ja_na_fila" } }), false,
            EstadoFila::procurando, std::nullopt, std::nullopt, 1, 0 },
        { "erro do servidor", "classica", true, std::nullopt, ligada, ServidorHttpFalso::json(500, {}), false,
            EstadoFila::parada, QStringLiteral("erro_500"), 500, 1, 0 },
        { "fila desligada", "classica", true, std::nullopt, R"({"fila_por_entrada":false})", ok, false,
            EstadoFila::parada, QStringLiteral("desktop_fila_atualizando"), 503, 0, 0 },
        { "ia com servico fora", "ia", true, std::nullopt, R"({"fila_por_entrada":false})", ok, true,
            EstadoFila::parada, std::nullopt, 503, 0, 1 },
        { "ia recusada", "ia", true, std::nullopt, ligada, ServidorHttpFalso::json(403, { { "codigo", "nivel_baixo" } }), true,
            EstadoFila::parada, QStringLiteral("nivel_baixo"), 403, 1, 0 },
        { "ia sem conta", "ia", false, std::nullopt, ligada, ok, true, EstadoFila::parada, QStringLiteral("treino_exige_conta"), std::nullopt, 0, 0 },
        { "treino sem config", "treino", true, std::nullopt, ligada, ok, false,
            EstadoFila::parada, QStringLiteral("treino_exige_conta"), std::nullopt, 0, 0 },
        { "laboratorio", "treino", true, treino, ligada, ok, false, EstadoFila::procurando, std::nullopt, std::nullopt, 1, 0 },
        { "laboratorio fora", "treino", true, treino, R"({"fila_por_entrada":true})", ok, false,
            EstadoFila::parada, QStringLiteral("treino_atualizando"), 503, 0, 0 },
    };
    for (const Caso& c : casos) {
        srv.esquecerPedidos();
        srv.enfileirar("GET", QStringLiteral("/modos"), ServidorHttpFalso::bruta(200, c.modos, "application/json"));
        srv.enfileirar("POST", QStringLiteral("/fila/entrar"), c.entrada);
        api.definirToken(c.comToken ? std::optional(QStringLiteral("tok")) : std::nullopt);
        int locais = 0;
        Fila::TreinoLocal local;
        if (c.comLocal)
            local = [&locais]() -> QCoro::Task<> {
                ++locais;
                return []() -> QCoro::Task<> { co_return; }();
            };
        Fila f(api);
        esperar(f.entrar(c.modo, c.treino, std::nullopt, local));
        EXPECT_EQ(f.estado(), c.estado) << c.nome;
        EXPECT_EQ(f.erro(), c.erro) << c.nome;
        EXPECT_EQ(f.erroStatus(), c.erroStatus) << c.nome;
        EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/fila/entrar")).size(), c.entradas) << c.nome;
        EXPECT_EQ(locais, c.locais) << c.nome;
        if (c.treino && c.entradas) {
            EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/fila/entrar"))[0].corpo,
                QByteArray(R"({"modo":"treino","treino":{"arena":"gelo","objetivo":"captura","por_time":3,"dificuldade":2,"heroi":"kai","laboratorio":true,"bots":false}})"));
        }
        if (f.estado() == EstadoFila::procurando) {
            proximoPoll();
            esperar(f.sair());
            EXPECT_EQ(f.estado(), EstadoFila::parada);
            const int lidos = terminados;
            srv.liberar(); // the dropped poll's reply changes nothing
            ASSERT_TRUE(ate([&] { return terminados > lidos; }));
            EXPECT_EQ(f.estado(), EstadoFila::parada);
        }
        srv.limparRoteiro();
        srv.responder("POST", QStringLiteral("/fila/sair"), ServidorHttpFalso::json(200, {}));
        pollsRetidos();
    }
}

TEST_F(FilaTeste, EmPartidaEntregaAPartidaSemPoll)
{
    srv.enfileirar("POST", QStringLiteral("/fila/entrar"),
        ServidorHttpFalso::json(409, lerJson(R"({"codigo":"em_partida","partida":{"id":"p5","ws":"wss://x","ingresso":"t","modo":"duelo","arena":"ponte"}})")));
    esperar(fila.entrar(QStringLiteral("duelo")));
    EXPECT_EQ(fila.estado(), EstadoFila::pronta);
    EXPECT_EQ(*fila.pronta(), (PartidaPronta { "p5", "wss://x", "t", "duelo", "ponte" }));
    EXPECT_EQ(polls(), 0);
    // Following while a match is ready does nothing.
    fila.acompanhar(QStringLiteral("classica"));
    EXPECT_EQ(fila.estado(), EstadoFila::pronta);
}

TEST_F(FilaTeste, SairDuranteAEntradaDescartaOResultado)
{
    srv.enfileirar("POST", QStringLiteral("/fila/entrar"), ServidorHttpFalso::json(200, { { "ok", true } }).reter());
    auto entrada = fila.entrar(QStringLiteral("classica"));
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_EQ(fila.estado(), EstadoFila::entrando);
    esperar(fila.sair(3s));
    EXPECT_EQ(fila.estado(), EstadoFila::parada);
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/fila/sair")).size(), 1);
    srv.liberar();
    esperar(std::move(entrada));
    EXPECT_EQ(fila.estado(), EstadoFila::parada);
    EXPECT_FALSE(fila.erro());
    EXPECT_EQ(polls(), 0);
}

TEST_F(FilaTeste, PartidaJaConcluidaNuncaVoltaEGuardaSo12)
{
    for (int i = 1; i <= 12; ++i)
        fila.concluir(QStringLiteral("p%1").arg(i));
    fila.acompanhar(QStringLiteral("classica"));
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/fila/entrar")).size(), 0);
    responder(R"({"estado":"pronta","partida":{"id":"p1"}})");
    ASSERT_TRUE(ate([&] { return fila.estado() == EstadoFila::parada; }));
    EXPECT_FALSE(fila.pronta());
    EXPECT_FALSE(fila.erro());

    fila.concluir(QStringLiteral("p13")); // p1 leaves the window
    fila.acompanhar(QStringLiteral("classica"));
    responder(R"({"estado":"pronta","partida":{"id":"p1"}})");
    ASSERT_TRUE(ate([&] { return fila.estado() == EstadoFila::pronta; }));
    EXPECT_EQ(*fila.pronta(), (PartidaPronta { "p1", "null", "null", "classica", "vale" }));
    fila.concluir(QStringLiteral("p1"));
    EXPECT_EQ(fila.estado(), EstadoFila::parada);
    EXPECT_FALSE(fila.pronta());
}

TEST_F(FilaTeste, DisposeLargaOPollEOsOuvintes)
{
    entrarProcurando();
    const int antes = avisos;
    fila.dispose();
    const int lidos = terminados;
    responder(R"({"estado":"aceitar","aceitar":{"id":"a1"}})");
    ASSERT_TRUE(ate([&] { return terminados > lidos; }));
    EXPECT_EQ(fila.estado(), EstadoFila::procurando);
    EXPECT_FALSE(fila.aceite());
    EXPECT_EQ(avisos, antes);
}

TEST_F(FilaTeste, NumerosExtremosDoServidorFicamNosLimites)
{
    entrarProcurando();
    struct Caso {
        const char* aceitar; // the prompt, answered at once by this player
        int restanteS;
        double fracao;
        int aceitosAntes;
        int aceitosDepois;
    };
    const Caso casos[] = {
        { R"({"id":"a1","restante_ms":3000,"total_s":-5,"humanos":2,"aceitos":0})", 0, 0.0, 0, 1 },
        { R"({"id":"a2","restante_ms":1e300,"total_s":10,"humanos":2,"aceitos":5e9})", 10, 1.0, 2'147'483'647, 2 },
        { R"({"id":"a3","restante_ms":5300,"total_s":1e300,"humanos":-3,"aceitos":-1e300})", 5, 0.0, 0, 0 },
        { R"({"id":"a4","restante_ms":-1e300,"total_s":1e400,"humanos":1e400,"aceitos":1e400,"eu_aceitei":false})", 0, 0.0, 0, 1 },
    };
    for (const Caso& c : casos) {
        responder((std::string(R"({"estado":"aceitar","aceitar":)") + c.aceitar + "}").c_str());
        proximoPoll();
        ASSERT_TRUE(fila.aceite()) << c.aceitar;
        EXPECT_EQ(fila.aceite()->restanteS(), c.restanteS) << c.aceitar;
        EXPECT_NEAR(fila.aceite()->fracao(), c.fracao, 1e-6) << c.aceitar;
        EXPECT_EQ(fila.aceite()->aceitos, c.aceitosAntes) << c.aceitar;
        esperar(fila.aceitar(true));
        EXPECT_TRUE(fila.aceite()->euAceitei) << c.aceitar;
        EXPECT_EQ(fila.aceite()->aceitos, c.aceitosDepois) << c.aceitar;
    }

    // Waiting seconds never wrap, and one number out of range leaves the rest of the reply.
    responder(R"({"estado":"procurando","espera_s":1e300,"estimada_s":-1e300,"encontrados":1e400,"precisa":6})");
    proximoPoll();
    EXPECT_EQ(fila.esperaS(), 2'147'483'647);
    relogio.avancar(std::chrono::hours(24 * 400));
    EXPECT_EQ(fila.esperaS(), 2'147'483'647);
    EXPECT_EQ(fila.estimadaS(), -2'147'483'647 - 1);
    EXPECT_EQ(fila.encontrados(), 0);
    EXPECT_EQ(fila.precisa(), 6);
}

TEST_F(FilaTeste, ServidorQueNaoSeguraOPollNaoViraLacoCerrado)
{
    for (const char* estado : { "procurando", "aguardando_servidor" }) {
        // Every poll is answered at once, the held ones included.
        srv.responder("GET", caminhoEstado, ServidorHttpFalso::json(200, { { "estado", estado } }));
        srv.esquecerPedidos();
        Fila f(api);
        esperar(f.entrar(QStringLiteral("classica")));
        for (int passo = 0; passo < 20; ++passo) {
            esperandoRelogio();
            relogio.avancar(50ms);
        }
        esperandoRelogio();
        // One second of clock: polls at 0, 300, 600 and 900 ms.
        EXPECT_EQ(polls(), 4) << estado;
        esperar(f.sair());
    }
}

TEST(AceiteFila, TempoRestanteEFracao)
{
    RelogioManualEscopo tempo;
    const qint64 agora = tempo.relogio.agoraMs();
    struct Caso {
        qint64 limite;
        int totalS;
        int restanteS;
        double fracao;
    };
    const Caso casos[] = {
        { agora - 1, 10, 0, 0.0 },
        { agora + 1'500, 10, 2, 0.15 },
        { agora + 10'000, 10, 10, 1.0 },
        { agora + 60'000, 10, 10, 1.0 },
        { agora + 5'000, 0, 0, 0.0 },
    };
    for (const Caso& c : casos) {
        AceiteFila a;
        a.limiteMs = c.limite;
        a.totalS = c.totalS;
        EXPECT_EQ(a.restanteS(), c.restanteS) << c.limite - agora;
        EXPECT_DOUBLE_EQ(a.fracao(), c.fracao) << c.limite - agora;
    }
}

TEST(Fila, ServicoDeTreinoIndisponivel)
{
    EXPECT_TRUE(Fila::servicoDeTreinoIndisponivel(QStringLiteral("qualquer"), 500));
    EXPECT_TRUE(Fila::servicoDeTreinoIndisponivel(QStringLiteral("qualquer"), 503));
    for (const char* c : { "desktop_fila_atualizando", "sem_rede", "servidor_indisponivel", "treino_atualizando" })
        EXPECT_TRUE(Fila::servicoDeTreinoIndisponivel(QString::fromLatin1(c), std::nullopt)) << c;
    EXPECT_FALSE(Fila::servicoDeTreinoIndisponivel(QStringLiteral("nivel_baixo"), 499));
    EXPECT_FALSE(Fila::servicoDeTreinoIndisponivel(QStringLiteral("erro_404"), std::nullopt));
}

TEST(PartidaPronta, DeJsonNuncaFalha)
{
    EXPECT_EQ(PartidaPronta::deJson(Json::object()), (PartidaPronta { "null", "null", "null", "classica", "vale" }));
    EXPECT_EQ(PartidaPronta::deJson(lerJson(R"({"id":5,"ws":null,"ingresso":true,"modo":null,"arena":7})")),
        (PartidaPronta { "5", "null", "true", "classica", "7" }));
}

} // namespace
