// The saved guest's return ticket in a real keychain: written, read back as the guest's summary,
// replaced by the next one; with no keychain it is never stored anywhere else.
#include "host/pontes/pontes.h"
#include "src/conta_jogo/fluxo_conta.h"

#include "plataforma/preferencias.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace {

// A port that is never asked anything here.
class PortaParada : public PonteContaJogo {
public:
    // Every override answers at once with an empty or fixed value, so what the tests observe comes
    // from the flow and the keychain, not from the port.
    QCoro::Task<Json> post(QString, Json) override { co_return Json::object(); }
    QCoro::Task<std::optional<Json>> credencial(QString, QString) override { co_return std::nullopt; }
    QCoro::Task<> abrirSessao(Json) override { co_return; }
    QCoro::Task<> sessaoOcupada(QWidget*, Json) override { co_return; }
    QCoro::Task<> provaDeDono(QWidget*, Json) override { co_return; }
    QCoro::Task<> vincularEmail(QWidget*) override { co_return; }
    QCoro::Task<std::optional<Json>> concluirAceiteSocial(QWidget*, ErroContaJogo) override { co_return std::nullopt; }
    ResumoConta resumoLocal() const override { return {}; }
    RotulosResumo rotulosResumo() const override { return {}; }
    QWidget* avatarPrevia(const ResumoConta&) const override { return nullptr; }
    bool convidado() const override { return true; }
    qint64 identidadeAtual() const override { return 1; }
    QString textoErro(const QString& c) const override { return c; }
    QCoro::Task<> recarregarConta() override { co_return; }
};

// Turns the thrown ErroContaJogo into a value: its code, or an empty string if the save went
// through. The test can then put the bus address back before it compares anything. The flow is
// held by reference and must outlive the coroutine, which waitFor ensures here.
QCoro::Task<QString> guardarEsperandoErro(FluxoContaJogo& f)
{
    try {
        co_await f.guardarVolta(QStringLiteral("V"), { .nome = QStringLiteral("X") });
    } catch (const ErroContaJogo& e) {
        co_return e.codigo;
    }
    co_return QString();
}

TEST(ContaNoChaveiro, ConvidadoGuardadoIdaEVolta)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "run through com_chaveiro.sh";
    registrarPonteChaveiro(QStringLiteral("TarvixTestesConta"));
    FluxoContaJogo fluxo(std::make_shared<PortaParada>(), QStringLiteral("tarvix"), {});
    // A ticket left by an earlier run would fail here, which is why the test removes the entry at
    // its end.
    EXPECT_FALSE(QCoro::waitFor(fluxo.convidadoGuardado()));
    QCoro::waitFor(fluxo.guardarVolta(QStringLiteral("V-1"), { .nome = QStringLiteral("Convidado 1"), .nivel = 3 }));
    // Saved over the first with no removal in between: the read below must give level 7 and
    // "Convidado 2", with nothing left of "V-1".
    QCoro::waitFor(fluxo.guardarVolta(QStringLiteral("V-2"), { .nome = QStringLiteral("Convidado 2"), .nivel = 7, .inicial = QStringLiteral("C") }));
    const auto g = QCoro::waitFor(fluxo.convidadoGuardado());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->nome, QStringLiteral("Convidado 2"));
    EXPECT_EQ(g->nivel, 7);
    EXPECT_EQ(g->inicial, QStringLiteral("C"));
    EXPECT_TRUE(g->convidado);
    // Reads the entry past the flow, to pin the stored format itself. The key begins with the same
    // "tarvix" that the flow was built with.
    const auto cru = QCoro::waitFor(armazenamentoSeguro::ler(QStringLiteral("tarvix_conta_volta_v1")));
    ASSERT_TRUE(cru);
    // Field order counts in this comparison, and a colour that was not given is written as null.
    // The prefix stops at the opening quote of "em", whose value the test does not fix.
    EXPECT_TRUE(cru->startsWith(QStringLiteral(R"({"volta":"V-2","nome":"Convidado 2","nivel":7,"inicial":"C","cor":null,"em":")"))) << cru->toStdString();
    EXPECT_TRUE(QCoro::waitFor(armazenamentoSeguro::remover(QStringLiteral("tarvix_conta_volta_v1"))));
}

TEST(ContaNoChaveiro, SemChaveiroVoltaIndisponivel)
{
    const QByteArray antes = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    registrarPonteChaveiro(QStringLiteral("TarvixTestesContaSemServico"));
    FluxoContaJogo fluxo(std::make_shared<PortaParada>(), QStringLiteral("tarvix"), {});
    const QString codigo = QCoro::waitFor(guardarEsperandoErro(fluxo));
    qputenv("DBUS_SESSION_BUS_ADDRESS", antes);
    EXPECT_EQ(codigo, QStringLiteral("volta_indisponivel"));
    EXPECT_FALSE(Preferencias::instancia().contem(QStringLiteral("tarvix_conta_volta_v1"))); // no plain fallback
}

} // namespace
