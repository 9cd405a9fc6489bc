// Which addresses may carry the session or a ticket: https (wss) anywhere, http (ws) only to this
// machine.
#include "plataforma/endereco_seguro.h"
#include "src/rede/config.h"

#include <gmock/gmock.h>

namespace {

TEST(EnderecoSeguro, HttpsOuHttpLocalEWssOuWsLocal)
{
    struct Caso {
        const char* endereco;
        bool aceito; // as an http address
        bool socket = false; // as a WebSocket address
    };
    const Caso casos[] = {
        { "https://api.tarvix.gg/tarvix/api/v1", true },
        { "HTTPS://api.tarvix.gg", true },
        { "http://127.0.0.1:8123/tarvix/api/v1", true },
        { "http://127.9.8.7", true },
        { "http://localhost:9000/x", true },
        { "http://[::1]:9000/x", true },
        { "http://10.0.0.5/x", false },
        { "http://api.tarvix.gg/tarvix/api/v1", false },
        { "http://127.0.0.1.exemplo.com/", false },
        { "http://localhost.exemplo.com/", false },
        { "ftp://127.0.0.1/", false },
        { "https://eu:senha@api.tarvix.gg/", false },
        { "https://api.tarvix.gg/?x=1", false },
        { "https://api.tarvix.gg/#x", false },
        { "api.tarvix.gg", false },
        { "", false },
        { "javascript:alert(1)", false },
        { "wss://partidas.tarvix.gg/partida/9", false, true },
        { "ws://127.0.0.1:8123/partida/9", false, true },
        { "ws://localhost:8123/partida/9", false, true },
        { "ws://[::1]:8123/partida/9", false, true },
        { "ws://203.0.113.9/partida/9", false, false },
        { "ws://127.0.0.1.exemplo.com/partida/9", false, false },
        { "wss://partidas.tarvix.gg/partida/9?ingresso=x", false, false },
        { "wss://eu@partidas.tarvix.gg/partida/9", false, false },
        { "null", false, false },
    };
    for (const auto& c : casos) {
        QString motivo;
        const auto r = enderecoSeguro::aceitar(QString::fromLatin1(c.endereco), &motivo);
        EXPECT_EQ(r.has_value(), c.aceito) << c.endereco;
        EXPECT_EQ(motivo.isEmpty(), c.aceito) << c.endereco;
        EXPECT_EQ(enderecoSeguro::aceitarSocket(QString::fromLatin1(c.endereco)).has_value(), c.socket) << c.endereco;
    }
}

TEST(EnderecoSeguro, BaseDaApiPeloAmbiente)
{
    const QString embutida = QStringLiteral("https://api.tarvix.gg/tarvix/api/v1");
    qunsetenv("TARVIX_API_BASE");
    EXPECT_EQ(Config::baseApi(), embutida);
    qputenv("TARVIX_API_BASE", "http://127.0.0.1:8123/tarvix/api/v1/");
    EXPECT_EQ(Config::baseApi(), QStringLiteral("http://127.0.0.1:8123/tarvix/api/v1"));
    qputenv("TARVIX_API_BASE", "http://servidor.exemplo.com/tarvix/api/v1");
    EXPECT_EQ(Config::baseApi(), embutida);
    qputenv("TARVIX_API_BASE", "");
    EXPECT_EQ(Config::baseApi(), embutida);
    qunsetenv("TARVIX_API_BASE");
}

} // namespace
