// The desktop lobby's rules: which news pictures may be fetched, the social column's order,
// the fixed texts, the "More" menu by account, and the queue panel at the social column's foot.
#include "src/fila.h"
#include "src/telas/lobby/desktop_lobby.h"
#include "src/telas/lobby/lobby.h"
#include "tests/lobby/apoio_lobby.h"

TEST(DesktopLobby, ImagemDeNoticiaSoPorHttpsDoHostDoJogo)
{
    const QString host = QStringLiteral("tarvix.example");
    struct Caso {
        const char* url;
        bool ok;
    };
    const Caso casos[] = {
        { "https://tarvix.example/n/1.webp", true },
        { "https://TARVIX.example/n/1.webp", true },
        { "https://tarvix.example:443/n/1.webp", true },
        { "http://tarvix.example/n/1.webp", false },
        { "https://outro.example/n/1.webp", false },
        { "https://tarvix.example.evil.net/x.png", false },
        { "https://user@tarvix.example/x.png", false },
        { "https://tarvix.example:8443/x.png", false },
        { "file:///etc/passwd", false },
        { "/n/1.webp", false },
        { "", false },
    };
    for (const auto& c : casos)
        EXPECT_EQ(imagemNoticiaPermitida(QString::fromLatin1(c.url), host), c.ok) << c.url;
}

TEST(DesktopLobby, OrdemSocialETextosFixos)
{
    EXPECT_EQ(ordemPresencaSocial(QStringLiteral("online")), 0);
    EXPECT_EQ(ordemPresencaSocial(QStringLiteral("procurando")), 0);
    EXPECT_EQ(ordemPresencaSocial(QStringLiteral("em_partida")), 1);
    EXPECT_EQ(ordemPresencaSocial(QStringLiteral("ausente")), 2);
    EXPECT_EQ(ordemPresencaSocial(QStringLiteral("offline")), 3);
    EXPECT_EQ(textoHome(QStringLiteral("inicio"), QStringLiteral("ja")), QStringLiteral("ホーム"));
    EXPECT_EQ(textoHome(QStringLiteral("mais"), QStringLiteral("en")), QStringLiteral("More"));
    EXPECT_EQ(textoHome(QStringLiteral("inicio"), QStringLiteral("de")), QStringLiteral("Início")) << "other languages read Portuguese";
    EXPECT_EQ(textoHome(QStringLiteral("mais"), QStringLiteral("es")), QStringLiteral("Mais"));
}

class DesktopTeste : public LobbyBase {
};

TEST_F(DesktopTeste, MenuMaisPorConta)
{
    auto ids = [&] {
        QStringList r;
        for (const auto& e : entradasMenuMais(jogo))
            r << e.id;
        return r;
    };
    EXPECT_NE(ids().first(), QStringLiteral("vincular"));
    EXPECT_FALSE(ids().contains(QStringLiteral("admin")));
    EXPECT_FALSE(ids().contains(QStringLiteral("avaliar"))) << "the desktop channel offers no store review";
    Json e = estadoJogador(true);
    e["perfil"]["papel_admin"] = "suporte";
    teste.definirEstado(e);
    EXPECT_EQ(ids().first(), QStringLiteral("vincular"));
    EXPECT_EQ(ids().last(), QStringLiteral("admin"));
}

TEST_F(DesktopTeste, PainelDaFilaNaColunaSocial)
{
    srv.responder("GET", "/amigos", ServidorHttpFalso::json(200, { { "amigos", Json::array({ { { "id", "j2" }, { "nome", "Bia" }, { "presenca", "online" } }, { { "id", "j3" }, { "nome", "Kenji" }, { "presenca", "offline" } } }) } }));
    auto* lobby = new Lobby(jogo, {});
    nav.substituir(rota(lobby, { .animar = false }, QStringLiteral("Lobby")));
    ASSERT_TRUE(ate([&] { return lobby->amigosVisiveis().size() == 2; }));
    girar();
    auto* painel = lobby->findChild<QWidget*>(QStringLiteral("painel-busca"));
    ASSERT_TRUE(painel);
    EXPECT_FALSE(painel->isVisible());
    EXPECT_TRUE(lobby->findChild<QWidget*>(QStringLiteral("pc_convidar_j2"))) << "online friends get the invite control";
    EXPECT_FALSE(lobby->findChild<QWidget*>(QStringLiteral("pc_convidar_j3")));
    EXPECT_TRUE(lobby->findChild<QWidget*>(QStringLiteral("lobby-atalho-treinamento")));
    Fila& f = jogo.fila();
    AcessoTesteFila::estado(f, EstadoFila::procurando);
    f.notificar();
    girar();
    EXPECT_TRUE(painel->isVisible());
    auto* jogar = lobby->findChild<ComandoHome*>(QStringLiteral("jogar"));
    ASSERT_TRUE(jogar);
    EXPECT_FALSE(jogar->habilitado()) << "play is held while searching";
    EXPECT_FALSE(lobby->findChild<QWidget*>(QStringLiteral("lobby-atalho-treinamento")));
    AcessoTesteFila::estado(f, EstadoFila::parada);
    f.notificar();
    girar();
    EXPECT_FALSE(painel->isVisible());
}
