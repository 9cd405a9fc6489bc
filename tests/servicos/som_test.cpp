/*
 * Checks how game events and screen contexts turn into commands on numbered players of the audio
 * channel. Player 0 carries music, 1 the ambient loop, the ones from 2 up short effects, and 8 the
 * error alert. Gains, mute and background state decide whether a command is sent at all. Music
 * changes fade over several clock steps, so the tests run on a manual clock and must move it
 * forward for a fade to finish. Sound state is static and is reset around each test.
 */
#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "plataforma/relogio.h"
#include "src/servicos/arte.h"
#include "src/servicos/contexto_sonoro.h"
#include "src/servicos/som.h"
#include "src/servicos/voz_sistema.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/servicos/apoio_servicos.h"

#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace std::chrono_literals;

namespace {

// Names of the sounds the tests make available. A name missing from here behaves as a missing file
// and stays silent.
const char* const sons[] = { "sfx_clique.ogg", "j7_erro.ogg", "sfx_alerta.ogg", "j7_coleta.ogg", "mus_lobby.ogg",
    "mus_escolha.ogg", "j7_loja.ogg", "amb_ruina.ogg", "amb_vale.ogg", "mus_partida.ogg", "amb_gelo.ogg" };

class SomTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        Som::reiniciar();
        Arte::esquecer();
        QSet<QString> lista;
        for (const char* s : sons) {
            const QString chave = QStringLiteral("assets/audio/") + QString::fromLatin1(s);
            // The content includes the file's own name, so a test can tell that the right bytes
            // reached the bridge. A sound is both written to disk and listed as an asset.
            ativos.escrever(chave, QByteArray("OggS-") + s);
            lista.insert(chave);
        }
        Arte::definirAssets(lista);
    }
    void TearDown() override
    {
        Som::reiniciar();
        Arte::esquecer();
    }
    // Lets a track finish its ramps (four 20-ms steps out, four in).
    void correrRampas()
    {
        // Eight steps cover a full change, 160 ms, and ten leave a margin. Time moves in single
        // steps so that a ramp can begin its next wait after the previous one ends.
        for (int i = 0; i < 10; ++i)
            relogio.relogio.avancar(20ms);
    }
    // The second argument is the foreground flag; the background cases pass false.
    static QCoro::Task<> musicaEmFrente() { return Som::atualizarMusica(false, true); }
    // A request that fades waits on the clock: move time on, then collect it.
    void aguardarComRampas(QCoro::Task<> t)
    {
        // The task has already started when it is passed in, so the clock can move first. Waiting
        // first would block, as nothing else advances this clock.
        correrRampas();
        QCoro::waitFor(std::move(t));
    }

    RelogioManualEscopo relogio;
    AtivosTemporarios ativos;
    PreferenciasFalsas prefs;
};

TEST_F(SomTeste, EfeitosTocamNaOrdemComOVolumeDoGanho)
{
    PonteAudioFalsa ponte;
    Som::definirVolumeEfeitos(0.5);
    Som::toque();
    Som::erro();
    // The bytes are read through the asset bundle and handed over once per sound.
    ASSERT_EQ(ponte.rastro(), (QStringList { "carregar", "tocar:2", "carregar", "tocar:8" }));
    EXPECT_EQ(ponte.chamadas[0].chave(), QStringLiteral("assets/audio/sfx_clique.ogg"));
    EXPECT_EQ(ponte.chamadas[0].args.value(QStringLiteral("bytes")).toByteArray(), QByteArray("OggS-sfx_clique.ogg"));
    // The effect's own level times the user's volume: 0.45 * 0.5 = 0.225.
    EXPECT_DOUBLE_EQ(ponte.chamadas[1].volume(), 0.45 * 0.5);
    EXPECT_FALSE(ponte.chamadas[1].args.value(QStringLiteral("repetir")).toBool());
    EXPECT_DOUBLE_EQ(ponte.chamadas[3].volume(), 0.45 * 0.5);

    // Once its play ends, the same player plays the same sound again without a new load.
    ponte.terminar(2);
    ponte.limpar();
    Som::toque();
    EXPECT_EQ(ponte.rastro(), (QStringList { "tocar:2" }));
}

TEST_F(SomTeste, SemGanhoNadaComecaEOQueTocaPara)
{
    PonteAudioFalsa ponte;
    Som::toque();
    Som::moeda();
    ponte.limpar();
    Som::definirSom(false);
    // Switching sound off stops what is already playing as well as blocking new plays.
    EXPECT_EQ(ponte.rastro(), (QStringList { "parar:2", "parar:3" }));
    ponte.limpar();
    Som::toque();
    // Three blockers are tried in turn: sound off, volume zero, background. The previous one is
    // lifted before the next, so a single cause is at work each time.
    Som::definirSom(true);
    Som::definirVolumeEfeitos(0);
    Som::toque();
    Som::definirVolumeEfeitos(1);
    QCoro::waitFor(Som::atualizarMusica(false, false)); // background
    Som::toque();
    EXPECT_TRUE(ponte.de(QStringLiteral("tocar")).isEmpty());
    // A missing file, or a name that is not a plain file name, is silence.
    QCoro::waitFor(musicaEmFrente());
    ponte.limpar();
    Som::efeito(QStringLiteral("nao_existe.ogg"));
    Som::efeito(QStringLiteral("../sfx_clique.ogg"));
    EXPECT_TRUE(ponte.chamadas.isEmpty());
}

TEST_F(SomTeste, SemPonteFicaEmSilencioSemTravarOsTocadores)
{
    // Eight attempts exceed the six effect plays that can overlap. If a failed play kept its
    // player, the next one couldn't land on player 2.
    for (int i = 0; i < 8; ++i)
        Som::toque(); // no handler on the channel: nothing thrown, nothing held
    PonteAudioFalsa ponte;
    Som::toque();
    EXPECT_EQ(ponte.rastro(), (QStringList { "carregar", "tocar:2" }));
}

TEST_F(SomTeste, SetimoToqueSimultaneoECortadoMasOAlertaToca)
{
    PonteAudioFalsa ponte;
    for (int i = 0; i < 7; ++i)
        Som::toque();
    // The fake ends no play by itself, so six effects fill the pool and the seventh is dropped.
    // The alert has a player of its own and gets through.
    EXPECT_EQ(ponte.de(QStringLiteral("tocar")).size(), 6);
    Som::erro();
    const auto tocar = ponte.de(QStringLiteral("tocar"));
    ASSERT_EQ(tocar.size(), 7);
    EXPECT_EQ(tocar.last().tocador(), 8);
    EXPECT_EQ(tocar.last().chave(), QStringLiteral("assets/audio/j7_erro.ogg"));
}

TEST_F(SomTeste, MusicaPorContextoComTrocaSuaveEPausaQueRetoma)
{
    PonteAudioFalsa ponte;
    QCoro::waitFor(musicaEmFrente());
    ASSERT_EQ(ponte.rastro(), (QStringList { "carregar", "tocar:0" }));
    EXPECT_EQ(ponte.chamadas[1].chave(), QStringLiteral("assets/audio/mus_lobby.ogg"));
    EXPECT_DOUBLE_EQ(ponte.chamadas[1].volume(), 0.35);
    EXPECT_TRUE(ponte.chamadas[1].args.value(QStringLiteral("repetir")).toBool());

    // Two changes in a row: only the second track ends up playing.
    ponte.limpar();
    // Nothing advances the clock between the two changes. The store's ambient loop starts at once,
    // but its music waits for the fade out and is replaced before it can begin.
    Som::trocarContexto(ContextoSom::loja);
    Som::trocarContexto(ContextoSom::escolha);
    correrRampas();
    QStringList chaves;
    for (const auto& c : ponte.de(QStringLiteral("tocar")))
        chaves << c.chave();
    EXPECT_EQ(chaves, (QStringList { "assets/audio/amb_ruina.ogg", "assets/audio/mus_escolha.ogg" }));
    EXPECT_FALSE(chaves.contains(QStringLiteral("assets/audio/j7_loja.ogg")));
    const auto volumes = ponte.de(QStringLiteral("volume"));
    ASSERT_FALSE(volumes.isEmpty());
    EXPECT_EQ(volumes.last().tocador(), 0);
    EXPECT_DOUBLE_EQ(volumes.last().volume(), 0.35); // faded back in to the target
    // The ambient loop of the store stopped when the context moved on.
    EXPECT_EQ(ponte.de(QStringLiteral("pausar")).last().tocador(), 1);

    // Background pauses and stops effects; foreground resumes where the track was.
    ponte.limpar();
    QCoro::waitFor(Som::atualizarMusica(false, false));
    EXPECT_TRUE(ponte.rastro().contains(QStringLiteral("pausar:0")));
    ponte.limpar();
    QCoro::waitFor(musicaEmFrente());
    // The number after the colon is the player, not a level. No load or new play appears, which is
    // what shows that the paused track continues.
    EXPECT_EQ(ponte.rastro(), (QStringList { "volume:0", "retomar:0" }));
}

TEST_F(SomTeste, MusicaDesligadaMantemAmbienteMudoCalaTudo)
{
    PonteAudioFalsa ponte;
    QCoro::waitFor(musicaEmFrente());
    Som::trocarContexto(ContextoSom::loja);
    correrRampas();
    Som::toque();
    ponte.limpar();
    Som::definirMusica(false);
    QCoro::waitFor(Som::atualizarMusica());
    EXPECT_TRUE(ponte.rastro().contains(QStringLiteral("pausar:0")));
    // The music switch covers player 0 alone; the ambient loop on player 1 stops with the mute
    // further down.
    EXPECT_FALSE(ponte.rastro().contains(QStringLiteral("pausar:1")));

    VozSistema::reiniciar();
    QStringList voz;
    // Stands in for the system voice to show that muting silences speech too. The handler writes
    // to a local list, so it is removed before the test ends.
    CanalMetodo(canais::vozSistema).definirManipulador([&voz](QString m, QVariant) -> QCoro::Task<QVariant> {
        voz << m;
        co_return {};
    });
    ponte.limpar();
    QCoro::waitFor(Som::definirMudo(true));
    EXPECT_TRUE(ponte.rastro().contains(QStringLiteral("pausar:1")));
    EXPECT_TRUE(ponte.rastro().contains(QStringLiteral("parar:2")));
    EXPECT_TRUE(voz.contains(QStringLiteral("parar")));
    EXPECT_EQ(prefs.valores.value(QStringLiteral("tx_audio_mudo")), QVariant(true));
    CanalMetodo(canais::vozSistema).definirManipulador({});
    VozSistema::reiniciar();
}

TEST_F(SomTeste, NaPartidaSoAEscolhaMantemSuaMusica)
{
    PonteAudioFalsa ponte;
    QCoro::waitFor(musicaEmFrente());
    ponte.limpar();
    QCoro::waitFor(Som::pausarMusica());
    EXPECT_EQ(ponte.rastro(), (QStringList { "volume:0", "pausar:0" }));

    Som::trocarContexto(ContextoSom::escolha);
    correrRampas();
    EXPECT_EQ(ponte.de(QStringLiteral("tocar")).last().chave(), QStringLiteral("assets/audio/mus_escolha.ogg"));
    // Music during the hero choice plays at 80 percent of its usual level inside a match: 0.35 *
    // 0.8 = 0.28.
    EXPECT_DOUBLE_EQ(ponte.de(QStringLiteral("volume")).last().volume(), 0.35 * 0.8);

    // The match's own track and its arena's ambient, then back to the lobby afterwards.
    ponte.limpar();
    aguardarComRampas(Som::musicaDaPartida(QStringLiteral("mus_partida.ogg"), QStringLiteral("gelo")));
    QStringList chaves;
    for (const auto& c : ponte.de(QStringLiteral("tocar")))
        chaves << c.chave();
    EXPECT_TRUE(chaves.contains(QStringLiteral("assets/audio/mus_partida.ogg")));
    EXPECT_TRUE(chaves.contains(QStringLiteral("assets/audio/amb_gelo.ogg")));
    // An arena id from the server never becomes a path.
    ponte.limpar();
    // The arena id would form part of a file name. One holding path separators is refused, so
    // nothing is loaded for it.
    QCoro::waitFor(Som::musicaDaPartida(QStringLiteral("mus_partida.ogg"), QStringLiteral("../../x")));
    EXPECT_TRUE(ponte.de(QStringLiteral("carregar")).isEmpty());
    // A true first argument ends the match, which also forgets the match's own track.
    aguardarComRampas(Som::atualizarMusica(true, true));
    EXPECT_FALSE(Som::emPartida());
    EXPECT_FALSE(Som::faixaPartida().has_value());
}

TEST_F(SomTeste, MixagemVemDasPreferencias)
{
    prefs.valores.insert(QStringLiteral("tarvix.controles.v1"), QStringLiteral("{\"vf\": 0.4, \"eb\": 1.2}"));
    // Above the allowed range on purpose: 1.7 is expected back as 1.0.
    prefs.valores.insert(QStringLiteral("tx_volume_ambiente"), 1.7);
    prefs.valores.insert(QStringLiteral("tx_audio_mudo"), true);
    // Preferences must be loaded before the mix, which takes its values from them.
    QCoro::waitFor(Preferencias::instancia().carregar());
    QCoro::waitFor(Som::carregarMixagem());
    EXPECT_DOUBLE_EQ(Som::volumeEfeitos(), 0.4);
    EXPECT_DOUBLE_EQ(Som::volumeAmbiente(), 1.0);
    EXPECT_TRUE(Som::mudo());
    Som::definirVolumeAmbiente(0.3);
    // Setting the volume and storing it are separate steps; the stored value is checked after this
    // call.
    QCoro::waitFor(Som::salvarVolumeAmbiente());
    EXPECT_EQ(prefs.valores.value(QStringLiteral("tx_volume_ambiente")).toDouble(), 0.3);
    Preferencias::instancia().esquecer();
}

TEST_F(SomTeste, PilhaDeTelasDecideOContexto)
{
    PonteAudioFalsa ponte;
    ObservadorSom::instancia().esquecer();
    Navegador nav;
    nav.resize(400, 300);
    nav.adicionarObservador(&ObservadorSom::instancia());
    // This root screen declares no sound context, so popping the store above it falls back to the
    // lobby.
    nav.empilhar(new Rota(QStringLiteral("/"), new QLabel(QStringLiteral("lobby"))));
    nav.empilhar(new Rota(QStringLiteral("/loja"), new ContextoSonoro(ContextoSom::loja, new QLabel(QStringLiteral("loja")))));
    nav.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Som::contexto(), ContextoSom::loja);
    nav.desempilhar();
    EXPECT_EQ(Som::contexto(), ContextoSom::lobby);
    // The observer is shared and outlives this navigator, so it is detached and cleared before the
    // navigator goes away.
    nav.removerObservador(&ObservadorSom::instancia());
    ObservadorSom::instancia().esquecer();
}

} // namespace
