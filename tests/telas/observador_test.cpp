// The spectator screen against the fake match server speaking as the observer connection: the
// wait, the preparation, the watch-only match view and what is sent back.
#include "plataforma/conclusao.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_online.h"
#include "src/telas/partida/jogo_tela.h"
#include "src/telas/partida/observador/tela_observador.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/apoio/servidor_partida_falso.h"
#include "tests/telas/apoio_salas.h"

#include <memory>

namespace {

// Opens the spectator screen on a fake match server, or feeds it messages by hand, and follows it
// from the wait through the preload to the match view. The fixture links the two ends: a server
// configuration sets the slot and the delay, and assistir() turns the running server's address,
// ticket and arena into the data the screen needs, so the server must exist first. The preload is
// replaced by a coroutine that counts its runs and can be held, which lets a test act in the
// middle of the preparation. The tests cover the whole path, a greeting that is not for an
// observer, an end that comes too early, and messages out of order.
class EspectadorTeste : public SalasBase {
protected:
    // Null lets the preload finish at once. To hold it, set this before the screen opens, then
    // call concluir() to let it go on.
    std::shared_ptr<Conclusao<>> segurar;
    int preCargas = 0;
    // Counts the preloads; `segurar` holds them.
    const TelaEspectador::PreCarga preCarga = [this](QString, Json, std::optional<QString>) -> QCoro::Task<> {
        ++preCargas;
        // The local copy shares ownership, so the object being awaited stays alive even if the
        // member is reset meanwhile.
        if (auto s = segurar)
            co_await *s;
    };

    TelaEspectador* assistir(ServidorPartidaFalso& srvPartida)
    {
        const PartidaPronta p { QStringLiteral("p1"), srvPartida.endereco(), srvPartida.config.ingresso, QStringLiteral("classica"),
            QString::fromStdString(srvPartida.config.arena) };
        return abrir(new TelaEspectador(jogo, p, preCarga), "TelaEspectador");
    }
    // The delay is in seconds and comes back in the bar text: observador(12) makes the first test
    // expect "12" there.
    static ServidorPartidaFalso::Config observador(int espera)
    {
        ServidorPartidaFalso::Config c;
        c.slot = 6;
        c.observacaoS = espera;
        return c;
    }
};

} // namespace

TEST_F(EspectadorTeste, AssisteComAtrasoRealEEnviaSoPings)
{
    ServidorPartidaFalso partida(observador(12));
    auto* t = assistir(partida);
    // The clock is moved only after the server has its match, since there are no snapshots to
    // produce before that.
    ASSERT_TRUE(ate([&] { return partida.partida() != nullptr; }));
    avancar(std::chrono::milliseconds(200)); // the first snapshots
    ASSERT_TRUE(ate([&] { return t->estado() != nullptr; }));
    EXPECT_EQ(preCargas, 1);
    EXPECT_EQ(t->estado()->slot, 6);
    EXPECT_EQ(t->estado()->time, 1);
    EXPECT_TRUE(t->jogoTela() && t->jogoTela()->observador());
    EXPECT_EQ(t->textoBarra(), Textos(jogo.lingua()).t(QStringLiteral("sala_visao_time_s"), { { QStringLiteral("time"), QStringLiteral("Umbra") }, { QStringLiteral("s"), QStringLiteral("12") } }));

    // The source lets only pings through, whatever the view or anyone else sends.
    t->jogoTela()->enviar(Json { { "t", "in" }, { "mx", 1 } });
    t->fonte().enviar(Json { { "t", "chat" }, { "texto", "oi" } });
    for (std::int64_t us : { 16'000, 33'000, 50'000 })
        t->jogoTela()->aoQuadro(us);
    // The ping is sent last on the same connection. Once the server has counted it, anything let
    // through earlier would already be in the received list, so a size of 1 proves that the rest
    // was stopped.
    t->fonte().enviar(Json { { "t", "ping" }, { "c", 1 } });
    ASSERT_TRUE(ate([&] { return partida.pings == 1; }));
    processar();
    EXPECT_EQ(partida.recebidas.size(), 1u);
    for (const Json& m : partida.recebidas)
        EXPECT_EQ(m.value("t", ""), "ping") << m.dump();
    // The match view speaks the screen's language (the bot suffix under the bar too).
    EXPECT_EQ(t->jogoTela()->tp().lingua, jogo.lingua());
    // The watched hero stands by the arena's edge: what is drawn still stays on the map.
    const JogoTela* jt = t->jogoTela();
    const QPointF c = jt->centroVisto();
    const double esc = jt->camera().escala();
    // The scale divides the widget's size below, so zero is ruled out first.
    ASSERT_GT(esc, 0);
    // The visible part of the map in map units: the centre, less half the widget's size divided by
    // the scale. A 1280 pixel wide view at scale 2 shows 640 units, starting 320 to the left of
    // the centre.
    const QRectF vista(c.x() - jt->width() / esc / 2, c.y() - jt->height() / esc / 2, jt->width() / esc, jt->height() / esc);
    // The arena is widened by a millionth on each side, because a view lying exactly on the border
    // can miss it by a rounding error.
    EXPECT_TRUE(QRectF(0, 0, t->estado()->arena->largura, t->estado()->arena->altura).adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(vista)) << vista.x() << " " << vista.y();
    const QString caminho = foto("espectador");
    EXPECT_FALSE(QImage(caminho).isNull());
}

TEST_F(EspectadorTeste, OlaSemObservadorEncerra)
{
    ServidorPartidaFalso partida({}); // speaks to a player
    auto* t = assistir(partida);
    ASSERT_TRUE(ate([&] { return t->erro().has_value(); }));
    EXPECT_EQ(*t->erro(), QStringLiteral("sala_so_espectador"));
    EXPECT_EQ(t->textoEspera(), Textos(jogo.lingua()).erro(QStringLiteral("sala_so_espectador")));
    EXPECT_TRUE(t->fonte().fechada);
    EXPECT_FALSE(t->estado());
    // The server learns of the closed connection through its own socket events, so this is waited
    // for and not checked at once.
    ASSERT_TRUE(ate([&] { return partida.clientes() == 0; }));
}

TEST_F(EspectadorTeste, FimDuranteAPreparacaoChegaAoEstado)
{
    // Set before the screen opens so that its preload already finds something to wait on.
    segurar = std::make_shared<Conclusao<>>();
    ServidorPartidaFalso partida(observador(30));
    auto* t = assistir(partida);
    ASSERT_TRUE(ate([&] { return partida.partida() != nullptr; }));
    avancar(std::chrono::milliseconds(200));
    // From here the preload has begun and cannot finish, which is the moment the end message has
    // to hit.
    ASSERT_TRUE(ate([&] { return t->preparando(); }));
    partida.pausar();
    partida.enviar(Json { { "t", "fim" }, { "vencedor", 1 } });
    ASSERT_TRUE(ate([&] { return t->terminou(); }));
    // The end is known while there is still no state to put it in; the screen has to remember it
    // until the preload is done.
    EXPECT_FALSE(t->estado());
    EXPECT_TRUE(t->fonte().fechada);
    segurar->concluir();
    ASSERT_TRUE(ate([&] { return t->estado() != nullptr; }));
    EXPECT_EQ(preCargas, 1) << "the preparation runs once";
    EXPECT_EQ(t->textoBarra(), Textos(jogo.lingua()).t(QStringLiteral("sala_fim")));
    EXPECT_TRUE(t->estado()->fim.has_value()) << "the kept end reached the new state";
}

TEST_F(EspectadorTeste, MensagensAntesDaVisao)
{
    // No server: the messages are handed in directly, and the connection fails meanwhile.
    AvisoQtEsperado semServidor(QStringLiteral("match frame dropped"));
    auto* t = abrir(new TelaEspectador(jogo, PartidaPronta { QStringLiteral("p1"), QStringLiteral("ws://127.0.0.1:9"), QStringLiteral("x"), QStringLiteral("classica"), QStringLiteral("vale") }, preCarga),
        "TelaEspectador");
    t->mensagem(Json { { "t", "observacao" }, { "espera_s", 17 } });
    EXPECT_EQ(t->segundosEspera(), 17);
    t->mensagem(Json { { "t", "observacao" } });
    EXPECT_EQ(t->segundosEspera(), 30) << "absent: 30";
    EXPECT_EQ(t->atrasoS(), 30);
    // Converting a double this large straight to an integer is undefined behaviour in C++, so the
    // value has to be limited before the conversion.
    t->mensagem(Json { { "t", "observacao" }, { "espera_s", 1e300 } });
    EXPECT_GE(t->segundosEspera(), 0) << "a huge number is clamped";

    // A snapshot before any "ola" fails the preparation once.
    t->mensagem(Json { { "t", "s" }, { "tm", 0 } });
    ASSERT_TRUE(ate([&] { return t->erro().has_value(); }));
    EXPECT_EQ(*t->erro(), QStringLiteral("sala_partida_ausente"));
    // A valid greeting and snapshot after the failure must not revive the screen: no preload
    // starts and no state appears.
    t->mensagem(Json { { "t", "ola" }, { "observador", true }, { "slot", 0 }, { "roster", Json::array({ { { "slot", 0 }, { "heroi", "aegis" } } }) } });
    t->mensagem(Json { { "t", "s" }, { "tm", 0 } });
    processar();
    EXPECT_EQ(preCargas, 0);
    EXPECT_FALSE(t->estado());

    // The skin variant for the art.
    struct Caso {
        Json skin;
        int variante;
    };
    // A null or a number counts as no skin and gives 0, as does an id ending in "_classica". Other
    // named skins give 1, even "nova_skin", which does not start with the hero's name.
    const Caso casos[] = { { nullptr, 0 }, { "", 0 }, { "aegis_classica", 0 }, { "aegis_eclipse", 1 }, { "nova_skin", 1 }, { 42, 0 } };
    for (const Caso& c : casos)
        EXPECT_EQ(varianteSkin(EntradaRoster::ler(Json { { "skin", c.skin } })), c.variante) << c.skin.dump();
}
