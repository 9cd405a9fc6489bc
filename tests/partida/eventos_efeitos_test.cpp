// Kill feed, banners, announcements and the effect entries of snapshots.
#include "tests/partida/apoio_partida.h"

#include "sim/src/dados/herois.h"

#include <algorithm>

namespace {

// The places matter to the tests below: the own hero 7 stands at 1000, hero 8 is 500 away and hero
// 9 is 851 away. Each call sends the same three units, so just the time and the effects differ
// between snapshots.
Json comFx(double tm, Json fx, Json fxTime = Json::array())
{
    return retrato(tm, Json::array({ heroi(7, 2, 1000, 1000), heroi(8, 6, 1500, 1000, 0, 500, 1), heroi(9, 7, 1851, 1000, 0, 500, 1) }),
        Json::object(), 0, std::move(fx), std::move(fxTime));
}

} // namespace

// A kill is written as killer slot, victim slot, multi-kill count, streak and first-blood flag,
// with the later ones optional.
TEST_F(EstadoTeste, FaixasSubstituidasEFeedDeQuatro)
{
    receber(comFx(1000, Json::array()));
    receber(eventos(Json::array({ abate(6, 1, 2) })));
    // Two seconds is still inside the span in which a new banner by the same killer takes the
    // place of the old one; the 3.3 s used below is outside it.
    e->quadro(2.0, 0, 0);
    receber(eventos(Json::array({ abate(6, 0, 3) })));
    ASSERT_EQ(e->avisos().faixas.size(), 1u);
    EXPECT_TRUE(e->avisos().faixas[0].substitui);
    EXPECT_EQ(e->avisos().faixas[0].titulo(e->tp), QStringLiteral("TRIPLE TAKEDOWN"));
    // Killer slot 6 belongs to team 1.
    EXPECT_EQ(e->avisos().faixas[0].timeAssassino, 1);

    // 3.3 s later (no frame in between) the older banner stays, until a third one pushes it out.
    e->avisos().faixas.clear();
    receber(eventos(Json::array({ abate(6, 1, 2) })));
    // The clock is moved by hand because quadro would also clear out what has expired, and the
    // older banner has to be there still when the next kill arrives.
    e->relogio += 3.3;
    receber(eventos(Json::array({ abate(6, 0, 3) })));
    EXPECT_EQ(e->avisos().faixas.size(), 2u);
    EXPECT_FALSE(e->avisos().faixas[1].substitui);
    receber(eventos(Json::array({ abate(5, 3, 1, 5) })));
    ASSERT_EQ(e->avisos().faixas.size(), 2u);
    // Two banners are the limit, so the newest is at index 1 and the double takedown is the one
    // that went.
    EXPECT_EQ(e->avisos().faixas[1].titulo(e->tp), QStringLiteral("UNSTOPPABLE"));

    // Five kills have come in by now and the feed holds four, so its front is the second of them,
    // abate(6, 0, 3).
    EXPECT_EQ(e->avisos().feed.size(), 4u);
    EXPECT_EQ(e->avisos().feed.back().assassino, 5);
    EXPECT_EQ(e->avisos().feed.front().multiAbate, 3); // the oldest two went

    // A tower's kill counts for the victim's enemies.
    receber(eventos(Json::array({ abate(-1, 7) })));
    EXPECT_EQ(e->avisos().feed.back().timeAssassino, 0);
    // Feed lines and banners are dropped by the frame step, and 6.01 s is past the life of both.
    e->quadro(6.01, 0, 0);
    EXPECT_TRUE(e->avisos().feed.empty());
    EXPECT_TRUE(e->avisos().faixas.empty());
}

TEST_F(EstadoTeste, MorteProprioPrimeiroSangueEPentakill)
{
    receber(comFx(1000, Json::array()));
    sons.clear();
    // Slot 2 is the own player, now as the victim: the kill reaches the feed, the death count and
    // the sounds, but makes no banner.
    receber(eventos(Json::array({ abate(6, 2) })));
    EXPECT_TRUE(e->avisos().faixas.empty()); // the own death has its own banner
    EXPECT_EQ(e->avisos().feed.size(), 1u);
    EXPECT_EQ(e->avisos().mortes, 1);
    EXPECT_TRUE(e->avisos().ultimaMorte);
    EXPECT_EQ(sons, (std::vector<QString> { "abate", "morte" }));
    // First blood is the exception: it gets its banner even when the own player is the victim.
    receber(eventos(Json::array({ abate(6, 2, 1, 1, true) })));
    ASSERT_EQ(e->avisos().faixas.size(), 1u);
    EXPECT_EQ(e->avisos().faixas[0].titulo(e->tp), QStringLiteral("FIRST BLOOD"));
    // Alive again at the next snapshot.
    receber(comFx(1066, Json::array()));
    EXPECT_FALSE(e->avisos().ultimaMorte);

    // The kill marks the victim with an effect at its drawn place.
    const auto marcas = efeitosDo("abate");
    ASSERT_FALSE(marcas.empty());
    EXPECT_EQ(marcas[0]->x, 1000);
    EXPECT_EQ(marcas[0]->lado, 1);

    sons.clear();
    // Tremor is off so that the kills below cause no freeze; the quintuple is still recorded and
    // its cue still sounds.
    e->controles.tremor = false;
    // Both kills come in one message, a fifth and a third in a row, and each would call for a cue
    // of its own.
    receber(eventos(Json::array({ abate(2, 6, 5, 5), abate(2, 7, 3) })));
    EXPECT_EQ(e->avisos().abateQuintuploEm, e->relogio);
    EXPECT_FALSE(e->pausaVisual());
    e->quadro(0.05, 0, 0);
    // The cue is delayed: silent at 0.05 s, heard by 0.09 s and not repeated at 0.19 s.
    EXPECT_EQ(std::count(sons.begin(), sons.end(), QStringLiteral("nivel")), 0);
    e->quadro(0.04, 0, 0);
    EXPECT_EQ(std::count(sons.begin(), sons.end(), QStringLiteral("nivel")), 1); // one cue for both
    e->quadro(0.1, 0, 0);
    EXPECT_EQ(std::count(sons.begin(), sons.end(), QStringLiteral("nivel")), 1);
}

TEST_F(EstadoTeste, CongelamentoSoComTremor)
{
    for (const bool tremor : { true, false }) {
        // The fixture is built again by hand so that the second round does not inherit the clock,
        // the units or the freeze of the first.
        SetUp();
        e->controles.tremor = tremor;
        receber(comFx(1000, Json::array()));
        e->quadro(0.01, 0, 0);
        receber(eventos(Json::array({ abate(2, 6) })));
        EXPECT_EQ(e->pausaVisual(), tremor);
        EXPECT_EQ(e->avisos().meuAbateEm, e->relogio);
        // This snapshot holds one hero, far away. A count of three therefore means that the frozen
        // picture is being drawn, and a count of one that the new snapshot is.
        receber(retrato(1066, Json::array({ heroi(8, 6, 9000, 1000, 0, 500, 1) })));
        EXPECT_EQ(e->unidadesAgora().size(), tremor ? 3u : 1u) << tremor;
        // A second kill inside the freeze keeps the picture of the first.
        receber(eventos(Json::array({ abate(2, 7) })));
        EXPECT_EQ(e->unidadesAgora().size(), tremor ? 3u : 1u) << tremor;
        // The step outlasts the freeze, and the kept units must go with it, or the old picture
        // would stay on screen.
        e->quadro(0.08, 0, 0);
        EXPECT_FALSE(e->pausaVisual());
        EXPECT_FALSE(e->interpolacao().unidadesCongeladas);
        EXPECT_EQ(e->unidadesAgora().size(), 1u);
    }
    SetUp();
    // Turning animations off is enough by itself to prevent the freeze; tremor is not touched
    // here.
    e->semAnimacoes = true;
    receber(comFx(1000, Json::array()));
    receber(eventos(Json::array({ abate(2, 6) })));
    EXPECT_FALSE(e->pausaVisual());
}

TEST_F(EstadoTeste, AbateEOuroNumSoPopup)
{
    // Gold first, then the kill of the same snapshot.
    receber(comFx(1000, Json::array({ Json::array({ "g", 7, 150 }), Json::array({ "g", 8, 99 }) })));
    ASSERT_EQ(efeitosDo("g").size(), 1u);
    // The kill takes over the gold popup: "g" disappears and its 150 becomes the value of
    // "abate_meu", shown at the own hero.
    receber(eventos(Json::array({ abate(2, 6) })));
    EXPECT_TRUE(efeitosDo("g").empty());
    ASSERT_EQ(efeitosDo("abate_meu").size(), 1u);
    EXPECT_EQ(efeitosDo("abate_meu")[0]->valor, 150);
    EXPECT_EQ(efeitosDo("abate_meu")[0]->unidade, 7);

    // The kill first, then gold stamped with the same snapshot.
    SetUp();
    receber(comFx(2000, Json::array()));
    receber(eventos(Json::array({ abate(2, 6) })));
    // The time is again 2000, the same as the snapshot before the kill, and this ties the 120 gold
    // to that kill although it arrives later.
    receber(comFx(2000, Json::array({ Json::array({ "g", 7, 120 }) })));
    EXPECT_TRUE(efeitosDo("g").empty());
    ASSERT_EQ(efeitosDo("abate_meu").size(), 1u);
    EXPECT_EQ(efeitosDo("abate_meu")[0]->valor, 120);
    EXPECT_EQ(std::count(sons.begin(), sons.end(), QStringLiteral("ouro")), 1);
}

TEST_F(EstadoTeste, ProjeteisEExpiracao)
{
    // The second projectile differs from the first in its id, and the third has speed 0. The team
    // list has four places for five entries, so the last one, on hero 9, ends up with no team.
    receber(comFx(1000, Json::array({ Json::array({ "p", 50, 10, 20, 1000, 0, 600, 900, 40, 31 }), Json::array({ "p", 51, 10, 20, 1000, 0, 600, 900, 40, 31 }), Json::array({ "p", 52, 10, 20, 1000, 0, 0, 900, 40, 31 }), Json::array({ "R", 8, 8000 }), Json::array({ "R", 9, 8000 }) }),
        Json::array({ -1, 0, 0, 1 })));
    ASSERT_EQ(efeitosDo("p").size(), 3u);
    // Life is range over speed, 900 / 600 = 1.5 s, and the direction travels as thousandths, 1000
    // for 1.
    EXPECT_EQ(efeitosDo("p")[0]->dur, 1.5);
    EXPECT_EQ(efeitosDo("p")[0]->dx, 1);
    EXPECT_EQ(efeitosDo("p")[0]->timeVisivel, -1);
    EXPECT_EQ(efeitosDo("R")[0]->timeVisivel, 1);
    EXPECT_FALSE(efeitosDo("R")[1]->timeVisivel);
    // "Rx" removes its effect at once, while "px" marks projectile 51 as ended and leaves the
    // removal to the next frame.
    receber(comFx(1066, Json::array({ Json::array({ "px", 51 }), Json::array({ "Rx", 8 }) })));
    EXPECT_EQ(efeitosDo("R").size(), 1u);
    EXPECT_EQ(efeitosDo("R")[0]->unidade, 9);
    e->quadro(0.01, 0, 0);
    EXPECT_EQ(efeitosDo("p").size(), 2u); // the ended one goes on the next frame
    // At 0.61 s the projectile with speed 0 is gone. Having no range over speed to divide, it
    // needs a life of its own, or it would stay for good.
    e->quadro(0.6, 0, 0);
    EXPECT_EQ(efeitosDo("p").size(), 1u); // a projectile that does not fly still fades
    e->quadro(0.94, 0, 0);
    EXPECT_EQ(efeitosDo("p").size(), 1u); // 1.55 s: within its 1.5 s and the grace
    // At 1.61 s the first projectile has outlived both its flight and the grace after it.
    e->quadro(0.06, 0, 0);
    EXPECT_TRUE(efeitosDo("p").empty());

    // Hidden: not even the ending entries apply.
    receber(comFx(1132, Json::array({ Json::array({ "R", 8, 8000 }) })));
    // Hiding empties the list at once, and effects that arrive while hidden are not stored.
    e->apresentar(false);
    EXPECT_TRUE(e->efeitos().lista.empty());
    receber(comFx(1200, Json::array({ Json::array({ "R", 9, 8000 }), Json::array({ "o", 1, 2, 3 }) })));
    EXPECT_TRUE(e->efeitos().lista.empty());
}

TEST_F(EstadoTeste, DanoCuraESomDeHabilidade)
{
    receber(comFx(1000, Json::array()));
    sons.clear();
    // A hit is written as target, amount, kind and source. Between two other heroes 39 is too
    // small to show and 40 is enough.
    receber(comFx(1000, Json::array({ Json::array({ "d", 9, 39, 1, 8 }) })));
    EXPECT_TRUE(e->efeitos().lista.empty());
    receber(comFx(1000, Json::array({ Json::array({ "d", 9, 40, 1, 8 }), Json::array({ "d", 9, 45, 2, 8 }) })));
    EXPECT_EQ(efeitosDo("d").size(), 2u);
    // Both hits fall on hero 9 at the same clock value, so each gets its number but they share one
    // burst.
    EXPECT_EQ(efeitosDo("vfx").size(), 1u); // one burst per 0.18 s per target
    EXPECT_EQ(efeitosDo("d")[0]->lado, 2);
    e->controles.numerosDano = false;
    // With numbers off, the 400 between others is dropped. The other two involve the own hero and
    // stay, even the hit for 3, which the lower limit would stop between others. The side is 1 for
    // damage taken, 0 for damage dealt and 2 for a hit between others.
    receber(comFx(1000, Json::array({ Json::array({ "d", 9, 400, 0, 8 }), Json::array({ "d", 7, 3, 3, 8 }), Json::array({ "d", 8, 500, 3, 7 }) })));
    EXPECT_EQ(efeitosDo("d").size(), 4u); // the own hero's hits show whatever the setting
    EXPECT_EQ(efeitosDo("d")[2]->lado, 1);
    EXPECT_EQ(efeitosDo("d")[3]->lado, 0);
    EXPECT_EQ(sons, (std::vector<QString> { "critico" }));
    // The last target is the hero that the own hero hit, not the source of the hit it took.
    EXPECT_EQ(e->efeitos().ultimoAlvo, 8);

    sons.clear();
    e->efeitos().lista.clear();
    receber(comFx(1000, Json::array({ Json::array({ "+", 7, 24 }), Json::array({ "+", 7, 0 }), Json::array({ "+", 8, 30 }) })));
    // A heal of 0 leaves no number and no sound. The 24 on the own hero has both but no "cura"
    // effect, which comes just with the 30 on hero 8.
    EXPECT_EQ(efeitosDo("+").size(), 2u);
    EXPECT_EQ(efeitosDo("cura").size(), 1u);
    EXPECT_EQ(efeitosDo("cura")[0]->unidade, 8);
    EXPECT_EQ(sons, (std::vector<QString> { "cura", "cura" }));

    std::vector<std::tuple<QString, int, double>> habilidades;
    e->aoSomHabilidade = [&](const QString& h, int s, double v) { habilidades.emplace_back(h, s, v); };
    sons.clear();
    // Hero 9 casts from 851 away, too far to be heard, so neither the callback nor a plain sound
    // may fire.
    receber(comFx(1000, Json::array({ Json::array({ "s", 9, 2, 0, 0 }) })));
    EXPECT_TRUE(habilidades.empty());
    EXPECT_TRUE(sons.empty());
    receber(comFx(1000, Json::array({ Json::array({ "s", 8, 2, 0, 0 }), Json::array({ "s", 7, 1, 0, 0 }) })));
    ASSERT_EQ(habilidades.size(), 2u);
    EXPECT_EQ(std::get<0>(habilidades[0]), QString::fromStdString(sim::herois().front().id));
    EXPECT_EQ(std::get<1>(habilidades[0]), 2);
    // Volume falls with distance: hero 8, 500 away, is heard at 0.12 and the own cast at 0.58.
    EXPECT_NEAR(std::get<2>(habilidades[0]), 0.12, 1e-12);
    EXPECT_EQ(std::get<2>(habilidades[1]), 0.58);
}

TEST_F(EstadoTeste, AnunciosSinaisERendicao)
{
    receber(comFx(1000, Json::array()));
    bool musica = true;
    e->aoMusicaChefe = [&](bool b) { musica = b; };
    receber(eventos(Json::array({ Json::array({ "torre", 0 }), Json::array({ "objetivo", "colosso", 0 }), Json::array({ "nasceu", "sentinela" }),
        Json::array({ "inibidor", 1 }), Json::array({ "proxima_sentinela", 2 }), Json::array({ "sinal", 0, 3, "perigo", 700, 800 }) })));
    // Six events give five announcements, as the signal becomes a ping. A loss of team 0 is marked
    // bad and one of team 1 good, while the birth of a neutral unit is marked neither way.
    ASSERT_EQ(e->avisos().anuncios.size(), 5u);
    EXPECT_EQ(e->avisos().anuncios[0].texto, QStringLiteral("Our tower fell"));
    EXPECT_EQ(e->avisos().anuncios[0].bom, false);
    EXPECT_EQ(e->avisos().anuncios[1].texto, QStringLiteral("Zodorivozor! Our Echoes are empowered"));
    EXPECT_EQ(e->avisos().anuncios[1].tipo, QStringLiteral("colosso"));
    // Taking the colossus ends the boss music through the callback, which is why the flag starts
    // as true.
    EXPECT_FALSE(musica);
    EXPECT_FALSE(e->avisos().anuncios[2].bom);
    EXPECT_EQ(e->avisos().anuncios[3].bom, true);
    EXPECT_EQ(e->avisos().anuncios[4].texto, QStringLiteral("Next: Rift Gale"));
    ASSERT_EQ(e->avisos().pings.size(), 1u);
    EXPECT_EQ(e->avisos().pings[0].tipo, QStringLiteral("perigo"));
    EXPECT_EQ(e->avisos().pings[0].slot, 3);
    EXPECT_EQ(e->avisos().pings[0].x, 700);

    receber(eventos(Json::array({ Json::array({ "render", 1, 1, 5 }) })));
    // A vote of the other team opens no invitation here.
    EXPECT_EQ(e->avisos().conviteRenderAte, -1);
    // Once the own vote is cast, a later vote of the team is still announced with its count but
    // does not invite again.
    e->registrarVoto();
    receber(eventos(Json::array({ Json::array({ "render", 0, 2, 5 }) })));
    EXPECT_EQ(e->avisos().conviteRenderAte, -1);
    EXPECT_EQ(e->avisos().anuncios.back().texto, QStringLiteral("Surrender: 2/5 votes"));
    // Announcements are gone after 3.21 s, while the ping lasts longer and goes by 4.01 s.
    e->quadro(3.21, 0, 0);
    EXPECT_TRUE(e->avisos().anuncios.empty());
    EXPECT_EQ(e->avisos().pings.size(), 1u);
    e->quadro(0.8, 0, 0);
    EXPECT_TRUE(e->avisos().pings.empty());
}
