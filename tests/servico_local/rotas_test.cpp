// The local game service in-process, on the manual clock: every route, its answers to bad
// input, sign-in, the queue and the held live poll. Holds end when the test moves the clock.
#include "ferramentas/servico_local/servico_local.h"
#include "tests/servico_local/apoio_servico.h"

#include "plataforma/relogio.h"
#include "sim/src/balanceamento.h"

#include <QTemporaryFile>

#include <gmock/gmock.h>

#include <cstdio>

namespace {

using namespace std::chrono_literals;

// Shared setup for the route tests: a service and a client in one process, with time under the
// test's control. A held reply stays held until the test advances the clock, pushes an event or
// ends the search or session, so tests can check exact deadlines without really waiting. Each test
// gets its own service, so player numbers and event ids start again from 1.
class ServicoTeste : public ::testing::Test {
protected:
    RelogioManualEscopo tempo;
    // Refers into the member above, so it has to stay declared after it.
    RelogioManual& relogio = tempo.relogio;
    std::FILE* log = std::tmpfile();
    ServicoLocal servico { opcoes() };
    std::unique_ptr<ClienteHttp> cli;

    // Static because it runs while the members are still being initialised, to build the service
    // before the fixture's constructor body starts.
    static OpcoesServico opcoes()
    {
        OpcoesServico o;
        // The longest live hold. The tests that let a live poll run out advance the clock by
        // exactly 20 s, so a change here has to be made there as well.
        o.esperaMax = 20'000ms;
        o.rotasTeste = true;
        o.esperaFila = 3'600'000ms; // searches here never find a match
        return o;
    }

    ServicoTeste()
    {
        servico.registrarEm(log);
        // A constructor cannot use ASSERT, which returns from the function, so a failure here is
        // recorded and the test body still runs.
        EXPECT_TRUE(servico.ouvir());
        cli = std::make_unique<ClienteHttp>(servico.base());
    }
    ~ServicoTeste() override { std::fclose(log); }

    // Reads back everything logged so far through the same FILE the service writes to. The flush
    // hands over buffered lines before the rewind, and the data is read in blocks of up to 4096
    // bytes until a read returns nothing.
    QByteArray linhasDoLog()
    {
        std::fflush(log);
        std::rewind(log);
        QByteArray tudo;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, log)) > 0)
            tudo.append(buf, qsizetype(n));
        // A stream open for both reading and writing needs a reposition between the two. Going to
        // the end also keeps later log lines from landing on top of earlier ones.
        std::fseek(log, 0, SEEK_END);
        return tudo;
    }
    // Waits until the service holds exactly n replies. Call it after iniciar() and before moving
    // the clock: starting a request does not mean the service has received it, and a clock moved
    // too early would pass before the hold began.
    bool retidas(int n)
    {
        return ate([&] { return servico.retidas() == n; });
    }
    static QString texto(const Json& j, const char* k) { return QString::fromStdString(json::texto(j, k)); }
};

// One route with the single method it accepts. sessao says whether it refuses a request without a
// valid session, and so whether the 401 checks apply to it.
struct CasoRota {
    const char* metodo;
    const char* caminho;
    bool sessao;
};

// Every route the service answers.
const CasoRota rotas[] = {
    { "POST", "/auth/convidado", false },
    { "POST", "/auth/login", false },
    { "GET", "/estado", true },
    { "POST", "/session/pulse", true },
    { "POST", "/session/logout", true },
    { "GET", "/conta", true },
    { "POST", "/conta/prefs", true },
    { "GET", "/modos", false },
    { "GET", "/grupo", true },
    { "POST", "/grupo/criar", true },
    { "POST", "/grupo/convidar", true },
    { "POST", "/grupo/responder", true },
    { "POST", "/grupo/pronto", true },
    { "POST", "/grupo/jogar", true },
    { "POST", "/grupo/sair", true },
    { "POST", "/grupo/modo", true },
    { "POST", "/grupo/chat", true },
    { "GET", "/amigos", true },
    { "POST", "/amigos/adicionar", true },
    { "GET", "/rotas", true },
    { "POST", "/rotas/preferidas", true },
    { "GET", "/evento-atual", true },
    { "GET", "/balanceamento-partida", false },
    { "POST", "/fila/entrar", true },
    { "GET", "/fila/estado", true },
    { "POST", "/fila/aceitar", true },
    { "POST", "/fila/sair", true },
    { "POST", "/aovivo/espera", true },
    { "POST", "/_local/aovivo", false },
    { "POST", "/_local/roteiro", false },
    { "POST", "/_local/opcoes", false },
    { "POST", "/auth/cadastro", false },
    { "POST", "/pre", true },
    { "GET", "/sala", true },
    { "GET", "/ressonancias", true },
    { "POST", "/fila-servidor/sair", false },
    { "POST", "/session/answer", true },
    { "POST", "/session/handoff/poll", false },
    { "GET", "/conduta/minha", true },
    { "GET", "/guia", false },
    { "POST", "/conta/faixa-etaria", true },
    { "GET", "/ofertas", true },
    { "POST", "/telemetria/quadros", true },
    { "POST", "/_local/admin", false },
    { "GET", "/admin/eu", true },
    { "GET", "/admin/resumo", true },
    { "GET", "/admin/servidor", true },
    { "GET", "/admin/partidas", true },
};

// Runs the whole table through three kinds of refusal: session, body and method. Each check keeps
// the other parts of the request valid where they could matter, so the status points at one cause.
// A new route is covered by adding its row to the table.
TEST_F(ServicoTeste, CadaRotaRecusaSessaoAusenteOuDesconhecidaJsonRuimEMetodoErrado)
{
    for (const CasoRota& r : rotas) {
        SCOPED_TRACE(std::string(r.metodo) + " " + r.caminho);
        const QString caminho = QString::fromLatin1(r.caminho);
        const bool post = QByteArray(r.metodo) == "POST";
        // A well-formed body, so that a POST refused below is refused for its session and not for
        // its JSON.
        const QByteArray corpoValido = post ? QByteArray("{}") : QByteArray();
        if (r.sessao) {
            // No token, a hex token that was never issued, and the bare scheme word used as a
            // token all have to give the same answer.
            for (const QString& token : { QString(), QStringLiteral("00ff00ff"), QStringLiteral("Bearer") }) {
                const RespostaHttp resp = cli->pedir(r.metodo, caminho, corpoValido, token);
                EXPECT_EQ(resp.status, 401) << qPrintable(token);
                EXPECT_EQ(json::texto(resp.corpo, "code"), "session_ended");
                EXPECT_EQ(json::em(resp.corpo, "ok"), Json(false));
            }
        }
        if (post) {
            // A real session, so the 400 below comes from the body and is not hidden by a 401.
            const QString token = cli->convidado();
            // A cut-off object, an array, a string and 200 nested arrays. The last three are
            // well-formed JSON, but a body has to be an object, so they get the same code as the
            // broken one.
            for (const QByteArray& corpo : { QByteArray("{\"modo\":"), QByteArray("[1,2]"), QByteArray("\"texto\""), QByteArray(200, '[') + QByteArray(200, ']') }) {
                const RespostaHttp resp = cli->pedir("POST", caminho, corpo, token);
                EXPECT_EQ(resp.status, 400) << corpo.left(20).constData();
                EXPECT_EQ(json::texto(resp.corpo, "codigo"), "json_invalido");
            }
        }
        // Sent without a token, even to routes that need a session, and 405 is still expected: the
        // method is judged before the session. For "/estado" this is a DELETE, answered with 405
        // and "Allow: GET".
        const RespostaHttp errado = cli->pedir(post ? "GET" : "DELETE", caminho);
        EXPECT_EQ(errado.status, 405);
        EXPECT_EQ(json::texto(errado.corpo, "codigo"), "metodo_nao_permitido");
        EXPECT_EQ(errado.bruta->rawHeader("allow"), QByteArray(r.metodo));
    }
}

TEST_F(ServicoTeste, CaminhoDesconhecidoDa404ECorpoAcimaDeUmMibDa413)
{
    const QString token = cli->convidado();
    // "/estado/extra" extends a known path and "/fila" is the start of several, so these also show
    // that paths match whole and not by prefix.
    for (const QString& caminho : { QStringLiteral("/nada"), QStringLiteral("/estado/extra"), QStringLiteral("/fila"), QStringLiteral("/_local/x") }) {
        const RespostaHttp resp = cli->get(caminho, token);
        EXPECT_EQ(resp.status, 404) << qPrintable(caminho);
        EXPECT_EQ(json::texto(resp.corpo, "codigo"), "nao_encontrado");
    }
    // Outside the API's prefix.
    ClienteHttp raiz(servico.base().chopped(ServicoLocal::prefixo.size()));
    // chopped() cuts the prefix off the end of the base address, so this asks for "/estado" at the
    // server's root. The token is valid, which leaves the path as the only reason for the 404.
    EXPECT_EQ(raiz.get(QStringLiteral("/estado"), token).status, 404);

    // Exactly 1 MiB is read; one byte more is refused whatever the route.
    QByteArray limite = "{\"x\":\"" + QByteArray(ServicoLocal::maxCorpo - 8, 'a') + "\"}";
    // The text around the letters takes 8 bytes, 6 before them and 2 after, hence maxCorpo - 8
    // letters. If the wrapping text changes, this stops the test before it checks the wrong size.
    ASSERT_EQ(limite.size(), ServicoLocal::maxCorpo);
    EXPECT_EQ(cli->pedir("POST", QStringLiteral("/conta/prefs"), limite, token).status, 200);
    // The extra byte is a trailing space, which JSON allows, so only the size can be at fault.
    // "/nada" answers 413 and not 404, so the size is judged before the path is looked up.
    for (const QString& caminho : { QStringLiteral("/conta/prefs"), QStringLiteral("/auth/login"), QStringLiteral("/nada") }) {
        const RespostaHttp resp = cli->pedir("POST", caminho, limite + ' ', token);
        EXPECT_EQ(resp.status, 413) << qPrintable(caminho);
        EXPECT_EQ(json::texto(resp.corpo, "codigo"), "corpo_grande");
    }
}

TEST_F(ServicoTeste, ConvidadosNumeradosComTokensAleatoriosEEstadoCompleto)
{
    const RespostaHttp a = cli->post(QStringLiteral("/auth/convidado"));
    const RespostaHttp b = cli->post(QStringLiteral("/auth/convidado"));
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(json::em(a.corpo, "ok"), Json(true));
    EXPECT_EQ(json::texto(json::em(a.corpo, "jogador"), "id"), "convidado-1");
    EXPECT_EQ(json::texto(json::em(b.corpo, "jogador"), "id"), "convidado-2");
    const QString ta = texto(a.corpo, "token");
    const QString tb = texto(b.corpo, "token");
    // The regex has to match the whole string: exactly 64 lowercase hex digits, no more and no
    // fewer.
    EXPECT_THAT(ta.toStdString(), ::testing::MatchesRegex("[0-9a-f]{64}"));
    EXPECT_NE(ta, tb);

    // Uses the second guest's token, so the id checked further down also shows that a token leads
    // to its own account and not to the first one.
    const RespostaHttp estado = cli->get(QStringLiteral("/estado"), tb);
    ASSERT_EQ(estado.status, 200);
    const Json& e = estado.corpo;
    // Every key the client's snapshot getters read, with the type they read.
    const std::pair<const char*, Json::value_t> chaves[] = {
        { "perfil", Json::value_t::object },
        { "moedas", Json::value_t::object },
        { "herois", Json::value_t::array },
        { "rotacao", Json::value_t::array },
        { "centelhas", Json::value_t::array },
        { "ressonancias", Json::value_t::array },
        { "pre", Json::value_t::object },
        { "skin_equipada", Json::value_t::object },
        { "liga", Json::value_t::object },
        { "badges", Json::value_t::object },
        { "conduta", Json::value_t::object },
        { "requisitos", Json::value_t::object },
        { "convidado_limite", Json::value_t::null },
        { "vincular_bonus_prismas", Json::value_t::number_integer },
        { "jogo_limpo", Json::value_t::object },
        { "nome", Json::value_t::object },
        { "social_bloqueado_menor", Json::value_t::boolean },
        { "balanceamento_partida", Json::value_t::object },
    };
    for (const auto& [chave, tipo] : chaves) {
        // Fatal on purpose: e is const, and reading a missing key of a const object with [] is
        // undefined, so the loop must not reach the lines below without the key.
        ASSERT_TRUE(e.contains(chave)) << chave;
        // Parsed whole numbers come back unsigned when not negative.
        const Json::value_t lido = e[chave].type() == Json::value_t::number_unsigned ? Json::value_t::number_integer : e[chave].type();
        EXPECT_EQ(lido, tipo) << chave;
    }
    const Json& perfil = e["perfil"];
    EXPECT_EQ(perfil["id"], "convidado-2");
    EXPECT_EQ(perfil["convidado"], true);
    // is_number_integer() also accepts unsigned values, so these checks do not need the conversion
    // made in the loop above.
    EXPECT_TRUE(perfil["nivel"].is_number_integer());
    EXPECT_TRUE(e["moedas"]["prismas"].is_number_integer());
    EXPECT_TRUE(e["moedas"]["lumens"].is_number_integer());
    EXPECT_EQ(e["pre"]["heroi"], "aegis");
    EXPECT_TRUE(e["jogo_limpo"].contains("justificativa_pendente"));
    EXPECT_EQ(e["nome"]["precisa_escolher"], false);
    EXPECT_TRUE(e["nome"]["troca"]["preco"].is_number_integer());
}

TEST_F(ServicoTeste, EntradaPorEmailConfereASenha)
{
    // Default options carry the same credentials as the running service, because opcoes() changes
    // neither the e-mail nor the password.
    const OpcoesServico o;
    struct Caso {
        Json corpo;
        int status;
        const char* codigo;
    };
    // The e-mail is accepted with leading spaces and in capitals, while the password has to match
    // exactly. A missing field or one of the wrong type counts as wrong credentials, so it answers
    // 401 and not 400, with the same code as a wrong password.
    const Caso casos[] = {
        { { { "email", ss(o.email) }, { "senha", ss(o.senha) } }, 200, nullptr },
        { { { "email", "  " + ss(o.email.toUpper()) }, { "senha", ss(o.senha) } }, 200, nullptr },
        { { { "email", ss(o.email) }, { "senha", ss(o.senha) + "x" } }, 401, "credenciais_invalidas" },
        { { { "email", ss(o.email) }, { "senha", ss(o.senha.toUpper()) } }, 401, "credenciais_invalidas" },
        { { { "email", "outro@tarvix.local" }, { "senha", ss(o.senha) } }, 401, "credenciais_invalidas" },
        { { { "email", ss(o.email) } }, 401, "credenciais_invalidas" },
        { { { "email", 7 }, { "senha", nullptr } }, 401, "credenciais_invalidas" },
        { Json::object(), 401, "credenciais_invalidas" },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.corpo.dump());
        const RespostaHttp r = cli->post(QStringLiteral("/auth/login"), c.corpo);
        EXPECT_EQ(r.status, c.status);
        // A null codigo marks the cases that succeed. A refusal must not carry a token, and it
        // ends the case here, since there is no session to check.
        if (c.codigo) {
            EXPECT_EQ(json::texto(r.corpo, "codigo"), c.codigo);
            EXPECT_FALSE(r.corpo.contains("token"));
            continue;
        }
        const QString token = texto(r.corpo, "token");
        // Uses the new token at once, to show that it opens the registered account and not a
        // guest.
        const RespostaHttp e = cli->get(QStringLiteral("/estado"), token);
        EXPECT_EQ(e.corpo["perfil"]["id"], "jogador-1");
        EXPECT_EQ(e.corpo["perfil"]["convidado"], false);
    }
}

TEST_F(ServicoTeste, EquipeComDireitosDefinidosPorRotaLocal)
{
    const OpcoesServico o;
    const QString equipe = texto(cli->post(QStringLiteral("/auth/login"), { { "email", "equipe@tarvix.local" }, { "senha", ss(o.senha) } }).corpo, "token");
    ASSERT_FALSE(equipe.isEmpty());
    EXPECT_EQ(cli->get(QStringLiteral("/estado"), equipe).corpo["perfil"]["papel_admin"], "gm");
    const RespostaHttp eu = cli->get(QStringLiteral("/admin/eu"), equipe);
    EXPECT_EQ(eu.status, 200);
    EXPECT_EQ(eu.corpo["papeis"], Json::array({ "gm" }));
    EXPECT_EQ(eu.corpo["pode"]["servidor"], true);
    EXPECT_EQ(cli->get(QStringLiteral("/admin/servidor"), equipe).status, 200);

    // A right other than exactly true is missing: its route answers 403.
    ASSERT_EQ(cli->post(QStringLiteral("/_local/admin"), { { "conta", "equipe-1" }, { "pode", { { "servidor", "true" } } } }).status, 200);
    // The right was stored as the string "true", which is not the boolean, so the route refuses.
    const RespostaHttp sem = cli->get(QStringLiteral("/admin/servidor"), equipe);
    EXPECT_EQ(sem.status, 403);
    EXPECT_EQ(json::texto(sem.corpo, "codigo"), "sem_permissao");
    // The posted "pode" replaced the whole set: the rights held before are gone, and the string
    // comes back as it was sent.
    EXPECT_EQ(cli->get(QStringLiteral("/admin/eu"), equipe).corpo["pode"], Json({ { "servidor", "true" } }));
    // Still answered, although "pode" now holds nothing but "servidor": this route asks for the
    // staff role and not for a right of its own.
    EXPECT_EQ(cli->get(QStringLiteral("/admin/partidas"), equipe).status, 200);

    // A player is no staff; bad bodies change nothing.
    const QString jogador = cli->convidado();
    for (const char* caminho : { "/admin/eu", "/admin/resumo", "/admin/partidas" })
        EXPECT_EQ(cli->get(QString::fromLatin1(caminho), jogador).status, 403) << caminho;
    EXPECT_FALSE(cli->get(QStringLiteral("/estado"), jogador).corpo["perfil"].contains("papel_admin"));
    // An unknown account is 404, while a known account with a field of the wrong type is 400.
    EXPECT_EQ(cli->post(QStringLiteral("/_local/admin"), { { "conta", "ninguem" }, { "papel", "gm" } }).status, 404);
    EXPECT_EQ(cli->post(QStringLiteral("/_local/admin"), { { "conta", "equipe-1" }, { "pode", Json::array() } }).status, 400);
    EXPECT_EQ(cli->post(QStringLiteral("/_local/admin"), { { "conta", "equipe-1" }, { "papel", 3 } }).status, 400);
    ASSERT_EQ(cli->post(QStringLiteral("/_local/admin"), { { "conta", "equipe-1" }, { "papel", "" } }).status, 200);
    // The token is the one from the first login, so the role is looked up at each request and not
    // fixed at sign-in.
    EXPECT_EQ(cli->get(QStringLiteral("/admin/eu"), equipe).status, 403);
}

// The agenda: a preview answers the kept form, only a reasoned change lands (and in the audit),
// the state follows the clock, a running event keeps its start and an ended one is closed.
TEST_F(ServicoTeste, AgendaDaEquipePreviaMudancasEEstados)
{
    const OpcoesServico o;
    const QString equipe = texto(cli->post(QStringLiteral("/auth/login"), { { "email", "equipe@tarvix.local" }, { "senha", ss(o.senha) } }).corpo, "token");
    // Grants both rights the agenda needs. The end of the test takes them away one at a time.
    ASSERT_EQ(cli->post(QStringLiteral("/_local/admin"), { { "conta", "equipe-1" }, { "pode", { { "eventos_encerrar", true }, { "eventos", true } } } }).status, 200);
    // Counts minutes from the manual clock at the moment of the call, not from the start of the
    // test. After the 90 minute advance below, iso(-10) is therefore minute 80.
    const auto iso = [&](int minutos) { return ss(relogio.agora().addSecs(minutos * 60).toString(Qt::ISODateWithMs)); };
    const Json textos = { { "pt", "Festa" }, { "en", "Party" }, { "ja", "祭り" } };
    // The base form, valid as it stands: it runs from minute 60 to minute 120. Every edit and most
    // of the refusals below are variations of it.
    const Json evento = { { "titulo", textos }, { "texto", textos }, { "inicio", iso(60) }, { "fim", iso(120) }, { "efeitos", { { "xp", { { "op", "mult" }, { "valor", 1.5 } } } } },
        { "segmento", { { "tipo", "todos" } } } };
    const auto agenda = [&](const Json& corpo) { return cli->post(QStringLiteral("/admin/liveops/agenda"), corpo, equipe); };

    const RespostaHttp lista = cli->get(QStringLiteral("/admin/liveops/agenda"), equipe);
    ASSERT_EQ(lista.status, 200);
    EXPECT_EQ(lista.corpo["pode_editar"], true);
    EXPECT_EQ(lista.corpo["eventos"], Json::array());
    EXPECT_EQ(lista.corpo["efeitos"].size(), 2u);
    // A preview answers the form unchanged and stores nothing: the event created later is still
    // the one with id 1.
    EXPECT_EQ(agenda({ { "acao", "previa" }, { "evento", evento } }).corpo["evento"], evento);

    // Copies the valid form and replaces one top-level key, so a refusal can only come from that
    // key. The base form itself is never changed.
    const auto com = [&](const char* chave, Json valor) {
        Json e = evento;
        e[chave] = std::move(valor);
        return e;
    };
    // The first case ends at minute 60, the same minute it starts, so an empty span is refused
    // too. A multiplier of 9 is out of range where 1.5 passes. "criar" sends a valid form and
    // fails only for its missing reason, and "editar" has a reason but an id that does not exist.
    const struct {
        Json corpo;
        int status;
        const char* codigo;
    } recusas[] = {
        { { { "acao", "previa" }, { "evento", com("fim", iso(60)) } }, 400, "datas_invalidas" },
        { { { "acao", "previa" }, { "evento", com("efeitos", { { "xp", { { "op", "mult" }, { "valor", 9 } } } }) } }, 400, "efeito_invalido" },
        { { { "acao", "previa" }, { "evento", com("segmento", { { "tipo", "novatos" }, { "dias", nullptr } }) } }, 400, "segmento_invalido" },
        { { { "acao", "previa" }, { "evento", com("imagem", "http://x/a.png") } }, 400, "imagem_invalida" },
        { { { "acao", "previa" }, { "evento", com("presente", { { "itens", { { { "recurso", "lumens" }, { "qtd", 99999 } } } }, { "titulo", textos }, { "texto", textos } }) } }, 400, "presente_invalido" },
        { { { "acao", "criar" }, { "evento", evento } }, 400, "motivo_obrigatorio" },
        { { { "acao", "editar" }, { "id", 99 }, { "evento", evento }, { "motivo", "teste" } }, 404, "evento_inexistente" },
        { { { "acao", "apagar" } }, 400, "acao_invalida" },
    };
    for (const auto& r : recusas) {
        const RespostaHttp resp = agenda(r.corpo);
        EXPECT_EQ(resp.status, r.status) << r.corpo.dump();
        EXPECT_EQ(json::texto(resp.corpo, "codigo"), r.codigo) << r.corpo.dump();
    }
    ASSERT_EQ(agenda({ { "acao", "criar" }, { "evento", evento }, { "motivo", "fim de semana" } }).status, 200);
    // Asks the service again on each call, because the state depends on the clock. Index 0 is
    // enough, as the test creates only one event.
    const auto estado = [&] { return json::texto(cli->get(QStringLiteral("/admin/liveops/agenda"), equipe).corpo["eventos"][0], "estado"); };
    EXPECT_EQ(estado(), "agendado");
    const Json registro = cli->get(QStringLiteral("/admin/auditoria"), equipe).corpo["registros"][0];
    EXPECT_EQ(registro["action"], "agenda_criar");
    EXPECT_EQ(registro["motivo"], "fim de semana");

    // Minute 90 falls halfway through the event, which runs from 60 to 120.
    relogio.avancar(90min);
    EXPECT_EQ(estado(), "ativo");
    // Would move the start from minute 60 to minute 80, and a start that has already passed cannot
    // be changed.
    EXPECT_EQ(agenda({ { "acao", "editar" }, { "id", 1 }, { "evento", com("inicio", iso(-10)) }, { "motivo", "teste" } }).status, 409) << "a running event keeps its start";
    // Allowed, because the copied form keeps the original start and only moves the end, to minute
    // 390.
    EXPECT_EQ(agenda({ { "acao", "editar" }, { "id", 1 }, { "evento", com("fim", iso(300)) }, { "motivo", "teste" } }).status, 200);
    // A reason of two letters is too short and counts as a bad request. The event stays open, so
    // the next call can still close it.
    EXPECT_EQ(agenda({ { "acao", "encerrar" }, { "id", 1 }, { "motivo", "ab" } }).status, 400);
    EXPECT_EQ(agenda({ { "acao", "encerrar" }, { "id", 1 }, { "motivo", "acabou" } }).status, 200);
    // Closed by hand at minute 90, long before its end at minute 390, so the state does not follow
    // from the dates alone. Closing it a second time is a conflict.
    EXPECT_EQ(estado(), "encerrado");
    EXPECT_EQ(agenda({ { "acao", "encerrar" }, { "id", 1 }, { "motivo", "acabou" } }).status, 409);

    // Reading needs the tab's right; changing needs the events right too.
    ASSERT_EQ(cli->post(QStringLiteral("/_local/admin"), { { "conta", "equipe-1" }, { "pode", { { "eventos_encerrar", true } } } }).status, 200);
    // With "eventos_encerrar" alone the agenda can be read, but even a preview, which changes
    // nothing, is refused.
    EXPECT_EQ(cli->get(QStringLiteral("/admin/liveops/agenda"), equipe).corpo["pode_editar"], false);
    EXPECT_EQ(agenda({ { "acao", "previa" }, { "evento", evento } }).status, 403);
    ASSERT_EQ(cli->post(QStringLiteral("/_local/admin"), { { "conta", "equipe-1" }, { "pode", { { "eventos", true } } } }).status, 200);
    // The reverse case: "eventos" without the tab's own right does not even allow reading.
    EXPECT_EQ(cli->get(QStringLiteral("/admin/liveops/agenda"), equipe).status, 403);
}

// Signs in twice to the same account and ends one session. The first token must stop working on
// every route tried, while the second goes on, so ending a session may not be done by account.
TEST_F(ServicoTeste, SaidaEncerraSoAquelaSessao)
{
    const OpcoesServico o;
    const Json credenciais = { { "email", ss(o.email) }, { "senha", ss(o.senha) } };
    const QString a = texto(cli->post(QStringLiteral("/auth/login"), credenciais).corpo, "token");
    const QString b = texto(cli->post(QStringLiteral("/auth/login"), credenciais).corpo, "token");
    EXPECT_EQ(cli->post(QStringLiteral("/session/pulse"), Json::object(), a).status, 200);
    EXPECT_EQ(cli->post(QStringLiteral("/session/logout"), Json::object(), a).status, 200);
    for (const char* caminho : { "/estado", "/conta", "/grupo" })
        EXPECT_EQ(cli->get(QString::fromLatin1(caminho), a).status, 401) << caminho;
    EXPECT_EQ(cli->post(QStringLiteral("/session/pulse"), Json::object(), a).status, 401);
    EXPECT_EQ(cli->get(QStringLiteral("/estado"), b).status, 200);
}

// Posted preferences are merged into the stored ones: sending "som" and "idioma" leaves
// "notificacoes" as it was.
TEST_F(ServicoTeste, ContaGuardaPreferenciasDentroDoLimite)
{
    const QString token = cli->convidado();
    const RespostaHttp antes = cli->get(QStringLiteral("/conta"), token);
    ASSERT_EQ(antes.status, 200);
    EXPECT_EQ(antes.corpo["prefs"]["notificacoes"], true);
    EXPECT_EQ(antes.corpo["prefs"]["push_categorias"]["novidades"], true);
    EXPECT_EQ(antes.corpo["pushMenorDesligado"], false);

    EXPECT_EQ(cli->post(QStringLiteral("/conta/prefs"), { { "som", false }, { "idioma", "ja" } }, token).status, 200);
    const Json prefs = cli->get(QStringLiteral("/conta"), token).corpo["prefs"];
    EXPECT_EQ(prefs["som"], false);
    EXPECT_EQ(prefs["idioma"], "ja");
    EXPECT_EQ(prefs["notificacoes"], true);

    Json muitas = Json::object();
    // maxPrefs new keys on top of those already stored go past the limit.
    for (int i = 0; i < int(EstadoLocal::maxPrefs); ++i)
        muitas["k" + std::to_string(i)] = i;
    const RespostaHttp demais = cli->post(QStringLiteral("/conta/prefs"), muitas, token);
    EXPECT_EQ(demais.status, 400);
    EXPECT_EQ(json::texto(demais.corpo, "codigo"), "prefs_invalidas");
    // Equal to the copy taken before the refused request, so a request over the limit is dropped
    // whole and none of its keys are kept.
    EXPECT_EQ(cli->get(QStringLiteral("/conta"), token).corpo["prefs"], prefs);
}

TEST_F(ServicoTeste, ModosBalanceamentoEEventoAtual)
{
    const RespostaHttp modos = cli->get(QStringLiteral("/modos"));
    ASSERT_EQ(modos.status, 200);
    EXPECT_EQ(modos.corpo["fila_por_entrada"], true);
    // "treino" is listed among the modes all the same, and joining its queue answers 503 while
    // this server is off.
    EXPECT_EQ(modos.corpo["servidores"]["laboratorio_treino"], false);
    std::vector<std::string> ids;
    for (const Json& m : modos.corpo["modos"])
        ids.push_back(m["id"].get<std::string>());
    EXPECT_THAT(ids, ::testing::IsSupersetOf({ "classica", "ranqueada", "ia", "treino" }));

    // The service hands out the default balance as revision 1. The same value is expected from
    // "/balanceamento-partida", "/estado" and "/evento-atual", so the three must not drift apart.
    sim::Balanceamento padrao;
    padrao.revisao = 1;
    const RespostaHttp bal = cli->get(QStringLiteral("/balanceamento-partida"));
    ASSERT_EQ(bal.status, 200);
    EXPECT_EQ(bal.corpo["balanceamento"], padrao.paraJson());
    EXPECT_EQ(sim::Balanceamento::deJson(bal.corpo["balanceamento"]).revisao, std::optional<std::uint64_t>(1));

    const QString token = cli->convidado();
    EXPECT_EQ(cli->get(QStringLiteral("/estado"), token).corpo["balanceamento_partida"], padrao.paraJson());
    // Moves the manual clock away from its starting time, so "agora" matches below only if the
    // service reads this clock at each request.
    relogio.avancar(90s);
    const RespostaHttp ev = cli->get(QStringLiteral("/evento-atual"), token);
    ASSERT_EQ(ev.status, 200);
    EXPECT_EQ(ev.corpo["balanceamento_partida"], padrao.paraJson());
    EXPECT_EQ(QDateTime::fromString(texto(ev.corpo, "agora"), Qt::ISODateWithMs), relogio.agora());
    for (const char* k : { "eventos", "proximos", "multiplicadores", "valores", "fonte" })
        EXPECT_TRUE(ev.corpo.contains(k)) << k;
    EXPECT_EQ(ev.corpo["correio_nao_lidas"], 0);

    const RespostaHttp grupo = cli->get(QStringLiteral("/grupo"), token);
    EXPECT_EQ(grupo.status, 200);
    EXPECT_EQ(grupo.corpo["convites"], Json::array());
}

TEST_F(ServicoTeste, FilaProcuraComEsperaRetidaAteSair)
{
    const QString token = cli->convidado();
    const QString poll = QStringLiteral("/fila/estado?esperar_ms=2500");
    EXPECT_EQ(cli->get(poll, token).corpo["estado"], "nenhuma") << "not queued: answered at once";
    // There is no search to accept yet, which is a conflict; the same body is taken once the
    // player is queued.
    EXPECT_EQ(cli->post(QStringLiteral("/fila/aceitar"), { { "aceitar", true } }, token).status, 409);

    ASSERT_EQ(cli->post(QStringLiteral("/fila/entrar"), { { "modo", "classica" } }, token).status, 200);
    const RespostaHttp deNovo = cli->post(QStringLiteral("/fila/entrar"), { { "modo", "classica" } }, token);
    EXPECT_EQ(deNovo.status, 409);
    EXPECT_EQ(json::texto(deNovo.corpo, "codigo"), "ja_na_fila");

    // The status poll is held for what it asked, then reports the search.
    QNetworkReply* r = cli->iniciar("GET", poll, {}, token);
    // The hold counts from when the service receives the poll, so the clock must not move before
    // this.
    ASSERT_TRUE(retidas(1));
    // One millisecond short of the 2500 asked for. The next advance of 1 ms completes it, which
    // fixes the deadline exactly.
    relogio.avancar(2'499ms);
    EXPECT_FALSE(r->isFinished());
    // Asks the service directly. An unfinished reply alone could also mean that the answer was
    // sent and has not arrived yet.
    EXPECT_EQ(servico.retidas(), 1);
    relogio.avancar(1ms);
    RespostaHttp resp = ClienteHttp::concluir(r);
    ASSERT_EQ(resp.status, 200);
    EXPECT_EQ(resp.corpo["estado"], "procurando");
    // 2500 ms of searching is reported as 2 whole seconds.
    EXPECT_EQ(resp.corpo["espera_s"], 2);
    for (const char* k : { "encontrados", "precisa", "estimada_s" })
        EXPECT_TRUE(resp.corpo[k].is_number_integer()) << k;

    // Without "esperar_ms" the poll is answered at once.
    EXPECT_EQ(cli->get(QStringLiteral("/fila/estado"), token).corpo["estado"], "procurando");
    // Accepting while still searching is allowed, but the answer has to be a boolean: "sim" is a
    // bad request.
    EXPECT_EQ(cli->post(QStringLiteral("/fila/aceitar"), { { "aceitar", true } }, token).status, 200);
    EXPECT_EQ(cli->post(QStringLiteral("/fila/aceitar"), { { "aceitar", "sim" } }, token).status, 400);

    // Leaving answers the held poll at once, with the search over.
    r = cli->iniciar("GET", poll, {}, token);
    ASSERT_TRUE(retidas(1));
    // The clock does not move between here and the reply, so it is leaving that ends the hold and
    // not its deadline.
    EXPECT_EQ(cli->post(QStringLiteral("/fila/sair"), Json::object(), token).status, 200);
    resp = ClienteHttp::concluir(r);
    EXPECT_EQ(resp.corpo["estado"], "nenhuma");
    EXPECT_EQ(servico.retidas(), 0);
    EXPECT_EQ(cli->get(poll, token).corpo["estado"], "nenhuma");
}

TEST_F(ServicoTeste, EntradaNaFilaRecusaModosSemServidorEDesconhecidos)
{
    const QString token = cli->convidado();
    struct Caso {
        Json corpo;
        int status;
        const char* codigo;
    };
    // "treino" is a known mode without a server, hence 503. An unknown name, a number and a
    // missing mode are all mistakes of the caller, hence 400 with one shared code.
    const Caso casos[] = {
        { { { "modo", "treino" }, { "treino", { { "bots", true } } } }, 503, "servidor_indisponivel" },
        { { { "modo", "xadrez" } }, 400, "modo_invalido" },
        { { { "modo", 3 } }, 400, "modo_invalido" },
        { Json::object(), 400, "modo_invalido" },
    };
    for (const Caso& c : casos) {
        const RespostaHttp r = cli->post(QStringLiteral("/fila/entrar"), c.corpo, token);
        EXPECT_EQ(r.status, c.status) << c.corpo.dump();
        EXPECT_EQ(json::texto(r.corpo, "codigo"), c.codigo) << c.corpo.dump();
    }
    // A refused entry must leave no search behind.
    EXPECT_EQ(cli->get(QStringLiteral("/fila/estado"), token).corpo["estado"], "nenhuma");
}

TEST_F(ServicoTeste, EsperaAoVivoRetidaSoltaPorEventoEmpurrado)
{
    const QString a = cli->convidado();
    const QString b = cli->convidado();
    const Json espera = { { "desde", nullptr }, { "hold", true } };

    QNetworkReply* ra = cli->iniciar("POST", QStringLiteral("/aovivo/espera"), QByteArray::fromStdString(espera.dump()), a);
    QNetworkReply* rb = cli->iniciar("POST", QStringLiteral("/aovivo/espera"), QByteArray::fromStdString(espera.dump()), b);
    // Both polls have to be held before the event is pushed, or the test would not show which one
    // it releases.
    ASSERT_TRUE(retidas(2));

    // An event for player b alone releases b's poll only.
    const Json evento = { { "tipo", "correio" }, { "dados", { { "titulo", "Oi" }, { "mailId", "m1" } } }, { "jogador", "convidado-2" } };
    const RespostaHttp pub = cli->post(QStringLiteral("/_local/aovivo"), evento);
    ASSERT_EQ(pub.status, 200);
    const RespostaHttp resp = ClienteHttp::concluir(rb);
    ASSERT_EQ(resp.status, 200);
    // The event gets id 1 and is delivered without "jogador", which only chooses who receives it.
    // The cursor is the id to send as "desde" next time.
    EXPECT_EQ(resp.corpo["eventos"], Json::parse(R"([{"id":1,"tipo":"correio","dados":{"titulo":"Oi","mailId":"m1"}}])"));
    EXPECT_EQ(resp.corpo["cursor"], 1);
    EXPECT_FALSE(ra->isFinished());
    EXPECT_EQ(servico.retidas(), 1);

    // The next poll from that cursor has nothing new; without a hold it answers at once.
    const RespostaHttp vazia = cli->post(QStringLiteral("/aovivo/espera"), { { "desde", 1 }, { "hold", false } }, b);
    EXPECT_EQ(vazia.corpo["eventos"], Json::array());
    EXPECT_EQ(vazia.corpo["cursor"], 1);

    // A cursor ahead of the service (kept from an earlier run of it) starts over.
    const RespostaHttp adiante = cli->post(QStringLiteral("/aovivo/espera"), { { "desde", 57 }, { "hold", true } }, b);
    // 57 is past the newest id, 1, so the player's events are sent again from the first. As there
    // is something to send, the reply comes at once despite the hold.
    EXPECT_EQ(adiante.corpo["eventos"].size(), 1u);
    EXPECT_EQ(adiante.corpo["cursor"], 1);

    // An event for everyone reaches a; the hold otherwise ends after its longest length.
    ASSERT_EQ(cli->post(QStringLiteral("/_local/aovivo"), { { "tipo", "novidade" } }).status, 200);
    const RespostaHttp ja = ClienteHttp::concluir(ra);
    ASSERT_EQ(ja.corpo["eventos"].size(), 1u);
    EXPECT_EQ(ja.corpo["eventos"][0]["tipo"], "novidade");
    // Ids are shared by all players. This player never sees event 1, which was for the other one,
    // yet its cursor moves on to 2.
    EXPECT_EQ(ja.corpo["cursor"], 2);

    QNetworkReply* rc = cli->iniciar("POST", QStringLiteral("/aovivo/espera"), R"({"desde":2,"hold":true})", a);
    ASSERT_TRUE(retidas(1));
    // The full length of esperaMax. Nothing is newer than cursor 2, so only the deadline can end
    // this hold.
    relogio.avancar(20s);
    const RespostaHttp fim = ClienteHttp::concluir(rc);
    // A hold that runs out is a normal 200 with an empty list, not an error.
    EXPECT_EQ(fim.status, 200);
    EXPECT_EQ(fim.corpo["eventos"], Json::array());

    // Bad pushes and polls.
    for (const Json& ruim : { Json::object(), Json { { "tipo", "x" }, { "dados", 3 } }, Json { { "tipo", "x" }, { "jogador", 1 } } })
        EXPECT_EQ(cli->post(QStringLiteral("/_local/aovivo"), ruim).status, 400) << ruim.dump();
    // The cursor has to be a whole number, so "1" and 1.5 are both refused, and "hold" has to be a
    // boolean.
    for (const Json& ruim : { Json { { "desde", "1" } }, Json { { "desde", 1.5 } }, Json { { "hold", "sim" } } })
        EXPECT_EQ(cli->post(QStringLiteral("/aovivo/espera"), ruim, a).status, 400) << ruim.dump();
}

// Ending a session also answers the replies it has on hold. The clock stays still, so neither poll
// reaches its deadline, and both must report the ended session and not their usual empty answer.
TEST_F(ServicoTeste, SaidaDaSessaoSoltaEsperasDelaComSessaoEncerrada)
{
    const QString token = cli->convidado();
    ASSERT_EQ(cli->post(QStringLiteral("/fila/entrar"), { { "modo", "caos" } }, token).status, 200);
    QNetworkReply* fila = cli->iniciar("GET", QStringLiteral("/fila/estado?esperar_ms=2500"), {}, token);
    QNetworkReply* vivo = cli->iniciar("POST", QStringLiteral("/aovivo/espera"), R"({"hold":true})", token);
    ASSERT_TRUE(retidas(2));
    EXPECT_EQ(cli->post(QStringLiteral("/session/logout"), Json::object(), token).status, 200);
    for (QNetworkReply* r : { fila, vivo }) {
        const RespostaHttp resp = ClienteHttp::concluir(r);
        EXPECT_EQ(resp.status, 401);
        EXPECT_EQ(json::texto(resp.corpo, "code"), "session_ended");
    }
}

TEST_F(ServicoTeste, RoteiroRespondeOProximoPedidoDoCaminho)
{
    const QString token = cli->convidado();
    const Json bloqueio = { { "ok", false }, { "jogoLimpo", { { "acao", "suspensa" }, { "suspensoAte", "2026-02-01T00:00:00Z" } } } };
    // The method is given in lowercase and still matches the GET below.
    ASSERT_EQ(cli->post(QStringLiteral("/_local/roteiro"), { { "metodo", "get" }, { "caminho", "/estado" }, { "status", 423 }, { "corpo", bloqueio } }).status, 200);
    // Without a method or a status, the scripted reply still answers a GET, with status 200.
    ASSERT_EQ(cli->post(QStringLiteral("/_local/roteiro"), { { "caminho", "/so/roteiro" }, { "corpo", { { "pode_jogar", true } } } }).status, 200);

    EXPECT_EQ(cli->post(QStringLiteral("/session/pulse"), Json::object(), token).status, 200) << "another path keeps its answer";
    const RespostaHttp bloqueada = cli->get(QStringLiteral("/estado"), token);
    EXPECT_EQ(bloqueada.status, 423);
    // The scripted body reaches the client exactly as it was given.
    EXPECT_EQ(bloqueada.corpo, bloqueio);
    EXPECT_EQ(cli->get(QStringLiteral("/estado"), token).status, 200) << "only the next reply";
    // A scripted path the service does not otherwise answer, without a session.
    const RespostaHttp conduta = cli->get(QStringLiteral("/so/roteiro"));
    EXPECT_EQ(conduta.status, 200);
    EXPECT_EQ(conduta.corpo["pode_jogar"], true);
    // The scripted reply was used up by the request before, so the path is unknown again.
    EXPECT_EQ(cli->get(QStringLiteral("/so/roteiro")).status, 404);

    // Refused scripts: a path without its leading slash, a status below 100, a body that is not an
    // object, and a path of the local test routes themselves.
    for (const Json& ruim : { Json { { "caminho", "estado" } }, Json { { "caminho", "/estado" }, { "status", 99 } },
             Json { { "caminho", "/estado" }, { "corpo", Json::array() } }, Json { { "caminho", "/_local/aovivo" } } })
        EXPECT_EQ(cli->post(QStringLiteral("/_local/roteiro"), ruim).status, 400) << ruim.dump();
}

TEST_F(ServicoTeste, UmaLinhaDeRegistroPorPedidoSemOToken)
{
    const QString token = cli->convidado();
    cli->get(QStringLiteral("/estado"), token);
    cli->get(QStringLiteral("/nada"), token);
    cli->pedir("POST", QStringLiteral("/conta/prefs"), "{ruim", token);
    QNetworkReply* r = cli->iniciar("POST", QStringLiteral("/aovivo/espera"), R"({"hold":true})", token);
    ASSERT_TRUE(retidas(1));
    // A line carries the status of its reply, so the held poll can be logged only once it is
    // answered. Letting the hold run out here makes it the last line.
    relogio.avancar(20s);
    ClienteHttp::concluir(r);

    const QByteArray log = linhasDoLog();
    // Without trimmed() the final line break would leave an empty sixth entry.
    const QList<QByteArray> linhas = log.trimmed().split('\n');
    // Fatal, because the checks below index up to linhas[4].
    ASSERT_EQ(linhas.size(), 5) << log.constData();
    EXPECT_TRUE(linhas[0].contains("POST /tarvix/api/v1/auth/convidado -> 200"));
    EXPECT_TRUE(linhas[2].contains("GET /tarvix/api/v1/nada -> 404"));
    EXPECT_TRUE(linhas[3].contains("-> 400"));
    EXPECT_TRUE(linhas[4].contains("POST /tarvix/api/v1/aovivo/espera -> 200"));
    EXPECT_FALSE(log.contains(token.toLatin1()));
    // The first 16 of the token's 64 characters must not appear either, so a shortened token in
    // the log fails the test too.
    EXPECT_FALSE(log.contains(token.left(16).toLatin1()));
}

} // namespace

namespace {

// Builds its own service instead of using the fixture, because the service has to be destroyed in
// the middle of the test while the client and the clock live on.
TEST(ServicoLocalVida, DestruirComEsperasRetidasFechaAsConexoes)
{
    RelogioManualEscopo tempo;
    auto servico = std::make_unique<ServicoLocal>();
    servico->registrarEm(nullptr);
    ASSERT_TRUE(servico->ouvir());
    ClienteHttp cli(servico->base());
    const QString token = cli.convidado();
    ASSERT_EQ(cli.post(QStringLiteral("/fila/entrar"), { { "modo", "classica" } }, token).status, 200);
    QNetworkReply* fila = cli.iniciar("GET", QStringLiteral("/fila/estado?esperar_ms=2500"), {}, token);
    QNetworkReply* vivo = cli.iniciar("POST", QStringLiteral("/aovivo/espera"), R"({"hold":true})", token);
    // Both requests must be on hold before the service goes, or it would be destroyed without the
    // state this test is about.
    ASSERT_TRUE(ate([&] { return servico->retidas() == 2; }));
    servico.reset();
    for (QNetworkReply* r : { fila, vivo }) {
        const RespostaHttp resp = ClienteHttp::concluir(r);
        // Status 0 means that no HTTP answer arrived. Together with the network error below it
        // shows that the connection was closed, so the client is not left waiting.
        EXPECT_EQ(resp.status, 0);
        EXPECT_NE(r->error(), QNetworkReply::NoError);
    }
    // Moves the clock well past the queue poll's 2.5 s with the service already gone. A deadline
    // it had left on the clock would come due here.
    tempo.relogio.avancar(30s);
}

} // namespace
