// The account, protections and notifications sections against the fake API, and the readers
// of the account and server maps.
#include "tests/configuracoes/apoio_configuracoes.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "src/estado/configuracoes.h"
#include "src/l10n/textos.h"
#include "src/telas/configuracoes/linhas_config.h"
#include "ui/kit/formularios.h"
#include "ui/tema/texto.h"

#include <QLineEdit>

using namespace apoioConfig;

namespace {

// Adds nothing to the fixture; it gives the tests below a suite name of their own.
class ContaConfigTeste : public ConfigTeste { };

// Scheme, host and effective port must all match, and https implies 443 on either side, so a
// written :443 changes nothing. User info in the address, an empty origin and text that is no
// address are refused.
TEST(LeitoresConfiguracoes, PaginaDaEquipeSoNaOrigemConfigurada)
{
    const QString origem = QStringLiteral("https://equipe.vosk.gg");
    // The sixth address has a host that merely begins with the configured one, and the ninth
    // differs only by its port: comparing text prefixes would accept both.
    const struct {
        const char* url;
        const char* origem;
        bool abre;
    } casos[] = {
        { "https://equipe.vosk.gg/vincular?t=1", "https://equipe.vosk.gg", true },
        { "https://equipe.vosk.gg:443/vincular", "https://equipe.vosk.gg", true },
        { "https://equipe.vosk.gg/vincular", "https://equipe.vosk.gg:443", true },
        { "http://equipe.vosk.gg/vincular", "https://equipe.vosk.gg", false },
        { "https://outra.vosk.gg/vincular", "https://equipe.vosk.gg", false },
        { "https://equipe.vosk.gg.mal.io/", "https://equipe.vosk.gg", false },
        { "https://eu@equipe.vosk.gg/vincular", "https://equipe.vosk.gg", false },
        { "https://eu:s@equipe.vosk.gg/", "https://equipe.vosk.gg", false },
        { "https://equipe.vosk.gg:8443/vincular", "https://equipe.vosk.gg", false },
        { "https://equipe.vosk.gg/vincular", "", false },
        { "", "https://equipe.vosk.gg", false },
        { "nao é url", "https://equipe.vosk.gg", false },
    };
    for (const auto& c : casos)
        EXPECT_EQ(paginaEquipeValida(QString::fromUtf8(c.url), QString::fromLatin1(c.origem)), c.abre) << c.url << " / " << c.origem;
}

TEST(LeitoresConfiguracoes, CorpoDaExclusaoLevaUmaChave)
{
    // Every call gets all three texts, so each row also shows that the other two stay out of the
    // body. The password goes exactly as typed, spaces included, while " 123456 " and " EXCLUIR "
    // are trimmed.
    const struct {
        bool temSenha, usaCodigo;
        Json corpo;
    } casos[] = {
        { true, false, { { "senha", " s3nha " } } },
        { false, true, { { "codigo", "123456" } } },
        { false, false, { { "frase", "EXCLUIR" } } },
    };
    for (const auto& c : casos)
        EXPECT_EQ(corpoExclusao(c.temSenha, c.usaCodigo, QStringLiteral(" s3nha "), QStringLiteral(" 123456 "), QStringLiteral(" EXCLUIR ")), c.corpo);
    // With nothing typed the key is still there, holding an empty text.
    EXPECT_EQ(corpoExclusao(false, true, {}, {}, {}), (Json { { "codigo", "" } }));
}

TEST(LeitoresConfiguracoes, LimitesOferecidos)
{
    using V = std::vector<qint64>;
    // With menor set the limit can only stay or go down: 5000 offers 0, 2000 and 5000, and 0
    // offers just itself. Otherwise the full list is offered whatever the current value.
    const struct {
        qint64 atual;
        bool menor;
        V oferecidos;
    } casos[] = {
        { 5000, true, { 0, 2000, 5000 } },
        { 0, true, { 0 } },
        { 5000, false, { 0, 2000, 5000, 10000, 20000, 50000 } },
        { 0, false, { 0, 2000, 5000, 10000, 20000, 50000 } },
    };
    for (const auto& c : casos)
        EXPECT_EQ(limitesOferecidos(c.atual, c.menor), c.oferecidos) << c.atual << c.menor;
    const Textos tx(QStringLiteral("pt"));
    // Amounts are in centavos, so 10000 / 100 gives R$ 100; 0 has a text of its own instead of R$
    // 0.
    EXPECT_EQ(secoesConfig::textoLimite(10000, tx), QStringLiteral("R$ 100"));
    EXPECT_EQ(secoesConfig::textoLimite(0, tx), tx.t(QStringLiteral("sem_compras")));
}

TEST(LeitoresConfiguracoes, MapasComTiposErrados)
{
    // An array where an object belongs reads as an account with the defaults: not a guest,
    // notifications on and the five categories on.
    const DadosConta vazia = DadosConta::de(Json::array());
    EXPECT_FALSE(vazia.convidado);
    EXPECT_TRUE(vazia.notificacoes);
    ASSERT_EQ(vazia.categorias.size(), 5u);
    for (const CategoriaPush& c : vazia.categorias)
        EXPECT_TRUE(c.ligada);
    // Each field falls back alone. The 7 and the null drop out of the logins, 1e300 does not fit a
    // 64-bit integer and is held at 10^12, and the text "nao" is no boolean, so notifications keep
    // their default of true.
    const DadosConta d = DadosConta::de({ { "logins", { "google", 7, nullptr, "apple" } }, { "limiteMensalCentavos", 1e300 },
        { "emailMascarado", 5 }, { "prefs", { { "notificacoes", "nao" }, { "push_categorias", { { "temporada", false } } } } } });
    EXPECT_EQ(d.logins, (QStringList { "google", "apple" }));
    EXPECT_EQ(d.limiteCentavos, 1'000'000'000'000);
    EXPECT_FALSE(d.emailMascarado);
    EXPECT_TRUE(d.notificacoes);
    // Index 3 is temporada, the one category given a real boolean false.
    EXPECT_FALSE(d.categorias[3].ligada);
    // The text "x" is dropped. The number 9 is taken as an id and, with no nome given, also serves
    // as the name; "sim" is not a boolean, so meu stays false.
    const DadosServidores s = DadosServidores::de({ { "mostrar_seletor", true }, { "servidores", { "x", { { "id", 9 }, { "meu", "sim" } } } } });
    ASSERT_EQ(s.servidores.size(), 1u);
    EXPECT_EQ(s.servidores[0].nome, QStringLiteral("9"));
    EXPECT_FALSE(s.servidores[0].meu);
    // The flag alone does not show the section: with no server in the list there is nothing to
    // choose.
    EXPECT_FALSE(DadosServidores::de({ { "mostrar_seletor", true }, { "servidores", Json::array() } }).visivel());
}

TEST_F(ContaConfigTeste, LigadaMostraCadaLinhaEDesvincularRecarrega)
{
    abrirCarregada(4);
    // abrirCarregada() waits for the account and server maps only, so this row gets a wait of its
    // own.
    ASSERT_TRUE(ate([&] { return naTela(QStringLiteral("cfg-documentos")); }));
    for (const char* nome : { "cfg-email", "cfg-documentos", "cfg-equipe", "cfg-confirmar-email", "cfg-trocar-senha", "cfg-resgatar", "cfg-provedor-google",
             "cfg-provedor-facebook", "cfg-servidor-0", "cfg-servidor-1", "cfg-excluir-conta" })
        EXPECT_TRUE(naTela(QString::fromLatin1(nome))) << nome;
    EXPECT_EQ(achar<LinhaConfig>(QStringLiteral("cfg-provedor-google"))->sub()->texto(), Textos(QStringLiteral("pt")).t(QStringLiteral("vinculado")));
    // Only google is among the logins of contaLigada(), so the facebook row has no second line.
    EXPECT_EQ(achar<LinhaConfig>(QStringLiteral("cfg-provedor-facebook"))->sub(), nullptr);
    png(QStringLiteral("conta_ligada_pt"));
    srv.responder("POST", QStringLiteral("/conta/social/desvincular"), R::json(200, { { "ok", true } }));
    // Opening has already read the account, so the count is taken before the click and exactly one
    // more read proves the reload.
    const int leituras = contar("GET", QStringLiteral("/conta"));
    clicar(QStringLiteral("cfg-link-google"));
    ASSERT_TRUE(ate([&] { return contar("GET", QStringLiteral("/conta")) == leituras + 1; }));
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/conta/social/desvincular")).value(0).json(), (Json { { "provider", "google" } }));
    nav.setLocale(QLocale(QStringLiteral("ja_JP")));
    processar();
    png(QStringLiteral("conta_ligada_ja"));
}

TEST_F(ContaConfigTeste, PaginaDaEquipeSoAbreNaOrigem)
{
    abrirCarregada(4, { .origemEquipe = QStringLiteral("https://equipe.vosk.gg") });
    ASSERT_TRUE(ate([&] { return naTela(QStringLiteral("cfg-equipe")); }));
    QStringList abertas;
    // Takes the place of the URL opener and notes each address that reaches it.
    CanalMetodo(canais::abrirUrl).definirManipulador([&abertas](QString, QVariant a) -> QCoro::Task<QVariant> {
        abertas << a.toMap().value(QStringLiteral("url")).toString();
        co_return true;
    });
    int pedidos = 0;
    // The two refused addresses go first and the accepted one last: once the list has an entry,
    // the earlier ones have had their chance to appear in it.
    for (const char* url : { "http://equipe.vosk.gg/v", "https://equipe.vosk.gg:8443/v", "https://equipe.vosk.gg:443/v" }) {
        srv.enfileirar("POST", QStringLiteral("/conta/jogos-v1/core"), R::json(200, { { "url", url } }));
        clicar(QStringLiteral("cfg-equipe"));
        ++pedidos;
        // Waiting for this click's request keeps each click paired with the reply queued for it.
        ASSERT_TRUE(ate([&] { return contar("POST", QStringLiteral("/conta/jogos-v1/core")) == pedidos; }));
        processar(10);
    }
    ASSERT_TRUE(ate([&] { return !abertas.isEmpty(); }));
    processar(10);
    // Only the last address, on the configured origin, reached the opener.
    ASSERT_EQ(abertas.size(), 1);
    // The default passed to port() makes the check hold whether the opener got :443 written out or
    // left off.
    EXPECT_EQ(QUrl(abertas[0]).port(443), 443);
    // The handler refers to the local list, so it has to go before the list does.
    CanalMetodo(canais::abrirUrl).definirManipulador({});
}

TEST_F(ContaConfigTeste, VincularAOutraContaVoltaAoInicio)
{
    // The local state and the account reply must both say guest, and both are set before the
    // screen opens and reads them.
    AcessoTesteJogo::definirEstado(jogo, perfilDe(QStringLiteral("g1"), true));
    srv.responder("GET", QStringLiteral("/conta"), R::json(200, { { "convidado", true } }));
    abrirCarregada(4);
    ASSERT_TRUE(ate([&] { return naTela(QStringLiteral("cfg-convidado")); }));
    EXPECT_FALSE(naTela(QStringLiteral("cfg-email")));
    EXPECT_TRUE(naTela(QStringLiteral("cfg-excluir-conta")));
    png(QStringLiteral("conta_convidado_pt"));
    // This reply makes the fake flow swap the token for another player's, and the screen has to
    // notice that and leave.
    srv.responder("POST", QStringLiteral("/auth/social"), R::json(200, { { "outra", true } }));
    clicar(QStringLiteral("cfg-convidado-google"));
    ASSERT_TRUE(ate([&] { return nav.rotas().size() == 1; }));
    EXPECT_EQ(fluxo->vinculos, QStringList { QStringLiteral("google") });
}

TEST_F(ContaConfigTeste, ExclusaoRecusadaFicaEDuploToqueUmPedido)
{
    abrirCarregada(4);
    // The reply is held until liberar(), so the second click below falls while the first request
    // is still open.
    srv.responder("POST", QStringLiteral("/conta/excluir"), R::json(403, { { "codigo", "senha_incorreta" } }).reter());
    clicar(QStringLiteral("cfg-excluir-conta"));
    ASSERT_TRUE(ate([&] { return naTela(QStringLiteral("cfg-exclusao-senha")); }));
    auto* senha = achar<CampoTarvix>(QStringLiteral("cfg-exclusao-senha"));
    senha->definirTexto(QStringLiteral("errada"));
    png(QStringLiteral("exclusao_senha_pt"));
    clicar(QStringLiteral("cfg-excluir-para-sempre"));
    clicar(QStringLiteral("cfg-excluir-para-sempre"));
    ASSERT_TRUE(srv.esperarRetidas(1));
    srv.liberar();
    ASSERT_TRUE(ate([&] { return toastAtual() != nullptr; }));
    processar(10);
    // Two clicks, one request: the second was ignored while the first was pending.
    EXPECT_EQ(contar("POST", QStringLiteral("/conta/excluir")), 1);
    EXPECT_TRUE(naTela(QStringLiteral("cfg-exclusao")));
    // The refusal keeps the panel open with the typed text, so the player can correct it.
    EXPECT_EQ(achar<CampoTarvix>(QStringLiteral("cfg-exclusao-senha"))->texto(), QStringLiteral("errada"));
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/conta/excluir")).value(0).json(), (Json { { "senha", "errada" } }));

    // Accepted: the session ends and the screen leaves.
    srv.responder("POST", QStringLiteral("/conta/excluir"), R::json(200, { { "ok", true } }));
    // The panel still holds its text, so the same button sends a new request, this time answered
    // at once.
    clicar(QStringLiteral("cfg-excluir-para-sempre"));
    ASSERT_TRUE(ate([&] { return nav.rotas().size() == 1; }));
    EXPECT_FALSE(api.token().has_value());
    EXPECT_TRUE(jogo.estado().is_null());
}

TEST_F(ContaConfigTeste, ExclusaoPorCodigoEPorFrase)
{
    // No temSenha but a masked e-mail: the panel then offers to send a code instead of asking for
    // a password.
    srv.responder("GET", QStringLiteral("/conta"), R::json(200, { { "emailMascarado", "l***@exemplo.com" } }));
    srv.responder("POST", QStringLiteral("/conta/excluir/codigo"), R::json(200, { { "ok", true } }).reter());
    abrirCarregada(4);
    clicar(QStringLiteral("cfg-excluir-conta"));
    ASSERT_TRUE(ate([&] { return naTela(QStringLiteral("cfg-exclusao-enviar")); }));
    png(QStringLiteral("exclusao_codigo_pt"));
    clicar(QStringLiteral("cfg-exclusao-enviar"));
    // Clicked again while the reply is held, to show that one code is requested and not two.
    clicar(QStringLiteral("cfg-exclusao-enviar"));
    ASSERT_TRUE(srv.esperarRetidas(1));
    srv.liberar();
    ASSERT_TRUE(ate([&] { return naTela(QStringLiteral("cfg-exclusao-codigo")); }));
    EXPECT_EQ(contar("POST", QStringLiteral("/conta/excluir/codigo")), 1);
    // Once the code is sent, its field takes the place of the send button.
    EXPECT_FALSE(naTela(QStringLiteral("cfg-exclusao-enviar")));
    fecharRota(achar(QStringLiteral("cfg-exclusao")));
    processar();

    // With neither password nor e-mail the panel falls back to a typed phrase. The account is read
    // again into the screen already open, and the panel, closed above, picks its form anew when it
    // opens.
    srv.responder("GET", QStringLiteral("/conta"), R::json(200, Json::object()));
    esperar(TelaConfiguracoes::carregar(tela));
    processar();
    clicar(QStringLiteral("cfg-excluir-conta"));
    ASSERT_TRUE(ate([&] { return naTela(QStringLiteral("cfg-exclusao-frase")); }));
    achar<CampoTarvix>(QStringLiteral("cfg-exclusao-frase"))->definirTexto(QStringLiteral("EXCLUIR"));
    png(QStringLiteral("exclusao_frase_pt"));
}

TEST_F(ContaConfigTeste, SairLigadaPerguntaConvidadoNao)
{
    abrirCarregada(4);
    clicar(QStringLiteral("cfg-sair"));
    // A linked account is asked to confirm first; the flow runs only after the yes.
    ASSERT_TRUE(ate([&] { return naTela(QStringLiteral("confirmar-sim")); }));
    clicar(QStringLiteral("confirmar-sim"));
    ASSERT_TRUE(ate([&] { return nav.rotas().size() == 1; }));
    EXPECT_EQ(fluxo->saidas, 1);
    EXPECT_FALSE(api.token().has_value());
}

TEST_F(ContaConfigTeste, SairConvidadoSemPergunta)
{
    // The default account reply still describes a linked account, so it is the state held by jogo
    // that marks this player as a guest.
    AcessoTesteJogo::definirEstado(jogo, perfilDe(QStringLiteral("g1"), true));
    abrir(0);
    clicar(QStringLiteral("cfg-sair"));
    // No confirmation is clicked here: the first click alone has to end the session and take the
    // stack back to the base page.
    ASSERT_TRUE(ate([&] { return nav.rotas().size() == 1; }));
    EXPECT_EQ(fluxo->saidas, 1);
}

TEST_F(ContaConfigTeste, ProtecoesDeMenorENotificacoes)
{
    srv.responder("GET", QStringLiteral("/conta"), R::json(200, { { "faixaEtaria", "menor" }, { "limiteMensalCentavos", 5000 }, { "socialLiberado", true },
                                                                      { "responsavelEmail", "m***@exemplo.com" } }));
    srv.responder("POST", QStringLiteral("/conta/limite"), R::json(200, { { "ok", true } }));
    abrirCarregada(5);
    // 5000 centavos read as R$ 50.
    EXPECT_EQ(achar<LinhaConfig>(QStringLiteral("cfg-limite"))->sub()->texto(), QStringLiteral("R$ 50"));
    for (const char* nome : { "cfg-compras", "cfg-social", "cfg-responsavel", "cfg-sem-aleatorio" })
        EXPECT_TRUE(naTela(QString::fromLatin1(nome))) << nome;
    png(QStringLiteral("protecoes_menor_pt"));
    clicar(QStringLiteral("cfg-limite"));
    ASSERT_TRUE(ate([&] { return naTela(QStringLiteral("cfg-limite-painel")); }));
    EXPECT_TRUE(naTela(QStringLiteral("cfg-limite-5000")));
    // From a limit of 5000 the panel offers nothing higher. The option must not exist at all, so
    // the check is on achar() and not on visibility.
    EXPECT_FALSE(achar(QStringLiteral("cfg-limite-10000")));
    png(QStringLiteral("limite_menor_pt"));
    const int leituras = contar("GET", QStringLiteral("/conta"));
    clicar(QStringLiteral("cfg-limite-2000"));
    // The new limit is posted and the account read once more, so the screen shows what the server
    // holds.
    ASSERT_TRUE(ate([&] { return contar("GET", QStringLiteral("/conta")) == leituras + 1; }));
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/conta/limite")).value(0).json(), (Json { { "limiteCentavos", 2000 } }));

    tela->irPara(7);
    processar();
    // One name, looked up twice: there is no ChaveConfig under it, yet a widget is visible, so
    // this player sees the row without a switch.
    EXPECT_FALSE(achar<ChaveConfig>(QStringLiteral("cfg-push-eventos_ofertas")));
    EXPECT_TRUE(naTela(QStringLiteral("cfg-push-eventos_ofertas")));
    png(QStringLiteral("notificacoes_menor_pt"));
    // Empties the request log, so the counts below start at 0 and leave out the earlier reads of
    // the account.
    srv.esquecerPedidos();
    clicar(QStringLiteral("cfg-push-temporada"));
    // Posted, then the account is read again.
    ASSERT_TRUE(ate([&] { return contar("POST", QStringLiteral("/conta/prefs")) == 1 && contar("GET", QStringLiteral("/conta")) >= 1; }));
    // Gives a second post time to show up before the count is checked.
    processar(10);
    const auto posts = srv.pedidosPara("POST", QStringLiteral("/conta/prefs"));
    ASSERT_EQ(posts.size(), 1);
    // Only the category that was touched is sent, not the whole set.
    EXPECT_EQ(posts[0].json(), (Json { { "push_categorias", { { "temporada", false } } } }));
}

} // namespace
