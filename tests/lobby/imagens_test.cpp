// The lobby screens in their main states, at 1280 x 720, for people to look at.
#include "src/estado/fila.h"
#include "src/telas/lobby/lobby.h"
#include "tests/lobby/apoio_lobby.h"

namespace {

class ImagensLobby : public LobbyBase {
protected:
    ImagensLobby()
    {
        srv.responder("GET", "/amigos", ServidorHttpFalso::json(200, { { "amigos", { { { "nome", "Bia" }, { "online", true } }, { { "nome", "Kenji" }, { "online", true } }, { { "nome", "Rafa" }, { "online", false } } } } }));
    }
    void foto(const QString& nome)
    {
        girar(20);
        salvarPngLobby(nav.grab().toImage(), nome);
    }
};

} // namespace

TEST_F(ImagensLobby, LobbyParadoEBuscando)
{
    for (const char* l : { "pt", "ja" }) {
        lingua(l);
        // Level 12 to 13: a lumen reward shows in the social column.
        Json e = estadoJogador();
        e["evento"] = { { "valores", { { "nivel_premio_lumens", 300 } } } };
        teste.definirEstado(e);
        srv.responder("GET", "/estado", ServidorHttpFalso::json(200, e));
        auto* lobby = new Lobby(jogo, {});
        nav.substituir(rota(lobby, { .animar = false }, QStringLiteral("Lobby")));
        ASSERT_TRUE(ate([&] { return lobby->amigosVisiveis().size() == 3; }));
        foto(QStringLiteral("lobby_parado_") + QLatin1String(l));

        Fila& f = jogo.fila();
        AcessoTesteFila::estado(f, EstadoFila::procurando);
        AcessoTesteFila::encontrados(f, 6, 10);
        f.notificar();
        jogo.faixas().emitir(Json { { "titulo", l == std::string("ja") ? "週末イベント：ゴールド+25%" : "Evento de fim de semana: Ouro +25%" } });
        foto(QStringLiteral("lobby_buscando_") + QLatin1String(l));
        AcessoTesteFila::estado(f, EstadoFila::parada);
        f.notificar();
    }
}

TEST_F(ImagensLobby, LobbyOffline)
{
    nav.substituir(rota(new LobbyOffline(jogo), { .animar = false }, QStringLiteral("LobbyOffline")));
    foto(QStringLiteral("lobby_offline_pt"));
}
