// Every screen the registry lists opens by name over a signed-in player on the fake API: a real
// screen, shown, with a size.
#include "src/app/registro_telas.h"
#include "src/navegacao/navegacao.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/telas/apoio_salas.h"

#include <QHash>

#include <optional>

namespace {

// What the screens that show one item are opened with.
QVariantMap argumentosDaTela(const QString& nome)
{
    static const QHash<QString, QVariantMap> t {
        { QStringLiteral("TelaSalaPartida"), { { QStringLiteral("modo"), QStringLiteral("classica") } } },
        { QStringLiteral("TelaPreparo"), { { QStringLiteral("modo"), QStringLiteral("classica") } } },
        { QStringLiteral("TelaResultado"), { { QStringLiteral("partida"), QStringLiteral("m1") } } },
        { QStringLiteral("TelaReplay"), { { QStringLiteral("partida"), QStringLiteral("m1") } } },
        { QStringLiteral("Abertura"), { { QStringLiteral("intro"), false } } },
    };
    return t.value(nome);
}

class TelasRegistradas : public SalasBase {
protected:
    ~TelasRegistradas() override
    {
        for (const QString& n : registroTelas::nomes())
            if (!antes_.contains(n))
                registroTelas::remover(n);
    }
    QStringList antes_ = registroTelas::nomes();
};

TEST_F(TelasRegistradas, CadaTelaAbrePeloNomeComTamanho)
{
    registrarTelas();
    const QStringList nomes = registroTelas::nomes();
    // Every base screen the root can ask for is among them.
    for (const char* base : { "Abertura", "TelaRecursosTarvix", "TelaCondutaAuto", "TelaContaBloqueada", "LobbyOffline", "TelaEntrada", "Lobby" })
        EXPECT_TRUE(nomes.contains(QString::fromLatin1(base))) << base;
    for (const QString& nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        PedidoTela p;
        p.nome = nome;
        p.jogo = &jogo;
        p.argumentos = argumentosDaTela(nome);
        // The spectated match, on a port where nothing answers.
        std::optional<AvisoQtEsperado> semServidor;
        if (nome == QLatin1String("TelaEspectador")) {
            p.partida = PartidaPronta { QStringLiteral("p1"), QStringLiteral("ws://127.0.0.1:9"), QStringLiteral("x"), QStringLiteral("classica"), QStringLiteral("vale") };
            semServidor.emplace(QStringLiteral("match frame dropped"));
        }
        QWidget* tela = registroTelas::construir(p);
        ASSERT_NE(tela, nullptr);
        QPointer<QWidget> aberta = abrir(tela, nome.toLatin1().constData());
        ASSERT_TRUE(aberta);
        EXPECT_TRUE(aberta->isVisible());
        EXPECT_FALSE(aberta->size().isEmpty());
        nav.desempilharAte([this](Rota* r) { return r->conteudo() == base; });
        processar();
    }
}

// The panels one area opens over another's: each Nav verb finds its opener once the app registered.
TEST_F(TelasRegistradas, CadaPainelDeOutraAreaTemAbridor)
{
    registrarTelas();
    for (const char* painel : { "PainelConfirmarEmail", "PainelRecuperarSenha", "PainelConduta" })
        EXPECT_TRUE(registroTelas::painelRegistrado(QString::fromLatin1(painel))) << painel;
}

} // namespace
