/*
 * Types codes into the redemption screen and looks at what is sent, what is shown and what stays
 * after a refusal. Each attempt carries a request id: sending again without an edit repeats the
 * id, while an edit brings a new one. abrirResgate has to run before the other helpers, since it
 * fills the pointers they use. The guest test sets up the screen by itself, because a guest gets
 * no code field.
 */
#include "src/l10n/textos.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/loja/falha_progresso.h"
#include "src/telas/loja/resgatar_codigo.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/progresso/apoio_progresso.h"
#include "ui/kit/botao.h"
#include "ui/kit/formularios.h"
#include "ui/tema/texto.h"

#include <QLineEdit>
#include <QTest>

#include <stdexcept>

namespace {

class ResgateTeste : public ProgressoBase {
protected:
    // These stay null until abrirResgate has run. They point into the screen and are looked up by
    // object name.
    TelaResgatarCodigo* tela = nullptr;
    CampoTarvix* campo = nullptr;
    BotaoTarvix* botao = nullptr;

    void abrirResgate()
    {
        tela = new TelaResgatarCodigo(jogo);
        abrir(tela, QStringLiteral("TelaResgatarCodigo"));
        campo = tela->findChild<CampoTarvix*>(QStringLiteral("resgate-campo"));
        botao = tela->findChild<BotaoTarvix*>(QStringLiteral("resgate-botao"));
        ASSERT_TRUE(campo && botao);
    }
    void digitar(const QString& t)
    {
        // The keys go to the inner line edit, so the text takes the same path as real typing and
        // counts as an edit.
        campo->linha()->setFocus();
        QTest::keyClicks(campo->linha(), t);
        processar(2);
    }
    void resgatarEEsperar()
    {
        // Requests pile up over a test, so the wait compares with the number before the tap.
        // Waiting for an idle screen alone could end before the request was even recorded.
        const int antes = int(srv.pedidosPara("POST", QStringLiteral("/conta/resgatar-codigo")).size());
        ASSERT_TRUE(botao->tocar());
        ASSERT_TRUE(ate([&] { return !tela->ocupado() && int(srv.pedidosPara("POST", QStringLiteral("/conta/resgatar-codigo")).size()) > antes; }));
    }
    // The bodies come in the order of sending, so index 0 is the first attempt of the test.
    QList<Json> corpos() const
    {
        QList<Json> r;
        for (const auto& p : srv.pedidosPara("POST", QStringLiteral("/conta/resgatar-codigo")))
            r << p.json();
        return r;
    }
};

} // namespace

TEST_F(ResgateTeste, UmaTentativaUmIdEUmaEdicaoOutro)
{
    srv.responder("POST", "/conta/resgatar-codigo", ServidorHttpFalso::json(200, { { "ok", true } }));
    abrirResgate();
    digitar(QStringLiteral("  AbC-123 "));
    resgatarEEsperar();
    resgatarEEsperar(); // a retry without an edit is the same attempt
    // The cursor goes to the end without selecting, then a letter is typed and removed. The text
    // ends up as it was, yet this counts as an edit and must give a new id.
    campo->linha()->end(false);
    QTest::keyClick(campo->linha(), Qt::Key_X);
    QTest::keyClick(campo->linha(), Qt::Key_Backspace);
    processar(2);
    resgatarEEsperar();
    const QList<Json> c = corpos();
    ASSERT_EQ(c.size(), 3);
    EXPECT_EQ(c[0]["codigo"], "AbC-123"); // trimmed, case kept
    EXPECT_EQ(c[0]["requestId"], c[1]["requestId"]);
    EXPECT_NE(c[1]["requestId"], c[2]["requestId"]);
    EXPECT_EQ(c[2]["codigo"], "AbC-123");
    const std::string id = c[2]["requestId"].get<std::string>();
    // An id is ten characters long, made of digits and small letters.
    EXPECT_EQ(id.size(), 10u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    ASSERT_TRUE(tela->resultado());
    EXPECT_EQ(*tela->resultado(), Textos(QStringLiteral("pt")).t(QStringLiteral("codigo_correio")));
    // After the code was accepted the central state is read again.
    EXPECT_FALSE(srv.pedidosPara("GET", QStringLiteral("/estado")).isEmpty());
    foto(QStringLiteral("resgate_confirmado"));
}

TEST_F(ResgateTeste, OcupadoDesligaCampoEBotaoEUmaRecusaGuardaOId)
{
    // The refusal is held back so that the busy state can be examined before it arrives.
    srv.responder("POST", "/conta/resgatar-codigo", ServidorHttpFalso::json(409, { { "ok", false }, { "codigo", "codigo_expirado" } }).reter());
    abrirResgate();
    digitar(QStringLiteral("VELHO"));
    ASSERT_TRUE(botao->tocar());
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_TRUE(tela->ocupado());
    EXPECT_FALSE(campo->isEnabled());
    EXPECT_TRUE(botao->carregando());
    EXPECT_FALSE(botao->tocar()); // no second redemption while one runs
    // Read while the request is running, to compare after the refusal. The id and the text both
    // stay, so another tap repeats the same attempt.
    const QString id = tela->requestId();
    srv.liberar();
    ASSERT_TRUE(ate([&] { return !tela->ocupado(); }));
    EXPECT_TRUE(campo->isEnabled());
    EXPECT_EQ(tela->requestId(), id);
    EXPECT_EQ(campo->texto(), QStringLiteral("VELHO"));
    EXPECT_FALSE(tela->resultado());
    ASSERT_TRUE(toastAtual());
    EXPECT_EQ(corpos().size(), 1);
}

TEST_F(ResgateTeste, CampoRecusaO49oCaractereSemPartirUmPar)
{
    abrirResgate();
    // The limit counts characters and not UTF-16 units. After 47 letters the emoji is the 48th
    // character and fits, although it takes two units and makes the string 49 long. The B after it
    // is dropped.
    digitar(QString(47, QLatin1Char('A')));
    campo->linha()->insert(QStringLiteral("😀B")); // typed through the input method
    processar(2);
    EXPECT_EQ(campo->texto(), QString(47, QLatin1Char('A')) + QStringLiteral("😀"));
    EXPECT_EQ(campo->maxCaracteres(), 48);
}

TEST_F(ResgateTeste, ConvidadoNaoVeCampoEVaiParaAConta)
{
    // The guest state must be set before the screen is created, as no code field is expected from
    // the start.
    teste.definirEstado(estadoJogador(true));
    QVariantMap argumentos;
    registroTelas::registrar(QStringLiteral("TelaConfiguracoes"), [&](const PedidoTela& p) -> QWidget* {
        argumentos = p.argumentos;
        return new QWidget;
    });
    tela = new TelaResgatarCodigo(jogo);
    abrir(tela, QStringLiteral("TelaResgatarCodigo"));
    foto(QStringLiteral("resgate_convidado"));
    EXPECT_FALSE(tela->findChild<CampoTarvix*>());
    auto* vincular = tela->findChild<BotaoTarvix*>(QStringLiteral("resgate-vincular"));
    ASSERT_TRUE(vincular);
    vincular->tocar();
    // The arguments arrive when the navigation builds the target screen, which may be later than
    // the tap.
    ASSERT_TRUE(ate([&] { return argumentos.contains(QStringLiteral("secao")); }));
    EXPECT_EQ(argumentos.value(QStringLiteral("secao")).toInt(), 4);
    registroTelas::remover(QStringLiteral("TelaConfiguracoes"));
}

TEST_F(ResgateTeste, FalhaQueNaoEDoServidorMostraOErroGenerico)
{
    abrirResgate();
    // The text of the exception is expected as a Qt warning, so this has to be in place before the
    // failure is shown. The player sees the general message instead.
    AvisoQtEsperado aviso(QStringLiteral("quebrou"));
    mostrarFalhaProgresso(tela, std::make_exception_ptr(std::runtime_error("quebrou")), "test");
    ASSERT_TRUE(toastAtual());
    const auto rotulos = toastAtual()->findChildren<RotuloTarvix*>();
    const QString generico = Textos(QStringLiteral("pt")).t(QStringLiteral("e_generico"));
    // A toast may hold several labels, and it is enough that one of them has the text.
    EXPECT_TRUE(std::any_of(rotulos.begin(), rotulos.end(), [&](RotuloTarvix* r) { return r->texto() == generico; }));
}
