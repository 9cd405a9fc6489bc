// The hero page: stepping through the table, the actions each entry offers, skin names and
// rarities, and the purchases against the fake API (one action at a time, refusals, the
// wallet before the refresh).
#include "sim/src/dados/herois.h"
#include "src/cosmeticos/cosmeticos.h"
#include "sim/src/dados/guias.h"
#include "src/telas/herois/tela_heroi.h"
#include "tests/herois/apoio_herois.h"
#include "ui/kit/animacao.h"
#include "ui/kit/carrega_api.h"

namespace {

// Taken from the end of the table, so the wrap test holds whichever hero stands last.
const char* ultimoHeroi() { return sim::herois().back().id.c_str(); }

// Keys in extra replace the ones set here whole, without merging. Passing moedas with 4200 and
// 2000 drops the 350 prismas below, so a caller must give both currencies.
Json estadoHeroi(qint64 lumens, Json extra = Json::object())
{
    Json e = estadoSalas();
    e["moedas"] = { { "lumens", lumens }, { "prismas", 350 } };
    e["herois"] = { "aegis" };
    for (auto& [k, v] : extra.items())
        e[k] = v;
    return e;
}

class HeroiTeste : public HeroisBase {
protected:
    // The list has to be served before the page is created, because the page asks for it while
    // opening. On return the data is in the loader and pending events have run, so callers can
    // read widgets at once.
    TelaHeroi* abrirHeroi(const char* id, Json lista)
    {
        servirHerois(std::move(lista));
        auto* t = abrir(new TelaHeroi(jogo, QString::fromLatin1(id)), "TelaHeroi");
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which GoogleTest
        // allows in void functions alone.
        EXPECT_TRUE(ate([&] { return t->carregador()->dados().has_value(); }));
        processar();
        return t;
    }
    // Names come in the order the widgets are found, and the callers compare whole lists, so both
    // a missing button and a changed order fail. The skin's name and rarity labels share the
    // "acao-" prefix with the buttons and are left out by name.
    static QStringList acoes(TelaHeroi* t)
    {
        QStringList r;
        // The row on screen (a reload leaves the old one until its deletion).
        for (QWidget* a : t->findChildren<QWidget*>(QStringLiteral("heroi-acoes")))
            if (a->isVisibleTo(t))
            for (QWidget* w : a->findChildren<QWidget*>())
                if (w->objectName().startsWith(QLatin1String("acao-")) && !w->objectName().startsWith(QLatin1String("acao-skin-nome")) && !w->objectName().startsWith(QLatin1String("acao-skin-raridade")))
                    r << w->objectName();
        return r;
    }
    // The state goes to the local account and to the fake server alike. If the two differed, a
    // refresh during a purchase would bring back other numbers than the test began with.
    void estado(Json e)
    {
        teste.definirEstado(e);
        srv.responder("GET", "/estado", ServidorHttpFalso::json(200, e));
    }
};

// One skin for each case the page tells apart: an owned classic, an owned skin with a rarity, and
// one not owned that carries a price of 900 prismas and no rarity.
Json skinsAegis()
{
    return Json::array({ { { "id", "aegis_classica" }, { "possui", true }, { "raridade", "comum" } },
        { { "id", "aegis_eclipse" }, { "possui", true }, { "raridade", "lendaria" } },
        { { "id", "aegis_sol" }, { "possui", false }, { "preco_prismas", 900 } } });
}

} // namespace

TEST_F(HeroiTeste, AndarDaVoltaNaTabela)
{
    // The served list is empty, so the stepping is shown to work from the table alone, without any
    // entry from the account.
    TelaHeroi* t = abrirHeroi("aegis", Json::array());
    // Slot and preview are both set before the step, so that the checks below prove the step
    // resets them: the slot returns to "passiva" and the preview is cleared.
    t->escolherSlot(QStringLiteral("s2"));
    t->previsualizar(QStringLiteral("x"));
    t->andar(-1);
    EXPECT_EQ(t->id(), QString::fromLatin1(ultimoHeroi()));
    EXPECT_EQ(t->slot(), QStringLiteral("passiva"));
    EXPECT_FALSE(t->skinPrevia());
    t->andar(1);
    EXPECT_EQ(t->id(), QStringLiteral("aegis"));
    // The slot is already "passiva" after the step, so choosing it once more works as a toggle and
    // leaves no slot.
    t->escolherSlot(QStringLiteral("passiva"));
    EXPECT_FALSE(t->slot()) << "tapping the shown skill again hides it";

    // An unknown id shows the first hero; its steps go to positions 0 and 48.
    for (const auto& [passo, posicao] : { std::pair { 1, 0 }, std::pair { -1, 48 } }) {
        // The expected positions are those of a start at index -1 in a table of 50: -1 + 1 gives
        // 0, and -1 - 1 gives -2, which wraps to 48. A start at index 0 would give 1 and 49
        // instead.
        TelaHeroi* u = abrirHeroi("nao_existe", Json::array());
        EXPECT_EQ(u->findChild<RotuloTarvix*>(QStringLiteral("ficha-nome"))->texto(), QStringLiteral("AEGIS SOL"));
        u->andar(passo);
        EXPECT_EQ(u->id(), qs(sim::herois()[std::size_t(posicao)].id)) << passo;
    }
}

TEST_F(HeroiTeste, AcoesDeCadaEntrada)
{
    // entrada holds the fields added to the hero's entry, previa the skin to preview (empty for no
    // preview), and equipada the account's worn skins by hero id. esperadas lists the button names
    // in screen order.
    struct Caso {
        const char* nome;
        const char* heroi;
        Json entrada;
        std::optional<QString> previa;
        Json equipada;
        QStringList esperadas;
    };
    // A price of 0 in one currency removes that currency's button. The balance does not: the
    // rotation case keeps both purchase buttons at 4800 lumens and 490 prismas while the wallet
    // holds 4200 and 350. Rotation also gives "acao-usar" without ownership. For the current hero
    // a skin button comes first, and it appears when the previewed skin is not the worn one.
    const Caso casos[] = {
        { "prismas only", "astrel", { { "preco", { { "lumens", 0 }, { "prismas", 300 } } } }, {}, Json::object(), { "acao-prismas" } },
        { "no price, no use", "astrel", { { "preco", { { "lumens", 0 }, { "prismas", 0 } } } }, {}, Json::object(), {} },
        { "rotation", "astrel", { { "rotacao", true }, { "preco", { { "lumens", 4800 }, { "prismas", 490 } } } }, {}, Json::object(),
            { "acao-rotacao", "acao-lumens", "acao-prismas", "acao-usar" } },
        { "current hero", "aegis", { { "possui", true }, { "skins", skinsAegis() } }, {}, Json::object(), { "acao-atual" } },
        { "classic previewed, another worn", "aegis", { { "possui", true }, { "skins", skinsAegis() } }, QStringLiteral("aegis_classica"), Json::object({ { "aegis", "aegis_eclipse" } }),
            { "acao-skin-equipar", "acao-atual" } },
        { "worn skin", "aegis", { { "possui", true }, { "skins", skinsAegis() } }, {}, Json::object({ { "aegis", "aegis_eclipse" } }), { "acao-atual" } },
        { "skin not owned", "aegis", { { "possui", true }, { "skins", skinsAegis() } }, QStringLiteral("aegis_sol"), Json::object(), { "acao-skin-comprar", "acao-atual" } },
        { "owned, not current", "kiro", { { "possui", true } }, {}, Json::object(), { "acao-usar" } },
    };
    for (const Caso& c : casos) {
        // Set before the page opens, so the page is built with this case's worn skin.
        estado(estadoHeroi(4200, Json::object({ { "skin_equipada", c.equipada } })));
        TelaHeroi* t = abrirHeroi(c.heroi, Json::array({ entradaHeroi(c.heroi, c.entrada) }));
        if (c.previa)
            t->previsualizar(*c.previa);
        EXPECT_EQ(acoes(t), c.esperadas) << c.nome << ": " << qPrintable(acoes(t).join(QLatin1Char(',')));
        // The page is popped after its checks, so pages of earlier cases do not pile up on the
        // navigator.
        nav.desempilhar();
        processar();
    }
    // A hero without an entry: no skins, no actions.
    TelaHeroi* t = abrirHeroi("astrel", Json::array());
    EXPECT_TRUE(acoes(t).isEmpty());
    EXPECT_FALSE(t->findChild<QWidget*>(QStringLiteral("skin-astrel_classica")));
}

TEST_F(HeroiTeste, NomesERaridadesDeSkins)
{
    // This document knows a single skin, with an English name and the rarity spelled "epica". The
    // cases below show what is found with its help and what is found without it.
    Cosmeticos::definirDocumento(Json::parse(R"({"skins": [{"id": "kiro_vento", "heroi": "kiro", "nome": {"en": "Wind Kiro"}, "raridade": "epica"}]})"));
    struct Caso {
        const char* skin;
        const char* en;
    };
    // Four outcomes: a name found though this document lacks the skin, a name from the document,
    // the bare id when nothing is known, and a general word for an id ending in "_classica".
    const Caso casos[] = { { "aegis_eclipse", "Eclipse Aegis" }, { "kiro_vento", "Wind Kiro" }, { "kiro_nada", "kiro_nada" }, { "kiro_classica", "Classic" } };
    for (const Caso& c : casos)
        EXPECT_EQ(nomeSkinHeroi(QString::fromLatin1(c.skin), QStringLiteral("en")), QString::fromUtf8(c.en)) << c.skin;
    // The account's own rarity wins over the document's. Without one the document's "epica" is
    // read as "epico", and a skin known to neither falls back to "comum".
    EXPECT_EQ(raridadeSkinHeroi({ .id = QStringLiteral("kiro_vento"), .raridade = QStringLiteral("mitico") }), QStringLiteral("mitico"));
    EXPECT_EQ(raridadeSkinHeroi({ .id = QStringLiteral("kiro_vento") }), QStringLiteral("epico"));
    EXPECT_EQ(raridadeSkinHeroi({ .id = QStringLiteral("kiro_nada") }), QStringLiteral("comum"));
    // The document is set through a static call and outlives this test, so it is replaced with an
    // empty skin list before later tests run.
    Cosmeticos::definirDocumento(Json { { "skins", Json::array() } });
}

TEST_F(HeroiTeste, LumensCurtosNaoEnviamNada)
{
    lingua("en");
    estado(estadoHeroi(4000));
    TelaHeroi* t = abrirHeroi("astrel", Json::array({ entradaHeroi("astrel", { { "preco", { { "lumens", 6300 }, { "prismas", 490 } } } }) }));
    // The price is 6300 and the wallet holds 4000, so the toast names the difference, 2300, with
    // English digit grouping. The task ends without a confirmation being tapped, and the count
    // below shows that no purchase was sent.
    esperar(t->comprar(QStringLiteral("lumens"), 6300));
    EXPECT_EQ(textoToast(), QStringLiteral("You need 2,300 more Lumens. Play matches and missions to earn more."));
    EXPECT_EQ(pedidos("POST", "/herois/comprar"), 0);
}

TEST_F(HeroiTeste, LiberarAtualizaMoedasAntesERecarrega)
{
    // The wallet starts at 9000, so the purchase of 6300 leaves the 2700 that both replies below
    // carry.
    estado(estadoHeroi(9000));
    TelaHeroi* t = abrirHeroi("astrel", Json::array({ entradaHeroi("astrel", { { "preco", { { "lumens", 6300 }, { "prismas", 490 } } } }) }));
    srv.responder("POST", "/herois/comprar", ServidorHttpFalso::json(200, { { "moedas", { { "lumens", 2700 }, { "prismas", 350 } } } }));
    // This reply is held back until liberar. That keeps the action in the gap between the
    // purchase's answer and the refresh, where the wallet and the busy flag can be checked.
    srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoHeroi(2700, Json::object({ { "herois", { "aegis", "astrel" } } }))).reter());
    const int antes = pedidos("GET", "/herois");
    bool fim = false;
    // The task is not awaited here: it stops at the confirmation, and the test goes on to tap it.
    // fim turns true when the whole action has ended.
    QCoro::Task<> compra = marcarFimSalas(t->comprar(QStringLiteral("lumens"), 6300), &fim);
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("confirmar-sim")));
    // Once the state request is held, the purchase has been answered and the refresh has begun, so
    // the checks below look at a fixed point.
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_TRUE(t->ocupado());
    EXPECT_EQ(jogo.proprio().carteira.lumens, 2700) << "the chips follow the reply before the refresh";
    EXPECT_EQ(textoToast(), QStringLiteral("Astrel liberado!"));
    // Another action meanwhile is ignored.
    esperar(t->usar());
    EXPECT_EQ(pedidos("POST", "/pre"), 0);
    // The new list is put in place before the held reply is let go, because the page asks for
    // "/herois" right after the state. Later, the reload could still find astrel not owned.
    srv.responder("GET", "/herois", ServidorHttpFalso::json(200, Json { { "herois", { entradaHeroi("astrel", { { "possui", true } }) } } }));
    srv.liberar();
    ASSERT_TRUE(ate([&] { return fim; }));
    // The body names the hero and the currency but not the price.
    EXPECT_EQ(srv.pedidosPara("POST", "/herois/comprar")[0].json(), (Json { { "heroi", "astrel" }, { "moeda", "lumens" } }));
    // One reload for the whole action: a second one would give antes + 2.
    EXPECT_EQ(pedidos("GET", "/herois"), antes + 1);
    EXPECT_FALSE(t->ocupado());
    EXPECT_TRUE(t->entrada()->possui);
    EXPECT_TRUE(acoes(t).contains(QStringLiteral("acao-usar")));
}

TEST_F(HeroiTeste, SkinCompradaEquipaERecarregaEFalhas)
{
    // This replaces both currencies: 2000 prismas less the skin's 900 gives the 1100 in the
    // purchase reply.
    estado(estadoHeroi(4200, Json::object({ { "moedas", { { "lumens", 4200 }, { "prismas", 2000 } } } })));
    TelaHeroi* t = abrirHeroi("aegis", Json::array({ entradaHeroi("aegis", { { "possui", true }, { "skins", skinsAegis() } }) }));
    srv.responder("POST", "/skins/comprar", ServidorHttpFalso::json(200, { { "moedas", { { "lumens", 4200 }, { "prismas", 1100 } } } }));
    srv.responder("POST", "/skins/equipar", ServidorHttpFalso::json(200, { { "ok", true } }));
    bool fim = false;
    QCoro::Task<> compra = marcarFimSalas(t->skin(SkinConta { .id = QStringLiteral("aegis_sol"), .precoPrismas = 900 }), &fim);
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("gasto-usar")));
    ASSERT_TRUE(ate([&] { return fim; }));
    // Keeps the skin, state and hero requests in the order they reached the server. Field 4 of the
    // path drops what precedes the route: "/a/b/c/skins/comprar" splits into an empty field, a, b,
    // c and then "skins/comprar".
    const QStringList ordem = [&] {
        QStringList r;
        for (const auto& p : srv.pedidos())
            if (p.caminho.contains(QLatin1String("/skins/")) || p.caminho.endsWith(QLatin1String("/estado")) || p.caminho.endsWith(QLatin1String("/herois")))
                r << QString::fromLatin1(p.metodo) + QLatin1Char(' ') + p.caminho.section(QLatin1Char('/'), 4);
        return r;
    }();
    // Requests made while the page opened come before the purchase and are cut off. Equipping has
    // to follow buying, and both reloads come last so that they already see the worn skin.
    EXPECT_EQ(ordem.mid(ordem.indexOf(QStringLiteral("POST skins/comprar"))),
        (QStringList { QStringLiteral("POST skins/comprar"), QStringLiteral("POST skins/equipar"), QStringLiteral("GET estado"), QStringLiteral("GET herois") }));
    EXPECT_EQ(textoToast(), QStringLiteral("Skin liberada e equipada!"));

    // Refused for the balance: its own toast; any other refusal the error text.
    srv.responder("POST", "/skins/equipar", ServidorHttpFalso::json(402, { { "codigo", "saldo_insuficiente" } }));
    // An owned skin goes straight to equipping, without a confirmation to tap.
    esperar(t->skin(SkinConta { .id = QStringLiteral("aegis_eclipse"), .possui = true }));
    EXPECT_EQ(textoToast(), QStringLiteral("Saldo insuficiente."));
    // A refusal has to free the page too, or no later action could start on it.
    EXPECT_FALSE(t->ocupado());
}

TEST_F(HeroiTeste, RespiracaoNoRelogioDeQuadrosEParadaSemAnimacoes)
{
    // With the ticker in manual mode time moves through quadros alone, so the 900 ms below do not
    // depend on the speed of the machine.
    TickerQuadros::de(&nav)->definirManual(true);
    TelaHeroi* t = abrirHeroi("aegis", Json::array());
    auto* r = t->findChild<RespiraFicha*>(QStringLiteral("heroi-arte"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->rodando());
    quadros(std::chrono::milliseconds(900));
    EXPECT_GT(r->valor(), 0);
    // The running page has to follow the switch without being reopened: the animation stops and
    // its value goes back to 0, so the picture does not freeze halfway.
    definirAnimacoesDesligadas(true);
    processar();
    EXPECT_FALSE(r->rodando());
    EXPECT_EQ(r->valor(), 0);
    // The switch is global, so it is turned on again here, which also shows that the animation
    // resumes by itself.
    definirAnimacoesDesligadas(false);
    processar();
    EXPECT_TRUE(r->rodando());
}

TEST_F(HeroiTeste, Imagens)
{
    Cosmeticos::definirDocumento(Json { { "skins", Json::array() } });
    const Json aegis = entradaHeroi("aegis", { { "possui", true }, { "maestria", { { "nivel", 4 }, { "pontos", 5120 } } }, { "skins", skinsAegis() } });
    const Json astrel = entradaHeroi("astrel", { { "preco", { { "lumens", 6300 }, { "prismas", 490 } } } });
    const Json vex = entradaHeroi("vex", { { "rotacao", true }, { "preco", { { "lumens", 4800 }, { "prismas", 490 } } } });
    estado(estadoHeroi(4200, Json::object({ { "skin_equipada", Json::object({ { "aegis", "aegis_eclipse" } }) } })));
    // Portuguese takes the full set of pictures. Japanese takes the first one and leaves the loop.
    for (const char* lingua : { "pt", "ja" }) {
        // Compared by text, since comparing the two char pointers would compare addresses.
        const bool ja = QLatin1String(lingua) == QLatin1String("ja");
        if (ja)
            this->lingua("ja");
        // The loop variable hides the fixture's method of the same name, which is why the call
        // above needs this->.
        TelaHeroi* t = abrirHeroi("aegis", Json::array({ aegis, astrel, vex }));
        t->previsualizar(QStringLiteral("aegis_sol"));
        fotoHerois(ja ? "heroi_com_skin_ja" : "heroi_com_skin");
        if (ja)
            break;
        t->andar(1);
        // Confirms that one step from aegis lands on the next table entry, although the served
        // list has astrel there.
        ASSERT_EQ(t->id(), QStringLiteral("arvossa"));
        nav.desempilhar();
        abrirHeroi("astrel", Json::array({ aegis, astrel, vex }));
        fotoHerois("heroi_com_preco");
        t = abrirHeroi("vex", Json::array({ aegis, astrel, vex }));
        fotoHerois("heroi_rotacao");
        bool fim = false;
        QCoro::Task<> p = marcarFimSalas(t->painelHistoria(), &fim);
        // The panel opens asynchronously, so the test waits for its content on top before drawing
        // it.
        ASSERT_TRUE(ate([&] { return aberta<QWidget>() && topo()->findChild<QWidget*>(QStringLiteral("heroi-historia")); }));
        quadros(std::chrono::milliseconds(400));
        fotoHerois("heroi_historia");
        // Closing the panel is what ends the task. The wait after it matters because fim is used
        // again for the next panel, and a late end of this one would count as the end of that one.
        nav.desempilhar();
        ASSERT_TRUE(ate([&] { return fim; }));
        fim = false;
        QCoro::Task<> g = marcarFimSalas(t->painelGuia(), &fim);
        ASSERT_TRUE(ate([&] { return topo() && topo()->findChild<QWidget*>(QStringLiteral("heroi-guia")); }));
        // The advice is looked up by the hero's role, not by the hero.
        EXPECT_EQ(topo()->findChild<RotuloTarvix*>(QStringLiteral("heroi-conselho"))->texto(), qs(sim::conselhoDoPapel(sim::heroiPorId("vex").papel).pt));
        quadros(std::chrono::milliseconds(400));
        fotoHerois("heroi_guia");
        nav.desempilhar();
        ASSERT_TRUE(ate([&] { return fim; }));
        fim = false;
        QCoro::Task<> a = marcarFimSalas(t->verArte(), &fim);
        ASSERT_TRUE(ate([&] { return topo() && topo()->objectName() == QLatin1String("heroi-arte-cheia"); }));
        quadros(std::chrono::milliseconds(400));
        fotoHerois("heroi_arte");
        // The full picture is left by its own button, not by popping the navigator, so the button
        // is tested as well.
        ASSERT_TRUE(tocarNoTopo(QStringLiteral("heroi-arte-fechar")));
        ASSERT_TRUE(ate([&] { return fim; }));
    }
    // Compact: a short window scrolls the sheet and keeps its buttons.
    nav.resize(1280, 320);
    abrirHeroi("aegis", Json::array({ aegis }));
    fotoHerois("heroi_compacto");
    nav.resize(1280, 720);
}
