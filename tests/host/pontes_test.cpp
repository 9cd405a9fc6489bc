#include "host/pontes/pontes.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/preferencias.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace {

TEST(Pontes, AsQuinzeSaoRegistradasNaOrdemEOsQuatroCanaisDoAppFicamSemManipulador)
{
    QTemporaryDir dir;
    QMainWindow janela;
    registrarPontes(&janela);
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

    for (const auto nome : { canais::desempenhoAparelho, canais::sinalIdade, canais::vozSistema, canais::loginNativo }) {
        const RespostaCanal r = QCoro::waitFor(CanalMetodo(nome).chamar(QStringLiteral("estado")));
        EXPECT_TRUE(r.indisponivel()) << nome.data();
    }
    for (const auto nome : { canais::pushNucleo, canais::pushTopicos, canais::avaliacaoLoja, canais::compartilhar, canais::compressaoVideo }) {
        const RespostaCanal r = QCoro::waitFor(CanalMetodo(nome).chamar(QStringLiteral("qualquer")));
        EXPECT_TRUE(r.indisponivel()) << nome.data();
    }
}

TEST(Pontes, PreferenciasSobrevivemAUmReinicioComSeusTipos)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("preferencias.ini"));
    registrarPontePreferencias(ini);
    auto& p = Preferencias::instancia();
    QCoro::waitFor(p.carregar());
    EXPECT_TRUE(QCoro::waitFor(p.definirTexto(QStringLiteral("tx_lingua"), QStringLiteral("pt"))));
    EXPECT_TRUE(QCoro::waitFor(p.definirInteiro(QStringLiteral("tx_volume"), 7)));
    EXPECT_TRUE(QCoro::waitFor(p.definirReal(QStringLiteral("tx_escala"), 7.0)));
    EXPECT_TRUE(QCoro::waitFor(p.definirBooleano(QStringLiteral("tx_som"), true)));
    EXPECT_TRUE(QCoro::waitFor(p.definirListaTextos(QStringLiteral("tx_lista"), { QStringLiteral("a"), QStringLiteral("b c") })));
    EXPECT_TRUE(QCoro::waitFor(p.definirTexto(QStringLiteral("i18n:tarvix:lista"), QStringLiteral("{\"x\":1}"))));

    // A new bridge over the same file, as after a restart.
    registrarPontePreferencias(ini);
    p.esquecer();
    QCoro::waitFor(p.carregar());
    EXPECT_EQ(p.texto(QStringLiteral("tx_lingua")), QStringLiteral("pt"));
    EXPECT_EQ(p.inteiro(QStringLiteral("tx_volume")), 7);
    EXPECT_EQ(p.real(QStringLiteral("tx_escala")), 7.0);
    EXPECT_FALSE(p.inteiro(QStringLiteral("tx_escala")).has_value());
    EXPECT_EQ(p.booleano(QStringLiteral("tx_som")), true);
    EXPECT_EQ(p.listaTextos(QStringLiteral("tx_lista")), (QStringList { QStringLiteral("a"), QStringLiteral("b c") }));
    EXPECT_EQ(p.texto(QStringLiteral("i18n:tarvix:lista")), QStringLiteral("{\"x\":1}"));
    p.esquecer();
}

TEST(Pontes, VersaoDoAplicativo)
{
    registrarPonteVersaoApp();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.2"));
    const QVariantMap info = QCoro::waitFor(CanalMetodo(canais::versaoApp).invocar(QStringLiteral("info"))).toMap();
    EXPECT_EQ(info.value(QStringLiteral("versao")).toString(), QStringLiteral("1.4.2"));
    EXPECT_EQ(info.value(QStringLiteral("build")).toString(), QStringLiteral("2"));
}

} // namespace
