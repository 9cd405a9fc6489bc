/*
 * Drives the registered audio bridge through its method channel with a short WAV, from loading to
 * the end event, then sends it bad requests. Replies come back from the calls, while the end of a
 * play arrives separately on the event channel and is tied to its start by a play number.
 */
#include "host/pontes/pontes.h"
#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "tests/servicos/apoio_servicos.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace {

// Keys are read as Latin-1, and a repeated key keeps its last value.
QVariantMap mapa(std::initializer_list<std::pair<const char*, QVariant>> itens)
{
    QVariantMap m;
    for (const auto& [k, v] : itens)
        m.insert(QString::fromLatin1(k), v);
    return m;
}

// The real SDL_mixer bridge, on the dummy driver the tests run with.
TEST(PonteAudioReal, TocaUmWavEAvisaOFim)
{
    registrarPonteAudio();
    const CanalMetodo audio(canais::audio);
    QList<QVariantMap> fins;
    QObject contexto;
    CanalEventos(canais::audio).escutar(&contexto, [&fins](const QVariant& v) { fins << v.toMap(); });

    // Waits for the reply, so the calls below run strictly in sequence.
    auto chamar = [&](const char* metodo, const QVariantMap& a) { return QCoro::waitFor(audio.chamar(QString::fromLatin1(metodo), a)); };
    const QString chave = QStringLiteral("assets/audio/teste.wav");
    RespostaCanal r = chamar("carregar", mapa({ { "chave", chave }, { "bytes", wavCurto() } }));
    ASSERT_TRUE(r.ok()) << r.erro.toStdString() << " " << r.mensagem.toStdString();
    r = chamar("tocar", mapa({ { "tocador", 2 }, { "chave", chave }, { "volume", 0.5 }, { "repetir", false } }));
    ASSERT_TRUE(r.ok()) << r.mensagem.toStdString();
    const int reproducao = r.valor.toInt();
    EXPECT_GT(reproducao, 0);
    EXPECT_TRUE(chamar("volume", mapa({ { "tocador", 2 }, { "volume", 0.2 } })).ok());
    EXPECT_TRUE(chamar("pausar", mapa({ { "tocador", 2 } })).ok());
    EXPECT_TRUE(chamar("retomar", mapa({ { "tocador", 2 } })).ok());
    EXPECT_TRUE(chamar("volumeGeral", mapa({ { "volume", 0.8 } })).ok());
    EXPECT_TRUE(chamar("parar", mapa({ { "tocador", 2 } })).ok());
    // End events need the event loop to turn. Twenty passes at most, so a missing event fails the
    // assertion below instead of hanging the test.
    for (int i = 0; i < 20 && fins.isEmpty(); ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(fins.size(), 1);
    EXPECT_EQ(fins[0].value(QStringLiteral("evento")).toString(), QStringLiteral("fim"));
    EXPECT_EQ(fins[0].value(QStringLiteral("tocador")).toInt(), 2);
    // A player is reused between plays, so its number can't tell which play ended; the play number
    // can.
    EXPECT_EQ(fins[0].value(QStringLiteral("reproducao")).toInt(), reproducao);

    // Malformed requests are refused with a code, never a crash.
    EXPECT_EQ(chamar("carregar", mapa({ { "chave", QStringLiteral("x") }, { "bytes", QByteArray("lixo") } })).erro, QStringLiteral("formato"));
    EXPECT_EQ(chamar("tocar", mapa({ { "tocador", 2 }, { "chave", QStringLiteral("nenhum") } })).erro, QStringLiteral("sem_som"));
    // The sound is still loaded, so the refusal is due to player 99.
    EXPECT_EQ(chamar("tocar", mapa({ { "tocador", 99 }, { "chave", chave } })).erro, QStringLiteral("argumento"));
    EXPECT_TRUE(chamar("pararTudo", {}).ok());
    EXPECT_TRUE(chamar("descarregar", mapa({ { "chave", chave } })).ok());
    // Clears the channel so later tests don't reach this bridge.
    CanalMetodo(canais::audio).definirManipulador({});
}

} // namespace
