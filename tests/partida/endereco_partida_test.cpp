// The match server's address from a ready match: the ticket goes only to wss, or to ws on this
// machine. Anything else fails like a refused connection without a byte sent anywhere.
#include "plataforma/relogio.h"
#include "src/partida/sessao/fonte_online.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/servidor_partida_falso.h"

#include <QCoreApplication>
#include <QNetworkProxy>

#include <gtest/gtest.h>

#include <vector>

TEST(EnderecoPartida, WsParaOutroHostFalhaSemEnviarOIngresso)
{
    AvisoQtEsperado recusa(QStringLiteral("match server address refused"));
    RelogioManualEscopo relogio;
    // Every connection of the process goes through this proxy, so any attempt to reach the
    // address (and hand it the ticket) would show up here.
    FrenteTcpFalsa proxy(QByteArray("HTTP/1.1 200 Connection established\r\n\r\n"));
    const QUrl p(proxy.url());
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(p.port())));

    FonteOnline fonte(QStringLiteral("ws://203.0.113.9/partida/9"), QStringLiteral("segredo"));
    std::vector<Json> recebidas;
    QObject dono;
    fonte.mensagens().escutar(&dono, [&](const Json& m) { recebidas.push_back(m); });
    EXPECT_TRUE(ate([&] { return !recebidas.empty() || proxy.conexoes > 0; }));
    relogio.relogio.avancar(std::chrono::seconds(30));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);

    EXPECT_EQ(proxy.conexoes, 0);
    ASSERT_EQ(recebidas.size(), 1u);
    EXPECT_EQ(recebidas[0], (Json { { "t", "erro" }, { "codigo", "endereco_recusado" } }));
    EXPECT_EQ(fonte.tentativas, 0);
    EXPECT_FALSE(fonte.conectado().valor());
    fonte.enviar(Json { { "t", "ping" } }); // dropped, no crash
    esperar(fonte.fechar());
}
