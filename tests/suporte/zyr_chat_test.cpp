/*
 * Drives the report chat as a user would, with clicks and text in a 1280 x 720 window, against a
 * fake service. Each test scripts the replies, opens the chat with `abrir`, acts on widgets found
 * by object name and waits for the state it expects, then checks the chat's state and the requests
 * recorded. The language and the screen capture are handed over in `abrir`, so they must be set
 * before it, while the picker's result is looked up at each pick. Pictures of the main states are
 * saved along the way.
 */
#include "src/suporte/zyr.h"
#include "src/suporte/zyr_chat.h"
#include "src/widgets/zyr_pecas.h"

#include "plataforma/navegador.h"
#include "ui/kit/formularios.h"
#include "ui/tema/texto.h"

#include "tests/apoio/clique.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/servico_zyr_falso.h"

#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Resp = ServidorHttpFalso;

// Collects the labels shown under the root, leaving out hidden ones, with a line break between
// them. An expected text containing a line break can therefore span two neighbouring labels.
QString textos(QWidget* raiz)
{
    QStringList l;
    for (auto* r : raiz->findChildren<RotuloTarvix*>())
        if (r->isVisibleTo(raiz))
            l << r->texto();
    return l.join(QLatin1Char('\n'));
}

// The chat in its sheet over a 1280 x 720 window, against the fake report service.
class ZyrChatTeste : public testing::Test {
protected:
    ServicoZyrFalso servico;
    QNetworkAccessManager nam;
    Notificador jogo;
    // Read by the session and by the account made in `abrir`. A test sets it to false and then
    // emits `jogo.mudou()`, in that order, so that the check already sees the change.
    bool contaIgual = true;
    ZyrSessao sessao { [this] { return contaIgual; }, { &jogo } };
    Navegador nav;
    QString lingua = QStringLiteral("pt");
    // Handed to the chat when it is built; setting it after `abrir` has no effect on that chat.
    std::optional<QImage> captura;
    // What the picker gives each time (none: the player backed out).
    std::function<std::optional<ZyrAnexo>()> escolha = [] { return std::nullopt; };
    // Null until `abrir` runs, so `escrever` and the direct checks on the chat need that call
    // first.
    ZyrChat* chat = nullptr;

    ZyrChatTeste()
    {
        nav.resize(1280, 720);
        auto* base = new QWidget;
        base->setStyleSheet(QStringLiteral("background:#1d3557"));
        nav.empilhar(new Rota(QStringLiteral("base"), base));
        nav.show();
    }

    // Opens the chat as a modal route over the base page. The client gets either an account or a
    // capability, not both, and `historico` makes the chat start on the list of reports.
    void abrir(bool historico = false, bool comoConta = false)
    {
        std::optional<ZyrConta> conta;
        if (comoConta) {
            ZyrConta c;
            c.base = servico.baseApi();
            c.token = QStringLiteral("tok");
            c.atual = [this] { return contaIgual; };
            conta = c;
        }
        auto api = std::make_shared<ZyrApi>(&nam, conta, &sessao, comoConta ? std::nullopt : std::optional<QString>(QString(43, QLatin1Char('b'))), servico.host());
        // Copied so that the text lookup keeps the language the chat was opened with, whatever
        // happens to the field later.
        const QString l = lingua;
        auto texto = [l](const QString& k) { return ZyrTextos(l).t(k); };
        // Calls the fixture's `escolha` at the moment of the pick, so a test may replace it at any
        // time. It finishes without suspending, since no real file dialog is involved.
        auto esc = [this](QWidget*) -> QCoro::Task<std::optional<ZyrAnexo>> { co_return escolha(); };
        chat = new ZyrChat(api, ZyrAmbiente { "2.0", "macOS", "macOS", lingua }, esc, captura, texto, historico);
        auto* r = new Rota(QStringLiteral("zyr"), chat, Rota::Tipo::Modal);
        r->corBarreira = QColor(0, 0, 0, 97);
        r->posicionar = [](const QRect& a, QWidget*) { return ZyrRelatos::lugarDaFolha(a); };
        nav.empilhar(r);
        // Lets the new route be laid out before a test looks for its widgets or clicks them.
        processar();
    }
    // Searches the whole window, not just the chat. It gives null when no widget has the name,
    // which the tests use to check that a part is gone.
    template <class T = QWidget>
    T* achar(const QString& nome) const { return nav.findChild<T*>(nome); }
    // A missing widget fails the test, but the assertion leaves only this helper, so the test's
    // next lines still run.
    void clicar(const QString& nome)
    {
        processar(); // a rebuilt row is laid out before it is aimed at
        QWidget* w = achar(nome);
        ASSERT_TRUE(w) << qPrintable(nome);
        clicarComMouse(w);
        processar();
    }
    // Sets the text directly instead of typing it, so it also works while the field is disabled;
    // the consent test depends on this.
    void escrever(const QString& t) { chat->campo()->definirTexto(t); }
    void foto(const QString& nome) { salvarPngTeste(nav.grab().toImage(), QStringLiteral("zyr"), nome); }
};

TEST_F(ZyrChatTeste, AntesDoConsentimentoNadaSaiMasMeusFunciona)
{
    servico.srv.responder("GET", "/relato-criar", Resp::json(200, { { "protocolo", 2 } }));
    servico.srv.responder("POST", "/relato-criar", Resp::json(200, { { "relatos", Json::array() } }));
    abrir();
    foto(QStringLiteral("consentimento_pt"));
    EXPECT_FALSE(chat->campo()->isEnabled());
    // Puts text in the disabled field and presses send, so the empty request list is due to the
    // missing consent and not to an empty message.
    escrever(QStringLiteral("oi"));
    clicar(QStringLiteral("zyr-enviar"));
    EXPECT_TRUE(servico.srv.pedidos().isEmpty());

    clicar(QStringLiteral("zyr-recusar"));
    EXPECT_TRUE(achar(QStringLiteral("zyr-recusado")));
    clicar(QStringLiteral("zyr-meus"));
    ASSERT_TRUE(ate([&] { return achar(QStringLiteral("zyr-vazio")) != nullptr; }));
    foto(QStringLiteral("lista_vazia"));
    EXPECT_TRUE(servico.srv.pedidosPara("POST", "/relato-intake").isEmpty());
    // Refusing is not final: after coming back from the list, consent can still be given and the
    // field becomes usable.
    clicar(QStringLiteral("zyr-voltar"));
    clicar(QStringLiteral("zyr-consentir"));
    EXPECT_TRUE(chat->campo()->isEnabled());
    EXPECT_FALSE(achar(QStringLiteral("zyr-consentimento")));
}

TEST_F(ZyrChatTeste, ConsentimentoEmJapones)
{
    // Must come before `abrir`, which copies the language.
    lingua = QStringLiteral("ja");
    abrir();
    EXPECT_TRUE(textos(chat).contains(QStringLiteral("Zyrに送信する前に")));
    foto(QStringLiteral("consentimento_ja"));
}

// Two turns, the ticket, registering: the whole conversation, with its states on the way.
TEST_F(ZyrChatTeste, ConversaTicketERegistro)
{
    // Held back so that the waiting state can be checked and photographed before the answer
    // arrives.
    servico.srv.enfileirar("POST", "/relato-intake", Resp::json(200, { { "reply", "Quando aconteceu?" } }).reter());
    servico.srv.enfileirar("POST", "/relato-intake", Resp::json(200, { { "reply", "Pronto." }, { "ready", true }, { "ticket", { { "titulo", "Queda ao abrir a loja" } } } }));
    servico.srv.enfileirar("POST", "/relato-criar", Resp::json(500, { { "ok", false } }));
    servico.srv.enfileirar("POST", "/relato-criar", Resp::json(200, { { "ok", true }, { "id", "R-42" } }));
    captura = QImage(320, 180, QImage::Format_RGB32);
    captura->fill(Qt::darkCyan);
    escolha = [] { return ZyrAnexo::criar("png", QStringLiteral("image/png"), QStringLiteral("foto.png")); };
    abrir();
    clicar(QStringLiteral("zyr-consentir"));
    clicar(QStringLiteral("zyr-anexar"));
    // One pick gives one attachment, even with a capture supplied.
    ASSERT_EQ(chat->anexos().size(), 1);
    escrever(QStringLiteral("O jogo fechou"));
    // The Return key sends just as the button does; the second turn below uses the button. The key
    // goes to the inner text area, not to the surrounding field.
    QTest::keyClick(chat->campo()->area(), Qt::Key_Return);
    ASSERT_TRUE(servico.srv.esperarRetidas(1));
    processar();
    EXPECT_TRUE(achar(QStringLiteral("zyr-status")));
    foto(QStringLiteral("conversa_digitando"));
    servico.srv.liberar();
    // Three turns are the chat's opening one, the user's message and the reply. The second request
    // therefore carries four messages, and it sends the attachment picked before the first turn
    // again.
    ASSERT_TRUE(ate([&] { return chat->turnos().size() == 3 && !chat->ocupado(); }));
    escrever(QStringLiteral("Agora há pouco"));
    clicar(QStringLiteral("zyr-enviar"));
    ASSERT_TRUE(ate([&] { return achar(QStringLiteral("zyr-registrar")) != nullptr && !chat->ocupado(); }));
    foto(QStringLiteral("conversa_ticket_anexos"));
    const auto intake = servico.srv.pedidosPara("POST", "/relato-intake");
    ASSERT_EQ(intake.size(), 2);
    EXPECT_EQ(intake[1].json()["messages"].size(), 4u);
    EXPECT_EQ(intake[1].json()["anexos"].size(), 1u);

    clicar(QStringLiteral("zyr-registrar"));
    ASSERT_TRUE(ate([&] { return !chat->ocupado(); }));
    EXPECT_EQ(chat->falha(), "erro");
    // Frozen after a failed register: the field stays off, the button repeats with the same key.
    EXPECT_FALSE(chat->campo()->isEnabled());
    // Repeats the failed registration. The two requests must share one key, which lets the service
    // recognise the second as the same report.
    clicar(QStringLiteral("zyr-registrar"));
    ASSERT_TRUE(ate([&] { return achar(QStringLiteral("zyr-recibo")) != nullptr; }));
    foto(QStringLiteral("recibo"));
    const auto criar = servico.srv.pedidosPara("POST", "/relato-criar");
    ASSERT_EQ(criar.size(), 2);
    EXPECT_EQ(criar[0].cabecalho("idempotency-key"), criar[1].cabecalho("idempotency-key"));
    EXPECT_EQ(criar[1].json()["chave_idempotencia"], chat->chaveIdempotencia().toStdString());
    EXPECT_TRUE(textos(chat).contains(QStringLiteral("#R-42")));
    EXPECT_TRUE(textos(chat).contains(QStringLiteral("Queda ao abrir a loja")));
    EXPECT_FALSE(achar(QStringLiteral("zyr-rodape")));
}

TEST_F(ZyrChatTeste, EnvioEmBrancoRepeteOTurnoQueFalhou)
{
    servico.srv.enfileirar("POST", "/relato-intake", Resp::json(503, Json::object()));
    servico.srv.enfileirar("POST", "/relato-intake", Resp::json(200, { { "reply", "Ok" } }));
    abrir();
    clicar(QStringLiteral("zyr-consentir"));
    // With no failed turn behind it, a blank send does nothing. After the 503 below, the same
    // click repeats the request.
    clicar(QStringLiteral("zyr-enviar"));
    EXPECT_TRUE(servico.srv.pedidos().isEmpty());
    escrever(QStringLiteral("Travou"));
    clicar(QStringLiteral("zyr-enviar"));
    ASSERT_TRUE(ate([&] { return chat->falha().has_value(); }));
    EXPECT_EQ(*chat->falha(), "erro");
    clicar(QStringLiteral("zyr-enviar"));
    ASSERT_TRUE(ate([&] { return chat->turnos().size() == 3; }));
    const auto p = servico.srv.pedidosPara("POST", "/relato-intake");
    ASSERT_EQ(p.size(), 2);
    // Equal messages show that the retry neither lost the user's turn nor added it a second time,
    // which is also why the chat ends with three turns.
    EXPECT_EQ(p[0].json()["messages"], p[1].json()["messages"]);
}

TEST_F(ZyrChatTeste, QuintoAnexoRecusadoOsQuatroFicam)
{
    escolha = [] { return ZyrAnexo::criar(QByteArray(10, 'x'), QStringLiteral("video/mp4"), QStringLiteral("video.mp4")); };
    abrir();
    clicar(QStringLiteral("zyr-consentir"));
    // The first four picks are accepted. At 10 bytes each, only their number can cause the fifth
    // to be refused, and that leaves the earlier ones in place.
    for (int i = 0; i < 5; ++i) {
        clicar(QStringLiteral("zyr-anexar"));
        ASSERT_TRUE(ate([&] { return !chat->ocupado(); }));
    }
    EXPECT_EQ(chat->anexos().size(), 4);
    EXPECT_EQ(chat->falha(), "anexo_invalido");
    foto(QStringLiteral("anexos_quinto_recusado"));
    // The number in the name is the position counted from zero, so this removes the first
    // attachment.
    clicar(QStringLiteral("zyr-remover-0"));
    EXPECT_EQ(chat->anexos().size(), 3);
}

TEST_F(ZyrChatTeste, HistoricoAbreNaListaEVoltaAoInicio)
{
    servico.srv.responder("GET", "/tarvix/api/v1/qv/meus-relatos", Resp::json(200, { { "relatos", Json::array({
        { { "id", "R-1" }, { "titulo", "Loja não abre" }, { "estado", "publicado" }, { "versao", "1.4" }, { "retorno", "Corrigido." } },
        { { "id", "R-2" }, { "titulo", "Som falha" }, { "estado", "corrigindo" } } }) } }));
    // Starts on the list, signed in, and without giving consent. Going back leads to the
    // conversation, which holds just its opening turn.
    abrir(true, true);
    ASSERT_TRUE(ate([&] { return achar(QStringLiteral("zyr-relato-R-1")) != nullptr; }));
    EXPECT_TRUE(textos(chat).contains(QStringLiteral("#R-1 · Publicado na versão 1.4\nCorrigido.")));
    foto(QStringLiteral("lista"));
    clicar(QStringLiteral("zyr-voltar"));
    EXPECT_TRUE(achar(QStringLiteral("zyr-bolha-0")));
    EXPECT_EQ(chat->turnos().size(), 1);
}

TEST_F(ZyrChatTeste, TrocaDeContaEsvaziaEBloqueia)
{
    abrir(false, true);
    clicar(QStringLiteral("zyr-consentir"));
    escrever(QStringLiteral("rascunho"));
    // The change empties the turns and the draft and locks the chat. Opening the list afterwards
    // must not send anything either, so the total stays at zero.
    contaIgual = false;
    emit jogo.mudou();
    processar();
    EXPECT_TRUE(chat->bloqueado());
    EXPECT_TRUE(chat->turnos().isEmpty());
    EXPECT_TRUE(chat->campo()->texto().isEmpty());
    EXPECT_EQ(chat->falha(), "conta_alterada");
    EXPECT_FALSE(achar(QStringLiteral("zyr-rodape")));
    foto(QStringLiteral("bloqueado"));
    clicar(QStringLiteral("zyr-meus"));
    EXPECT_TRUE(servico.srv.pedidos().isEmpty());
}

TEST(ZyrFolha, LarguraPelaJanela)
{
    // Below 600 the sheet fills the window. From 600 on it is 420 wide, full height and against
    // the right edge: 600 - 420 puts its left side at 180.
    EXPECT_EQ(ZyrRelatos::lugarDaFolha(QRect(0, 0, 599, 700)), QRect(0, 0, 599, 700));
    EXPECT_EQ(ZyrRelatos::lugarDaFolha(QRect(0, 0, 600, 700)), QRect(180, 0, 420, 700));
}

} // namespace
