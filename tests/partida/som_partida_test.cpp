// In-match sounds: the cue guard, skill-sound fallbacks and the music states, against a
// recording sound output on the manual clock.
#include "plataforma/relogio.h"
#include "src/partida/mundo/som_partida.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <set>

using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

// One recorded effect call. The defaulted equality lets a test compare whole sequences, so an
// extra, absent or reordered sound fails it.
struct Toque {
    QString arquivo;
    double volume;
    bool aviso;
    bool operator==(const Toque&) const = default;
};

// Replaces the output that SomPartida shares across the process with lambdas that write into this
// fixture's members. The lambdas capture this, so the earlier output must be back in place before
// the fixture is destroyed.
class SomPartidaTeste : public ::testing::Test {
protected:
    void SetUp() override
    {
        antes = SomPartida::saida();
        // Taken by reference: the assignments below change the shared output itself, while antes
        // holds the copy to restore.
        SomPartida::Saida& s = SomPartida::saida();
        s.efeito = [this](const QString& a, double v, bool aviso) { toques.push_back({ a, v, aviso }); };
        // Flattens a request to "file|ambience", with "-" when there is no ambience, for example
        // "mus_partida.ogg|ponte".
        s.musicaDaPartida = [this](const QString& f, std::optional<QString> amb) { musicas.push_back(f + QLatin1Char('|') + amb.value_or(QStringLiteral("-"))); };
        s.musicaDoMenu = [this] { musicas.push_back(QStringLiteral("menu")); };
        // Only names a test puts in existentes resolve to a file, so by default a skill has no
        // sound of its own and falls back.
        s.arquivoDeAudio = [this](const QString& a) { return existentes.count(a) ? std::optional<QString>(a) : std::nullopt; };
        s.podeTocar = [this] { return pode; };
        s.volumeEfeitos = [this] { return volume; };
        // Cues play only while match music is on, so each test starts inside a match. The request
        // this makes is then cleared from the record.
        SomPartida::musica(QStringLiteral("ponte_caos"));
        musicas.clear();
    }
    void TearDown() override
    {
        // Stopping asks for the menu music, so it must happen while the recording lambdas are
        // still installed; after the next line the request would reach the restored output.
        SomPartida::pararMusica();
        SomPartida::saida() = antes;
    }

    RelogioManualEscopo relogio;
    SomPartida::Saida antes;
    std::vector<Toque> toques;
    std::vector<QString> musicas;
    std::set<QString> existentes;
    bool pode = true;
    double volume = 1;
};

} // namespace

TEST_F(SomPartidaTeste, CuesComGuardaPorChave)
{
    // The guard works per cue name: a second golpe after 50 ms is dropped, one after 90 ms plays,
    // and critico 10 ms after golpe is not held back. Sharing a file does not matter, as abate and
    // critico both play sfx_critico.ogg.
    const struct {
        const char* a;
        int depoisMs;
        const char* b;
        std::vector<Toque> esperado;
    } casos[] = {
        { "golpe", 50, "golpe", { { "sfx_golpe.ogg", 0.35, false } } },
        { "golpe", 90, "golpe", { { "sfx_golpe.ogg", 0.35, false }, { "sfx_golpe.ogg", 0.35, false } } },
        { "golpe", 10, "critico", { { "sfx_golpe.ogg", 0.35, false }, { "sfx_critico.ogg", 0.6, false } } },
        { "torre", 200, "cura", { { "sfx_torre.ogg", 0.6, true }, { "j7_cura.ogg", 0.32, false } } },
        { "abate", 10, "critico", { { "sfx_critico.ogg", 0.6, false }, { "sfx_critico.ogg", 0.6, false } } }, // one file, two keys
        { "nada", 0, "golpe", { { "sfx_golpe.ogg", 0.35, false } } }, // unknown: nothing, no key
    };
    for (const auto& c : casos) {
        SomPartida::musica(QStringLiteral("vale")); // empties the guard
        toques.clear();
        SomPartida::tocar(QString::fromLatin1(c.a));
        relogio.relogio.avancar(milliseconds(c.depoisMs));
        SomPartida::tocar(QString::fromLatin1(c.b));
        EXPECT_EQ(toques, c.esperado) << c.a << " then " << c.b;
        relogio.relogio.avancar(seconds(1));
    }
}

TEST_F(SomPartidaTeste, NadaTocaForaDaPartidaOuSemSom)
{
    pode = false;
    SomPartida::tocar(QStringLiteral("golpe"));
    pode = true;
    volume = 0;
    SomPartida::tocar(QStringLiteral("critico"));
    volume = 1;
    SomPartida::primeiroPlano(false); // a match runs: its sound follows the app
    SomPartida::tocar(QStringLiteral("morte"));
    SomPartida::primeiroPlano(true);
    // No time has passed since the muted morte, so this one plays only because a muted cue leaves
    // no entry in the guard.
    SomPartida::tocar(QStringLiteral("morte"));
    SomPartida::pararMusica();
    // With the music stopped there is no match, so the cue stays silent even though output, volume
    // and foreground all allow it.
    SomPartida::tocar(QStringLiteral("nivel"));
    EXPECT_EQ(toques, (std::vector<Toque> { { "sfx_morte.ogg", 0.6, false } }));
    EXPECT_EQ(musicas.back(), "menu");
}

TEST_F(SomPartidaTeste, HabilidadeComRecuoPorSkill)
{
    // One skill gets its own file, so that the same table shows both the direct sound and the
    // fallbacks.
    existentes = { QStringLiteral("skill_mirel_1.ogg") };
    const struct {
        const char* heroi;
        int skill;
        double volume;
        // Empty means silence: the hero id has a capital or a slash, or the skill is outside 1 to
        // 4. Otherwise skill 3 falls back to the explosion, 2 to the shield, and 1 and 4 to the
        // magic sound, with the volume held between 0 and 0.6.
        std::optional<Toque> esperado;
    } casos[] = {
        { "vex", 3, 0.3, Toque { "sfx_explosao.ogg", 0.3, false } },
        { "vex", 2, 0.9, Toque { "sfx_escudo.ogg", 0.6, false } },
        { "vex", 1, -1, Toque { "j7_magia.ogg", 0, false } },
        { "vex", 4, 0.58, Toque { "j7_magia.ogg", 0.58, false } },
        { "mirel", 1, 0.2, Toque { "skill_mirel_1.ogg", 0.2, false } },
        { "Vex", 1, 0.5, std::nullopt },
        { "ve/x", 1, 0.5, std::nullopt },
        { "vex", 5, 0.5, std::nullopt },
        { "vex", 0, 0.5, std::nullopt },
    };
    for (const auto& c : casos) {
        toques.clear();
        SomPartida::habilidade(QString::fromLatin1(c.heroi), c.skill, c.volume);
        if (c.esperado)
            EXPECT_EQ(toques, std::vector<Toque> { *c.esperado }) << c.heroi << c.skill;
        else
            EXPECT_TRUE(toques.empty()) << c.heroi << c.skill;
        // Moves past the 90 ms guard; otherwise the entries for vex 3 and vex 2 could still block
        // the repeat check after the loop.
        relogio.relogio.avancar(milliseconds(100));
    }
    // The guard key is hero/skill: vex 3 twice within 90 ms plays once, vex 2 beside it plays.
    toques.clear();
    SomPartida::habilidade(QStringLiteral("vex"), 3, 0.5);
    SomPartida::habilidade(QStringLiteral("vex"), 3, 0.5);
    SomPartida::habilidade(QStringLiteral("vex"), 2, 0.5);
    EXPECT_EQ(toques.size(), 2u);
}

TEST_F(SomPartidaTeste, MusicaDoChefeEResultado)
{
    SomPartida::musica(QStringLiteral("ponte_caos"));
    EXPECT_EQ(musicas, (std::vector<QString> { "mus_partida.ogg|ponte" }));
    SomPartida::combateComColosso();
    relogio.relogio.avancar(seconds(6));
    SomPartida::combateComColosso(); // the boss track is not asked again
    // The return to match music counts from the latest fight, not the first. With fights at 0 s
    // and 6 s, the boss track still plays at 15 s and ends at 16 s, ten seconds after the second.
    relogio.relogio.avancar(seconds(9));
    EXPECT_EQ(SomPartida::musicaAtual(), "j7_chefe.ogg");
    relogio.relogio.avancar(seconds(1));
    EXPECT_EQ(SomPartida::musicaAtual(), "mus_partida.ogg");
    EXPECT_EQ(musicas, (std::vector<QString> { "mus_partida.ogg|ponte", "j7_chefe.ogg|ponte", "mus_partida.ogg|ponte" }));

    SomPartida::combateComColosso();
    SomPartida::resultado(true);
    EXPECT_FALSE(SomPartida::chefeAtivo());
    SomPartida::combateComColosso(); // the result music stays
    // The result has already ended the boss state, so ending it again must not bring the match
    // music back over the victory track.
    SomPartida::encerrarChefe();
    EXPECT_EQ(SomPartida::musicaAtual(), "mus_vitoria.ogg");
    EXPECT_EQ(musicas.back(), "mus_vitoria.ogg|-");
    // Besides the music, the result plays one effect, flagged as a notice.
    EXPECT_EQ(toques.back(), (Toque { "sfx_vitoria.ogg", 0.6, true }));
    SomPartida::pararMusica();
    EXPECT_FALSE(SomPartida::musicaAtual());
    // With nothing playing this does nothing; the last request stays the menu music.
    SomPartida::encerrarChefe();
    EXPECT_EQ(musicas.back(), "menu");
}
