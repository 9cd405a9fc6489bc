/*
 * Drives the keychain bridge through armazenamentoSeguro, once against a live Secret Service and
 * once at a bus address that leads nowhere. Each test registers the bridge under a service name of
 * its own before the first read or write, and QCoro::waitFor runs each coroutine to its end, so
 * the steps happen strictly in order.
 */
#include "host/pontes/pontes.h"

#include "plataforma/preferencias.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

// Runs inside its own D-Bus session with an unlocked gnome-keyring (see com_chaveiro.sh).
namespace {

TEST(PonteChaveiro, GravaLeERemoveNumSecretServiceReal)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "run through com_chaveiro.sh";
    registrarPonteChaveiro(QStringLiteral("TarvixTestes"));
    // The key must start out empty, or the later read could be seeing an older entry; the remove
    // below leaves it empty for the next run.
    EXPECT_FALSE(QCoro::waitFor(armazenamentoSeguro::ler(QStringLiteral("tx_token"))).has_value());
    ASSERT_TRUE(QCoro::waitFor(armazenamentoSeguro::gravar(QStringLiteral("tx_token"), QStringLiteral("segredo-ação"))));
    EXPECT_EQ(QCoro::waitFor(armazenamentoSeguro::ler(QStringLiteral("tx_token"))), QStringLiteral("segredo-ação"));
    EXPECT_TRUE(QCoro::waitFor(armazenamentoSeguro::remover(QStringLiteral("tx_token"))));
    EXPECT_FALSE(QCoro::waitFor(armazenamentoSeguro::ler(QStringLiteral("tx_token"))).has_value());
}

TEST(PonteChaveiro, SemSecretServiceFicaIndisponivelESemGuardarNada)
{
    // Point the client at a bus where nobody answers.
    const QByteArray antes = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    registrarPonteChaveiro(QStringLiteral("TarvixTestesSemServico"));
    const bool gravou = QCoro::waitFor(armazenamentoSeguro::gravar(QStringLiteral("tx_token"), QStringLiteral("x")));
    const auto lido = QCoro::waitFor(armazenamentoSeguro::ler(QStringLiteral("tx_token")));
    // The variable belongs to the whole process, so it is put back once both calls have ended.
    qputenv("DBUS_SESSION_BUS_ADDRESS", antes);
    EXPECT_FALSE(gravou);
    EXPECT_FALSE(lido.has_value());
}

} // namespace
