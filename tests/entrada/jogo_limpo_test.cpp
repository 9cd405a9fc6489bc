// The fair-play prompts, the blocked-account screen and the conduct cases: names cleaned and
// counted, a saved name that is never sent twice, justifications and appeals that keep their text
// on refusal, and pictures of each at 1280 x 720.
#include "src/telas/entrada/conduta_auto.h"
#include "src/telas/entrada/jogo_limpo.h"

#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "src/estado/estado.h"
#include "tests/apoio/ambiente_api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/saida.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"
#include "ui/tema/texto.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = ServidorHttpFalso;

// Reads one document whose entries each break a different expectation of the format, so a field
// that starts to be read wrongly fails on its own line instead of taking the whole read down.
TEST(DocumentosEntrada, LeiturasDeRespostasHostis)
{
    // Ids go back as they came; a penalty that is no text titles as "null"; reasons by language
    // with "pt" behind; an end that is present but no date-time gives an empty line.
    const DocumentoCasosConduta d = DocumentoCasosConduta::ler(Json::parse(R"({"casos": [
        {"id": 12345678901, "pena": 3, "motivo": {"pt": "Abandono", "ja": 7}, "ate": "ontem", "estado": ["x"], "pode_recorrer": "true"},
        {"id": {"k": 1}, "pena": "ban", "motivo": "Abandono", "ate": null},
        {"pena": "aviso", "ate": "2026-03-01T18:30:00Z", "pode_recorrer": true}, 5]})"));
    // The array has four elements. The bare 5 is not an object and is dropped, without costing the
    // three entries before it.
    ASSERT_EQ(d.casos.size(), 3u);
    // 12345678901 does not fit in 32 bits and the next id is an object, so the id has to stay
    // Json; converting it to a number or a string would lose one of the two.
    EXPECT_EQ(d.casos[0].id, Json(12345678901));
    EXPECT_EQ(d.casos[1].id, (Json { { "k", 1 } }));
    // A missing id does not drop the case, it just reads as null.
    EXPECT_TRUE(d.casos[2].id.is_null());
    EXPECT_EQ(d.casos[0].chavePena(), QStringLiteral("conduta_pena_null"));
    EXPECT_EQ(d.casos[1].chavePena(), QStringLiteral("conduta_pena_ban"));
    // "ja" is in the map but holds the number 7, so the lookup treats it as absent and falls back
    // to "pt".
    EXPECT_EQ(d.casos[0].motivo(QStringLiteral("ja")), QStringLiteral("Abandono"));
    EXPECT_EQ(d.casos[1].motivo(QStringLiteral("pt")), QString()) << "a reason that is no map";
    // temAte tells whether an end was sent, dataAte whether it can be shown. "ontem" is sent but
    // does not parse, so the first is true and the second is empty.
    EXPECT_TRUE(d.casos[0].temAte);
    EXPECT_EQ(d.casos[0].dataAte(), QString());
    EXPECT_FALSE(d.casos[1].temAte) << "a null end is no end";
    EXPECT_FALSE(d.casos[1].ate);
    // The trailing Z must be honoured: read as local time, the value would be another instant on a
    // machine that is not at UTC.
    EXPECT_EQ(d.casos[2].ate, QDateTime(QDate(2026, 3, 1), QTime(18, 30), Qt::UTC));
    EXPECT_EQ(d.casos[0].estado, QString());
    // The string "true" does not count, because a case can be appealed only when the field is a
    // JSON boolean.
    EXPECT_FALSE(d.casos[0].podeRecorrer);
    EXPECT_TRUE(d.casos[2].podeRecorrer);

    // The input has to be larger than the limits it tests. If maxCasos were raised above 500 or
    // maxMotivos above 20, the expectations below would fail for want of input, and these loops
    // would have to grow too.
    Json muitos { { "casos", Json::array() } };
    Json motivos = Json::object();
    for (int i = 0; i < 20; ++i)
        motivos["l" + std::to_string(i)] = "m";
    for (int i = 0; i < 500; ++i)
        muitos["casos"].push_back({ { "id", i }, { "motivo", motivos } });
    const DocumentoCasosConduta m = DocumentoCasosConduta::ler(muitos);
    EXPECT_EQ(m.casos.size(), DocumentoCasosConduta::maxCasos);
    EXPECT_EQ(m.casos[0].motivos.size(), CasoConduta::maxMotivos);
    // A document that is an array at the top level reads as an empty list and does not throw.
    EXPECT_TRUE(DocumentoCasosConduta::ler(Json::array()).casos.empty());
}

TEST(JogoLimpoNome, LimpezaEContagem)
{
    // pontos counts the code points of the cleaned name, not of what was typed.
    struct Caso {
        QString entrada, limpo;
        int pontos;
    };
    // The outer blanks go and an inner run of blanks becomes one space, so " Ana \t\n  Lu " ends
    // as six code points. U+3000, the wide space of Japanese keyboards, counts as a blank too. The
    // emoji takes two UTF-16 units, so that name has a QString size of 17 but counts 16. The last
    // row shows that cleaning does not cut a long name: 17 stays 17, and refusing it is left to
    // the caller.
    for (const Caso& c : { Caso { QStringLiteral("   "), QString(), 0 }, Caso { QStringLiteral("ab"), QStringLiteral("ab"), 2 },
             Caso { QStringLiteral(" Ana \t\n  Lu "), QStringLiteral("Ana Lu"), 6 }, Caso { QStringLiteral("Ana\u3000Lu"), QStringLiteral("Ana Lu"), 6 },
             Caso { QStringLiteral("abcdefghijklmnop"), QStringLiteral("abcdefghijklmnop"), 16 },
             Caso { QStringLiteral("abcdefghijklmno\U0001F600"), QStringLiteral("abcdefghijklmno\U0001F600"), 16 },
             Caso { QStringLiteral("abcdefghijklmnopq"), QStringLiteral("abcdefghijklmnopq"), 17 } }) {
        EXPECT_EQ(limparNomeJogador(c.entrada), c.limpo) << c.entrada.toStdString();
        EXPECT_EQ(pontosDeCodigo(limparNomeJogador(c.entrada)), c.pontos) << c.entrada.toStdString();
    }
}

// Holds a navigator with one empty screen at the bottom, so depth 1 means that no prompt is open
// and depth 2 that one is. The api and the fake server srv come from AmbienteApiTeste, a base
// class, and so exist before jogo is built from api.
class JogoLimpoTeste : public ::testing::Test, public AmbienteApiTeste {
protected:
    RelogioManualEscopo tempo;
    // Declared before nav and therefore destroyed after it, since the screens pushed on nav are
    // built with this Jogo.
    Jogo jogo { nullptr, api };
    Navegador nav;
    QWidget* tela = nullptr;

    JogoLimpoTeste()
    {
        // This switch is global to the process, so the destructor has to turn it back for the
        // tests that follow.
        definirAnimacoesDesligadas(true);
        api.definirToken(QStringLiteral("tok"));
        nav.resize(1280, 720);
        nav.setLocale(QLocale(QStringLiteral("pt_BR")));
        tela = new QWidget;
        nav.empilhar(rota(tela, { .animar = false }));
        nav.show();
        // The name screen asks for a suggestion by itself, so an answer is ready for every test; a
        // test that needs another one replaces it.
        srv.responder("GET", QStringLiteral("/nome/sugestao"), R::json(200, { { "nome", "Vento Leste" } }));
    }
    ~JogoLimpoTeste() override
    {
        // The predicate never holds, so the navigator is not stopped at any route and prompts left
        // open by a failed test are popped too.
        nav.desempilharAte([](Rota*) { return false; });
        // The current toast is reached through a free function and not through nav, so it is
        // removed by hand; otherwise the next test could find it.
        if (toastAtual())
            delete toastAtual();
        definirAnimacoesDesligadas(false);
    }
    // Waits up to 5 s for a named child of the top route and gives null when the time runs out, so
    // callers have to check. Routes further down are not searched, which is why finding a widget
    // also shows that its screen is on top.
    template <class T = QWidget>
    T* noTopo(const QString& nome)
    {
        T* w = nullptr;
        ate([&] { return nav.topo() && (w = nav.topo()->conteudo()->findChild<T*>(nome)); }, 5000);
        return w;
    }
    // The assertion leaves this helper, not the test that called it: after a missing button the
    // test goes on and fails again further down.
    void clicar(const QString& nome)
    {
        auto* a = noTopo<AlvoToque>(nome);
        ASSERT_TRUE(a) << nome.toStdString();
        QTest::mouseClick(a, Qt::LeftButton);
    }
    void foto(const char* nome)
    {
        // Lets pending layout and events run first, so the picture shows the state that the test
        // has just reached.
        processar(6);
        salvarPngTeste(nav.grab().toImage(), QStringLiteral("entrada"), QString::fromLatin1(nome));
    }
};

TEST_F(JogoLimpoTeste, NomeAceitoComEstadoFalhandoFechaSemReenviar)
{
    // The precisa_escolher flag in the state is what makes the prompt due.
    AcessoTesteJogo::definirEstado(jogo, { { "perfil", { { "id", "p1" }, { "nome", "x" } } }, { "nome", { { "precisa_escolher", true } } } });
    std::optional<bool> fim;
    // The lambda captures nothing and takes pointers as parameters. Parameters are copied into the
    // coroutine frame, while captures would live in the temporary lambda, which is gone at the end
    // of this statement although the coroutine is still suspended.
    auto t = [](QWidget* c, Jogo* j, std::optional<bool>* f) -> QCoro::Task<> {
        co_await nomeObrigatorioSePreciso(c, *j);
        *f = true;
    }(tela, &jogo, &fim);
    auto* campo = noTopo<CampoTarvix>(QStringLiteral("jogo_limpo_nome_campo"));
    ASSERT_TRUE(campo);
    // The suggestion comes over HTTP and fills the field later. Waiting for it also guarantees
    // that the request read by index 0 below has been recorded.
    ASSERT_TRUE(ate([&] { return campo->texto() == QStringLiteral("Vento Leste"); }));
    // The bare language is sent, without the region of the pt_BR locale.
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/nome/sugestao"))[0].consulta, QStringLiteral("idioma=pt"));
    // Escape never leaves the screen.
    QTest::keyClick(nav.topo()->conteudo(), Qt::Key_Escape);
    processar();
    EXPECT_EQ(nav.profundidade(), 2);
    // Cleans to "a", a single code point, which is refused on the spot: the error shows and no
    // POST goes out.
    campo->definirTexto(QStringLiteral(" a  "));
    clicar(QStringLiteral("jogo_limpo_nome_ok"));
    processar();
    EXPECT_FALSE(campo->decoracao().erro.isEmpty());
    foto("nome_erro_pt");
    EXPECT_TRUE(srv.pedidosPara("POST", QStringLiteral("/nome")).isEmpty());

    srv.responder("POST", QStringLiteral("/nome"), R::json(200, { { "ok", true } }));
    // The save succeeds but the read of the state after it fails. The prompt must still end,
    // because the server already has the name.
    srv.responder("GET", QStringLiteral("/estado"), R::json(500, { { "codigo", "erro_interno" } }));
    campo->definirTexto(QStringLiteral("Lia \t Duarte"));
    clicar(QStringLiteral("jogo_limpo_nome_ok"));
    // No wait is needed between the two taps, since clicar itself waits for the confirmation to be
    // on top.
    clicar(QStringLiteral("confirmar-sim"));
    ASSERT_TRUE(ate([&] { return fim.has_value(); }));
    const auto nomes = srv.pedidosPara("POST", QStringLiteral("/nome"));
    // Exactly one POST: the failed state read must not lead to the name being sent again.
    ASSERT_EQ(nomes.size(), 1);
    EXPECT_EQ(nomes[0].json(), (Json { { "nome", "Lia Duarte" } }));
    EXPECT_EQ(nav.profundidade(), 1);
}

TEST_F(JogoLimpoTeste, NomeEmJapones)
{
    // The language is set on the game and, on the next line, as the widget locale, so that both
    // agree.
    AcessoTesteJogo::definirLingua(jogo, QStringLiteral("ja"));
    nav.setLocale(QLocale(QStringLiteral("ja_JP")));
    R::Resposta sugestao = R::json(200, { { "nome", "Vento Leste" } });
    // The server holds this answer back until liberar(), which lets the test place it after the
    // typing and the refused confirmation.
    sugestao.retida = true;
    srv.responder("GET", QStringLiteral("/nome/sugestao"), sugestao);
    // Hides the fixture's tela. The screen is built directly, not through
    // nomeObrigatorioSePreciso, so the test can await confirmar() itself.
    auto* tela = new TelaEscolherNome(jogo);
    nav.empilhar(rota(tela, { .animar = false }));
    tela->campo()->definirTexto(QStringLiteral("あ"));
    esperar(tela->confirmar());
    // The screen's own suggestion, answered after the player typed, leaves the text and its error alone.
    ASSERT_TRUE(srv.esperarRetidas(1));
    srv.liberar();
    // Gives the released answer time to reach the screen; without it the checks below would pass
    // before the suggestion arrived.
    processar(6);
    foto("nome_erro_ja");
    EXPECT_EQ(tela->campo()->texto(), QStringLiteral("あ"));
    EXPECT_FALSE(tela->campo()->decoracao().erro.isEmpty());
}

TEST_F(JogoLimpoTeste, JustificativaEnviadaOuRecusada)
{
    // The pending number 42 opens the prompt and must come back as "ocorrencia" in the request.
    AcessoTesteJogo::definirEstado(jogo, { { "perfil", { { "id", "p1" } } }, { "jogo_limpo", { { "justificativa_pendente", 42 } } } });
    // The state read afterwards carries no pending justification any more.
    srv.responder("GET", QStringLiteral("/estado"), R::json(200, { { "perfil", { { "id", "p1" } } } }));
    std::optional<bool> fim;
    auto t = [](QWidget* c, Jogo* j, std::optional<bool>* f) -> QCoro::Task<> {
        co_await justificativaSePendente(c, *j);
        *f = true;
    }(tela, &jogo, &fim);
    auto* campo = noTopo<CampoTarvix>(QStringLiteral("jogo_limpo_just_campo"));
    ASSERT_TRUE(campo);
    // Thirteen characters as typed but nine once trimmed, one short of the ten that are accepted.
    campo->definirTexto(QStringLiteral("  123456789  ")); // nine
    clicar(QStringLiteral("jogo_limpo_just_enviar"));
    processar();
    EXPECT_FALSE(campo->decoracao().erro.isEmpty());
    EXPECT_TRUE(srv.pedidosPara("POST", QStringLiteral("/jogo-limpo/justificativa")).isEmpty());
    srv.enfileirar("POST", QStringLiteral("/jogo-limpo/justificativa"), R::json(409, { { "codigo", "ja_justificada" } }));
    // Exactly ten, the shortest text that is sent.
    campo->definirTexto(QStringLiteral("1234567890"));
    clicar(QStringLiteral("jogo_limpo_just_enviar"));
    // Two waits, because the request reaching the server and the refusal reaching the field are
    // separate events.
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("POST", QStringLiteral("/jogo-limpo/justificativa")).size() == 1; }));
    ASSERT_TRUE(ate([&] { return !campo->decoracao().erro.isEmpty(); }));
    EXPECT_EQ(campo->texto(), QStringLiteral("1234567890")); // kept for another try
    srv.responder("POST", QStringLiteral("/jogo-limpo/justificativa"), R::json(200, { { "ok", true } }));
    // Sends again without retyping, so the body checked below also proves that the refused text
    // was kept.
    clicar(QStringLiteral("jogo_limpo_just_enviar"));
    ASSERT_TRUE(noTopo(QStringLiteral("jogo_limpo_just_enviado")));
    // findChild also finds hidden widgets, so being found is not enough and visibility needs a
    // wait of its own.
    ASSERT_TRUE(ate([&] { return noTopo(QStringLiteral("jogo_limpo_just_enviado"))->isVisible(); }));
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/jogo-limpo/justificativa")).last().json(), (Json { { "ocorrencia", 42 }, { "texto", "1234567890" } }));
    foto("justificativa_enviada_pt");
    clicar(QStringLiteral("jogo_limpo_just_fechar"));
    ASSERT_TRUE(ate([&] { return fim.has_value(); }));
}

TEST_F(JogoLimpoTeste, AvisoEConvite)
{
    // The acknowledgement is stored under a key that ends in the version; with the version cleared
    // here, the key read below ends in 0.
    api.definirVersaoApp(QString());
    auto t = avisoJogoLimpoSePreciso(tela, jogo);
    ASSERT_TRUE(noTopo(QStringLiteral("jogo_limpo_aviso_ok")));
    // Can search the top route directly, since the line above has already waited for the notice to
    // be there.
    auto* link = nav.topo()->conteudo()->findChild<LinkTarvix*>();
    ASSERT_TRUE(link);
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_TRUE(noTopo(QStringLiteral("jogo_limpo_regra")));
    foto("aviso_expandido_pt");
    clicar(QStringLiteral("jogo_limpo_aviso_ok"));
    ASSERT_TRUE(ate([&] { return Preferencias::instancia().booleano(QStringLiteral("tx_jogo_limpo_aviso_0")).value_or(false); }));

    AcessoTesteJogo::definirEstado(jogo, { { "perfil", { { "id", "p1" }, { "convidado", true } } }, { "vincular_bonus_prismas", 1500 }, { "convidado_limite", { { "nivel_max", 10 } } } });
    // Unset means still running, while a stored value is the answer of the call, so the wait below
    // cannot mistake a false for an unfinished prompt.
    std::optional<bool> mostrado;
    auto t2 = [](QWidget* c, Jogo* j, std::optional<bool>* m) -> QCoro::Task<> { *m = co_await conviteLigarContaSePreciso(c, *j); }(tela, &jogo, &mostrado);
    ASSERT_TRUE(noTopo(QStringLiteral("jogo_limpo_ligar_agora")));
    foto("convite_pt");
    nav.desempilhar(); // a tap outside: later
    ASSERT_TRUE(ate([&] { return mostrado.has_value(); }));
    // The result tells that the invitation was shown, not that it was accepted: putting it off
    // still gives true.
    EXPECT_TRUE(*mostrado);
    EXPECT_EQ(nav.profundidade(), 1); // the profile was not opened
    EXPECT_FALSE(esperar(conviteLigarContaSePreciso(tela, jogo))); // once per installation
}

TEST_F(JogoLimpoTeste, ContaBloqueada)
{
    const QDateTime fim = QDateTime::fromString(QStringLiteral("2026-03-01T18:30:00Z"), Qt::ISODate);
    struct Caso {
        const char* nome;
        RespostaJogoLimpo bloqueio;
        // Whether the screen is expected to show an end date.
        bool data;
    };
    // The banned case is given an end as well, to prove that the screen leaves it out for a ban; a
    // suspension shows its end only when there is one.
    for (const Caso& c : { Caso { "banida", { QStringLiteral("banida"), fim }, false }, Caso { "suspensa", { QStringLiteral("suspensa"), fim }, true },
             Caso { "suspensa_sem_fim", { QStringLiteral("suspensa"), std::nullopt }, false } }) {
        SCOPED_TRACE(c.nome);
        auto* t = new TelaContaBloqueada(jogo, c.bloqueio);
        nav.empilhar(rota(t, { .animar = false }));
        processar();
        // This local hides the waiting helper ate() for the rest of the loop body, so the events
        // are processed before it.
        auto* ate = t->findChild<RotuloTarvix*>(QStringLiteral("jogo_limpo_bloq_ate"));
        EXPECT_EQ(ate != nullptr, c.data);
        if (ate)
            EXPECT_TRUE(ate->texto().contains(dataJogoLimpo(QLocale(jogo.lingua()), fim)));
        if (std::string_view(c.nome) != "suspensa_sem_fim")
            foto(c.nome == std::string_view("banida") ? "bloqueio_banida_pt" : "bloqueio_suspensa_pt");
        // Pops the screen so that the next case starts over the same empty one.
        nav.desempilhar();
    }
    // The hour is shown in local time: 18:30Z ends in " · 15:30" on a machine at UTC-3. The
    // expected text is computed the same way, so the test holds in any time zone.
    EXPECT_TRUE(dataJogoLimpo(tela, fim).endsWith(fim.toLocalTime().toString(QStringLiteral(" · HH:mm"))));
}

TEST_F(JogoLimpoTeste, CondutaBloqueanteERecurso)
{
    // The 7 is skipped, the second entry is complete and the third has little more than an id, so
    // two rows are expected.
    const Json casos = Json::parse(R"({"casos": [7, {"id": 3, "pena": "suspensao", "motivo": {"pt": "Abandono", "en": "Leaving"},
        "ate": "2026-03-01T18:30:00Z", "estado": "ativo", "pode_recorrer": true}, {"id": "c9", "estado": "encerrado"}], "pode_jogar": false})");
    srv.responder("GET", QStringLiteral("/conduta/minha"), R::json(200, casos));
    auto* t = new TelaCondutaAuto(jogo, true);
    nav.empilhar(rota(t, { .animar = false }));
    ASSERT_TRUE(ate([&] { return t->findChildren<QWidget*>(QStringLiteral("conduta-caso")).size() == 2; }));
    EXPECT_TRUE(t->findChild<QWidget*>(QStringLiteral("conduta-atualizar")));
    const DocumentoCasosConduta lidos = DocumentoCasosConduta::ler(casos);
    ASSERT_EQ(lidos.casos.size(), 2u);
    // There is no "ja" reason, and the fallback picks "pt" although "en" is there too.
    EXPECT_EQ(lidos.casos[0].motivo(QStringLiteral("ja")), QStringLiteral("Abandono"));
    EXPECT_EQ(lidos.casos[1].motivo(QStringLiteral("pt")), QString());
    EXPECT_EQ(lidos.casos[0].dataAte(), QDateTime::fromString(QStringLiteral("2026-03-01T18:30:00Z"), Qt::ISODate).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    foto("conduta_bloqueante_pt");

    // The appeal: under ten characters keeps the panel open with the error line and sends
    // nothing; "enviar" closes it with the trimmed text, which the screen sends; a refusal is
    // the kit's error toast over the list, which is kept.
    clicar(QStringLiteral("conduta-recorrer"));
    auto* campo = noTopo<CampoTarvix>(QStringLiteral("conduta-recurso-campo"));
    ASSERT_TRUE(campo);
    // Nine characters once trimmed, so the same minimum of ten refuses it.
    campo->definirTexto(QStringLiteral(" 123456789 "));
    clicar(QStringLiteral("conduta-recurso-enviar"));
    processar();
    EXPECT_FALSE(campo->decoracao().erro.isEmpty());
    EXPECT_TRUE(noTopo<CampoTarvix>(QStringLiteral("conduta-recurso-campo")));
    EXPECT_TRUE(srv.pedidosPara("POST", QStringLiteral("/conduta/recurso")).isEmpty());
    srv.responder("POST", QStringLiteral("/conduta/recurso"), R::json(409, { { "codigo", "recurso_prazo" } }));
    campo->definirTexto(QStringLiteral("  Eu caí da internet, juro. "));
    clicar(QStringLiteral("conduta-recurso-enviar"));
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("POST", QStringLiteral("/conduta/recurso")).size() == 1; }));
    // The id goes back as the number 3, as it was read, and the text without its outer blanks.
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/conduta/recurso"))[0].json(), (Json { { "caso", 3 }, { "texto", "Eu caí da internet, juro." } }));
    ASSERT_TRUE(ate([&] { return toastAtual() != nullptr; }));
    // The expected text is made from an equal error by the same function, so rewording the message
    // does not break the test.
    EXPECT_EQ(toastAtual()->findChild<RotuloTarvix*>()->texto(), textoDoErro(std::make_exception_ptr(ApiErro(QStringLiteral("recurso_prazo"), 409, Json::object())), t));
    // Looks directly and not through noTopo, which would spend its full 5 s waiting for a field
    // that should be gone.
    EXPECT_EQ(nav.topo()->conteudo()->findChild<CampoTarvix*>(QStringLiteral("conduta-recurso-campo")), nullptr);
    EXPECT_EQ(t->findChildren<QWidget*>(QStringLiteral("conduta-caso")).size(), 2);

    // Accepted: the list is read again, then the conduct check.
    delete toastAtual();
    srv.responder("POST", QStringLiteral("/conduta/recurso"), R::json(200, { { "ok", true } }));
    // Counted before the appeal, so that the wait below measures new reads only.
    const auto leituras = srv.pedidosPara("GET", QStringLiteral("/conduta/minha")).size();
    clicar(QStringLiteral("conduta-recorrer"));
    // Fetched again, because the panel that held the earlier field has closed and the old pointer
    // must not be used.
    campo = noTopo<CampoTarvix>(QStringLiteral("conduta-recurso-campo"));
    ASSERT_TRUE(campo);
    campo->definirTexto(QStringLiteral("Eu caí da internet."));
    clicar(QStringLiteral("conduta-recurso-enviar"));
    // Both the list and the conduct check read this same path, hence two more requests.
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("GET", QStringLiteral("/conduta/minha")).size() >= leituras + 2; }));
    // The server's record covers the whole test: one refused appeal and one accepted.
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/conduta/recurso")).size(), 2);
    EXPECT_FALSE(toastAtual());
}

} // namespace
