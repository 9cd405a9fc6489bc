// The preparation screen: lock states from the server (levels of resonances from the game's
// table), the saves of spells, resonances and talents, one save at a time, and a reply that
// carries no "pre" map.
#include "src/telas/preparo/tela_preparo.h"
#include "tests/telas/apoio_salas.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/toque.h"

#include <QGraphicsOpacityEffect>

namespace {

// Opens the preparation screen on a scripted reply, then taps its targets or calls a save directly
// and checks what is sent and what stays highlighted. This reply is shaped to test the reading of
// lists: "ignicao" appears twice with different states, a bare string sits among the objects, and
// "bastiao" has a level of 99 that the screen must not show. Widgets are found by object names
// made from a prefix and the id, so the ids here and in the tests have to agree. Saves go to
// "/pre", and the tests count those requests to show what was or was not sent.
Json respostaRess()
{
    return Json {
        { "pre", { { "spell", "salto" }, { "ress", "assalto" }, { "talento", "sede" } } },
        { "centelhas",
            Json::array({ { { "id", "salto" }, { "liberada", true } }, { { "id", "restauro" }, { "liberada", false }, { "nivel", 6 } },
                { { "id", "ignicao" }, { "liberada", true } }, { { "id", "ignicao" }, { "liberada", false }, { "nivel", 9 } }, "lixo",
                { { "id", "egide" }, { "liberada", true } }, { { "id", "ceifa" }, { "liberada", true } } }) },
        { "ressonancias",
            Json::array({ { { "id", "assalto" }, { "liberada", true } }, { { "id", "arcana" }, { "liberada", true } },
                { { "id", "bastiao" }, { "liberada", false }, { "nivel", 99 } } }) },
    };
}

class PreparoTeste : public SalasBase {
protected:
    // The reply is scripted before the screen opens, as loading needs it. The check on the loaded
    // data is an EXPECT because gtest's fatal assertions cannot be used in a function that returns
    // a value.
    TelaPreparo* abrirPreparo(const char* heroi = "aegis")
    {
        srv.responder("GET", "/ressonancias", ServidorHttpFalso::json(200, respostaRess()));
        auto* t = abrir(new TelaPreparo(jogo, QString::fromLatin1(heroi)), "TelaPreparo");
        EXPECT_TRUE(ate([&] { return t->carregador()->dados().has_value(); }));
        processar();
        return t;
    }
    // Gives null when there is no such target, which the tests also use to show that something is
    // not offered.
    AlvoToque* alvo(TelaPreparo* t, const QString& nome) const { return t->findChild<AlvoToque*>(nome); }
};

} // namespace

TEST_F(PreparoTeste, EstadosDasCentelhasERessonancias)
{
    auto* t = abrirPreparo();
    EXPECT_EQ(t->pre().ress, QStringLiteral("assalto"));
    const Textos tx(jogo.lingua());
    struct Caso {
        const char* id;
        bool liberada;
        const char* nivel;
    };
    // "ignicao": the later entry wins; "arrancada": absent from the list.
    const Caso casos[] = { { "salto", true, nullptr }, { "restauro", false, "6" }, { "ignicao", false, "9" }, { "arrancada", false, "?" } };
    for (const Caso& c : casos) {
        AlvoToque* tile = alvo(t, QStringLiteral("centelha-") + QString::fromLatin1(c.id));
        ASSERT_TRUE(tile) << c.id;
        // The level is part of the label's ending: "restauro" must end with the text for 6, while
        // "arrancada", which has no entry, gets "?". For the free "salto" the same text is built
        // without a level and must not be the ending.
        const QString trava = tx.t(QStringLiteral("libera_nivel"), { { QStringLiteral("n"), QString::fromLatin1(c.nivel ? c.nivel : "") } });
        EXPECT_EQ(tile->semantica().endsWith(trava), !c.liberada) << c.id << " " << qPrintable(tile->semantica());
    }
    EXPECT_EQ(alvo(t, QStringLiteral("centelha-salto"))->selecionado(), std::optional<bool>(true));

    // A locked resonance: its table level (3), not the server's, no talents, dimmed.
    auto* nivel = t->findChild<RotuloTarvix*>(QStringLiteral("nivel-bastiao"));
    ASSERT_TRUE(nivel);
    EXPECT_EQ(nivel->texto(), tx.t(QStringLiteral("libera_nivel"), { { QStringLiteral("n"), QStringLiteral("3") } }));
    EXPECT_FALSE(alvo(t, QStringLiteral("talento-bastiao-muralha")));
    auto* cartao = t->findChild<QWidget*>(QStringLiteral("cartao-bastiao"));
    ASSERT_TRUE(cartao && cartao->graphicsEffect());
    EXPECT_DOUBLE_EQ(static_cast<QGraphicsOpacityEffect*>(cartao->graphicsEffect())->opacity(), 0.55);

    // The talent is highlighted only on the current resonance's card.
    EXPECT_EQ(alvo(t, QStringLiteral("talento-assalto-sede"))->selecionado(), std::optional<bool>(true));
    EXPECT_EQ(alvo(t, QStringLiteral("talento-arcana-fluxo"))->selecionado(), std::optional<bool>(false));

    // Locked taps only toast.
    alvo(t, QStringLiteral("centelha-arrancada"))->tocar();
    alvo(t, QStringLiteral("ress-bastiao"))->tocar();
    processar();
    // Checked after the events have run, so a request started by either tap would have been
    // counted.
    EXPECT_EQ(pedidos("POST", "/pre"), 0);
    EXPECT_TRUE(toastAtual());
    const QString caminho = foto("preparo");
    EXPECT_FALSE(QImage(caminho).isNull());
}

TEST_F(PreparoTeste, EstrelaSegueOHeroiDado)
{
    // The reply is the same for the three heroes, so a star that moves can only come from the hero
    // given to the screen.
    for (const char* heroi : { "aegis", "astrel", "nao_existe" }) {
        auto* t = abrirPreparo(heroi);
        // "aegis" (and an unknown id, the first hero) recommend "egide" and "bastiao".
        const bool astrel = QLatin1String(heroi) == QLatin1String("astrel");
        EXPECT_EQ(bool(alvo(t, QStringLiteral("centelha-egide"))->findChild<QWidget*>(QStringLiteral("estrela"))), !astrel) << heroi;
        EXPECT_EQ(bool(alvo(t, QStringLiteral("centelha-salto"))->findChild<QWidget*>(QStringLiteral("estrela"))), astrel) << heroi;
        nav.desempilhar();
        processar();
    }
}

TEST_F(PreparoTeste, SalvaUmaVezPorVezECorpos)
{
    auto* t = abrirPreparo();
    // The reply is held so that the save stays open while more taps are made.
    srv.responder("POST", "/pre", ServidorHttpFalso::json(200, { { "pre", { { "spell", "ceifa" }, { "ress", "arcana" }, { "talento", "catalise" } } } }).reter());
    alvo(t, QStringLiteral("ress-arcana"))->tocar();
    // Waits until the request has reached the server; only then is it certain that the next taps
    // fall within a running save.
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_TRUE(t->salvando());
    alvo(t, QStringLiteral("centelha-ceifa"))->tocar();
    alvo(t, QStringLiteral("talento-assalto-implacavel"))->tocar();
    processar();
    EXPECT_EQ(pedidos("POST", "/pre"), 1) << "taps during a save are ignored";
    srv.liberar();
    ASSERT_TRUE(ate([&] { return !t->salvando(); }));
    // The first request carries just the resonance and its talent. The spell is left out, because
    // tapping a resonance does not change it.
    EXPECT_EQ(srv.pedidosPara("POST", "/pre")[0].json(), (Json { { "ress", "arcana" }, { "talento", "catalise" } })) << "the head saves the first talent";
    EXPECT_EQ(jogo.proprio().pre.ress, QStringLiteral("arcana"));

    // The second save answers with the map the screen already has, so what this step checks is the
    // request's body and not a changed state.
    srv.responder("POST", "/pre", ServidorHttpFalso::json(200, { { "pre", t->pre().mapa } }));
    processar();
    // "sede" belongs to "assalto" while "arcana" is the current resonance, so the request must
    // name both; the talent alone would not say which card was tapped.
    alvo(t, QStringLiteral("talento-assalto-sede"))->tocar();
    // Both conditions are needed: before the request is counted the screen may not be saving yet,
    // and after it the reply may still be on its way.
    ASSERT_TRUE(ate([&] { return pedidos("POST", "/pre") == 2 && !t->salvando(); }));
    EXPECT_EQ(srv.pedidosPara("POST", "/pre")[1].json(), (Json { { "ress", "assalto" }, { "talento", "sede" } }));
}

TEST_F(PreparoTeste, RespostaSemPreMantemOMapaComAEscolha)
{
    auto* t = abrirPreparo();
    srv.responder("POST", "/pre", ServidorHttpFalso::json(200, { { "ok", true } }));
    esperar(t->salvarCentelha(QStringLiteral("ceifa")));
    // The choice is merged into the loaded map: the spell goes from "salto" to "ceifa", and the
    // resonance and talent stay as they were.
    const Json esperado { { "spell", "ceifa" }, { "ress", "assalto" }, { "talento", "sede" } };
    EXPECT_EQ(t->pre().mapa, esperado);
    EXPECT_EQ(jogo.proprio().pre.mapa, esperado) << "the central state too";

    // A refused save keeps the highlights and shows the error.
    srv.responder("POST", "/pre", ServidorHttpFalso::json(403, { { "codigo", "bloqueada" } }));
    // "salto" is refused with a 403, so the map still has to hold "ceifa" from the save before.
    esperar(t->salvarCentelha(QStringLiteral("salto")));
    EXPECT_EQ(t->pre().mapa, esperado);
    EXPECT_TRUE(toastAtual());
    // The saving state has to end on a failure too, since taps are ignored while it lasts.
    EXPECT_FALSE(t->salvando());
}
