// The lobby screens in their main states, at 1280 x 720, for people to look at.
#include "src/estado/fila.h"
#include "src/l10n/textos.h"
#include "src/telas/lobby/lobby.h"
#include "tests/apoio/quadro.h"
#include "tests/lobby/apoio_lobby.h"
#include "ui/tema/texto.h"

namespace {

// Renders the lobby screens to image files and checks that the parts a person would look for are
// really drawn. Each test puts a screen on the navigator, brings the queue and the banner into the
// wanted state, then calls foto() for the whole picture and textoEm() for single labels. The
// checks work on widget names, so a renamed part fails here even if it looks the same.
class ImagensLobby : public LobbyBase {
protected:
    ImagensLobby()
    {
        // Registered before a lobby exists, so its first read already finds three friends. Rafa is
        // offline and still has to be listed.
        srv.responder("GET", "/amigos", ServidorHttpFalso::json(200, { { "amigos", { { { "nome", "Bia" }, { "online", true } }, { { "nome", "Kenji" }, { "online", true } }, { { "nome", "Rafa" }, { "online", false } } } } }));
    }
    // Saves the screen; it must show a drawn scene with each of `partes` whole inside it.
    void foto(const QString& nome, std::initializer_list<const char*> partes)
    {
        // Lets layout and painting settle before the grab.
        processar(20);
        const QImage img = nav.grab().toImage();
        salvarPngLobby(img, nome);
        // An empty or plain background has few colours; more than 200 shows that a scene was
        // painted.
        EXPECT_GT(coresEm(img), 200) << nome.toStdString();
        for (const char* p : partes) {
            const QWidget* w = nav.findChild<QWidget*>(QString::fromLatin1(p));
            EXPECT_EQ(problemaNoQuadro(&nav, w), "") << nome.toStdString() << ": " << p;
            // EXPECT does not stop the test when a part is missing, so the null check keeps
            // lugarEm() from getting no widget.
            if (w)
                EXPECT_GT(coresEm(img, lugarEm(&nav, w)), 2) << nome.toStdString() << ": " << p;
        }
    }
    // A label showing `texto` whole inside the part named `parte`.
    void textoEm(const char* parte, const QString& texto)
    {
        const QWidget* w = nav.findChild<QWidget*>(QString::fromLatin1(parte));
        // ASSERT leaves only this helper, not the calling test, which goes on with its next check.
        ASSERT_TRUE(w) << parte;
        const RotuloTarvix* r = rotuloVisivelCom(w, texto);
        ASSERT_TRUE(r) << parte << " shows no " << texto.toStdString();
        EXPECT_EQ(problemaNoQuadro(&nav, r), "");
        EXPECT_TRUE(lugarEm(&nav, w).contains(lugarEm(&nav, r))) << texto.toStdString();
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
        // The server returns the same state as the one set locally, so a read during the test does
        // not change the picture.
        srv.responder("GET", "/estado", ServidorHttpFalso::json(200, e));
        auto* lobby = new Lobby(jogo, {});
        nav.substituir(rota(lobby, { .animar = false }, QStringLiteral("Lobby")));
        // The friends arrive by request; a picture taken earlier would show an empty column.
        ASSERT_TRUE(ate([&] { return lobby->amigosVisiveis().size() == 3; }));
        foto(QStringLiteral("lobby_parado_") + QLatin1String(l), { "coluna-amigos", "jogar" });
        for (const char* amigo : { "Bia", "Kenji", "Rafa" })
            textoEm("coluna-amigos", QString::fromLatin1(amigo));
        // The banner widget exists from the start and is only hidden, so the lookup finds it
        // before anything was announced.
        EXPECT_FALSE(nav.findChild<QWidget*>(QStringLiteral("faixa-ao-vivo"))->isVisible());

        Fila& f = jogo.fila();
        AcessoTesteFila::estado(f, EstadoFila::procurando);
        AcessoTesteFila::encontrados(f, 6, 10);
        f.notificar();
        jogo.faixas().emitir(FaixaAviso { .tipo = {}, .titulo = QString::fromUtf8(l == std::string("ja") ? "週末イベント：ゴールド+25%" : "Evento de fim de semana: Ouro +25%"), .link = {}, .mailId = {} });
        foto(QStringLiteral("lobby_buscando_") + QLatin1String(l), { "painel-busca", "cancelar-busca", "faixa-ao-vivo", "coluna-amigos" });
        // Only the first part of the title is looked for, so the bonus after the colon is not
        // checked.
        textoEm("faixa-ao-vivo", QString::fromUtf8(l == std::string("ja") ? "週末イベント" : "Evento de fim de semana"));
        // The queue outlives this lobby. Without the reset the Japanese round would start in the
        // searching state and spoil its idle picture.
        AcessoTesteFila::estado(f, EstadoFila::parada);
        f.notificar();
    }
}

TEST_F(ImagensLobby, LobbyOffline)
{
    nav.substituir(rota(new LobbyOffline(jogo), { .animar = false }, QStringLiteral("LobbyOffline")));
    foto(QStringLiteral("lobby_offline_pt"), { "logo-tarvix", "lobby-atalho-treinamento", "tela-sem-rede", "sem-rede-tentar", "sem-rede-como-jogar" });
    // The title is drawn in capitals, so the expected text goes through the same conversion.
    textoEm("tela-sem-rede", maiusculas(Textos(jogo.lingua()).t(QStringLiteral("sem_rede_titulo"))));
}
