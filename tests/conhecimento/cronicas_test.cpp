/*
 * Checks the story chapters at two levels: the bundled document with its validator and reader, and
 * the card screen that combines those chapters with the server's reply. The document tests load
 * the JSON from the resources and damage one place at a time. The screen tests set the /historia
 * reply first, open the cards, read a chapter by skipping its scene, and follow the completion
 * request through the wallet, the celebration and the reload.
 */
#include "src/historia/capitulos.h"
#include "src/telas/conhecimento/cronicas.h"
#include "tests/conhecimento/apoio_conhecimento.h"
#include "ui/kit/animacao.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QFile>
#include <QTest>

namespace {

// Parses the resource anew on each call, so a caller may damage its copy without touching the next
// one.
Json capitulosEnviados()
{
    QFile f(QStringLiteral(":/historia/dados/capitulos.json"));
    f.open(QIODevice::ReadOnly);
    return *json::ler(f.readAll());
}

class CronicasTeste : public ConhecimentoBase {
protected:
    // With animations off, screens and dialogs reach their final state within a few turns of the
    // event loop.
    CronicasTeste() { definirAnimacoesDesligadas(true); }
    ~CronicasTeste() override { definirAnimacoesDesligadas(false); }
    static Json resposta()
    {
        // The reply leaves out cap3 and adds cap9, which the bundled table does not have, so both
        // kinds of mismatch are covered. cap1 is available, cap2 completed, and cap4 and cap5 are
        // locked with a level.
        return Json { { "capitulos",
            { { { "id", "cap1" }, { "estado", "disponivel" }, { "recompensa", { { { "tipo", "lumens" }, { "qtd", 50 } } } } },
                { { "id", "cap2" }, { "estado", "concluido" } }, { { "id", "cap9" }, { "estado", "disponivel" } },
                { { "id", "cap4" }, { "estado", "bloqueado" }, { "nivel", 12 } }, { { "id", "cap5" }, { "estado", "bloqueado" }, { "nivel", 15 } } } } };
    }
    // The caller must set the /historia reply beforehand, with a success: the helper waits for the
    // cards, which a failed load never shows.
    TelaCronicas* abrirCronicas()
    {
        srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoJogador()));
        auto* t = new TelaCronicas(jogo);
        abrir(t, QStringLiteral("TelaCronicas"));
        // ASSERT_TRUE returns without a value, which a function returning a pointer does not
        // allow, so it sits in a lambda. A failure there ends only the lambda, and the screen is
        // still returned.
        [&] { ASSERT_TRUE(ate([&] { return t->findChildren<AlvoToque*>().size() > 0 && t->findChild<QWidget*>(QStringLiteral("cartao-cap5")); })); }();
        processar(8);
        return t;
    }
    // Opens a card and skips its scene (a skipped scene counts as read to the end).
    void lerEPular(TelaCronicas* t, const char* capitulo)
    {
        t->findChild<AlvoToque*>(QStringLiteral("cartao-") + QLatin1String(capitulo))->tocar();
        // The scene does not open within the tap itself, so its skip button is awaited. It is
        // searched from the navigator because the scene is not part of the card screen.
        ASSERT_TRUE(ate([&] { return nav.findChild<QWidget*>(QStringLiteral("dlg-pular")) != nullptr; }));
        processar(4);
        auto* pular = nav.findChild<AlvoToque*>(QStringLiteral("dlg-pular"));
        ASSERT_TRUE(pular);
        pular->tocar();
        processar(8);
    }
    QWidget* festa() const
    {
        // A celebration that is hidden but not yet deleted can still be found by name, so only a
        // visible one counts.
        for (QWidget* w : nav.findChildren<QWidget*>(QStringLiteral("festa")))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    static QString estadoDoCartao(QWidget* t, const char* capitulo)
    {
        auto* c = t->findChild<QWidget*>(QStringLiteral("cartao-") + QLatin1String(capitulo));
        auto* r = c ? c->findChild<RotuloTarvix*>(QStringLiteral("cartao-estado")) : nullptr;
        // A missing card or label gives an empty text, so the comparison fails with a readable
        // message instead of crashing.
        return r ? r->texto() : QString();
    }
};

} // namespace

TEST(Capitulos, OsEnviadosPassamEViramTexto)
{
    const Json doc = capitulosEnviados();
    EXPECT_TRUE(problemasCapitulos(doc).isEmpty()) << qPrintable(problemasCapitulos(doc).join('\n'));
    const auto& caps = capitulos();
    ASSERT_EQ(caps.size(), 5u);
    EXPECT_EQ(caps[0].id, QStringLiteral("cap1"));
    EXPECT_EQ(caps[0].arena, QStringLiteral("vale"));
    EXPECT_EQ(caps[0].titulo.en, "The Core Awakens");
    // The first three lines cover the three forms: narration, a speaker on the left (aegis) and a
    // speaker on the right (mirel).
    EXPECT_TRUE(caps[0].falas[0].narracao);
    EXPECT_EQ(caps[0].falas[1].falante, QStringLiteral("aegis"));
    EXPECT_EQ(caps[0].falas[1].expressao, 1);
    EXPECT_FALSE(caps[0].falas[1].direita);
    EXPECT_EQ(caps[0].falas[2].falante, QStringLiteral("mirel"));
    EXPECT_EQ(caps[0].falas[2].expressao, 4);
    EXPECT_TRUE(caps[0].falas[2].direita);
    // Also writes all chapters as plain text in three languages, so they can be read through
    // without playing them.
    QFile f(pastaSaidaTestes(QStringLiteral("historia")) + QStringLiteral("/capitulos.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const char* l : { "pt", "en", "ja" })
        f.write(textoDosCapitulos(caps, QLatin1String(l)).toUtf8() + "\n");
}

TEST(Capitulos, UmaFalhaPorRegra)
{
    // Each case names a rule, breaks it in one place and gives a piece of the message expected.
    // Some depend on the shipped text: removing one line from the second chapter breaks the
    // minimum only because it has exactly 12, leaving 11. Adding lines there means removing more
    // here.
    struct Caso {
        const char* regra;
        std::function<void(Json&)> estragar;
        const char* problema;
    } casos[] = {
        { "ids in order", [](Json& d) { d["capitulos"][1]["id"] = "cap1"; }, "where \"cap2\" belongs" },
        { "speaker", [](Json& d) { d["capitulos"][0]["falas"][3]["quem"] = "ninguem"; }, "unknown speaker" },
        { "speaker of an answer", [](Json& d) { d["capitulos"][0]["falas"][5]["escolhas"][0]["resposta"]["quem"] = "Mirel"; }, "unknown speaker" },
        { "expression", [](Json& d) { d["capitulos"][2]["falas"][0]["expressao"] = 6; }, "0..5" },
        { "expression a whole number", [](Json& d) { d["capitulos"][2]["falas"][0]["expressao"] = 1.5; }, "0..5" },
        { "three languages", [](Json& d) { d["capitulos"][3]["falas"][1]["texto"].erase("ja"); }, "no ja text" },
        { "title languages", [](Json& d) { d["capitulos"][4]["titulo"]["en"] = ""; }, "no en text" },
        { "12 to 20 lines", [](Json& d) { d["capitulos"][1]["falas"].erase(d["capitulos"][1]["falas"].begin()); }, "not 12 to 20" },
        { "arena", [](Json& d) { d["capitulos"][0]["arena"] = "lua"; }, "unknown arena" },
        { "five chapters", [](Json& d) { d["capitulos"].erase(d["capitulos"].begin() + 4); }, "list of 5" },
    };
    for (const Caso& c : casos) {
        // A fresh copy per case keeps each document down to a single fault.
        Json d = capitulosEnviados();
        c.estragar(d);
        const QStringList p = problemasCapitulos(d);
        ASSERT_FALSE(p.isEmpty()) << c.regra;
        // One fault may produce several messages, so the expected piece is searched for in all of
        // them joined.
        EXPECT_TRUE(p.join('\n').contains(QLatin1String(c.problema))) << c.regra << ": " << qPrintable(p.join('\n'));
        // The reader takes all or nothing: one bad chapter gives an empty list, not the four good
        // ones.
        EXPECT_TRUE(lerCapitulos(d).empty()) << c.regra;
    }
}

TEST_F(CronicasTeste, CartoesDaTabelaComEstadoDoServidor)
{
    srv.responder("GET", "/historia", ServidorHttpFalso::json(200, resposta()));
    auto* t = abrirCronicas();
    for (const char* id : { "cap1", "cap2", "cap3", "cap4", "cap5" })
        EXPECT_TRUE(t->findChild<QWidget*>(QStringLiteral("cartao-") + QLatin1String(id))) << id;
    EXPECT_FALSE(t->findChild<QWidget*>(QStringLiteral("cartao-cap9"))) << "ids the table lacks are ignored";
    EXPECT_EQ(estadoDoCartao(t, "cap1"), QStringLiteral("NOVO!"));
    EXPECT_EQ(estadoDoCartao(t, "cap2"), QStringLiteral("Concluído · tocar para rever"));
    EXPECT_EQ(estadoDoCartao(t, "cap3"), QStringLiteral("Trancado")) << "missing from the reply: locked, and no level to name";
    EXPECT_EQ(estadoDoCartao(t, "cap4"), QStringLiteral("Nível 12"));
    foto(QStringLiteral("cronicas"));

    // A locked card opens nothing.
    t->findChild<AlvoToque*>(QStringLiteral("cartao-cap4"))->tocar();
    processar(8);
    EXPECT_FALSE(nav.findChild<QWidget*>(QStringLiteral("dlg-pular")));
}

TEST_F(CronicasTeste, DisponivelConcluiRecarregaEAtualiza)
{
    srv.responder("GET", "/historia", ServidorHttpFalso::json(200, resposta()));
    srv.responder("POST", "/historia/cap1/concluir",
        ServidorHttpFalso::json(200, { { "moedas", { { "lumens", 4250 }, { "prismas", 350 } } }, { "recompensas", { { { "tipo", "lumens" }, { "qtd", 50 } } } } }));
    auto* t = abrirCronicas();
    // Forgets the requests made while opening, so the counts below include only what reading the
    // chapter causes.
    srv.esquecerPedidos();
    lerEPular(t, "cap1");
    ASSERT_TRUE(ate([&] { return festa() != nullptr; }));
    const auto posts = srv.pedidosPara("POST", "/historia/cap1/concluir");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].json(), Json::object());
    // The balance comes from the completion reply itself, since the state has not been asked for
    // again at this point.
    EXPECT_EQ(json::inteiroOu(json::em(jogo.estado(), "moedas"), "lumens", 0), 4250);
    EXPECT_TRUE(srv.pedidosPara("GET", "/historia").isEmpty()) << "the reload waits for the celebration";
    // Closing the celebration is what starts the reload of both the player state and the chapters.
    QTest::mouseClick(festa()->findChild<QWidget*>(QStringLiteral("festa-oba")), Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return !srv.pedidosPara("GET", "/estado").isEmpty(); }));
    EXPECT_EQ(srv.pedidosPara("GET", "/historia").size(), 1);

    // A completed chapter is read again without a word to the server.
    srv.esquecerPedidos();
    lerEPular(t, "cap2");
    // Allows time for a request that should not come; checking straight away would prove nothing.
    processar(20);
    EXPECT_TRUE(srv.pedidosPara("POST", "/historia/cap2/concluir").isEmpty());
}

TEST_F(CronicasTeste, SairDuranteOPedidoJuntaAsMoedasSemFesta)
{
    srv.responder("GET", "/historia", ServidorHttpFalso::json(200, resposta()));
    // Holding the completion reply leaves the request open while the player walks away from the
    // screen.
    srv.responder("POST", "/historia/cap1/concluir",
        ServidorHttpFalso::json(200, { { "moedas", { { "lumens", 7000 } } }, { "recompensas", { { { "tipo", "lumens" }, { "qtd", 50 } } } } }).reter());
    auto* t = abrirCronicas();
    lerEPular(t, "cap1");
    ASSERT_TRUE(srv.esperarRetidas(1));
    QPointer<TelaCronicas> viva(t);
    while (nav.topo() && nav.topo()->nome() != QStringLiteral("base"))
        nav.desempilhar();
    // Turns the event loop inside the condition, because a popped screen is deleted later and the
    // pointer clears only then.
    ASSERT_TRUE(ate([&] {
        processar(1);
        return !viva;
    }));
    // The refresh is held, so the merged wallet can be seen before it lands.
    srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoJogador()).reter());
    // Frees the completion reply, which now arrives with no screen left. The held /estado reply
    // must already be set, or the refresh could overwrite the 7000 before it is checked.
    srv.liberar();
    ASSERT_TRUE(srv.esperarRetidas(1)) << "the refresh still runs";
    EXPECT_EQ(json::inteiroOu(json::em(jogo.estado(), "moedas"), "lumens", 0), 7000);
    EXPECT_EQ(festa(), nullptr);
    // Lets the refresh finish before the test ends, so no request is left waiting on the server.
    srv.liberar();
    processar(8);
}

TEST_F(CronicasTeste, FalhaDeCarga)
{
    srv.responder("GET", "/historia", ServidorHttpFalso::json(500, { { "erro", "interno" } }));
    // Opened by hand because abrirCronicas waits for cards, and a failed load shows none.
    auto* t = new TelaCronicas(jogo);
    abrir(t);
    auto* carga = t->findChild<CarregaApiBase*>(QStringLiteral("cronicas-carga"));
    ASSERT_TRUE(ate([&] { return carga->fase() == CarregaApiBase::Fase::falhou; }));
    processar(8);
    EXPECT_FALSE(t->findChild<QWidget*>(QStringLiteral("cartao-cap1")));
    foto(QStringLiteral("cronicas_falhou"));
}
