// The store screen against the fake API on the manual clock: the arena button, tabs and
// showcases, the offer cards, the purchase flow in its order (short lumens, prism confirmation,
// refusal, free offers), one purchase at a time, a dropped connection, and pictures.
#include "src/telas/loja/aba_ofertas.h"
#include "src/telas/loja/tela_loja.h"
#include "tests/apoio/tela_provisoria.h"
#include "tests/loja/apoio_loja.h"
#include "ui/kit/carrega_api.h"
#include "ui/kit/componentes.h"

#include <QLabel>

namespace {

using R = ServidorHttpFalso;

// Drives the store screen through taps and checks what it shows and which requests reach the fake
// server, in order. The fixture registers default answers for the arena check, the store document
// and the offers before a screen exists, and a test replaces or queues answers before the step
// that will fetch them. Opening waits for the loaders to settle, so the tests start from a drawn
// screen. The request log is shared by the whole test: ordem() hands back what arrived since its
// previous call, which is why it is also called bare, just to drop earlier traffic.
Json ofertaLoja(const char* id, Json campos)
{
    Json o = { { "instancia", id } };
    for (auto& [k, v] : campos.items())
        o[k] = v;
    return o;
}

// A null id leaves the key out altogether, so lumens and account XP rewards carry just a type and
// an amount, while heroes and skins also name what is given.
Json recompensaLoja(const char* tipo, const char* id, int qtd)
{
    Json r = { { "tipo", tipo }, { "qtd", qtd } };
    if (id)
        r["id"] = id;
    return r;
}

class LojaTela : public LojaBase {
protected:
    // The arena answers closed by default, so its button stays out of the other tests. Registering
    // the same path again replaces the answer for later requests, which is how tests change the
    // server's mind midway.
    LojaTela()
    {
        srv.responder("GET", "/arena-tatica/disponivel", R::json(200, { { "aberto", false } }));
        srv.responder("GET", "/loja", R::json(200, documentoLoja()));
        srv.responder("GET", "/ofertas", R::json(200, ofertas()));
    }
    // The heroes cover three states: vex and kiro priced in both currencies, aegis owned, and
    // heroi_novo with nothing but an id. The skins are one for sale that needs its hero and one
    // already owned.
    static Json documentoLoja()
    {
        return { { "herois_vitrine", Json::array({ { { "id", "vex" }, { "preco", { { "lumens", 4800 }, { "prismas", 490 } } } }, { { "id", "aegis" }, { "possui", true } },
                                         { { "id", "kiro" }, { "preco", { { "lumens", 6300 }, { "prismas", 690 } } } }, { { "id", "heroi_novo" } } }) },
            { "skins_vitrine", Json::array({ { { "id", "vex_aurora" }, { "heroi", "vex" }, { "raridade", "epica" }, { "preco_prismas", 900 }, { "precisa_heroi", true } },
                                   { { "id", "aegis_eclipse" }, { "heroi", "aegis" }, { "raridade", "lendaria" }, { "possui", true } } }) } };
    }
    // The server's order differs on purpose from the display order that the card indexes use:
    // o-livre is sent third but shown first. The remaining times sit on both sides of the six-hour
    // limit, 6 * 3600 = 21600 s: o-prismas has exactly 21600 and o-lumens 21599. Titles come both
    // as plain text and as a map by language.
    Json ofertas() const
    {
        // Two days and three hours ahead of the test clock, read when the document is built;
        // moving the clock later does not move this date.
        const QDateTime vira = Relogio::atual().agora().addSecs(2 * 86400 + 3 * 3600);
        return { { "semana_vira", ss(vira.toString(Qt::ISODate)) },
            { "ofertas", Json::array({
                             ofertaLoja("o-prismas", { { "titulo", { { "pt", "Pacote Vex" }, { "en", "Vex bundle" }, { "ja", "ヴェックスパック" } } }, { "tipo", "semanal" }, { "moeda", "prismas" },
                                                         { "preco", 200 }, { "valor", 200 }, { "restante_s", 21600 },
                                                         { "conteudo", Json::array({ recompensaLoja("heroi", "vex", 1), recompensaLoja("skin", "vex_aurora", 1) }) } }),
                             ofertaLoja("o-lumens", { { "titulo", "Treino relâmpago" }, { "tipo", "diaria" }, { "moeda", "lumens" }, { "preco", 300 }, { "valor", 500 },
                                                        { "desconto", 40 }, { "restante_s", 21599 }, { "conteudo", Json::array({ recompensaLoja("xp_conta", nullptr, 400) }) } }),
                             ofertaLoja("o-livre", { { "titulo", { { "pt", "Presente do dia" }, { "en", "Daily gift" }, { "ja", "今日の贈り物" } } }, { "tipo", "diaria" }, { "destaque", true },
                                                       { "moeda", "lumens" }, { "preco", 0 }, { "restante_s", 90061 },
                                                       { "conteudo", Json::array({ recompensaLoja("lumens", nullptr, 100), recompensaLoja("lumens", nullptr, 50) }) } }),
                             ofertaLoja("o-comprada", { { "titulo", "Nyra Sakura" }, { "tipo", "semanal" }, { "moeda", "prismas" }, { "preco", 450 }, { "comprada", true },
                                                          { "ajustada", true }, { "conteudo", Json::array({ recompensaLoja("skin", "nyra_sakura", 1) }) } }),
                         }) } };
    }
    // Waits on a different loader depending on the tab. With the offers mounted, their own loader
    // must be showing; otherwise it is enough that the store's loader has left the loading phase,
    // so an empty or failed store ends the wait too. The result of the wait is not checked here,
    // so callers that depend on a phase assert it themselves.
    TelaLoja* abrirLoja(const char* aba = "ofertas")
    {
        auto* t = abrir(new TelaLoja(jogo, QString::fromLatin1(aba)), "TelaLoja");
        ate([&] { return t->ofertas() ? t->ofertas()->carregador()->fase() == CarregaApiBase::Fase::mostrando : t->carregador()->fase() != CarregaApiBase::Fase::carregando; });
        processar();
        return t;
    }
    // The cards in display order: o-livre, o-lumens, o-prismas, o-comprada.
    QList<CartaoOferta*> cartoes(TelaLoja* t) const { return t->ofertas() ? t->ofertas()->findChildren<CartaoOferta*>() : QList<CartaoOferta*>(); }
    // The index is the display position, looked up afresh on each tap. It must point to a card
    // with a button, so 0 to 2 with the default offers: the bought card at 3 has none.
    void tocarCartao(TelaLoja* t, int i)
    {
        cartoes(t).at(i)->botao()->tocar();
        processar();
    }
    // A missing chip gives -1, which cannot be mistaken for the balances the tests expect, so the
    // comparison fails instead of crashing on a null pointer.
    static qint64 chip(TelaLoja* t, const char* moeda)
    {
        auto* c = t->findChild<ChipMoeda*>(QStringLiteral("tela-chip-") + QString::fromLatin1(moeda));
        return c ? c->valor() : -1;
    }
};

} // namespace

TEST_F(LojaTela, BotaoDaArenaSoComAbertoVerdadeiro)
{
    // The button needs the JSON boolean true. The text "true" and the number 1 must not be
    // converted, and the last row sends the key with a null value.
    const struct {
        const char* nome;
        Json aberto;
        bool mostra;
    } casos[] = { { "true", true, true }, { "text", "true", false }, { "one", 1, false }, { "absent", nullptr, false } };
    TelasProvisorias arena({ QStringLiteral("LojaTatica") }); // the arena's shop lives in another suite
    for (const auto& c : casos) {
        srv.responder("GET", "/arena-tatica/disponivel", R::json(200, { { "aberto", c.aberto } }));
        TelaLoja* t = abrirLoja();
        EXPECT_EQ(t->arenaTatica(), c.mostra) << c.nome;
        auto* at = t->findChild<BotaoTarvix*>(QStringLiteral("loja-arena-tatica"));
        ASSERT_TRUE(at);
        EXPECT_EQ(at->isVisible(), c.mostra) << c.nome;
        if (c.mostra) {
            fotoLoja("loja-com-arena");
            at->tocar();
            processar();
            ASSERT_TRUE(ate([&] { return nav.topo()->nome() == QLatin1String("LojaTatica"); }));
            nav.desempilhar();
            processar();
        }
        // The arena row has already popped the arena's shop above; this pop removes the store
        // itself, so the next row opens a new one that asks the server again.
        nav.desempilhar();
        processar();
    }
    // A failing check shows nothing either.
    srv.responder("GET", "/arena-tatica/disponivel", R::json(500, { { "codigo", "x" } }));
    EXPECT_FALSE(abrirLoja()->arenaTatica());
}

TEST_F(LojaTela, CartoesDasOfertasEAbas)
{
    TelaLoja* t = abrirLoja("passe");
    // "passe" is accepted as a starting tab and lands on index 0, the same tab that "ofertas"
    // opens.
    EXPECT_EQ(t->aba(), 0);
    ASSERT_TRUE(t->findChild<QWidget*>(QStringLiteral("loja-beneficios")));
    ASSERT_TRUE(t->findChild<QWidget*>(QStringLiteral("ofertas-virada")));
    const auto cs = cartoes(t);
    ASSERT_EQ(cs.size(), 4);
    EXPECT_EQ(cs[0]->findChild<RotuloTarvix*>(QStringLiteral("oferta-titulo"))->texto(), QStringLiteral("PRESENTE DO DIA"));
    // Red under six hours, muted from six hours on.
    EXPECT_TRUE(cs[1]->findChild<QWidget*>(QStringLiteral("oferta-termina"))->property("vermelho").toBool());
    EXPECT_FALSE(cs[2]->findChild<QWidget*>(QStringLiteral("oferta-termina"))->property("vermelho").toBool());
    // 500 struck through above 300; nothing struck when worth and price agree.
    auto* riscado = cs[1]->findChild<QLabel*>(QStringLiteral("oferta-valor"));
    ASSERT_TRUE(riscado);
    EXPECT_TRUE(riscado->font().strikeOut());
    EXPECT_EQ(riscado->text(), QStringLiteral("500"));
    EXPECT_FALSE(cs[2]->findChild<QLabel*>(QStringLiteral("oferta-valor")));
    // Two separate lumens rewards, 100 and 50, are added into one label instead of being listed
    // twice.
    EXPECT_EQ(cs[0]->findChild<RotuloTarvix*>(QStringLiteral("oferta-soma-lumens"))->texto(), QStringLiteral("+150"));
    EXPECT_FALSE(cs[3]->botao());
    EXPECT_TRUE(cs[3]->findChild<QWidget*>(QStringLiteral("oferta-ajustada")));
    // The accessible text keeps the title's own casing, although the visible title is in capitals,
    // and ends with the word for collecting because the price is 0.
    EXPECT_EQ(cs[0]->botao()->campos().semantica, QStringLiteral("Presente do dia: ") + Textos(QStringLiteral("pt")).t(QStringLiteral("coletar")));
    fotoLoja("loja-ofertas");

    // Tabs rebuild from the loaded document; the offers load again only when shown again.
    const int lojas = pedidos("GET", "/loja"), ofertasAntes = pedidos("GET", "/ofertas");
    t->escolherAba(1);
    processar();
    EXPECT_FALSE(t->findChild<QWidget*>(QStringLiteral("loja-beneficios")));
    EXPECT_TRUE(t->findChild<QWidget*>(QStringLiteral("vitrine-heroi-aegis"))->findChild<QWidget*>(QStringLiteral("vitrine-possui")));
    // A hero with neither price nor ownership still gets its showcase.
    EXPECT_TRUE(t->findChild<QWidget*>(QStringLiteral("vitrine-heroi-heroi_novo")));
    fotoLoja("loja-herois");
    t->escolherAba(2);
    processar();
    EXPECT_TRUE(t->findChild<QWidget*>(QStringLiteral("vitrine-skin-vex_aurora")));
    fotoLoja("loja-skins");
    t->escolherAba(0);
    ate([&] { return t->ofertas() && t->ofertas()->carregador()->fase() == CarregaApiBase::Fase::mostrando; });
    EXPECT_EQ(pedidos("GET", "/loja"), lojas);
    EXPECT_EQ(pedidos("GET", "/ofertas"), ofertasAntes + 1);
    // Reloading the store keeps the offers tab and its offers.
    AbaOfertas* aba = t->ofertas();
    esperar(t->carregador()->recarregar());
    processar();
    // Comparing the pointer shows that the tab widget survived the store's reload; a rebuilt tab
    // would also have raised the count of offer requests below.
    EXPECT_EQ(t->ofertas(), aba);
    EXPECT_EQ(pedidos("GET", "/ofertas"), ofertasAntes + 1);
}

TEST_F(LojaTela, VaziaEErro)
{
    // An object without the showcase lists counts as an empty store, not as an error.
    srv.responder("GET", "/loja", R::json(200, Json::object()));
    TelaLoja* t = abrirLoja("herois");
    EXPECT_TRUE(t->findChild<QWidget*>(QStringLiteral("estado-vazio")));
    fotoLoja("loja-vazia");
    nav.desempilhar();
    processar();
    srv.responder("GET", "/loja", R::json(500, { { "codigo", "falha" } }));
    t = abrirLoja("herois");
    ASSERT_TRUE(ate([&] { return t->carregador()->fase() == CarregaApiBase::Fase::falhou; }));
    fotoLoja("loja-erro");
}

TEST_F(LojaTela, CompraNaOrdemDoFluxo)
{
    const Textos tx(QStringLiteral("pt"));
    TelaLoja* t = abrirLoja();
    ordem();

    // Lumens short: the toast says how many are missing, nothing is sent.
    carteira(120, 350);
    // The offer costs 300 and the wallet holds 120, hence the 180 in the toast.
    tocarCartao(t, 1);
    EXPECT_EQ(textoToast(), tx.t(QStringLiteral("of_faltam_lumens"), { { QStringLiteral("n"), QStringLiteral("180") } }));
    EXPECT_TRUE(ordem().isEmpty());
    EXPECT_FALSE(t->compra().ocupada());

    // Prismas confirmed: one purchase, the chip's new balance, the celebration, then the state
    // and the offers.
    avancar(std::chrono::milliseconds(3000)); // the toast goes
    // The answer is queued before the tap because the purchase may go out as soon as the panel is
    // confirmed. Its balance is the wallet's 350 less the price of 200.
    srv.enfileirar("POST", "/ofertas/comprar", R::json(200, { { "moedas", { { "prismas", 150 } } }, { "recompensas", Json::array({ recompensaLoja("heroi", "vex", 1) }) } }));
    tocarCartao(t, 2);
    ASSERT_TRUE(ate([&] { return temNoTopo("gasto-usar"); }));
    quadros(std::chrono::milliseconds(600));
    quadros(std::chrono::milliseconds(600));
    fotoLoja("loja-confirmar-prismas");
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("gasto-usar")));
    ASSERT_TRUE(ate([&] { return temNoTopo("festa-oba"); }));
    EXPECT_EQ(chip(t, "prismas"), 150);
    // Read while the celebration is still open: the purchase is the sole request so far. The
    // reloads wait for the celebration to close, and the next ordem() call sees them alone.
    EXPECT_EQ(ordem(), QStringList { QStringLiteral("POST /ofertas/comprar") });
    EXPECT_EQ(corpos.last(), (Json { { "instancia", "o-prismas" }, { "preco_visto", 200 } }));
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("festa-oba")));
    ASSERT_TRUE(ate([&] { return !t->compra().ocupada(); }));
    EXPECT_EQ(ordem(), (QStringList { QStringLiteral("GET /estado"), QStringLiteral("GET /ofertas") }));

    // Declined: nothing.
    carteira(4200, 350);
    // With 4200 lumens and 350 prismas both offers are affordable, so each tap gets as far as its
    // panel and the refusal is what stops the purchase. Prismas and lumens use different panels,
    // hence the two cancel buttons.
    tocarCartao(t, 2);
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("gasto-cancelar")));
    ASSERT_TRUE(ate([&] { return !t->compra().ocupada(); }));
    EXPECT_TRUE(ordem().isEmpty());
    tocarCartao(t, 1);
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("confirmar-cancelar")));
    ASSERT_TRUE(ate([&] { return !t->compra().ocupada(); }));
    EXPECT_TRUE(ordem().isEmpty());

    // Free: no panel at all, the price seen is 0, and "instancia" keeps its JSON type.
    srv.responder("GET", "/ofertas", R::json(200, { { "ofertas", Json::array({ ofertaLoja("x", { { "preco", 0 } }) }) } }));
    esperar(t->ofertas()->carregador()->recarregar());
    processar();
    srv.responder("GET", "/ofertas", R::json(200, { { "ofertas", Json::array({ Json { { "instancia", 42 }, { "preco", -3 } } }) } }));
    esperar(t->ofertas()->carregador()->recarregar());
    processar();
    // Drops the two offer reloads above from the log, so the comparison below starts at the
    // purchase.
    ordem();
    srv.enfileirar("POST", "/ofertas/comprar", R::json(200, { { "moedas", { { "lumens", 4350 } } }, { "recompensas", Json::array() } }));
    tocarCartao(t, 0);
    ASSERT_TRUE(ate([&] { return temNoTopo("festa-oba"); }));
    EXPECT_FALSE(temNoTopo("gasto-usar") || temNoTopo("confirmar-sim"));
    EXPECT_EQ(ordem(), QStringList { QStringLiteral("POST /ofertas/comprar") });
    // A price of -3 takes the same path as a free offer and is sent back as received, not raised
    // to 0. The id must stay the number 42; the string "42" would not compare equal.
    EXPECT_EQ(corpos.last(), (Json { { "instancia", 42 }, { "preco_visto", -3 } }));
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("festa-oba")));
    ASSERT_TRUE(ate([&] { return !t->compra().ocupada(); }));
}

TEST_F(LojaTela, UmaCompraPorVezEConexaoPerdida)
{
    TelaLoja* t = abrirLoja();
    ordem();
    // Held: a second tap on the same card and a tap on another card are ignored.
    srv.enfileirar("POST", "/ofertas/comprar", R::json(200, { { "moedas", { { "lumens", 4350 } } } }).reter());
    tocarCartao(t, 0);
    // The second tap has to come while the request is in flight, so the test waits until the
    // server really holds it.
    ASSERT_TRUE(srv.esperarRetidas(1));
    tocarCartao(t, 0);
    tocarCartao(t, 2);
    // Card 2 costs prismas and would open the spend panel if its tap were accepted.
    EXPECT_FALSE(temNoTopo("gasto-usar"));
    auto cs = cartoes(t);
    EXPECT_TRUE(cs[0]->botao()->carregando());
    EXPECT_FALSE(cs[1]->botao()->carregando());
    srv.liberar();
    ASSERT_TRUE(ate([&] { return temNoTopo("festa-oba"); }));
    EXPECT_EQ(chip(t, "lumens"), 4350);
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("festa-oba")));
    ASSERT_TRUE(ate([&] { return !t->compra().ocupada(); }));
    EXPECT_EQ(ordem().count(QStringLiteral("POST /ofertas/comprar")), 1);
    // The cards are looked up again because the purchase was followed by a reload of the offers,
    // and the pointers taken before may be out of date.
    EXPECT_FALSE(cartoes(t)[0]->botao()->carregando());
    ordem();

    // The connection drops after the server read the purchase: sent once, the error shown,
    // the offers reloaded.
    srv.enfileirar("POST", "/ofertas/comprar", R::queda());
    tocarCartao(t, 0);
    ASSERT_TRUE(ate([&] { return !t->compra().ocupada(); }));
    // Unlike a completed purchase, this path does not ask for the state; a second POST in the list
    // would mean the purchase had been retried.
    EXPECT_EQ(ordem(), (QStringList { QStringLiteral("POST /ofertas/comprar"), QStringLiteral("GET /ofertas") }));
    EXPECT_EQ(textoToast(), Textos::de(t).erro(QStringLiteral("sem_rede")));
}

TEST_F(LojaTela, OfertasEmJapones)
{
    // The language is set before the screen is built. Nothing is asserted about the texts; the
    // picture is the result.
    lingua("ja");
    abrirLoja();
    fotoLoja("loja-ofertas-ja");
}
