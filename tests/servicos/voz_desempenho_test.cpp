/*
 * Checks the device performance state and the voice service against a pretend host: a test
 * installs or clears a handler on a CanalMetodo, drives the static service calls and then looks at
 * the state or at what the handler received. Both services are static, so what one test leaves
 * behind reaches the next unless it is reset. For the same reason the handlers, which mostly
 * capture locals or the fixture, are removed before those go away. The voice tests add a manual
 * clock, so rules measured in seconds are checked without waiting.
 */
#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/relogio.h"
#include "src/servicos/desempenho_aparelho.h"
#include "src/servicos/graficos.h"
#include "src/servicos/som.h"
#include "src/servicos/voz_sistema.h"
#include "tests/apoio/esperar.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace std::chrono_literals;

namespace {

TEST(Desempenho, SemServicoNoHostFicaNoPadraoEAceitaPressaoDeMemoria)
{
    DesempenhoAparelho::reiniciar();
    // A handler left over from another test would answer the start, and the defaults below would
    // no longer show the case of a host without the service.
    ASSERT_FALSE(CanalMetodo(canais::desempenhoAparelho).temManipulador());
    QCoro::waitFor(DesempenhoAparelho::iniciar());
    const EstadoDesempenho& e = DesempenhoAparelho::estado().valor();
    EXPECT_EQ(e, EstadoDesempenho {});
    EXPECT_FALSE(e.disponivel);
    EXPECT_DOUBLE_EQ(e.frequenciaTela, 60.0);
    // Unknown tier, no rate: the graphics probe falls back as well.
    EXPECT_EQ(aparelhoGraficos().tier, DeviceTier::unknown);
    // The state itself says 60 Hz, but that is only its default, so graphics reports 0 instead of
    // passing it on as a measured rate.
    EXPECT_EQ(aparelhoGraficos().refreshRate, 0);

    // Memory pressure is a mark set locally, so it works with no host at all. It raises the
    // graphics pressure to critical until a return to the foreground clears it.
    DesempenhoAparelho::pressaoDeMemoria();
    EXPECT_TRUE(DesempenhoAparelho::estado().valor().poucaMemoria);
    EXPECT_EQ(aparelhoGraficos().pressure, GraphicsPressure::critical);
    DesempenhoAparelho::primeiroPlano(true);
    EXPECT_FALSE(DesempenhoAparelho::estado().valor().poucaMemoria);
    DesempenhoAparelho::reiniciar();
}

TEST(Desempenho, OuveAAplicacaoIrEVoltarDoPrimeiroPlano)
{
    DesempenhoAparelho::reiniciar();
    int pedidos = 0;
    // Counts requests by reference to a local, so this handler has to be removed before the test
    // returns. The empty map is still an answer, one in which no field is given.
    CanalMetodo(canais::desempenhoAparelho).definirManipulador([&pedidos](QString, QVariant) -> QCoro::Task<QVariant> {
        ++pedidos;
        co_return QVariantMap {};
    });
    QCoro::waitFor(DesempenhoAparelho::iniciar());
    ASSERT_EQ(pedidos, 1);
    DesempenhoAparelho::pressaoDeMemoria();

    // The platform's own notice, as the application object sends it.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationSuspended);
    EXPECT_EQ(pedidos, 1); // background: nothing asked, the mark stays
    EXPECT_TRUE(DesempenhoAparelho::estado().valor().poucaMemoria);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(pedidos, 2); // foreground: the local mark goes and the host is asked again
    EXPECT_FALSE(DesempenhoAparelho::estado().valor().poucaMemoria);

    // A second start after a reset listens once, not twice.
    DesempenhoAparelho::reiniciar();
    QCoro::waitFor(DesempenhoAparelho::iniciar());
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // Two requests so far, a third from the second start and a fourth from this activation. A
    // connection surviving the reset would make it five.
    EXPECT_EQ(pedidos, 4);
    CanalMetodo(canais::desempenhoAparelho).definirManipulador({});
    DesempenhoAparelho::reiniciar();
}

TEST(Desempenho, MapaDoHostLidoCampoACampo)
{
    // Most fields here carry a value of the wrong type or out of range; one bad field must not
    // spoil the others.
    QVariantMap m;
    m.insert(QStringLiteral("frequenciaTela"), 500);
    m.insert(QStringLiteral("memoriaMb"), -5);
    m.insert(QStringLiteral("nucleos"), 12.9);
    m.insert(QStringLiteral("nivelTermico"), QStringLiteral("quente"));
    m.insert(QStringLiteral("economiaBateria"), QStringLiteral("true"));
    m.insert(QStringLiteral("disponivel"), true);
    m.insert(QStringLiteral("hardware"), 7);
    m.insert(QStringLiteral("temperaturaBateriaC"), 31);
    const EstadoDesempenho e = EstadoDesempenho::de(m);
    // Numbers are brought into range, not rejected: 500 Hz is capped at 240 and -5 MB becomes 0.
    EXPECT_DOUBLE_EQ(e.frequenciaTela, 240);
    EXPECT_EQ(e.memoriaMb, 0);
    // 12.9 is cut to 12, not rounded to 13.
    EXPECT_EQ(e.nucleos, 12);
    EXPECT_EQ(e.nivelTermico, NivelTermico::normal);
    // The text "true" is not a boolean, so the field keeps false. In the same way the number 7 is
    // no hardware name and gives an empty string, while the integer 31 is accepted as 31.0.
    EXPECT_FALSE(e.economiaBateria);
    EXPECT_TRUE(e.disponivel);
    EXPECT_TRUE(e.hardware.isEmpty());
    EXPECT_EQ(e.temperaturaBateriaC, 31.0);

    // A host that does answer: its state replaces the default, and its pushes follow.
    DesempenhoAparelho::reiniciar();
    QVariantMap resposta;
    resposta.insert(QStringLiteral("disponivel"), true);
    resposta.insert(QStringLiteral("memoriaMb"), 16384);
    resposta.insert(QStringLiteral("nucleos"), 8);
    resposta.insert(QStringLiteral("nivelTermico"), QStringLiteral("moderado"));
    CanalMetodo(canais::desempenhoAparelho).definirManipulador([resposta](QString, QVariant) -> QCoro::Task<QVariant> { co_return resposta; });
    // Attached before the start so that it sees both changes: one from the host's reply and one
    // from the push.
    QSignalSpy avisos(&DesempenhoAparelho::estado(), &Notificador::mudou);
    QCoro::waitFor(DesempenhoAparelho::iniciar());
    EXPECT_EQ(DesempenhoAparelho::estado().valor().memoriaMb, 16384);
    EXPECT_EQ(aparelhoGraficos().tier, DeviceTier::ultra);
    EXPECT_EQ(aparelhoGraficos().pressure, GraphicsPressure::warm);
    QVariantMap push;
    // A push is an envelope: "metodo" says what it is and "argumento" holds the map of fields.
    push.insert(QStringLiteral("metodo"), QStringLiteral("estado"));
    push.insert(QStringLiteral("argumento"), QVariantMap { { QStringLiteral("economiaBateria"), true } });
    CanalEventos(canais::desempenhoAparelho).emitir(push);
    EXPECT_TRUE(DesempenhoAparelho::estado().valor().economiaBateria);
    EXPECT_EQ(avisos.count(), 2);
    CanalMetodo(canais::desempenhoAparelho).definirManipulador({});
    DesempenhoAparelho::reiniciar();
}

class Voz : public ::testing::Test {
protected:
    void SetUp() override
    {
        VozSistema::reiniciar();
        Som::reiniciar();
    }
    void TearDown() override
    {
        // The handler captures this, so it must go before the fixture is destroyed.
        CanalMetodo(canais::vozSistema).definirManipulador({});
        VozSistema::reiniciar();
    }
    // Plays the host: the text of each "falar" call goes to faladas and the name of any other
    // method to outras. The empty reply is enough for the service to count as available.
    void ouvir()
    {
        CanalMetodo(canais::vozSistema).definirManipulador([this](QString m, QVariant a) -> QCoro::Task<QVariant> {
            if (m == QLatin1String("falar"))
                faladas << a.toMap().value(QStringLiteral("texto")).toString();
            else
                outras << m;
            co_return {};
        });
    }
    void falar(const char* texto, bool prioridade = false)
    {
        // Waits for the call to finish, so faladas can be checked right after.
        QCoro::waitFor(VozSistema::falar(QString::fromUtf8(texto), QStringLiteral("pt"), prioridade));
    }
    RelogioManualEscopo relogio;
    QStringList faladas, outras;
};

TEST_F(Voz, SemServicoNoHostNadaFalhaENadaSoa)
{
    QStringList sons; // nothing falls back to the sound bridge either
    CanalMetodo(canais::audio).definirManipulador([&sons](QString m, QVariant) -> QCoro::Task<QVariant> {
        sons << m;
        co_return {};
    });
    esperar(VozSistema::iniciar());
    VozSistema::primeiroPlano(true); // the offscreen application is never "active"
    // The start ran with no handler, yet the service must count as available once enabling has
    // reached one.
    ouvir();
    esperar(VozSistema::definirHabilitada(true));
    ASSERT_TRUE(VozSistema::disponivel());

    // The host loses its voice service: lines still go out, find no one, and nothing throws.
    CanalMetodo(canais::vozSistema).definirManipulador({});
    EXPECT_NO_THROW(esperar(VozSistema::falar(QStringLiteral("Torre destruída"), QStringLiteral("pt"), true)));
    EXPECT_FALSE(VozSistema::disponivel()) << "the line reached the channel and found no service";
    // The setting changes locally even though no host is there to hear of it.
    EXPECT_NO_THROW(esperar(VozSistema::definirHabilitada(false)));
    EXPECT_FALSE(VozSistema::habilitada());
    EXPECT_NO_THROW(esperar(VozSistema::parar()));
    EXPECT_FALSE(VozSistema::disponivel());
    EXPECT_TRUE(faladas.isEmpty());
    EXPECT_TRUE(sons.isEmpty()) << sons.join(u',').toStdString();
    // TearDown clears only the voice channel, and this handler refers to the local list.
    CanalMetodo(canais::audio).definirManipulador({});
}

TEST_F(Voz, RepeticaoEPressaDescartamLinhas)
{
    ouvir();
    QCoro::waitFor(VozSistema::iniciar());
    VozSistema::primeiroPlano(true); // the offscreen application is never "active"
    // Drops what the start and the foreground call sent, so that only the effect of enabling is
    // compared.
    outras.clear();
    QCoro::waitFor(VozSistema::definirHabilitada(true));
    EXPECT_EQ(outras, (QStringList { "iniciar" }));
    falar("  Primeiro abate  ");
    relogio.relogio.avancar(2000ms);
    falar("Primeiro abate", true); // the same line within 3 s, even with priority
    relogio.relogio.avancar(1500ms);
    falar("Primeiro abate"); // 3.5 s after the first
    relogio.relogio.avancar(500ms);
    falar("Torre caiu"); // 0.5 s: crowded
    falar("Dragão!", true); // priority may follow at once
    // Spoken at 0 s, trimmed; dropped at 2 s; spoken again at 3.5 s, so the dropped repeat did not
    // restart the 3 s window. At 4 s the plain line is dropped and the priority one passes.
    EXPECT_EQ(faladas, (QStringList { "Primeiro abate", "Primeiro abate", "Dragão!" }));

    QCoro::waitFor(VozSistema::parar()); // forgets the last line
    // The clock has not moved and there is no priority, so this passes only if parar forgot both
    // the text and the time of the last line.
    falar("Dragão!");
    EXPECT_EQ(faladas.size(), 4);

    // Silent when muted, in the background, or at volume 0.
    VozSistema::ajustarVolume(0);
    // Five seconds and a new text rule out the repeat and crowding rules, leaving the volume as
    // the reason for silence.
    relogio.relogio.avancar(5000ms);
    falar("Vitória");
    EXPECT_EQ(faladas.size(), 4);
}

} // namespace
