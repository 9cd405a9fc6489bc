/*
 * Exercises the report client over real HTTP requests to a fake service, checking both what it
 * sends and how it reads each reply. The fixture holds one server, one session and one account
 * flag, and builds a client either with an account or with a capability. Most tests script a
 * reply, run a client call through `falha`, which turns the outcome into a short code, and then
 * inspect the requests the server recorded. Replies must be scripted before the call that uses
 * them. The remaining tests check the parsing of a single report and the attachment limits without
 * any server.
 */
#include "src/suporte/zyr_api.h"

#include "tests/apoio/esperar.h"
#include "tests/apoio/servico_zyr_falso.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using Resp = ServidorHttpFalso;

// A report client against the fake service, as a guest with a capability or as an account.
class ZyrApiTeste : public testing::Test {
protected:
    // Declared before the network manager and the session, so it is destroyed after them and
    // outlives whatever still points at it.
    ServicoZyrFalso servico;
    QNetworkAccessManager nam;
    Notificador jogo;
    Notificador geracao;
    // Shared by the session's check and by the `atual` of the test account. Setting it to false
    // makes both report a changed account, but the session test also emits a notifier after
    // setting it.
    bool contaIgual = true;
    // Takes the addresses of both notifiers, so they have to be declared above it: members are
    // built in declaration order and destroyed in reverse.
    ZyrSessao sessao { [this] { return contaIgual; }, { &jogo, &geracao } };
    QString capacidade = QString(43, QLatin1Char('a'));

    // Builds an account that points at the fake server. The token must come back as "Bearer
    // tok-1", and `atual` reads the fixture's flag at the time of the call, so a test can change
    // the account after the client exists.
    ZyrConta contaTeste()
    {
        ZyrConta c;
        c.base = servico.baseApi();
        c.token = QStringLiteral("tok-1");
        c.atual = [this] { return contaIgual; };
        // The order of this list matters: the header test expects these six names on the wire in
        // the same sequence, ahead of the content type and the authorization.
        for (const auto& [n, v] : std::initializer_list<std::pair<const char*, const char*>> {
                 { "x-device-id", "dev-9" }, { "x-session-protocol", "1" }, { "x-lingua", "pt" },
                 { "x-app-versao", "2.0.1" }, { "x-canal", "desktop" }, { "x-device-platform", "macos" } })
            c.fixos.append({ QByteArray(n), QByteArray(v) });
        return c;
    }
    // A guest has a capability and no account; `conta` below is the reverse. The client built in
    // the probe test with neither one ends in "entrar".
    ZyrApi convidado() { return ZyrApi(&nam, std::nullopt, &sessao, capacidade, servico.host()); }
    ZyrApi conta() { return ZyrApi(&nam, contaTeste(), &sessao, std::nullopt, servico.host()); }

    // Two assistant turns and two user turns, alternating. Only the user turns reach the
    // description, joined by a line break, which gives "caiu\nagora"; the intake request carries
    // all four.
    static QList<Json> turnos()
    {
        return { Json { { "role", "assistant" }, { "content", "ola" } }, Json { { "role", "user" }, { "content", "caiu" } },
            Json { { "role", "assistant" }, { "content", "quando?" } }, Json { { "role", "user" }, { "content", "agora" } } };
    }
    static ZyrAmbiente ambiente() { return { "2.0.1", "macOS", "macOS", "pt" }; }

    // The failure code a task ends with ("ok" when it succeeds).
    template <class T>
    static QString falha(QCoro::Task<T> t)
    {
        // Runs the task to its end and drops its value, so a caller that needs the result has to
        // await the task itself. The three failure types become one comparable string: a code
        // carried by the exception, the fixed "sem_resposta", or the text of the format error.
        try {
            esperar(std::move(t));
            return QStringLiteral("ok");
        } catch (const ZyrFalha& f) {
            return f.codigo;
        } catch (const ZyrSemResposta&) {
            return QStringLiteral("sem_resposta");
        } catch (const ErroFormatoZyr& e) {
            return QString::fromUtf8(e.what());
        }
    }
};

// Keeps only the headers the client is responsible for, in arrival order and with repeats, so
// headers added by the network library do not disturb the comparison. The match is case-sensitive
// against lower-case names.
QList<QByteArray> nomesNossos(const ServidorHttpFalso::Pedido& p)
{
    static const QList<QByteArray> nossos { "x-device-id", "x-session-protocol", "x-lingua", "x-app-versao", "x-canal",
        "x-device-platform", "content-type", "authorization", "idempotency-key" };
    QList<QByteArray> r;
    for (const QByteArray& n : p.nomesCabecalhos())
        if (nossos.contains(n))
            r << n;
    return r;
}

// Lists the keys in the order the object yields them. The expected lists are not alphabetical, so
// the tests rely on `Json` keeping the order in which the body was written.
QStringList chaves(const Json& j)
{
    QStringList l;
    for (const auto& [k, v] : j.items())
        l << QString::fromStdString(k);
    return l;
}

TEST_F(ZyrApiTeste, ContaEnviaCabecalhosEmOrdemEChaveUnicaEmCadaTentativa)
{
    // The queued 500 answers the first request only; the standing reply below answers the second.
    servico.srv.enfileirar("POST", "/tarvix/api/v1/qv/relato", Resp::json(500, { { "ok", false } }));
    servico.srv.responder("POST", "/tarvix/api/v1/qv/relato", Resp::json(200, { { "ok", true }, { "id", "R-1" }, { "resumo", "s" } }));
    ZyrApi api = conta();
    const QString chave = ZyrApi::novaChaveIdempotencia();
    // 48 lower-case hexadecimal digits, which is 24 bytes written out.
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{48}$")).match(chave).hasMatch());
    // The extra key "x" shows that the ticket is passed on as it is: the body must hold an equal
    // object, with nothing filtered out.
    const Json ticket = { { "titulo", "Queda" }, { "x", 1 } };
    const auto anexo = ZyrAnexo::criar("png", QStringLiteral("image/png"), QStringLiteral("foto.png"));
    // A failed call does not repeat itself. The caller tries again with the same key, and the
    // count of exactly two requests below confirms that each call sent one.
    EXPECT_EQ(falha(api.criar(ambiente(), { anexo }, chave, turnos(), ticket)), "rede");
    const ZyrRecibo r = esperar(api.criar(ambiente(), { anexo }, chave, turnos(), ticket));
    EXPECT_EQ(r.id, "R-1");

    const auto pedidos = servico.srv.pedidosPara("POST", "/tarvix/api/v1/qv/relato");
    ASSERT_EQ(pedidos.size(), 2);
    // Both attempts must meet the same expectations, so the retry differs from the first in
    // neither headers nor key. The key travels twice, as a header and as a body field.
    for (const auto& p : pedidos) {
        EXPECT_EQ(nomesNossos(p), (QList<QByteArray> { "x-device-id", "x-session-protocol", "x-lingua", "x-app-versao", "x-canal", "x-device-platform", "content-type", "authorization", "idempotency-key" }));
        EXPECT_EQ(p.cabecalho("authorization"), "Bearer tok-1");
        EXPECT_EQ(p.cabecalho("x-device-platform"), "macos");
        EXPECT_EQ(p.cabecalho("idempotency-key"), chave.toUtf8());
        const Json b = p.json();
        EXPECT_EQ(chaves(b), (QStringList { "produto", "ticket", "descricao", "solicitante", "versao", "plataforma", "aparelho", "idioma", "chave_idempotencia", "anexos" }));
        EXPECT_EQ(b["chave_idempotencia"], chave.toStdString());
        EXPECT_EQ(b["descricao"], "caiu\nagora");
        EXPECT_EQ(b["ticket"], ticket);
        EXPECT_EQ(b["solicitante"], "usuário do aplicativo");
        // The attachment is sent inline as a data URL: the three bytes "png" encode to "cG5n",
        // with no padding needed.
        EXPECT_EQ(b["anexos"][0]["dados"], "data:image/png;base64,cG5n");
    }
}

TEST_F(ZyrApiTeste, ConvidadoEIntakeLevamSoContentTypeENuncaOPortador)
{
    // This receipt names its id "task_id" and has no summary, so the client must accept that key
    // and leave `resumo` empty. The intake reply keeps its surrounding spaces, as " oi " shows.
    servico.srv.responder("POST", "/relato-criar", Resp::json(200, { { "ok", true }, { "task_id", "abc" } }));
    servico.srv.responder("POST", "/relato-intake", Resp::json(200, { { "reply", " oi " }, { "ready", true }, { "ticket", { { "titulo", "T" } } } }));
    ZyrApi api = convidado();
    const ZyrConversa c = esperar(api.conversar(turnos(), {}, QStringLiteral("ja")));
    EXPECT_EQ(c.resposta, " oi ");
    ASSERT_TRUE(c.ticket);
    EXPECT_EQ((*c.ticket)["titulo"], "T");
    const ZyrRecibo r = esperar(api.criar(ambiente(), {}, QStringLiteral("k"), turnos(), Json::object()));
    EXPECT_EQ(r.id, "abc");
    EXPECT_EQ(r.resumo, "");

    const auto intake = servico.srv.pedidosPara("POST", "/relato-intake");
    ASSERT_EQ(intake.size(), 1);
    EXPECT_EQ(nomesNossos(intake[0]), QList<QByteArray> { "content-type" });
    EXPECT_EQ(chaves(intake[0].json()), (QStringList { "produto", "messages", "idioma", "anexos" }));
    EXPECT_EQ(intake[0].json()["messages"].size(), 4u);
    const auto criar = servico.srv.pedidosPara("POST", "/relato-criar");
    ASSERT_EQ(criar.size(), 1);
    EXPECT_EQ(nomesNossos(criar[0]), (QList<QByteArray> { "content-type", "idempotency-key" }));
    const Json b = criar[0].json();
    // Skips the eight keys from "produto" to "idioma" that the account test already lists. What
    // differs for a guest is "capacidade", placed between the key and the attachments.
    EXPECT_EQ(chaves(b).mid(8), (QStringList { "chave_idempotencia", "capacidade", "anexos" }));
    EXPECT_EQ(b["capacidade"], capacidade.toStdString());
}

TEST_F(ZyrApiTeste, EnderecoDaContaSobOPrefixoDaApi)
{
    // Three forms of base must give one path: complete, with a trailing slash that must not be
    // doubled, and without the version, where "v1" is added.
    const struct {
        const char* base;
        const char* esperado;
    } casos[] = {
        { "https://h:8443/tarvix/api/v1", "https://h:8443/tarvix/api/v1/qv/relato" },
        { "https://h/tarvix/api/v1/", "https://h/tarvix/api/v1/qv/relato" },
        { "https://h/tarvix/api", "https://h/tarvix/api/v1/qv/relato" },
    };
    for (const auto& c : casos) {
        ZyrConta z = contaTeste();
        z.base = QUrl(QString::fromUtf8(c.base));
        const ZyrApi api(&nam, z, &sessao, std::nullopt, servico.host());
        EXPECT_EQ(api.conta(QStringLiteral("relato")).toString(), QString::fromUtf8(c.esperado)) << c.base;
    }
}

// One scripted reply and the code it must end in. `nome` also becomes part of the test's name, so
// it must be unique and use only letters, digits and underscores.
struct CasoResposta {
    const char* nome;
    const char* rota; // "intake", "lista_conta", "criar"
    int status;
    Json corpo;
    const char* esperado;
};

// Joins the fixture with the parameter interface, so each case gets its own server and session.
class RespostasZyr : public ZyrApiTeste, public testing::WithParamInterface<CasoResposta> { };

TEST_P(RespostasZyr, LidasComOCodigoCerto)
{
    const CasoResposta& c = GetParam();
    // Any route other than "intake" and "criar" is treated as the list. The intake address has no
    // account prefix even though the client below is an account.
    const QString rota = c.rota == std::string("intake") ? QStringLiteral("/relato-intake")
        : c.rota == std::string("criar")                 ? QStringLiteral("/tarvix/api/v1/qv/relato")
                                                         : QStringLiteral("/tarvix/api/v1/qv/meus-relatos");
    servico.srv.responder(c.rota == std::string("lista_conta") ? "GET" : "POST", rota, Resp::json(c.status, c.corpo));
    ZyrApi api = conta();
    QString r;
    if (c.rota == std::string("intake"))
        r = falha(api.conversar(turnos(), {}, QStringLiteral("pt")));
    else if (c.rota == std::string("criar"))
        r = falha(api.criar(ambiente(), {}, QStringLiteral("k"), turnos(), Json::object()));
    else
        r = falha(api.meusRelatos());
    EXPECT_EQ(r, c.esperado);
}

// A missing "ok" is accepted from the intake but not in a receipt, while an explicit false is
// refused by the intake. In lists, a wrong shape ends in "rede", whereas an object with a bad
// state or id ends in "relato_invalido". The 101-character id is refused as a receipt.
const CasoResposta casosResposta[] = {
    { "ok_falso", "intake", 200, { { "ok", false }, { "reply", "x" } }, "rede" },
    { "sem_ok", "intake", 200, { { "reply", "x" } }, "ok" },
    { "reply_em_branco", "intake", 200, { { "reply", "  \n" } }, "rede" },
    { "reply_numero", "intake", 200, { { "reply", 3 } }, "rede" },
    { "status_500", "intake", 500, { { "reply", "x" } }, "rede" },
    { "nao_objeto", "intake", 200, Json::array({ 1 }), "rede" },
    { "relatos_nao_lista", "lista_conta", 200, { { "relatos", { { "id", "a" } } } }, "rede" },
    { "relatos_ausente", "lista_conta", 200, Json::object(), "rede" },
    { "relato_nao_objeto", "lista_conta", 200, { { "relatos", Json::array({ 1 }) } }, "rede" },
    { "relato_estado_ruim", "lista_conta", 200, { { "relatos", Json::array({ { { "id", "a" }, { "estado", "novo" } } }) } }, "relato_invalido" },
    { "relato_id_com_barra", "lista_conta", 200, { { "relatos", Json::array({ { { "id", "a/b" }, { "estado", "recebido" } } }) } }, "relato_invalido" },
    { "lista_ok", "lista_conta", 200, { { "relatos", Json::array({ { { "id", "a" }, { "estado", "recebido" } } }) } }, "ok" },
    { "recibo_task_id", "criar", 200, { { "ok", true }, { "task_id", "abc" } }, "ok" },
    { "recibo_sem_ok", "criar", 200, { { "id", "abc" } }, "recibo_invalido" },
    { "recibo_id_com_branco", "criar", 200, { { "ok", true }, { "id", "a b" } }, "recibo_invalido" },
    { "recibo_id_com_barra", "criar", 200, { { "ok", true }, { "id", "a/b" } }, "recibo_invalido" },
    { "recibo_id_longo", "criar", 200, { { "ok", true }, { "id", std::string(101, 'a') } }, "recibo_invalido" },
};

INSTANTIATE_TEST_SUITE_P(Casos, RespostasZyr, testing::ValuesIn(casosResposta),
    [](const auto& i) { return std::string(i.param.nome); });

TEST(ZyrRelato, VersaoSoComoTextoDePublicado)
{
    // The version survives only when it is a string and the state is "publicado": the number 12
    // gives an empty text, and so does "1.4" under "concluido". The title is more lenient, turning
    // the number 7 into "7".
    const auto v = [](Json versao, const char* estado) {
        return ZyrRelato::fromJson({ { "id", "a" }, { "estado", estado }, { "versao", versao }, { "titulo", 7 } });
    };
    EXPECT_EQ(v(12, "publicado").versao, "");
    EXPECT_EQ(v("1.4", "publicado").versao, "1.4");
    EXPECT_EQ(v("1.4", "concluido").versao, "");
    EXPECT_EQ(v("1.4", "publicado").titulo, "7");
}

TEST_F(ZyrApiTeste, SondaDoConvidadoQueNaoDiz2NaoPedeALista)
{
    // A guest's list takes two steps: a GET that asks for the protocol, then a POST to the same
    // path. With protocol 1 the call stops after the GET, hence no POST is recorded.
    servico.srv.responder("GET", "/relato-criar", Resp::json(200, { { "protocolo", 1 } }));
    ZyrApi api = convidado();
    EXPECT_EQ(falha(api.meusRelatos()), "rede");
    EXPECT_TRUE(servico.srv.pedidosPara("POST", "/relato-criar").isEmpty());

    // Replaces the standing GET reply, so the same client now passes the probe and goes on to the
    // POST.
    servico.srv.responder("GET", "/relato-criar", Resp::json(200, { { "protocolo", 2 } }));
    servico.srv.responder("POST", "/relato-criar", Resp::json(200, { { "relatos", Json::array() } }));
    EXPECT_EQ(falha(api.meusRelatos()), "ok");
    const auto lista = servico.srv.pedidosPara("POST", "/relato-criar");
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(chaves(lista[0].json()), (QStringList { "acao", "produto", "capacidade" }));
    const auto sonda = servico.srv.pedidosPara("GET", "/relato-criar");
    EXPECT_FALSE(sonda.last().temCabecalho("content-type"));

    const ZyrApi semNada(&nam, std::nullopt, &sessao, std::nullopt, servico.host());
    EXPECT_EQ(falha(const_cast<ZyrApi&>(semNada).meusRelatos()), "entrar");
}

// A redirect is an unusable reply: nothing is sent where it points.
TEST_F(ZyrApiTeste, RedirecionamentoEhRedeENaoSeguido)
{
    // This server would give a perfectly good reply, so following the redirect would end in "ok"
    // instead of "rede" and leave a request recorded here.
    ServidorHttpFalso outro;
    outro.responder("POST", "/relato-intake", Resp::json(200, { { "reply", "x" } }));
    servico.srv.responder("POST", "/relato-intake", Resp::bruta(302, {}).com("Location", (outro.base() + "/relato-intake").toUtf8()));
    ZyrApi api = convidado();
    EXPECT_EQ(falha(api.conversar(turnos(), {}, QStringLiteral("pt"))), "rede");
    EXPECT_TRUE(outro.pedidos().isEmpty());
}

TEST_F(ZyrApiTeste, RespostaGrandeOuLentaNaoEhResposta)
{
    // The body is valid JSON with status 200, just over 3 MiB long, so its size is the only reason
    // for the client to give up on it.
    servico.srv.responder("POST", "/relato-intake", Resp::bruta(200, "{\"reply\":\"" + QByteArray(3 * 1024 * 1024, 'a') + "\"}", "application/json"));
    ZyrApi api = convidado();
    EXPECT_EQ(falha(api.conversar(turnos(), {}, QStringLiteral("pt"))), "sem_resposta");

    // Clears the large reply first, so that the held one is what the next request meets. It is not
    // released, and the 1 ms limit ends the call.
    servico.srv.limparRoteiro();
    servico.srv.responder("POST", "/relato-intake", Resp::json(200, { { "reply", "x" } }).reter());
    api.definirPrazos({ .intake = std::chrono::milliseconds(1) });
    EXPECT_EQ(falha(api.conversar(turnos(), {}, QStringLiteral("pt"))), "sem_resposta");
}

// The sign-in changes while the request is out: the reply is dropped and nothing else leaves.
TEST_F(ZyrApiTeste, TrocaDeContaDuranteOPedidoVenceAResposta)
{
    servico.srv.responder("POST", "/tarvix/api/v1/qv/relato", Resp::json(200, { { "ok", true }, { "id", "R" } }).reter());
    ZyrApi api = conta();
    std::optional<ZyrRecibo> recibo;
    // Starts the call without waiting for it, and would store the receipt if one came. The held
    // reply keeps the request open until the account has changed.
    auto t = guardar(api.criar(ambiente(), {}, QStringLiteral("k"), turnos(), Json::object()), &recibo);
    ASSERT_TRUE(servico.srv.esperarRetidas(1));
    // The flag has to change before the signal, because the session's check reads it. The reply is
    // released only afterwards, and although it is a valid receipt it must not be delivered.
    contaIgual = false;
    emit geracao.mudou();
    EXPECT_FALSE(sessao.valida());
    servico.srv.liberar();
    EXPECT_EQ(falha(std::move(t)), "conta_alterada");
    EXPECT_FALSE(recibo);
    EXPECT_EQ(falha(api.meusRelatos()), "conta_alterada");
    // Still one request in total: the later list call was refused before anything was sent.
    EXPECT_EQ(servico.srv.pedidos().size(), 1);
}

TEST(ZyrAnexo, LimitesDeTamanhoTipoEQuantidade)
{
    // Sizes run from 1 byte to 8 MiB inclusive: 8'388'608 is 8 * 1024 * 1024, and one byte more is
    // refused. The 10-byte rows vary only the type.
    const struct {
        qint64 tamanho;
        const char* mime;
        bool aceito;
    } casos[] = {
        { 0, "image/png", false }, { 1, "image/png", true }, { 8'388'608, "image/png", true },
        { 8'388'609, "image/png", false }, { 10, "image/gif", false }, { 10, "video/webm", true },
        { 10, "video/quicktime", true }, { 10, "image/jpeg", true }, { 10, "image/webp", true }, { 10, "video/mp4", true },
    };
    for (const auto& c : casos) {
        bool ok = true;
        try {
            ZyrAnexo::criar(QByteArray(c.tamanho, 'x'), QString::fromUtf8(c.mime), QStringLiteral("a"));
        } catch (const ErroFormatoZyr& e) {
            ok = false;
            EXPECT_STREQ(e.what(), "anexo_invalido");
        }
        EXPECT_EQ(ok, c.aceito) << c.tamanho << " " << c.mime;
    }
    const auto tresMiB = [] { return ZyrAnexo::criar(QByteArray(3 * 1024 * 1024, 'x'), QStringLiteral("image/png"), QStringLiteral("a")); };
    QList<ZyrAnexo> tidos;
    // Four pieces of 3 MiB make exactly 12 MiB, which still fits. Each one is checked against
    // those already held before it is added.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ZyrAnexo::cabe(tidos, tresMiB()));
        tidos << tresMiB();
    }
    EXPECT_FALSE(ZyrAnexo::cabe(tidos, ZyrAnexo::criar("x", QStringLiteral("image/png"), QStringLiteral("a"))));
    // With three held, the count leaves room for a fourth, so this checks the total alone: 9 MiB
    // plus 3 MiB and one byte passes 12 MiB by a single byte.
    tidos.removeLast();
    EXPECT_FALSE(ZyrAnexo::cabe(tidos, ZyrAnexo::criar(QByteArray(3 * 1024 * 1024 + 1, 'x'), QStringLiteral("image/png"), QStringLiteral("a"))));
}

TEST_F(ZyrApiTeste, CriarRecusaAnexosAlemDoLimiteSemEnviar)
{
    ZyrApi api = conta();
    // Five one-byte pieces stay far below the size limits, so only their number can cause the
    // refusal. It comes before any request.
    const auto um = ZyrAnexo::criar("x", QStringLiteral("image/png"), QStringLiteral("a"));
    EXPECT_EQ(falha(api.criar(ambiente(), { um, um, um, um, um }, QStringLiteral("k"), turnos(), Json::object())), "anexo_invalido");
    EXPECT_TRUE(servico.srv.pedidos().isEmpty());
}

} // namespace
