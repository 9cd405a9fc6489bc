/*
 * Registers the host's bridges and talks to them as the app would, through named channels,
 * Preferencias and armazenamentoSeguro. Registration comes first in each test, because it decides
 * which backend or file answers later calls. The channel registry, the Preferencias instance and
 * the environment are shared by the whole process, so tests work on temporary files, forget loaded
 * preferences and put variables back. The preference tests imitate a restart by registering again
 * on the same INI file and loading it afresh.
 */
#include "host/pontes/pontes.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/leitura_segura.h"
#include "plataforma/preferencias.h"
#include "plataforma/primeiro_quadro.h"
#include "plataforma/relogio.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMainWindow>
#include <QNetworkInformation>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <limits>

#include <csignal>
#include <sys/prctl.h>

namespace {

// Started with no session bus: none is launched for the keychain (this process is made the
// reaper of orphans, so a daemon that detached would still show up as its child), and the
// keychain is absent at once, with no time limit to wait out.
TEST(PonteChaveiro, SemSessaoDBusNadaELancadoEOChaveiroFaltaNaHora)
{
    const QByteArray barramento = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir vazio;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // With no address set, D-Bus clients may still look for a socket called "bus" in
    // XDG_RUNTIME_DIR. An empty directory closes that route too, so the machine's real session
    // cannot answer.
    qputenv("XDG_RUNTIME_DIR", vazio.path().toUtf8());
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    EXPECT_TRUE(semSessaoDBusSemAutolancamento());
    registrarPonteChaveiro(QStringLiteral("TarvixTestesSemSessao"));
    RelogioManualEscopo tempo; // the clock never moves: the answer may not wait for the limit
    auto leitura = armazenamentoSeguro::consultar(QStringLiteral("tx_token"));
    const armazenamentoSeguro::Leitura l = QCoro::waitFor(std::move(leitura));
    const bool gravou = QCoro::waitFor(armazenamentoSeguro::gravar(QStringLiteral("tx_token"), QStringLiteral("x")));
    // The result must read as a failure and not as a timeout: falhou set, semResposta clear and no
    // value. A missing keychain is thus told apart both from a slow one and from a key that is
    // simply not there.
    EXPECT_TRUE(l.falhou);
    EXPECT_FALSE(l.semResposta);
    EXPECT_FALSE(l.valor);
    EXPECT_FALSE(gravou);
    QStringList filhos;
    // Linux lists children per thread, in /proc/self/task/<tid>/children, as process ids split by
    // spaces. Each thread's file is read because any of them could have started the process.
    for (const QFileInfo& t : QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(t.filePath() + QStringLiteral("/children"));
        if (f.open(QIODevice::ReadOnly))
            filhos += QString::fromLatin1(f.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    // Ends whatever did start before the check reports it, so a failing run leaves no daemon
    // behind.
    for (const QString& p : filhos)
        ::kill(p.toInt(), SIGTERM);
    EXPECT_TRUE(filhos.isEmpty()) << filhos.join(QLatin1Char(' ')).toStdString();
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    qputenv("DBUS_SESSION_BUS_ADDRESS", barramento);
    qputenv("XDG_RUNTIME_DIR", runtime);
    // qputenv with an empty value leaves the variable defined but empty, so a run that began
    // without an address gets it unset again.
    if (barramento.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(Pontes, AsQuinzeSaoRegistradasNaOrdemEOsQuatroCanaisDoAppFicamSemManipulador)
{
    QTemporaryDir dir;
    QMainWindow janela;
    registrarPontes(&janela);
    // This registers the preferences channel a second time. The list below still holds it once,
    // between compartilhar and abrirUrl, so registering again replaces the handler and keeps its
    // place.
    registrarPontePreferencias(dir.filePath(QStringLiteral("p.ini"))); // away from the default file

    const QStringList esperada {
        canais::audio,
        canais::conectividade,
        canais::seletorArquivos,
        canais::pushNucleo,
        canais::pushTopicos,
        canais::chaveiro,
        canais::controles,
        canais::avaliacaoLoja,
        canais::versaoApp,
        canais::telas,
        canais::compartilhar,
        canais::preferencias,
        canais::abrirUrl,
        canais::compressaoVideo,
        canais::janela,
    };
    EXPECT_EQ(canaisRegistrados(), esperada);

    // These four are not in the list above, and a call to a channel with no handler must come back
    // as unavailable instead of hanging or throwing.
    for (const auto nome : { canais::desempenhoAparelho, canais::sinalIdade, canais::vozSistema, canais::loginNativo }) {
        const RespostaCanal r = QCoro::waitFor(CanalMetodo(nome).chamar(QStringLiteral("estado")));
        EXPECT_TRUE(r.indisponivel()) << nome.data();
    }
    // These five are in the list, yet they give the same answer to this method: a registered
    // channel may still be unavailable, so callers have to check the reply.
    for (const auto nome : { canais::pushNucleo, canais::pushTopicos, canais::avaliacaoLoja, canais::compartilhar, canais::compressaoVideo }) {
        const RespostaCanal r = QCoro::waitFor(CanalMetodo(nome).chamar(QStringLiteral("qualquer")));
        EXPECT_TRUE(r.indisponivel()) << nome.data();
    }
}

// The preferences over a new bridge on `ini`, read again from the file, as after a restart.
Preferencias& abrir(const QString& ini)
{
    registrarPontePreferencias(ini);
    auto& p = Preferencias::instancia();
    // Forgetting comes before loading, so that values held in memory cannot stand in for what the
    // file holds. The reference returned is the one shared instance, so a caller's earlier `p`
    // stays good after a second call.
    p.esquecer();
    QCoro::waitFor(p.carregar());
    return p;
}

TEST(Pontes, TemporariosDeUmaGravacaoInterrompidaSaemNoInicio)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("preferencias.ini"));
    // A failed ASSERT inside the lambda leaves only the lambda; the test itself goes on.
    const auto criar = [&](const QString& nome) {
        QFile f(dir.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[General]\n");
    };
    // A leftover is the INI file's own name, a dot and exactly six letters or digits. The names in
    // `outros` each miss that by one thing: no suffix, three characters, seven characters, or
    // another base name.
    const QStringList orfaos { QStringLiteral("preferencias.ini.a1B2c3"), QStringLiteral("preferencias.ini.ZZZZZZ") };
    const QStringList outros { QStringLiteral("preferencias.ini"), QStringLiteral("preferencias.ini.bak"),
        QStringLiteral("preferencias.ini.abcdefg"), QStringLiteral("outras.ini.a1B2c3") };
    for (const QString& n : orfaos + outros)
        criar(n);

    {
        // Another instance writing right now: its temporary stays.
        QLockFile trava(ini + QStringLiteral(".lock"));
        // The lock file is the INI path plus ".lock", and a wait of 0 takes it at once or fails.
        // It is released at the end of this block, so the abrir() that follows is free to clean
        // up.
        ASSERT_TRUE(trava.tryLock(0));
        registrarPontePreferencias(ini);
        for (const QString& n : orfaos)
            EXPECT_TRUE(QFile::exists(dir.filePath(n))) << n.toStdString();
    }
    abrir(ini);
    for (const QString& n : orfaos)
        EXPECT_FALSE(QFile::exists(dir.filePath(n))) << n.toStdString();
    for (const QString& n : outros)
        EXPECT_TRUE(QFile::exists(dir.filePath(n))) << n.toStdString();
    // The preferences still read and write.
    EXPECT_TRUE(QCoro::waitFor(Preferencias::instancia().definirTexto(QStringLiteral("tx_lingua"), QStringLiteral("en"))));
    // The instance outlives the temporary directory, so its values are dropped before the next
    // test can see them.
    Preferencias::instancia().esquecer();
}

TEST(Pontes, PreferenciasSobrevivemAUmReinicioComSeusTipos)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("preferencias.ini"));
    auto& p = abrir(ini);
    EXPECT_TRUE(QCoro::waitFor(p.definirTexto(QStringLiteral("tx_lingua"), QStringLiteral("pt"))));
    EXPECT_TRUE(QCoro::waitFor(p.definirInteiro(QStringLiteral("tx_volume"), 7)));
    // A real with no fraction is the hard case: 7.0 must not return as the integer 7. After the
    // reload, real() gives 7.0 and inteiro() gives nothing.
    EXPECT_TRUE(QCoro::waitFor(p.definirReal(QStringLiteral("tx_escala"), 7.0)));
    EXPECT_TRUE(QCoro::waitFor(p.definirBooleano(QStringLiteral("tx_som"), true)));
    EXPECT_TRUE(QCoro::waitFor(p.definirListaTextos(QStringLiteral("tx_lista"), { QStringLiteral("a"), QStringLiteral("b c") })));
    // Colons in the key and quotes in the value must both survive the INI file's escaping.
    EXPECT_TRUE(QCoro::waitFor(p.definirTexto(QStringLiteral("i18n:tarvix:lista"), QStringLiteral("{\"x\":1}"))));

    abrir(ini);
    EXPECT_EQ(p.texto(QStringLiteral("tx_lingua")), QStringLiteral("pt"));
    EXPECT_EQ(p.inteiro(QStringLiteral("tx_volume")), 7);
    EXPECT_EQ(p.real(QStringLiteral("tx_escala")), 7.0);
    EXPECT_FALSE(p.inteiro(QStringLiteral("tx_escala")).has_value());
    EXPECT_EQ(p.booleano(QStringLiteral("tx_som")), true);
    EXPECT_EQ(p.listaTextos(QStringLiteral("tx_lista")), (QStringList { QStringLiteral("a"), QStringLiteral("b c") }));
    EXPECT_EQ(p.texto(QStringLiteral("i18n:tarvix:lista")), QStringLiteral("{\"x\":1}"));
    p.esquecer();
}

TEST(Pontes, InteirosGrandesVoltamExatosEOQueNaoCabeESeDescarta)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("preferencias.ini"));
    auto& p = abrir(ini);
    // 2^53 + 1 is 9007199254740993, the first positive integer a double cannot hold. Had it passed
    // through a double on the way, it would return as 9007199254740992.
    const qint64 acima53 = (qint64(1) << 53) + 1;
    const qint64 maximo = std::numeric_limits<qint64>::max();
    const qint64 minimo = std::numeric_limits<qint64>::min();
    EXPECT_TRUE(QCoro::waitFor(p.definirInteiro(QStringLiteral("tx_aovivo_a"), acima53)));
    EXPECT_TRUE(QCoro::waitFor(p.definirInteiro(QStringLiteral("tx_aovivo_b"), maximo)));
    EXPECT_TRUE(QCoro::waitFor(p.definirInteiro(QStringLiteral("tx_aovivo_c"), minimo)));
    {
        // Numbers another program (or a damaged file) left there.
        QSettings f(ini, QSettings::IniFormat);
        // Numbers are written here in the bracketed text form that the bridge reads back. The next
        // two miss the qint64 range by exactly one, above and below, and QSettings flushes them to
        // the file when this block ends.
        f.setValue(QStringLiteral("tx_enorme"), QStringLiteral("[100000000000000000000000000000000000000000]"));
        f.setValue(QStringLiteral("tx_acima"), QStringLiteral("[9223372036854775808]"));
        f.setValue(QStringLiteral("tx_abaixo"), QStringLiteral("[-9223372036854775809]"));
        f.setValue(QStringLiteral("tx_real"), QStringLiteral("[1e41]"));
    }

    abrir(ini);
    EXPECT_EQ(p.inteiro(QStringLiteral("tx_aovivo_a")), acima53);
    EXPECT_EQ(p.inteiro(QStringLiteral("tx_aovivo_b")), maximo);
    EXPECT_EQ(p.inteiro(QStringLiteral("tx_aovivo_c")), minimo);
    // Out-of-range integers vanish altogether: contem() is false, so they are neither clamped to
    // the limit nor turned into reals.
    for (const char* k : { "tx_enorme", "tx_acima", "tx_abaixo" })
        EXPECT_FALSE(p.contem(QString::fromLatin1(k))) << k;
    // This one is also far beyond qint64, but it is written as a real, so it is kept and can be
    // read only as one.
    EXPECT_EQ(p.real(QStringLiteral("tx_real")), 1e41);
    EXPECT_FALSE(p.inteiro(QStringLiteral("tx_real")).has_value());
    p.esquecer();
}

TEST(Pontes, VersaoDoAplicativo)
{
    registrarPonteVersaoApp();
    // Set after the bridge is registered, so the reply shows that the version is not captured at
    // registration.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.2"));
    const QVariantMap info = QCoro::waitFor(CanalMetodo(canais::versaoApp).invocar(QStringLiteral("info"))).toMap();
    EXPECT_EQ(info.value(QStringLiteral("versao")).toString(), QStringLiteral("1.4.2"));
    EXPECT_EQ(info.value(QStringLiteral("build")).toString(), QStringLiteral("2"));
}

} // namespace

TEST(Pontes, ConectividadeEControlesRespondemAntesDoPrimeiroQuadro)
{
    // Their backends start after the first frame; a screen that asks before still gets an answer.
    QMainWindow janela;
    registrarPontes(&janela);
    // The first frame is noted for the whole process and an earlier test may have passed it. Only
    // before it can the network backend be expected to be absent.
    if (!primeiroQuadro::passou())
        EXPECT_EQ(QNetworkInformation::instance(), nullptr);
    const RespostaCanal c = QCoro::waitFor(CanalMetodo(canais::conectividade).chamar(QStringLiteral("verificar")));
    ASSERT_TRUE(c.ok());
    // The state depends on the machine's network, so any of the four known words will do.
    EXPECT_TRUE(QStringList({ QStringLiteral("desconhecido"), QStringLiteral("nenhuma"), QStringLiteral("local"), QStringLiteral("online") })
                    .contains(c.valor.toString()))
        << c.valor.toString().toStdString();
    // Either outcome is fine here; what matters is that the call ends with a reply.
    const RespostaCanal l = QCoro::waitFor(CanalMetodo(canais::controles).chamar(QStringLiteral("listar")));
    EXPECT_TRUE(l.ok() || l.indisponivel());
}
