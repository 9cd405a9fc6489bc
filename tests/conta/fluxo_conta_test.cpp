// The account flow over an in-memory port: the transitions of a guest and a linked player as one
// table, the two guards, the hand-off, and the flow's sheets with their pictures.
#include "src/conta_jogo/fluxo_conta.h"

#include "plataforma/navegador.h"
#include "plataforma/ticker.h"
#include "src/conta_jogo/folha_previa_conta.h"
#include "src/conta_jogo/lembrete_vincular.h"
#include "src/conta_jogo/marcas_provedor.h"
#include "src/conta_jogo/textos_conta.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/saida.h"
#include "ui/kit/animacao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/formularios.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <variant>

namespace {

using RespostaPorta = std::variant<Json, ErroContaJogo>;

// The game behind the port: a session that is none, a guest or a linked account; scripted
// replies per route; every request and view operation counted.
class PortaFalsa : public PonteContaJogo {
public:
    // Empty for no session, else "convidado" or "vinculada". The flow learns whether it has a
    // guest from this text through convidado().
    QString sessao = QStringLiteral("convidado");
    // Grows when a session is opened or ended. The flow can compare it before and after a wait to
    // see whether the session is still the same one. A reload leaves it alone, since the account
    // is still the same.
    qint64 identidade = 1;
    // By route, either the reply to give or the error to throw. A route without an entry answers
    // with an empty object, not with an error.
    QHash<QString, RespostaPorta> roteiro;
    QList<QPair<QString, Json>> pedidos;
    int ocupadas = 0, provas = 0, emails = 0, recargas = 0;
    Json dadosOcupada;
    // Runs while a request is awaited (e.g. the session changes elsewhere).
    std::function<void(const QString&)> durante;

    // The order matters: the request is logged, then durante runs, and only then is the reply
    // looked up. A test can so change the world after the request has left and before the flow
    // sees its answer.
    QCoro::Task<Json> post(QString rota, Json corpo) override
    {
        pedidos << qMakePair(rota, corpo);
        if (durante)
            durante(rota);
        const RespostaPorta r = roteiro.value(rota, Json::object());
        // Thrown inside a coroutine, so the error is kept in the task and comes out where the flow
        // awaits it, as a real refusal would.
        if (auto* e = std::get_if<ErroContaJogo>(&r))
            throw *e;
        co_return std::get<Json>(r);
    }
    QCoro::Task<std::optional<Json>> credencial(QString provedor, QString) override { co_return Json { { "provider", ss(provedor) }, { "state", "s" }, { "poll_key", "k" } }; }
    QCoro::Task<> abrirSessao(Json resposta) override
    {
        // The session becomes whatever the reply's "conta" says, so a test picks the outcome of a
        // sign-in through the scripted reply.
        sessao = json::qtexto(resposta, "conta");
        ++identidade;
        co_return;
    }
    QCoro::Task<> sessaoOcupada(QWidget*, Json dados) override
    {
        ++ocupadas;
        // Kept so that a test can check that the refusal's data arrives whole at the hand-off.
        dadosOcupada = dados;
        co_return;
    }
    QCoro::Task<> provaDeDono(QWidget*, Json) override
    {
        ++provas;
        co_return;
    }
    QCoro::Task<> vincularEmail(QWidget*) override
    {
        ++emails;
        co_return;
    }
    QCoro::Task<std::optional<Json>> concluirAceiteSocial(QWidget*, ErroContaJogo) override { co_return Json { { "vinculada", true } }; }
    // Name and level stay the same for each session; the guest flag alone follows it.
    ResumoConta resumoLocal() const override { return { .nome = QStringLiteral("Convidado 42"), .nivel = 7, .convidado = convidado() }; }
    RotulosResumo rotulosResumo() const override { return { { QStringLiteral("partidas"), QStringLiteral("Partidas") } }; }
    QWidget* avatarPrevia(const ResumoConta& r) const override { return new AvatarConta({ .inicial = r.nome }); }
    // No session is not a guest: an empty sessao gives false, and that is what lets the flow
    // return to the saved guest from there.
    bool convidado() const override { return sessao == QLatin1String("convidado"); }
    qint64 identidadeAtual() const override { return identidade; }
    // The prefix shows in a toast where its text came from: "erro:erro_409" was asked of the port,
    // while a text without it is the flow's own.
    QString textoErro(const QString& codigo) const override { return QStringLiteral("erro:") + codigo; }
    // A reply such as { "vinculada": true } names no account to open, so a guest who has linked
    // becomes "vinculada" here.
    QCoro::Task<> recarregarConta() override
    {
        ++recargas;
        sessao = QStringLiteral("vinculada");
        co_return;
    }
    // The routes in the order sent, repeats included, so comparing the list also checks the order
    // and that nothing extra was requested.
    QStringList rotas() const
    {
        QStringList r;
        for (const auto& p : pedidos)
            r << p.first;
        return r;
    }
};

class FluxoContaTeste : public ::testing::Test {
protected:
    Navegador nav;
    // Shared with the flow, so a test can change the script and read the counts after the flow has
    // been built.
    std::shared_ptr<PortaFalsa> porta = std::make_shared<PortaFalsa>();
    std::shared_ptr<QHash<QString, QString>> chaveiro = std::make_shared<QHash<QString, QString>>();
    // Read at each write, so a test can make the keychain fail and work again midway.
    bool chaveiroFalha = false;
    std::unique_ptr<FluxoContaJogo> fluxo;
    // The widget handed to the flow as the place from which its sheets open.
    QWidget* tela = nullptr;

    FluxoContaTeste()
    {
        definirAnimacoesDesligadas(true);
        nav.resize(1280, 720);
        nav.setLocale(QLocale(QStringLiteral("pt_BR")));
        tela = new QWidget;
        nav.empilhar(rota(tela, { .animar = false }));
        nav.show();
        auto m = chaveiro;
        // A pointer into the fixture is enough: fluxo is declared later than the flag, so the flow
        // is destroyed first.
        bool* falha = &chaveiroFalha;
        fluxo = std::make_unique<FluxoContaJogo>(porta, QStringLiteral("tarvix"), QStringList { QStringLiteral("google"), QStringLiteral("facebook") },
            ArmazenamentoConta {
                [m](QString c) -> QCoro::Task<std::optional<QString>> { co_return m->contains(c) ? std::optional<QString>(m->value(c)) : std::nullopt; },
                [m, falha](QString c, QString v) -> QCoro::Task<bool> {
                    // Reports the failure and stores nothing. Reading and removing go on working,
                    // so what fails is saving a new record.
                    if (*falha)
                        co_return false;
                    m->insert(c, v);
                    co_return true;
                },
                [m](QString c) -> QCoro::Task<bool> {
                    m->remove(c);
                    co_return true;
                } });
    }
    ~FluxoContaTeste() override
    {
        // Sheets still open after a failed test are closed while the flow and the port exist. The
        // members are destroyed only after this body has run.
        nav.desempilharAte([](Rota*) { return false; });
        if (toastAtual())
            delete toastAtual();
        definirAnimacoesDesligadas(false);
    }
    // Tells that a record is there, not that it can be read; the test with broken JSON depends on
    // that difference.
    bool temRegistro() const { return chaveiro->contains(QStringLiteral("tarvix_conta_volta_v1")); }
    // Written straight to the store, past the flow, so a case can begin with a guest saved
    // earlier. Its ticket is "v-0", which tells it from the tickets the scripted replies give out.
    void guardarRegistro() { chaveiro->insert(QStringLiteral("tarvix_conta_volta_v1"), QStringLiteral(R"({"volta":"v-0","nome":"Velho","nivel":3,"inicial":null,"cor":null,"em":"2026-01-01T00:00:00.000"})")); }
    // Presses a control of the top route once it is there.
    bool clicar(const QString& nome)
    {
        AlvoToque* alvo = nullptr;
        // The route, its content and the control may each be missing for a while as one sheet
        // replaces another, so all three are checked on each poll. When time runs out the result
        // is false and nothing is pressed.
        if (!ate([&] { return nav.topo() && nav.topo()->conteudo() && (alvo = nav.topo()->conteudo()->findChild<AlvoToque*>(nome)); }, 5000))
            return false;
        QTest::mouseClick(alvo, Qt::LeftButton);
        return true;
    }
    // No toast reads as an empty string, so the table can use an empty text to demand that none is
    // shown.
    QString toastTexto() const { return toastAtual() ? toastAtual()->accessibleName() : QString(); }
    // The sign-out that the flow calls once the player may leave. If the flow refuses, this never
    // runs and sessao keeps its value. The returned function has its own shared_ptr to the port
    // and does not need the fixture.
    std::function<QCoro::Task<>()> encerrar()
    {
        auto p = porta;
        return [p]() -> QCoro::Task<> {
            p->sessao.clear();
            ++p->identidade;
            co_return;
        };
    }
};

// The name returns in the welcome toast, so "Lia" there shows that the text was made from the
// preview.
Json previaOutra() { return Json { { "nome", "Lia" }, { "nivel", 23 }, { "resumo", { { "partidas", 40 } } } }; }

// Each row starts from a session and perhaps a saved guest, runs one operation with scripted
// replies, presses the listed buttons and compares the end: session, record, toast and routes. The
// navigator and the flow are shared by all rows, so each must also leave the sheets closed.
TEST_F(FluxoContaTeste, TabelaDeEstados)
{
    // entrarEmail and entrarSocial start the same flow method. They differ in what the test does
    // in the sheet: fill in the form, or press a provider's button.
    enum class Op { vincular,
        entrarEmail,
        entrarSocial,
        sair,
        voltar };
    struct Caso {
        const char* nome;
        QString inicial; // "", "convidado", "vinculada"
        bool registro; // a saved guest before
        Op op;
        QHash<QString, RespostaPorta> roteiro;
        // A click waits for its button, so the list also proves that the sheets open in this
        // order.
        QStringList cliques; // in the sheets and panels that open, in order
        QString final;
        bool registroDepois;
        QString toast; // "" for none
        QStringList rotas;
    };
    // The refusal that opens the preview: the login belongs to another account, and the data
    // carries both what to show of it and the "vale" that goes with the offer to switch.
    const ErroContaJogo outraConta(QStringLiteral("social_de_outra_conta"), 409, Json { { "previa", previaOutra() }, { "vale", "V1" } });
    const Json sessaoVinculada { { "conta", "vinculada" }, { "token", "t" } };
    const Json sessaoConvidado { { "conta", "convidado" }, { "token", "t" } };
    const QString ok = QStringLiteral("Pronto! Seu progresso está salvo na conta Google.");
    // The guest's ticket is requested before the switch. After the switch the guest session is
    // gone, and a ticket for it could no longer be asked for.
    const QStringList socialTroca { QStringLiteral("/auth/social"), QStringLiteral("/auth/convidado/guardar"), QStringLiteral("/auth/trocar") };
    // In "guest previews and switches" the link is refused with a preview, the player presses
    // twice (use it, then confirm), the ticket "V-G" is saved, and the switch opens "vinculada"
    // with a record left. A linked player presses once, and the older record stays. A return uses
    // the record up, and a ticket refused as "volta_invalida" removes it too. A guest who asks to
    // return sends nothing.
    for (const Caso& c : {
             Caso { "guest links, reply linked", QStringLiteral("convidado"), false, Op::vincular, { { QStringLiteral("/auth/social"), Json { { "vinculada", true } } } }, {}, QStringLiteral("vinculada"), false, ok, { QStringLiteral("/auth/social") } },
             Caso { "linked, reply same", QStringLiteral("vinculada"), false, Op::vincular, { { QStringLiteral("/auth/social"), Json { { "mesma", true } } } }, {}, QStringLiteral("vinculada"), false, QStringLiteral("Você já está nessa conta."), { QStringLiteral("/auth/social") } },
             Caso { "sign-in by provider, reply with a token", QStringLiteral("convidado"), false, Op::entrarSocial, { { QStringLiteral("/auth/social"), sessaoVinculada } }, { QStringLiteral("conta-provedor-google") }, QStringLiteral("vinculada"), false, {}, { QStringLiteral("/auth/social") } },
             Caso { "guest previews and switches", QStringLiteral("convidado"), false, Op::vincular, { { QStringLiteral("/auth/social"), outraConta }, { QStringLiteral("/auth/convidado/guardar"), Json { { "volta", "V-G" } } }, { QStringLiteral("/auth/trocar"), sessaoVinculada } }, { QStringLiteral("previa-usar-conta"), QStringLiteral("previa-confirmar") }, QStringLiteral("vinculada"), true, QStringLiteral("Bem-vindo de volta, Lia!"), socialTroca },
             Caso { "linked previews and switches", QStringLiteral("vinculada"), true, Op::entrarEmail, { { QStringLiteral("/auth/previa"), Json { { "previa", previaOutra() }, { "vale", "V2" } } }, { QStringLiteral("/auth/trocar"), sessaoVinculada } }, { QStringLiteral("previa-usar-conta") }, QStringLiteral("vinculada"), true, QStringLiteral("Bem-vindo de volta, Lia!"), { QStringLiteral("/auth/previa"), QStringLiteral("/auth/trocar") } },
             Caso { "guest stays here", QStringLiteral("convidado"), false, Op::vincular, { { QStringLiteral("/auth/social"), outraConta } }, { QStringLiteral("previa-ficar") }, QStringLiteral("convidado"), false, TextosConta::t(QStringLiteral("ficar_dica"), QStringLiteral("pt")), { QStringLiteral("/auth/social") } },
             Caso { "linked signs out", QStringLiteral("vinculada"), true, Op::sair, {}, {}, QString(), true, {}, {} },
             Caso { "guest signs out anyway", QStringLiteral("convidado"), false, Op::sair, { { QStringLiteral("/auth/convidado/guardar"), Json { { "volta", "V-G" } } } }, { QStringLiteral("conta-sair-mesmo") }, QString(), true, {}, { QStringLiteral("/auth/convidado/guardar") } },
             Caso { "guest links first", QStringLiteral("convidado"), false, Op::sair, { { QStringLiteral("/auth/social"), Json { { "vinculada", true } } } }, { QStringLiteral("conta-vincular-antes"), QStringLiteral("conta-provedor-google") }, QStringLiteral("vinculada"), false, ok, { QStringLiteral("/auth/social") } },
             Caso { "no session returns to the guest", QString(), true, Op::voltar, { { QStringLiteral("/auth/convidado/voltar"), sessaoConvidado } }, {}, QStringLiteral("convidado"), false, {}, { QStringLiteral("/auth/convidado/voltar") } },
             Caso { "linked returns, ticket refused", QStringLiteral("vinculada"), true, Op::voltar, { { QStringLiteral("/auth/convidado/voltar"), ErroContaJogo(QStringLiteral("volta_invalida"), 410) } }, {}, QStringLiteral("vinculada"), false, QStringLiteral("Esse progresso de convidado não pode mais ser aberto por aqui."), { QStringLiteral("/auth/convidado/voltar") } },
             Caso { "a guest never returns to a guest", QStringLiteral("convidado"), true, Op::voltar, {}, {}, QStringLiteral("convidado"), true, {}, {} },
         }) {
        SCOPED_TRACE(c.nome);
        porta->sessao = c.inicial;
        porta->roteiro = c.roteiro;
        // The log and the store are emptied for each row, but identidade goes on growing; only its
        // changes matter, not its value.
        porta->pedidos.clear();
        chaveiro->clear();
        if (c.registro)
            guardarRegistro();
        if (toastAtual())
            delete toastAtual();
        std::optional<bool> fim;
        // A QCoro task starts at once, so the flow is already running, with its sheet perhaps
        // open, when this line ends. The lambda returns the task and is no coroutine itself, so
        // its references are not used after the call.
        QCoro::Task<> op = [&]() -> QCoro::Task<> {
            switch (c.op) {
            case Op::vincular:
                return fluxo->vincular(tela, QStringLiteral("google"));
            case Op::entrarEmail:
            // The same call for both; the form is filled in further down.
            case Op::entrarSocial:
                return fluxo->entrarExistente(tela);
            case Op::sair:
                return fluxo->sair(tela, encerrar());
            case Op::voltar:
                break;
            }
            return fluxo->voltarConvidado(tela);
        }();
        // The task and the pointer are passed as parameters because they are then stored in the
        // coroutine. Captures would live in this temporary lambda, which is gone after the
        // statement while the coroutine still waits.
        auto corrida = [](QCoro::Task<> t, std::optional<bool>* f) -> QCoro::Task<> {
            co_await std::move(t);
            *f = true;
        }(std::move(op), &fim);
        if (c.op == Op::entrarEmail) {
            ASSERT_TRUE(ate([&] { return nav.topo()->conteudo()->findChild<CampoTarvix*>(QStringLiteral("entrar-email")); }));
            // The spaces are there to be told apart: those around the address must go, those
            // around the password must be sent.
            nav.topo()->conteudo()->findChild<CampoTarvix*>(QStringLiteral("entrar-email"))->definirTexto(QStringLiteral("  lia@exemplo.com "));
            nav.topo()->conteudo()->findChild<CampoTarvix*>(QStringLiteral("entrar-senha"))->definirTexto(QStringLiteral(" s3nha "));
            ASSERT_TRUE(clicar(QStringLiteral("entrar-ver-conta")));
        }
        for (const QString& clique : c.cliques)
            ASSERT_TRUE(clicar(clique)) << clique.toStdString();
        // fim is set after the flow returns. An error that escapes from the flow skips that line,
        // so this wait fails the row then as well.
        ASSERT_TRUE(ate([&] { return fim.has_value(); }));
        EXPECT_EQ(porta->sessao, c.final);
        EXPECT_EQ(temRegistro(), c.registroDepois);
        EXPECT_EQ(toastTexto(), c.toast);
        // The whole list is compared, so one request too many fails as surely as one that is
        // missing.
        EXPECT_EQ(porta->rotas(), c.rotas);
        // Back to the first page alone: the flow has closed each sheet it opened, and the next row
        // finds a clean start.
        EXPECT_EQ(nav.profundidade(), 1);
        if (c.op == Op::entrarEmail) { // trimmed address, password as typed
            EXPECT_EQ(porta->pedidos[0].second, (Json { { "email", "lia@exemplo.com" }, { "senha", " s3nha " } }));
        }
        // Tells the server that the player wants to link. The row in which a guest links before
        // signing out is an Op::sair and is not checked here.
        if (c.op == Op::vincular && !c.rotas.isEmpty()) {
            EXPECT_EQ(json::texto(porta->pedidos[0].second, "intencao"), "vincular");
        }
    }
}

// Three replies that come too late to be used. In each the port answers as usual; what has changed
// meanwhile is the session or the widget, and the flow has to notice after its wait.
TEST_F(FluxoContaTeste, GuardasDeContextoESessao)
{
    // The session changes while "/auth/social" is out: its reply is ignored.
    porta->roteiro.insert(QStringLiteral("/auth/social"), Json { { "conta", "vinculada" }, { "token", "t" } });
    // Raises the number after the request is logged and before the reply is read, as if another
    // sign-in had happened in between. The scripted reply would open "vinculada", so a session
    // still at "convidado" shows that it was dropped.
    porta->durante = [this](const QString&) { ++porta->identidade; };
    esperar(fluxo->vincular(tela, QStringLiteral("google")));
    EXPECT_EQ(porta->sessao, QStringLiteral("convidado"));
    EXPECT_FALSE(toastAtual());
    // ...and an error arriving then is ignored too.
    porta->roteiro.insert(QStringLiteral("/auth/social"), ErroContaJogo(QStringLiteral("falhou"), 500));
    esperar(fluxo->vincular(tela, QStringLiteral("google")));
    EXPECT_FALSE(toastAtual());
    // The context is gone by the time the reply comes: nothing is opened.
    porta->durante = {};
    // The identity stays the same from here on, so the dead widget is the one reason left to
    // ignore this reply.
    porta->roteiro.insert(QStringLiteral("/auth/social"), Json { { "conta", "vinculada" }, { "token", "t" } });
    auto* efemera = new QWidget(tela);
    // Deletes the widget the flow was given while its request is out. Using it afterwards would
    // touch freed memory, so the flow must check it first.
    porta->durante = [efemera](const QString&) { delete efemera; };
    esperar(fluxo->vincular(efemera, QStringLiteral("google")));
    EXPECT_EQ(porta->sessao, QStringLiteral("convidado"));
}

// The same refusal is met by two operations. The switch also looks for the busy code inside the
// error's data, while the return to the guest accepts it as the error's own code alone.
TEST_F(FluxoContaTeste, OcupadaSoPeloCodigoDosDadosNaTrocaNaoNaVolta)
{
    // A switch refused 409 whose data's "code" is "session_busy" goes to the hand-off...
    porta->sessao = QStringLiteral("vinculada");
    const Json dados { { "code", "session_busy" }, { "handoff", { { "id", "h1" } } } };
    porta->roteiro.insert(QStringLiteral("/auth/previa"), Json { { "previa", previaOutra() }, { "vale", "V" } });
    // The error's own code is "erro_409"; "session_busy" stands in the data and nowhere else. That
    // sets this apart from the last step, where the code itself says it.
    porta->roteiro.insert(QStringLiteral("/auth/trocar"), ErroContaJogo(QStringLiteral("erro_409"), 409, dados));
    std::optional<bool> fim;
    // Takes what it needs as parameters, since the lambda is gone while the coroutine still waits
    // for the sheets.
    auto t = [](FluxoContaJogo* f, QWidget* w, std::optional<bool>* fim) -> QCoro::Task<> {
        co_await f->entrarExistente(w);
        *fim = true;
    }(fluxo.get(), tela, &fim);
    ASSERT_TRUE(ate([&] { return nav.topo()->conteudo()->findChild<CampoTarvix*>(QStringLiteral("entrar-email")); }));
    nav.topo()->conteudo()->findChild<CampoTarvix*>(QStringLiteral("entrar-email"))->definirTexto(QStringLiteral("lia@x.com"));
    nav.topo()->conteudo()->findChild<CampoTarvix*>(QStringLiteral("entrar-senha"))->definirTexto(QStringLiteral("s"));
    ASSERT_TRUE(clicar(QStringLiteral("entrar-ver-conta")));
    ASSERT_TRUE(clicar(QStringLiteral("previa-usar-conta")));
    ASSERT_TRUE(ate([&] { return fim.has_value(); }));
    EXPECT_EQ(porta->ocupadas, 1);
    EXPECT_EQ(porta->dadosOcupada, dados);
    // ...a return to the saved guest needs the code itself: an error toast instead.
    porta->sessao.clear();
    guardarRegistro();
    porta->roteiro.insert(QStringLiteral("/auth/convidado/voltar"), ErroContaJogo(QStringLiteral("erro_409"), 409, dados));
    esperar(fluxo->voltarConvidado(tela));
    // Still 1, from the switch: the same data did not lead to a hand-off this time.
    EXPECT_EQ(porta->ocupadas, 1);
    EXPECT_EQ(toastTexto(), QStringLiteral("erro:erro_409"));
    // A refusal other than an invalid ticket keeps the record, so the player can try again.
    EXPECT_TRUE(temRegistro());
    porta->roteiro.insert(QStringLiteral("/auth/convidado/voltar"), ErroContaJogo(QStringLiteral("session_busy"), 409, dados));
    esperar(fluxo->voltarConvidado(tela));
    EXPECT_EQ(porta->ocupadas, 2);
    EXPECT_TRUE(temRegistro()); // the record stays for the hand-off
}

// A guest may leave only when the way back has been stored. The server hands out a ticket here,
// but saving it fails, so the sign-out has to stop.
TEST_F(FluxoContaTeste, ConvidadoSemBilheteNaoSaiNemTroca)
{
    chaveiroFalha = true; // no keychain
    porta->roteiro.insert(QStringLiteral("/auth/convidado/guardar"), Json { { "volta", "V-G" } });
    std::optional<bool> fim;
    // The sign-out function is moved into the coroutine's own parameter and lasts until the flow
    // has finished with it.
    auto t = [](FluxoContaJogo* f, QWidget* w, std::function<QCoro::Task<>()> e, std::optional<bool>* fim) -> QCoro::Task<> {
        co_await f->sair(w, std::move(e));
        *fim = true;
    }(fluxo.get(), tela, encerrar(), &fim);
    ASSERT_TRUE(clicar(QStringLiteral("conta-sair-mesmo")));
    ASSERT_TRUE(ate([&] { return fim.has_value(); }));
    // encerrar() would have cleared the session, so this shows that it was never called.
    EXPECT_EQ(porta->sessao, QStringLiteral("convidado")); // still signed in
    EXPECT_EQ(toastTexto(), QStringLiteral("erro:volta_indisponivel"));
    // An unreadable record reads as none and makes the return say the generic text.
    chaveiroFalha = false;
    // Put straight into the store, so the key exists but its text is no JSON.
    chaveiro->insert(QStringLiteral("tarvix_conta_volta_v1"), QStringLiteral("{não json"));
    EXPECT_FALSE(esperar(fluxo->convidadoGuardado()));
    // A guest cannot return to a guest, so the session is cleared to get as far as reading the
    // record.
    porta->sessao.clear();
    esperar(fluxo->voltarConvidado(tela));
    EXPECT_EQ(toastTexto(), TextosConta::t(QStringLiteral("erro_generico"), QStringLiteral("pt")));
    // The one request is from the sign-out above: the return stopped at the unreadable record and
    // asked the server nothing.
    EXPECT_TRUE(porta->pedidos.size() == 1); // only the guest's ticket request
    // A good record comes back as a guest summary; a new one replaces it.
    esperar(fluxo->guardarVolta(QStringLiteral("V-9"), { .nome = QStringLiteral("Novo"), .nivel = 9 }));
    const auto g = esperar(fluxo->convidadoGuardado());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->nome, QStringLiteral("Novo"));
    EXPECT_EQ(g->nivel, 9);
    EXPECT_TRUE(g->convidado);
    // The summary has no ticket in it, so the new one is read from the stored text. It must be
    // "V-9", in place of the broken record.
    EXPECT_EQ(json::texto(*json::ler(chaveiro->value(QStringLiteral("tarvix_conta_volta_v1")).toStdString()), "volta"), "V-9");
}

TEST_F(FluxoContaTeste, FolhasEmFotos)
{
    // The loop runs a few turns first, so the picture shows the laid-out sheet and not a
    // half-built one.
    const auto foto = [this](const char* nome) {
        processar(4);
        salvarPngTeste(nav.grab().toImage(), QStringLiteral("conta_jogo"), QString::fromLatin1(nome));
    };
    ContaJogoEscopo::definirPadroes(TemaConta::escuro(), [] { return QStringLiteral("pt"); });
    // Two levels: the outer one is filled when the sheet has ended, the inner one stays empty if
    // it was dismissed. A single optional could not tell "still open" from "closed without a
    // choice".
    std::optional<std::optional<EscolhaPrevia>> escolha;
    // Five figures go in with four labels ("b" has none), and the sheet is expected to show three
    // lines.
    ResumoConta outra = ResumoConta::daPrevia(Json::parse(R"({"nome":"Lia Duarte","nivel":23,"emailMascarado":"l**@exemplo.com",
        "criadaEm":"2024-03-05T10:00:00","resumo":{"partidas":410,"vitorias":233,"xp":91200,"a":1,"b":2}})"),
        { { QStringLiteral("partidas"), QStringLiteral("Partidas") }, { QStringLiteral("vitorias"), QStringLiteral("Vitórias") }, { QStringLiteral("xp"), QStringLiteral("XP") }, { QStringLiteral("a"), QStringLiteral("A") } });
    // The guest has a creation date on purpose, to show that the sheet leaves it out because of
    // the guest flag and not because it is missing.
    const ResumoConta atual { .nome = QStringLiteral("Convidado 42"), .nivel = 7, .convidado = true, .criadaEm = QDateTime::currentDateTime() };
    const AvatarDe av = [](const ResumoConta& r) { return new AvatarConta({ .inicial = r.nome }); };
    auto t = guardar(mostrarPreviaConta(tela, av, outra, atual, QStringLiteral("google")), &escolha);
    TickerQuadros* ticker = TickerQuadros::de(&nav);
    // From here time moves only through quadro, so the test can stop the notice halfway. It must
    // be set before the click that starts the growth.
    ticker->definirManual(true);
    // The first press does not close the sheet: for a guest it turns the same sheet to its
    // confirming state, with another button.
    ASSERT_TRUE(clicar(QStringLiteral("previa-usar-conta")));
    ASSERT_TRUE(ate([&] { return nav.topo()->conteudo()->findChild<AlvoToque*>(QStringLiteral("previa-confirmar")); }));
    auto* folha = nav.topo()->conteudo()->findChild<FolhaPreviaConta*>();
    EXPECT_TRUE(folha->confirmando());
    // The saved-guest notice grows to its height over 180 ms.
    auto* aviso = folha->findChild<QWidget*>(QStringLiteral("previa-aviso-guardado"));
    // The steps are added to the current time, not counted from the start: 0 gives 0.0, then 90 of
    // 180 gives 0.5, and 110 more makes 200, past the end, where the opening stays at 1.0.
    for (const auto& [passo, abertura] : { std::pair { 0, 0.0 }, { 90, 0.5 }, { 110, 1.0 } }) {
        ticker->quadro(ticker->agora() + std::chrono::milliseconds(passo));
        processar();
        EXPECT_NEAR(folha->aberturaAviso(), abertura, 0.01) << passo;
    }
    EXPECT_GT(aviso->height(), 30);
    // Gives time back to the ticker; the sheet still has to be closed further down.
    ticker->definirManual(false);
    EXPECT_EQ(folha->findChildren<QWidget*>(QStringLiteral("previa-linha")).size(), 3); // five figures, three shown
    EXPECT_FALSE(folha->findChild<QWidget*>(QStringLiteral("previa-conta"))->findChild<QWidget*>(QStringLiteral("previa-desde")) == nullptr);
    EXPECT_EQ(folha->findChild<QWidget*>(QStringLiteral("previa-local"))->findChild<QWidget*>(QStringLiteral("previa-desde")), nullptr); // a guest has no "since"
    // The two sides of the limit: at 339 the cards are stacked and the arrow between them is
    // hidden, at 340 they stand side by side.
    folha->definirLarguraJanela(339);
    EXPECT_FALSE(folha->ladoALado());
    EXPECT_FALSE(folha->findChild<QWidget*>(QStringLiteral("previa-seta"))->isVisibleTo(folha));
    folha->definirLarguraJanela(340);
    EXPECT_TRUE(folha->ladoALado());
    foto("previa_confirmando_pt");
    ASSERT_TRUE(clicar(QStringLiteral("previa-confirmar")));
    ASSERT_TRUE(ate([&] { return escolha.has_value(); }));
    EXPECT_EQ(*escolha, EscolhaPrevia::usarConta);

    // The same sheet in Japanese.
    ContaJogoEscopo::definirPadroes({}, [] { return QStringLiteral("ja"); });
    nav.setLocale(QLocale(QStringLiteral("ja_JP")));
    escolha.reset();
    auto t2 = guardar(mostrarPreviaConta(tela, av, outra, atual, QStringLiteral("email")), &escolha);
    ASSERT_TRUE(ate([&] { return nav.topo()->conteudo()->findChild<FolhaPreviaConta*>(); }));
    foto("previa_ja");
    // Closed from outside, without a button. The waiting task must still end, with no choice in
    // it, or its caller would wait for good.
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return escolha.has_value(); }));
    EXPECT_FALSE(*escolha); // dismissed
    nav.setLocale(QLocale(QStringLiteral("pt_BR")));

    // The sign-out panel, the picker, the sign-in sheet and the reminder.
    std::optional<std::optional<QString>> r;
    auto t3 = guardar(perguntarSairConvidado(tela), &r);
    ASSERT_TRUE(ate([&] { return nav.profundidade() == 2; }));
    foto("sair_convidado_pt");
    ASSERT_TRUE(clicar(QStringLiteral("conta-vincular-antes")));
    ASSERT_TRUE(ate([&] { return r.has_value(); }));
    EXPECT_EQ(*r, QStringLiteral("vincular"));
    r.reset();
    auto t4 = guardar(escolherProvedorConta(tela, {}), &r);
    ASSERT_TRUE(ate([&] { return nav.profundidade() == 2; }));
    foto("escolher_provedor_pt");
    ASSERT_TRUE(clicar(QStringLiteral("conta-provedor-email"))); // always there, even with no social provider
    ASSERT_TRUE(ate([&] { return r.has_value(); }));
    EXPECT_EQ(*r, QStringLiteral("email"));
    std::optional<std::optional<PedidoEntrada>> p;
    auto t5 = guardar(mostrarEntrarConta(tela, { QStringLiteral("google"), QStringLiteral("facebook") }), &p);
    ASSERT_TRUE(ate([&] { return nav.profundidade() == 2; }));
    auto* email = nav.topo()->conteudo()->findChild<CampoTarvix*>(QStringLiteral("entrar-email"));
    email->definirTexto(QStringLiteral("sem-arroba"));
    nav.topo()->conteudo()->findChild<CampoTarvix*>(QStringLiteral("entrar-senha"))->definirTexto(QStringLiteral("x"));
    ASSERT_TRUE(clicar(QStringLiteral("entrar-ver-conta")));
    // Gives a wrongly accepted form the time to deliver its result before the check that nothing
    // came.
    QCoreApplication::processEvents();
    EXPECT_FALSE(p.has_value()); // no "@": nothing
    foto("entrar_conta_pt");
    // The sheet is still open after the rejected address. It has to go before the next one, whose
    // wait looks for a depth of exactly 2.
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return p.has_value(); }));
    r.reset();
    auto t6 = guardar(mostrarLembreteVincular(tela, { .nome = QStringLiteral("Ana"), .nivel = 15 }, { QStringLiteral("google"), QStringLiteral("apple") }), &r);
    ASSERT_TRUE(ate([&] { return nav.profundidade() == 2; }));
    // The buttons are read in the order they were created as children: the providers as given,
    // then e-mail, which was not in the list.
    QStringList ordem;
    for (auto* b : nav.topo()->conteudo()->findChildren<BotaoProvedor*>())
        ordem << b->provedor();
    EXPECT_EQ(ordem, QStringList({ QStringLiteral("google"), QStringLiteral("apple"), QStringLiteral("email") }));
    EXPECT_EQ(nav.topo()->conteudo()->findChild<AvatarConta*>()->corFundo(), TemaConta::escuro()->destaque);
    foto("lembrete_pt");
    ASSERT_TRUE(clicar(QStringLiteral("conta-provedor-apple")));
    ASSERT_TRUE(ate([&] { return r.has_value(); }));
    EXPECT_EQ(*r, QStringLiteral("apple"));
    // The defaults are not part of the fixture and outlast this test, so it ends by setting the
    // light theme and Portuguese.
    ContaJogoEscopo::definirPadroes(TemaConta::claro(), [] { return QStringLiteral("pt"); });
}


// While the saved-guest notice grows, the sheet grows with it: the cards keep the height their
// name, level and figures need on every frame, also before any queued work of the frame has run.
TEST_F(FluxoContaTeste, AvisoDaPreviaNaoApertaOsCartoes)
{
    ContaJogoEscopo::definirPadroes(TemaConta::escuro(), [] { return QStringLiteral("pt"); });
    std::optional<std::optional<EscolhaPrevia>> escolha;
    const RotulosResumo rotulos { { QStringLiteral("partidas"), QStringLiteral("Partidas") }, { QStringLiteral("vitorias"), QStringLiteral("Vitórias") }, { QStringLiteral("xp"), QStringLiteral("XP") } };
    const ResumoConta outra = ResumoConta::daPrevia(Json::parse(R"({"nome":"Lia Duarte","nivel":23,"resumo":{"partidas":410,"vitorias":233,"xp":91200}})"), rotulos);
    // The guest has two figures and the other account three, so the cards do not need the same
    // height by themselves.
    const ResumoConta atual { .nome = QStringLiteral("Convidado 42"), .nivel = 7, .convidado = true,
        .progresso = { { QStringLiteral("Partidas"), QStringLiteral("12") }, { QStringLiteral("Vitórias"), QStringLiteral("5") } } };
    const AvatarDe av = [](const ResumoConta& r) { return new AvatarConta({ .inicial = r.nome }); };
    auto t = guardar(mostrarPreviaConta(tela, av, outra, atual, QStringLiteral("google")), &escolha);
    TickerQuadros* ticker = TickerQuadros::de(&nav);
    ticker->definirManual(true);
    ASSERT_TRUE(ate([&] { return nav.topo()->conteudo()->findChild<FolhaPreviaConta*>(); }));
    processar();
    auto* folha = nav.topo()->conteudo()->findChild<FolhaPreviaConta*>();
    // Empty when both cards are tall enough, else the card's name with its height, the height
    // needed and the sheet's sizes. A card whose text wraps is asked for the height at its present
    // width; the size hint would not know that width.
    const auto apertado = [&]() -> QString {
        for (const char* k : { "previa-local", "previa-conta" }) {
            auto* c = folha->findChild<QWidget*>(QLatin1String(k));
            const int precisa = c->hasHeightForWidth() ? c->heightForWidth(c->width()) : c->sizeHint().height();
            if (c->height() < precisa)
                return QStringLiteral("%1 %2 < %3 (sheet %4 of %5, min %6)").arg(QLatin1String(k)).arg(c->height()).arg(precisa).arg(folha->height()).arg(folha->hasHeightForWidth() ? folha->heightForWidth(folha->width()) : -1).arg(folha->minimumHeight());
        }
        return {};
    };
    // Checked before the press, so a failure later on is due to the growing notice and not to the
    // sheet's first layout.
    ASSERT_EQ(apertado(), QString());
    // Every size a card takes on the way, not only where it ends.
    struct Vigia : QObject {
        std::function<QString()> medir;
        QString quando = QStringLiteral("press");
        QStringList vistos;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // A resize event comes when the widget already has its new size, so measuring here
            // sees what a paint would show.
            if (e->type() == QEvent::Resize || e->type() == QEvent::Paint)
                if (const QString m = medir(); !m.isEmpty())
                    vistos << quando + QLatin1Char(' ') + m;
            // False lets the event go on to the card; the watcher must not change the layout it
            // measures.
            return false;
        }
    } vigia;
    vigia.medir = apertado;
    for (const char* k : { "previa-local", "previa-conta" })
        folha->findChild<QWidget*>(QLatin1String(k))->installEventFilter(&vigia);
    ASSERT_TRUE(clicar(QStringLiteral("previa-usar-conta")));
    // Thirteen frames of 16 ms make 208 ms, more than the 180 the notice takes, so the last ones
    // also cover the sheet at rest.
    for (int passo = 0; passo <= 12; ++passo) {
        vigia.quando = QStringLiteral("frame %1").arg(passo);
        ticker->quadro(ticker->agora() + std::chrono::milliseconds(16));
        // What a paint of this frame would see: the layouts done, nothing queued run yet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(apertado(), QString()) << "frame " << passo;
    }
    vigia.quando = QStringLiteral("after");
    processar();
    EXPECT_EQ(apertado(), QString());
    // Joined into one text, so a failure lists each moment with its frame, as in "frame 3
    // previa-local ...".
    EXPECT_EQ(vigia.vistos.join(QStringLiteral("; ")).toStdString(), std::string());
    EXPECT_NEAR(folha->aberturaAviso(), 1.0, 0.01);
    // The measuring function finds the cards through folha, which goes away with the sheet, so the
    // watcher is taken off before the sheet is closed.
    for (const char* k : { "previa-local", "previa-conta" })
        folha->findChild<QWidget*>(QLatin1String(k))->removeEventFilter(&vigia);
    ticker->definirManual(false);
    // Ends the task that is still waiting for a choice, while the variable it writes to exists.
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return escolha.has_value(); }));
}

} // namespace
