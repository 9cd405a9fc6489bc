// The collection: rarity order, the avatars and frames tabs with their detail panel, the skins
// tab without the game API, and the emote wheel (full, wider than the match's, offline, the
// account's wheel winning).
#include "src/cosmeticos/cosmeticos.h"
#include "src/navegacao/navegacao.h"
#include "src/partida/mundo/emotes_partida.h"
#include "src/telas/herois/tela_colecao.h"
#include "src/widgets/avatar.h"
#include "src/widgets/colecao_perfil_acervo.h"
#include "tests/apoio/acervo_falso.h"
#include "tests/herois/apoio_herois.h"
#include "ui/kit/carrega_api.h"

namespace {

// Drives the collection screen and the readers of its replies against a fake HTTP server. The
// plain tests feed JSON straight to the readers; the fixture tests set a reply first, then open
// the screen or change its tab, and wait for the result to show up in the widgets. The emote wheel
// and the local cosmetics document are static state shared by the whole process, so whoever
// changes them must put them back. Panels run as coroutines that end when the panel closes, and
// the tests follow that through a local flag.
Json item(const char* id, const char* raridade, bool possui)
{
    return Json { { "id", id }, { "raridade", raridade }, { "possui", possui }, { "pct_jogadores", 12 }, { "como", "Eventos" } };
}

// A reply with four emotes in a fixed order, on which abrirEmote relies: "risada" is at index 2
// and "choro" at 3. Without rodaMax the key is left out altogether, so the limit comes from the
// local document.
Json respostaEmotes(Json roda, Json rodaMax = nullptr)
{
    Json r { { "emotes", { { { "id", "oi" }, { "gratis", true }, { "possui", true } }, { { "id", "gg" }, { "possui", true } }, { { "id", "risada" }, { "possui", true } },
                             { { "id", "choro" }, { "possui", false }, { "preco_prismas", 150 } } } },
        { "roda", std::move(roda) } };
    if (!rodaMax.is_null())
        r["roda_max"] = rodaMax;
    return r;
}

class ColecaoTeste : public HeroisBase {
protected:
    ColecaoTeste()
    {
        Emotes::reiniciarRoda();
        // The stand-by for a failing server. "roda_max" is the wheel limit when a reply names
        // none, "vex_aurora" has no collection on purpose of the grouping test, and only "oi" is
        // free.
        Cosmeticos::definirDocumento(Json::parse(R"({"roda_max": 6,
            "colecoes": [{"id": "estelar", "nome": {"pt": "Estelar"}}],
            "skins": [{"id": "aegis_eclipse", "heroi": "aegis", "raridade": "lendaria", "colecao": "estelar"}, {"id": "vex_aurora", "heroi": "vex"}],
            "emotes": [{"id": "oi", "gratis": true, "nome": {"pt": "Oi"}}, {"id": "choro", "preco_prismas": 150}]})"));
    }
    ~ColecaoTeste() override
    {
        // Both are static and would outlive the fixture, so the six-slot limit and the filled
        // wheel would reach the next test.
        Emotes::reiniciarRoda();
        Cosmeticos::definirDocumento(Json { { "skins", Json::array() } });
    }
    // Opens the screen on that tab and returns once its loader has left the loading phase, whether
    // with content or with an error. The reply has to be set before the call, and a caller that
    // cares about the outcome checks the phase itself.
    TelaColecao* abrirColecao(int aba)
    {
        auto* t = abrir(new TelaColecao(jogo, aba), "TelaColecao");
        EXPECT_TRUE(ate([&] { return t->carregador()->fase() != CarregaApiBase::Fase::carregando; }));
        processar();
        return t;
    }
    QCoro::Task<> abrirEmote(TelaColecao* t, const char* id, bool* fim)
    {
        // Compared through std::string because == on two char pointers would compare addresses. An
        // id other than "choro" opens index 2, so the screen must already hold a reply with that
        // many emotes. The flag behind fim has to outlive the task.
        return marcarFimSalas(t->detalheEmote(t->cosmeticos()->emotes.at(id == std::string("choro") ? 3 : 2), Emotes::roda(), tamanhoRoda(*t->cosmeticos())), fim);
    }
};

} // namespace

TEST(Colecao, OrdemDasRaridadesETamanhoDaRoda)
{
    // Five entries, but "lixo" is no map and is dropped, which leaves four to sort. The reply has
    // no "molduras" key, and that reads as an empty list.
    const Json r { { "avatares", { item("a", "lendaria", true), item("b", "comum", true), "lixo", item("c", "dourada", false), item("d", "raro", false) } } };
    QStringList ordem;
    for (const ItemVisual& i : itensColecao(DocumentoColecao::ler(r).avatares))
        ordem << i.id;
    EXPECT_EQ(ordem, (QStringList { "c", "b", "d", "a" })) << "an unknown rarity before every common one; feminine forms read as masculine";
    EXPECT_TRUE(DocumentoColecao::ler(r).molduras.empty());
    EXPECT_EQ(rankRaridade(QStringLiteral("mitica")), 4);

    Cosmeticos::definirDocumento(Json::parse(R"({"skins": [], "roda_max": 6})"));
    // The first case has no key and takes the local 6; 8 is used as it is; 1e9 is cut to 12 and -3
    // raised to 1. The text "8" is not a number, so it falls back to 6 instead of being converted.
    const std::pair<Json, int> casos[] = { { Json::object(), 6 }, { Json { { "roda_max", 8 } }, 8 }, { Json { { "roda_max", 1e9 } }, 12 }, { Json { { "roda_max", -3 } }, 1 },
        { Json { { "roda_max", "8" } }, 6 } };
    for (const auto& [dados, n] : casos)
        EXPECT_EQ(tamanhoRoda(DocumentoCosmeticos::ler(dados)), n) << dados.dump();
    // A plain TEST has no fixture to do this, and the limit of 6 would stay for the tests that
    // follow.
    Cosmeticos::definirDocumento(Json { { "skins", Json::array() } });
}

TEST(DocumentosCosmeticos, LeiturasDeRespostasHostis)
{
    // Items: maps only, a share printed as received, flags only when exactly true.
    const DocumentoColecao c = DocumentoColecao::ler(Json::parse(R"({"avatares": [{"id": 7, "raridade": 3, "possui": 1, "pct_jogadores": 12.5, "exclusivo": true},
        "x", null, {"id": null, "pct_jogadores": "9", "como": ["a"]}], "molduras": {"id": "m"}})"));
    // Of the four entries "x" and null are dropped, so index 1 is the map whose id is null.
    ASSERT_EQ(c.avatares.size(), 2u);
    // An id may be a number and is turned into text, while a number as rarity reads as empty.
    EXPECT_EQ(c.avatares[0].id, QStringLiteral("7"));
    EXPECT_EQ(c.avatares[0].raridade, QString());
    EXPECT_FALSE(c.avatares[0].possui);
    EXPECT_EQ(c.avatares[0].pctJogadores, QStringLiteral("12.5"));
    EXPECT_TRUE(c.avatares[0].exclusivo);
    EXPECT_EQ(c.avatares[1].id, QString());
    // The share has to be a JSON number: 12.5 keeps its fraction, but the text "9" counts as
    // missing and gives "0".
    EXPECT_EQ(c.avatares[1].pctJogadores, QStringLiteral("0"));
    EXPECT_EQ(c.avatares[1].como, QString());
    EXPECT_TRUE(c.molduras.empty()) << "a list that is no list";

    // Skins: prices clamped, chromas by id (the later wins), the applied one the first with an id.
    const DocumentoCosmeticos d = DocumentoCosmeticos::ler(Json::parse(R"({"skins": [
        {"id": "s1", "preco_prismas": 1e300, "precisa_heroi": true, "cromas": [{"equipado": true}, {"id": "c1", "possui": true, "preco_prismas": -5},
            {"id": "c1", "equipado": true}, 4]},
        {"id": "s1", "possui": true}, {"id": "s2", "cromas": [{"id": "", "equipado": true}, {"id": "c9", "equipado": true}]}],
        "emotes": [{"id": "oi", "preco_prismas": "150", "gratis": "true"}, {"id": 3, "preco_prismas": 150}],
        "roda": ["oi", 3, null, {"a": 1}], "roda_max": 1e9})"));
    // The repeated "s1" stays in the list, which is why there are three; only the lookup by id
    // settles on one of them.
    ASSERT_EQ(d.skins.size(), 3u);
    const SkinCosmetico* s1 = d.skin(QStringLiteral("s1"));
    ASSERT_TRUE(s1);
    EXPECT_FALSE(s1->possui) << "the first entry of an id is the skin";
    EXPECT_EQ(s1->precoPrismas, DocumentoCosmeticos::maxPreco);
    EXPECT_TRUE(s1->precisaHeroi);
    // The bare 4 is dropped; the entry without id and both "c1" entries stay. The lookup gives the
    // second "c1", which is applied but says nothing of ownership, so possui is false even though
    // the first one was owned.
    ASSERT_EQ(s1->cromas.size(), 3u);
    ASSERT_TRUE(s1->croma(QStringLiteral("c1")));
    EXPECT_TRUE(s1->croma(QStringLiteral("c1"))->equipado);
    EXPECT_FALSE(s1->croma(QStringLiteral("c1"))->possui);
    // Index 1 is the earlier "c1", whose price of -5 is raised to 0.
    EXPECT_EQ(s1->cromas[1].precoPrismas, 0);
    EXPECT_FALSE(s1->croma(QStringLiteral("c2")));
    EXPECT_EQ(s1->cromaAplicada(), QStringLiteral("c1")) << "an applied entry without id is passed over";
    EXPECT_TRUE(s1->algumaAplicada());
    // An empty id still counts as an id here, unlike a missing one. The search therefore stops at
    // "" and reports nothing applied, without going on to "c9".
    EXPECT_EQ(d.skin(QStringLiteral("s2"))->cromaAplicada(), std::nullopt) << "the first applied id is empty";
    EXPECT_FALSE(d.skin(QStringLiteral("s3")));
    ASSERT_EQ(d.emotes.size(), 2u);
    // Price and flag are not converted from text: "150" reads as 0 and "true" as false.
    EXPECT_EQ(d.emotes[0].precoPrismas, 0);
    EXPECT_FALSE(d.emotes[0].gratis);
    EXPECT_EQ(d.emotes[1].id, QStringLiteral("3"));
    // Wheel entries are turned into text rather than dropped: null becomes "" and a map its own
    // JSON, so the four entries stay four.
    EXPECT_EQ(d.roda, (QStringList { "oi", "3", "", R"({"a":1})" }));
    EXPECT_EQ(d.rodaMax, 12);

    // Long lists are capped; a reply that is no map reads as empty.
    Json longa { { "skins", Json::array() }, { "emotes", Json::array() }, { "roda", Json::array() } };
    Json cromas = Json::array();
    for (int i = 0; i < 3000; ++i) {
        cromas.push_back({ { "id", i } });
        longa["emotes"].push_back({ { "id", i } });
        longa["roda"].push_back(i);
    }
    // Only the first skin carries the 3000 chromas; the others get an empty list, which keeps the
    // document small while both limits are passed.
    for (int i = 0; i < 2100; ++i)
        longa["skins"].push_back({ { "id", i }, { "cromas", i ? Json::array() : cromas } });
    const DocumentoCosmeticos l = DocumentoCosmeticos::ler(longa);
    EXPECT_EQ(l.skins.size(), DocumentoCosmeticos::maxSkins);
    EXPECT_EQ(l.skins[0].cromas.size(), SkinCosmetico::maxCromas);
    EXPECT_EQ(l.emotes.size(), DocumentoCosmeticos::maxEmotes);
    EXPECT_EQ(std::size_t(l.roda->size()), DocumentoCosmeticos::maxRoda);
    const DocumentoCosmeticos vazio = DocumentoCosmeticos::ler(Json::array({ 1, 2 }));
    // A missing wheel or limit is left unset, so callers can tell it from an empty wheel.
    EXPECT_TRUE(vazio.skins.empty() && vazio.emotes.empty() && !vazio.roda && !vazio.rodaMax);
    // The number 5 is not a map of currencies, so the result is an empty object instead of the
    // number.
    EXPECT_EQ(moedasDaCompra(Json { { "moedas", 5 } }), Json::object());
}

TEST_F(ColecaoTeste, AvataresMoldurasEDetalhe)
{
    Json e = estadoSalas();
    // The avatar in use comes from the profile in the state, not from the "/colecao" reply, so the
    // state is set before the screen opens.
    e["perfil"]["avatar"] = "av_b";
    teste.definirEstado(e);
    srv.responder("GET", "/colecao", ServidorHttpFalso::json(200, { { "avatares", { item("av_a", "lendaria", true), item("av_b", "comum", true), item("av_c", "epica", false) } } }));
    TelaColecao* t = abrirColecao(0);
    // Owned out of listed: av_a and av_b are owned, av_c is not.
    EXPECT_EQ(t->findChild<RotuloTarvix*>(QStringLiteral("colecao-contagem"))->texto(), QStringLiteral("2 de 3"));
    EXPECT_TRUE(t->findChild<AlvoToque*>(QStringLiteral("colecao-item-av_b"))->semantica().endsWith(QStringLiteral(", Em uso")));
    fotoHerois("colecao_avatares");
    lingua("ja");
    teste.definirEstado(e);
    t = abrirColecao(0);
    fotoHerois("colecao_avatares_ja");
    lingua("pt");
    teste.definirEstado(e);
    t = abrirColecao(0);

    // Frames share the reply: no second load; a reply without frames is empty.
    const int antes = pedidos("GET", "/colecao");
    t->escolherAba(1);
    ASSERT_TRUE(ate([&] { return t->findChild<QWidget*>(QStringLiteral("colecao-vazia")); }));
    // Compared with the count taken before the change of tab, since the three openings above have
    // already sent requests of their own.
    EXPECT_EQ(pedidos("GET", "/colecao"), antes);
    EXPECT_EQ(t->findChild<RotuloTarvix*>(QStringLiteral("colecao-contagem"))->texto(), QStringLiteral("0 de 0"));
    fotoHerois("colecao_molduras");

    // Equipping an owned avatar posts it, refreshes the state and closes the panel.
    t->escolherAba(0);
    ASSERT_TRUE(ate([&] { return t->findChild<AlvoToque*>(QStringLiteral("colecao-item-av_a")); }));
    srv.responder("POST", "/perfil/visual", ServidorHttpFalso::json(200, { { "ok", true } }));
    bool fim = false;
    // The second argument names the profile field: it becomes the key of the posted body, here
    // {"avatar": "av_a"}.
    QCoro::Task<> d = marcarFimSalas(t->detalhe(ItemVisual::ler(item("av_a", "lendaria", true)), QStringLiteral("avatar")), &fim);
    ASSERT_TRUE(ate([&] { return topo() && topo()->findChild<QWidget*>(QStringLiteral("colecao-detalhe")); }));
    quadros(std::chrono::milliseconds(400));
    fotoHerois("colecao_detalhe");
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("detalhe-usar")));
    ASSERT_TRUE(ate([&] { return fim; }));
    EXPECT_EQ(srv.pedidosPara("POST", "/perfil/visual")[0].json(), (Json { { "avatar", "av_a" } }));

    // A refused equip keeps the panel open with the error.
    srv.responder("POST", "/perfil/visual", ServidorHttpFalso::json(400, { { "codigo", "pedido_invalido" } }));
    fim = false;
    QCoro::Task<> r = marcarFimSalas(t->detalhe(ItemVisual::ler(item("av_a", "lendaria", true)), QStringLiteral("avatar")), &fim);
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("detalhe-usar")));
    ASSERT_TRUE(ate([&] { return toastAtual() != nullptr; }));
    EXPECT_FALSE(fim);
    // Closing the panel by hand is what ends the task after a refusal. It must end before the test
    // returns, because it reports to the local fim.
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return fim; }));
}

TEST_F(ColecaoTeste, SkinsSemRedeListamAsLocais)
{
    srv.responder("GET", "/cosmeticos", ServidorHttpFalso::json(503, { { "codigo", "fora" } }));
    TelaColecao* t = abrirColecao(2);
    // A 503 does not end in the error phase: the screen shows the two skins of the fixture's
    // document, and none of them counts as owned.
    ASSERT_EQ(t->carregador()->fase(), CarregaApiBase::Fase::mostrando);
    EXPECT_TRUE(t->findChild<QWidget*>(QStringLiteral("colecao-skin-aegis_eclipse")));
    EXPECT_TRUE(t->findChild<QWidget*>(QStringLiteral("colecao-skin-vex_aurora")));
    EXPECT_EQ(t->findChild<RotuloTarvix*>(QStringLiteral("colecao-contagem"))->texto(), QStringLiteral("0 de 2"));
    EXPECT_TRUE(t->findChild<QWidget*>(QStringLiteral("colecao-grupo-estelar")));
    EXPECT_TRUE(t->findChild<QWidget*>(QStringLiteral("colecao-grupo-todas"))) << "a skin of no listed collection";
    fotoHerois("colecao_skins");
}

// One screen goes through four stages, and each starts from the wheel the last one left. Replies
// are replaced before the step that asks for them, so moving a step changes which answer it gets.
TEST_F(ColecaoTeste, RodaCheiaLargaSemRedeEServidorVence)
{
    // Full at six: adding shows the toast and keeps the panel; the server's wheel wins on load.
    srv.responder("GET", "/cosmeticos", ServidorHttpFalso::json(200, respostaEmotes({ "oi", "gg", "a", "b", "c", "d" })));
    TelaColecao* t = abrirColecao(3);
    // Loading the tab is enough to replace the wheel the fixture had reset. The ids "a" to "d" are
    // kept although the reply lists no such emotes.
    EXPECT_EQ(Emotes::roda(), (QStringList { "oi", "gg", "a", "b", "c", "d" }));
    fotoHerois("colecao_emotes");
    bool fim = false;
    // "risada" is owned but not on the wheel, so the panel offers to add it. The reply names no
    // limit, so the six ids already fill the local "roda_max" of 6.
    QCoro::Task<> p = abrirEmote(t, "risada", &fim);
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("emote-por")));
    EXPECT_EQ(textoToast(), QStringLiteral("A roda está cheia (6). Tire um emote antes."));
    EXPECT_FALSE(fim);
    fotoHerois("colecao_emote_detalhe");
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return fim; }));

    // Eight slots: all eight go to the account, six stay on this device.
    srv.responder("GET", "/cosmeticos", ServidorHttpFalso::json(200, respostaEmotes({ "oi", "gg", "a", "b", "c", "d", "e" }, 8)));
    srv.responder("POST", "/cosmeticos/emotes/equipar", ServidorHttpFalso::json(200, { { "ok", true } }));
    t->escolherAba(0);
    // Leaving the tab and coming back makes the screen ask again; without that it would keep the
    // old reply and its six slots.
    t->escolherAba(3);
    ASSERT_TRUE(ate([&] { return t->cosmeticos() != nullptr; }));
    processar();
    // Slots are numbered from zero, so this is the eighth, and it exists only once the new limit
    // of 8 has been read.
    EXPECT_TRUE(t->findChild<QWidget*>(QStringLiteral("emotes-vaga-7")));
    esperar(t->gravarRoda({ "oi", "gg", "a", "b", "c", "d", "e", "risada" }));
    // Takes the latest post. The answer to it carries no "roda", so the sent wheel is the one that
    // stands, cut to six for this device.
    EXPECT_EQ(srv.pedidosPara("POST", "/cosmeticos/emotes/equipar").back().json()["roda"].size(), 8u);
    EXPECT_EQ(Emotes::roda().size(), 6);

    // The account's answer wins over the sent wheel.
    srv.responder("POST", "/cosmeticos/emotes/equipar", ServidorHttpFalso::json(200, { { "roda", { "gg" } } }));
    // Saving is followed by a new load, and the wheel of that load replaces the local one. With
    // the previous reply still in place, its seven ids would push out "gg".
    srv.responder("GET", "/cosmeticos", ServidorHttpFalso::json(200, respostaEmotes({ "gg" }, 1e9)));
    esperar(t->gravarRoda({ "oi" }));
    EXPECT_EQ(Emotes::roda(), QStringList { "gg" });
    // Waits because the slots are redrawn only after the load that follows the save. A limit of
    // 1e9 is cut to 12, so the last slot is number 11.
    ASSERT_TRUE(ate([&] { return t->findChild<QWidget*>(QStringLiteral("emotes-vaga-11")); }));
    EXPECT_FALSE(t->findChild<QWidget*>(QStringLiteral("emotes-vaga-12"))) << "1e9 slots draw twelve";

    // Offline: the local emotes, free ones owned, and the local wheel.
    srv.responder("GET", "/cosmeticos", ServidorHttpFalso::json(503, { { "codigo", "fora" } }));
    srv.responder("POST", "/cosmeticos/emotes/equipar", ServidorHttpFalso::json(503, { { "codigo", "fora" } }));
    esperar(t->gravarRoda({ "oi", "gg" }));
    EXPECT_EQ(Emotes::roda(), (QStringList { "oi", "gg" })) << "kept on this device";
    // "choro" and "oi" are the two emotes of the fixture's document, which fills the tab now that
    // the request fails.
    ASSERT_TRUE(ate([&] { return t->findChild<QWidget*>(QStringLiteral("emote-choro")); }));
    EXPECT_TRUE(t->findChild<QWidget*>(QStringLiteral("emote-oi")));
}

TEST_F(ColecaoTeste, AcervoNaUltimaAbaEmUsoEVinculoPerdido)
{
    auto fonte = std::make_unique<FonteAcervoFalsa>();
    // Has to be added before the source is moved into the port, since fonte is null afterwards.
    fonte->itens.insert(QStringLiteral("aro_ouro"), itemCatalogo("aro_ouro", "moldura"));
    LigacaoAcervoPerfil ligacao(teste.api, std::make_unique<PortaAcervoVosk>(pedidoAcervoPorApi(teste.api), std::move(fonte)));
    srv.responder("GET", "/acervo/estado", ServidorHttpFalso::json(200, { { "vinculado", true }, { "itens", { { { "id", "aro_ouro" } } } }, { "equipados", { { "frame", "aro_ouro" } } } }));
    ligacao.sessao().vincular(QStringLiteral("p1"), 1);
    // First of the three loads of "/acervo/estado" that the test counts further down.
    ASSERT_TRUE(esperar(ligacao.sessao().carregar()));
    // The scope gets a pointer to the local ligacao and the session's version at this moment.
    // After each new binding it is installed again with the new version, so the screen takes
    // notice.
    EscopoAcervoPerfil::instalar(&nav, &ligacao, ligacao.sessao().versao());
    Json e = estadoSalas();
    e["perfil"]["avatar"] = "av_a";
    e["perfil"]["moldura"] = "mold_b";
    teste.definirEstado(e);
    srv.responder("GET", "/colecao", ServidorHttpFalso::json(200, { { "avatares", { item("av_a", "comum", true) } }, { "molduras", { item("mold_b", "comum", true) } } }));

    // Offered with a panel and a bound session, and chosen in the strip (a screen opens on one of
    // the four built-in tabs); not offered without a panel.
    auto* t = abrir(new TelaColecao(jogo, 4, [](Jogo&) { return new QWidget; }), "TelaColecao");
    // Asked for tab 4 but opened on 3, the highest of the built-in tabs 0 to 3. The fifth one is
    // reached only through escolherAba.
    EXPECT_EQ(t->aba(), 3) << "the first tab is limited to the built-in ones";
    t->escolherAba(4);
    processar();
    EXPECT_EQ(t->aba(), 4);
    EXPECT_TRUE(t->findChild<QWidget*>(QStringLiteral("colecao-acervo")));
    EXPECT_EQ(abrir(new TelaColecao(jogo, 4), "TelaColecao")->aba(), 3);
    // Takes off the second screen, so that t is on top again for the steps below.
    nav.desempilhar();

    // The equipped collection frame takes the place of the built-in one; the avatar is still in use.
    EXPECT_FALSE(t->emUso(QStringLiteral("moldura"), QStringLiteral("mold_b")));
    EXPECT_TRUE(t->emUso(QStringLiteral("avatar"), QStringLiteral("av_a")));
    // Without a binding in the scope only the profile counts, and there "mold_b" is the equipped
    // frame.
    EscopoAcervoPerfil::instalar(&nav, nullptr, 0);
    EXPECT_TRUE(t->emUso(QStringLiteral("moldura"), QStringLiteral("mold_b")));

    // A lost binding moves the last tab to the one before it.
    ligacao.sessao().vincular(std::nullopt, 2);
    // The session is now bound to nobody. Installing the scope again brings that to the open
    // screen, which then has to give up the tab it stands on.
    EscopoAcervoPerfil::instalar(&nav, &ligacao, ligacao.sessao().versao());
    processar();
    EXPECT_EQ(t->aba(), 3);
    EXPECT_FALSE(t->findChild<QWidget*>(QStringLiteral("colecao-acervo")));

    // Bound anew while a built-in frame is equipped through the collection: the panel stays.
    ligacao.sessao().vincular(QStringLiteral("p1"), 3);
    ASSERT_TRUE(esperar(ligacao.sessao().carregar()));
    EscopoAcervoPerfil::instalar(&nav, &ligacao, ligacao.sessao().versao());
    // reter() holds the answer back until liberar(), which gives the test time to change the
    // binding while the post is still under way.
    srv.responder("POST", "/perfil/visual", ServidorHttpFalso::json(200, { { "ok", true } }).reter());
    bool fim = false;
    QCoro::Task<> d = marcarFimSalas(t->detalhe(ItemVisual::ler(item("mold_b", "comum", true)), QStringLiteral("moldura")), &fim);
    ASSERT_TRUE(ate([&] { return topo() && topo()->findChild<QWidget*>(QStringLiteral("detalhe-usar")); }));
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("detalhe-usar")));
    // The request must have reached the server before the binding changes, or the post would
    // simply start under the new one.
    ASSERT_TRUE(srv.esperarRetidas(1));
    // Same account, new number: that alone makes it another binding, and the answer to the post
    // then belongs to the earlier one.
    ligacao.sessao().vincular(QStringLiteral("p1"), 4);
    srv.liberar();
    // The third load, after the two awaited above, comes from the released answer. Waiting for it
    // makes sure the screen has dealt with that answer before the checks that something did not
    // happen.
    ASSERT_TRUE(ate([&] { return pedidos("GET", "/acervo/estado") == 3; }));
    processar();
    EXPECT_EQ(srv.pedidosPara("POST", "/perfil/visual")[0].json(), (Json { { "moldura", "mold_b" } }));
    // An equip under an unchanged binding would refresh the state and close the panel; here
    // neither happens.
    EXPECT_EQ(pedidos("GET", "/estado"), 0);
    EXPECT_FALSE(fim);
    EXPECT_TRUE(topo()->findChild<QWidget*>(QStringLiteral("colecao-detalhe")));
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return fim; }));
    // The scope holds a bare pointer to ligacao, which is destroyed at the end of this test, so it
    // is taken off first.
    EscopoAcervoPerfil::instalar(&nav, nullptr, 0);
}

TEST_F(ColecaoTeste, RegistroOfereceOPainelDoAcervo)
{
    LigacaoAcervoPerfil ligacao(teste.api, std::make_unique<PortaAcervoVosk>(pedidoAcervoPorApi(teste.api), std::make_unique<FonteAcervoFalsa>()));
    srv.responder("GET", "/acervo/estado", ServidorHttpFalso::json(200, { { "vinculado", true }, { "itens", Json::array() }, { "equipados", Json::object() } }));
    ligacao.sessao().vincular(QStringLiteral("p1"), 1);
    // Bound but not loaded: unlike the other tests, carregar() is not called here, so that the
    // load has to come from the panel.
    EscopoAcervoPerfil::instalar(&nav, &ligacao, ligacao.sessao().versao());
    // Built by name with the tab as a plain argument. No panel factory is passed, so the one that
    // offers the fifth tab comes from the registered builder. The cast gives null if the name
    // yields another type.
    auto* t = qobject_cast<TelaColecao*>(registroTelas::construir({ .nome = QStringLiteral("TelaColecao"), .jogo = &jogo, .argumentos = { { QStringLiteral("aba"), 4 } } }));
    ASSERT_TRUE(t);
    abrir(t, "TelaColecao");
    EXPECT_EQ(t->aba(), 3);
    t->escolherAba(4);
    processar();
    EXPECT_EQ(t->aba(), 4);
    auto* painel = t->findChild<ColecaoPerfilAcervo*>();
    ASSERT_TRUE(painel);
    // The reply has an empty item list, so this widget stands for a finished load with nothing in
    // it.
    ASSERT_TRUE(ate([&] { return t->findChild<QWidget*>(QStringLiteral("acervo-vazio")); })) << "the panel loads the collection";
    nav.desempilhar();
    EscopoAcervoPerfil::instalar(&nav, nullptr, 0);
}

// Opened where the profile collection is offered (the strip gains its tab once the screen is
// placed): the avatars load once. An empty skins list shows the empty state under its count.
TEST_F(ColecaoTeste, UmaCargaAoAbrirESkinsVazias)
{
    LigacaoAcervoPerfil ligacao(teste.api, std::make_unique<PortaAcervoVosk>(pedidoAcervoPorApi(teste.api), std::make_unique<FonteAcervoFalsa>()));
    srv.responder("GET", "/acervo/estado", ServidorHttpFalso::json(200, { { "vinculado", true }, { "itens", Json::array() }, { "equipados", Json::object() } }));
    ligacao.sessao().vincular(QStringLiteral("p1"), 1);
    ASSERT_TRUE(esperar(ligacao.sessao().carregar()));
    // Installed before the screen opens, so the extra tab is already on offer while the first load
    // is running.
    EscopoAcervoPerfil::instalar(&nav, &ligacao, ligacao.sessao().versao());
    srv.responder("GET", "/colecao", ServidorHttpFalso::json(200, { { "avatares", { item("av_a", "comum", true) } } }));
    auto* t = abrir(new TelaColecao(jogo, 0, [](Jogo&) { return new QWidget; }), "TelaColecao");
    ASSERT_TRUE(ate([&] { return t->carregador() && t->carregador()->fase() == CarregaApiBase::Fase::mostrando; }));
    // Gives a second request time to go out, if there were one, before the count is taken.
    processar(6);
    EXPECT_TRUE(t->ofereceAcervo());
    EXPECT_EQ(pedidos("GET", "/colecao"), 1);

    // A good reply with an empty list is taken at its word: the count becomes "0 de 0", although
    // the fixture's document has two skins that a failed request would have shown.
    srv.responder("GET", "/cosmeticos", ServidorHttpFalso::json(200, { { "skins", Json::array() } }));
    t->escolherAba(2);
    ASSERT_TRUE(ate([&] { return t->findChild<QWidget*>(QStringLiteral("colecao-vazia")) != nullptr; }));
    EXPECT_EQ(t->findChild<RotuloTarvix*>(QStringLiteral("colecao-contagem"))->texto(), QStringLiteral("0 de 0"));
    processar(4);
    fotoHerois("colecao_skins_vazia");
    nav.desempilhar();
    // Taken off before ligacao is destroyed, since the scope only points to it.
    EscopoAcervoPerfil::instalar(&nav, nullptr, 0);
}
