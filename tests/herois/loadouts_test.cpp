// The loadout editor: the item rules, the first change making an own set, the limit, deleting
// and renaming, a save kept on this device, and the quick-chat phrases.
#include "sim/src/dados/frases.h"
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/servicos/loadouts.h"
#include "src/telas/herois/editor_itens.h"
#include "src/telas/herois/tela_loadouts.h"
#include "tests/herois/apoio_herois.h"
#include "ui/kit/formularios.h"

namespace {

QStringList ids(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* s : l)
        r << QString::fromLatin1(s);
    return r;
}

// The account's side: every save answered with the account's whole store, which replaces the
// service's objects; a failing flag drops the request.
struct ContaLoadouts {
    // Sets by hero id, in the form the service posted them. A hero without own sets has no key
    // here.
    Json herois = Json::object();
    Json chat = Json::array();
    bool falhar = false;
    // Each request as method and path, in order of arrival. Failed ones are listed too, so tests
    // clear it before checking what follows.
    std::vector<std::string> caminhos;

    // The service takes ownership of its network object, while the tests need to keep reading and
    // changing the account. This bridge is what the service owns, and it passes each call to the
    // account by reference, so the account must be alive whenever a request runs.
    struct Ponte : RedeLoadouts {
        explicit Ponte(ContaLoadouts& c)
            : conta(c)
        {
        }
        QCoro::Task<Json> obter(QString caminho) override { return conta.obter(std::move(caminho)); }
        QCoro::Task<Json> postar(QString caminho, Json corpo) override { return conta.postar(std::move(caminho), std::move(corpo)); }
        ContaLoadouts& conta;
    };
    Json documento() const { return Json { { "herois", herois }, { "chat_rapido", chat } }; }
    // As this is a coroutine, the exception thrown for falhar reaches the caller at its co_await,
    // where a real network failure would show up as well. The parameters are taken by value so
    // that they live in the coroutine's frame.
    QCoro::Task<Json> postar(QString caminho, Json corpo)
    {
        // Logged before the failure check, so that an attempt without a connection still leaves a
        // trace.
        caminhos.push_back("POST " + caminho.toStdString());
        if (falhar)
            throw std::runtime_error("sem rede");
        // Section 3 of "/loadouts/heroi/aegis" is "aegis", since the part before the first slash
        // counts as section 0. A hero posted with no sets is erased, so an emptied hero looks the
        // same as one never saved.
        if (caminho == QLatin1String("/loadouts/chat"))
            chat = corpo["frases"];
        else if (corpo["conjuntos"].empty())
            herois.erase(caminho.section(QLatin1Char('/'), 3).toStdString());
        else
            herois[caminho.section(QLatin1Char('/'), 3).toStdString()] = corpo;
        Json r = documento();
        co_return r;
    }
    // The path is logged but does not select anything: the answer is the whole store.
    QCoro::Task<Json> obter(QString caminho)
    {
        caminhos.push_back("GET " + caminho.toStdString());
        if (falhar)
            throw std::runtime_error("sem rede");
        Json r = documento();
        co_return r;
    }
};

class LoadoutsTeste : public HeroisBase {
protected:
    // Installed in the constructor, before any test body can open a page. Members are initialised
    // before the constructor's body runs, so conta already exists although it is declared further
    // down.
    LoadoutsTeste() { AcessoTesteJogo::definirRedeLoadouts(jogo, std::make_unique<ContaLoadouts::Ponte>(conta)); }
    ContaLoadouts conta;
    TelaLoadouts* abrirLoadouts(const char* heroi = "aegis")
    {
        auto* t = abrir(new TelaLoadouts(jogo, QString::fromLatin1(heroi)), "TelaLoadouts");
        // Waiting for the end of the load keeps the first GET out of the steps that follow.
        EXPECT_TRUE(ate([&] { return !t->carregando(); }));
        processar();
        return t;
    }
    QString texto(QWidget* t, const char* nome) const
    {
        auto* r = t->findChild<RotuloTarvix*>(QString::fromLatin1(nome));
        // A missing label gives a text that no check expects, so the comparison fails readably and
        // differs from an empty label.
        return r ? r->texto() : QStringLiteral("<none>");
    }
    // Null while the hero has no stored sets. A reply replaces the service's objects, so call this
    // again after a save and do not keep the pointer.
    const LoadoutHeroi* aegis() const { return jogo.loadouts().heroi(QStringLiteral("aegis")); }
};

} // namespace

TEST(EditorItens, RegrasDosItens)
{
    // The pointers are dereferenced at once, so these ids have to stay in the item table.
    const sim::ItemDef& bota = *sim::itemPorId("passos_eter");
    const sim::ItemDef& outraBota = *sim::itemPorId("grevas_runicas");
    const sim::ItemDef& lamina = *sim::itemPorId("lamina_fendida");
    struct Caso {
        const char* nome;
        QStringList itens;
        const sim::ItemDef* item;
        bool oferecido;
    };
    // The refusals have three separate causes: six items already there, a second pair of boots,
    // and a copy of an item in the list. The ids in the two full lists are not real items, which
    // shows that the limit counts entries and not known items.
    const Caso casos[] = {
        { "room", ids({ "coracao_mare" }), &lamina, true },
        { "six", ids({ "a", "b", "c", "d", "e", "f" }), &lamina, false },
        { "boots beside boots", ids({ "passos_eter" }), &outraBota, false },
        { "boots alone", ids({ "lamina_fendida" }), &bota, true },
        { "a second copy", ids({ "lamina_fendida" }), &lamina, false },
        { "unknown ids count to six", ids({ "x1", "x2", "x3", "x4", "x5", "x6" }), &bota, false },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(itemOferecido(c.itens, *c.item), c.oferecido) << c.nome;

    // A repeatable item is never added; removing shifts the later ones up; an unknown id is
    // removed like any other.
    EditorItens e(ids({ "lamina_fendida", "nao_existe", "passos_eter", "coracao_mare", "egide_viva" }), QStringLiteral("pt"));
    // Five items leave room for a sixth, so the limit is not what refuses these two: the first is
    // a repeatable item, and the second is boots beside "passos_eter".
    e.adicionar(QStringLiteral("adaga_vento"));
    e.adicionar(QStringLiteral("grevas_runicas"));
    EXPECT_EQ(e.itens().size(), 5);
    e.remover(1);
    EXPECT_EQ(e.itens(), ids({ "lamina_fendida", "passos_eter", "coracao_mare", "egide_viva" }));
    // Index 1 held "nao_existe" in the first removal and holds "passos_eter" now. With those boots
    // gone the other pair is accepted and goes to the end.
    e.remover(1);
    e.adicionar(QStringLiteral("grevas_runicas"));
    EXPECT_EQ(e.itens(), ids({ "lamina_fendida", "coracao_mare", "egide_viva", "grevas_runicas" }));
}

TEST_F(LoadoutsTeste, PrimeiraMudancaCriaConjuntoQueGuardaAMudanca)
{
    TelaLoadouts* t = abrirLoadouts();
    EXPECT_EQ(texto(t, "lo-contagem"), QStringLiteral("0/5"));
    EXPECT_EQ(texto(t, "lo-nome-conjunto"), QStringLiteral("Recomendado"));
    fotoHerois("loadouts_recomendado");

    // With no own set, this one change makes two saves: the first creates the set and the second
    // carries the items. The function is applied to the set that exists after the first reply,
    // because an object from before it has been replaced.
    esperar(t->mudarConjunto([](ConjuntoLoadout& c) { c.itens = ids({ "lamina_fendida" }); }));
    processar();
    ASSERT_TRUE(aegis());
    ASSERT_EQ(aegis()->conjuntos.size(), 1u);
    EXPECT_EQ(aegis()->ativo, aegis()->conjuntos[0].id);
    EXPECT_EQ(aegis()->conjuntos[0].itens, ids({ "lamina_fendida" })) << "the change lands on the set the account's reply put in place";
    EXPECT_EQ(conta.herois["aegis"]["conjuntos"][0]["itens"], Json({ "lamina_fendida" }));
    EXPECT_EQ(conta.caminhos, (std::vector<std::string> { "GET /loadouts", "POST /loadouts/heroi/aegis", "POST /loadouts/heroi/aegis" }));
    EXPECT_EQ(texto(t, "lo-nome-conjunto"), QStringLiteral("Conjunto 1"));
    EXPECT_EQ(texto(t, "lo-contagem"), QStringLiteral("1/5"));
    fotoHerois("loadouts_proprio");
    lingua("ja");
    fotoHerois("loadouts_proprio_ja");
}

TEST_F(LoadoutsTeste, LimiteExcluirENomeEmBranco)
{
    // Five own sets and none active: the limit toast, nothing stored.
    LoadoutHeroi cheio;
    // The sets have ids "c0" to "c4" and no names, and no active set is given. The screen
    // therefore shows the recommended set while the hero is already at its limit.
    for (int i = 0; i < 5; ++i)
        cheio.conjuntos.push_back(ConjuntoLoadout::de(Json { { "id", "c" + std::to_string(i) } }));
    conta.herois["aegis"] = cheio.json();
    TelaLoadouts* t = abrirLoadouts();
    ASSERT_TRUE(ate([&] { return aegis() && aegis()->conjuntos.size() == 5; }));
    // Cleared after the load, so that an empty log below means the refused change sent nothing.
    conta.caminhos.clear();
    esperar(t->mudarConjunto([](ConjuntoLoadout& c) { c.itens.clear(); }));
    EXPECT_EQ(textoToast(), QStringLiteral("Limite de 5 conjuntos por campeão."));
    EXPECT_TRUE(conta.caminhos.empty());
    EXPECT_FALSE(aegis()->ativo);

    // A blank name reads numbered; deleting the active set shows the recommended one.
    LoadoutHeroi l = *aegis();
    l.ativo = QStringLiteral("c2");
    esperar(jogo.loadouts().salvarHeroi(QStringLiteral("aegis"), l));
    bool fim = false;
    QCoro::Task<> r = marcarFimSalas(t->renomear(), &fim);
    ASSERT_TRUE(ate([&] { return topo() && topo()->findChild<CampoTarvix*>(QStringLiteral("lo-nome")); }));
    // Three spaces are stored as an empty name. The label then counts the set's position from 1,
    // so "c2", at index 2, reads as "Conjunto 3".
    topo()->findChild<CampoTarvix*>(QStringLiteral("lo-nome"))->definirTexto(QStringLiteral("   "));
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("lo-salvar-nome")));
    ASSERT_TRUE(ate([&] { return fim; }));
    EXPECT_EQ(jogo.loadouts().ativo(QStringLiteral("aegis"))->nome, QString());
    EXPECT_EQ(texto(t, "lo-nome-conjunto"), QStringLiteral("Conjunto 3"));

    fim = false;
    QCoro::Task<> x = marcarFimSalas(t->renomear(), &fim);
    // Deleting is offered in the same dialog as renaming. It takes the active set away without
    // making a neighbour active, and four of the five sets remain.
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("lo-excluir")));
    ASSERT_TRUE(ate([&] { return fim; }));
    processar();
    EXPECT_FALSE(jogo.loadouts().ativo(QStringLiteral("aegis")));
    EXPECT_EQ(aegis()->conjuntos.size(), 4u);
    EXPECT_EQ(texto(t, "lo-nome-conjunto"), QStringLiteral("Recomendado"));
}

TEST_F(LoadoutsTeste, SalvoSoNesteAparelho)
{
    TelaLoadouts* t = abrirLoadouts();
    // The connection fails from here on and not earlier, so the page has loaded normally and the
    // failure belongs to the save.
    conta.falhar = true;
    esperar(t->mudarConjunto([](ConjuntoLoadout& c) { c.itens = ids({ "coracao_mare" }); }));
    EXPECT_EQ(textoToast(), QStringLiteral("Salvo neste aparelho; envia quando a conexão voltar."));
    ASSERT_TRUE(jogo.loadouts().ativo(QStringLiteral("aegis")));
    EXPECT_EQ(jogo.loadouts().ativo(QStringLiteral("aegis"))->itens, ids({ "coracao_mare" }));

    // The next sync sends it before the GET, which then holds it.
    conta.falhar = false;
    // Drops the failed attempts from the log, leaving what the sync itself sends.
    conta.caminhos.clear();
    esperar(jogo.loadouts().sincronizar());
    // The order protects the local change. The account holds nothing for aegis yet, so a GET sent
    // first would return a store without the set. One POST is enough for the set and its item.
    EXPECT_EQ(conta.caminhos, (std::vector<std::string> { "POST /loadouts/heroi/aegis", "GET /loadouts" }));
    EXPECT_EQ(jogo.loadouts().ativo(QStringLiteral("aegis"))->itens, ids({ "coracao_mare" }));
}

TEST_F(LoadoutsTeste, EditorDeItensCheioComBotas)
{
    TelaLoadouts* t = abrirLoadouts();
    bool fim = false;
    // The editor starts from the recommended set, cut to six items. Nothing is stored until its
    // save button is tapped, which then creates the hero's own set.
    QCoro::Task<> e = marcarFimSalas(t->editarItens(), &fim);
    ASSERT_TRUE(ate([&] { return topo() && topo()->findChild<EditorItens*>(); }));
    auto* editor = topo()->findChild<EditorItens*>();
    EXPECT_EQ(editor->itens().size(), 6) << "the recommended set's first six";
    EXPECT_EQ(editor->itens().front(), QStringLiteral("grevas_runicas"));
    quadros(std::chrono::milliseconds(400));
    fotoHerois("editor_itens_cheio");
    // Index 5 is the last of the six, so five items are left to save.
    editor->remover(5);
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("editor-salvar")));
    ASSERT_TRUE(ate([&] { return fim; }));
    ASSERT_TRUE(jogo.loadouts().ativo(QStringLiteral("aegis")));
    EXPECT_EQ(jogo.loadouts().ativo(QStringLiteral("aegis"))->itens.size(), 5);
}

TEST_F(LoadoutsTeste, FrasesDaRoda)
{
    TelaLoadouts* t = abrirLoadouts();
    t->escolherAba(1);
    processar();
    // An empty choice means the default phrases: the heading says so, and there is no button to
    // restore them.
    EXPECT_EQ(texto(t, "lo-chat-cabecalho"), Textos(QStringLiteral("pt")).t(QStringLiteral("lo_chat_padrao")));
    EXPECT_FALSE(t->findChild<QWidget*>(QStringLiteral("lo-chat-restaurar")));
    fotoHerois("frases_vazia");

    const auto& candidatas = sim::frasesDaPartida();
    ASSERT_GE(candidatas.size(), 9u);
    // Nine taps on different phrases against a wheel of eight: the last one is refused with the
    // toast and the first eight stay.
    for (std::size_t i = 0; i < 9; ++i) {
        t->tocarFrase(qs(candidatas[i]->id));
        processar();
    }
    EXPECT_EQ(jogo.loadouts().chatRapido.size(), 8);
    EXPECT_EQ(textoToast(), QStringLiteral("A roda tem no máximo 8 frases."));
    EXPECT_EQ(texto(t, "lo-chat-cabecalho"), QStringLiteral("8 de 8 frases na roda"));
    fotoHerois("frases_cheia");

    // Removing the first keeps the rest in picking order; "Usar todas" saves the empty list.
    t->tocarFrase(qs(candidatas[0]->id));
    processar();
    EXPECT_EQ(jogo.loadouts().chatRapido.front(), qs(candidatas[1]->id));
    EXPECT_EQ(conta.chat.size(), 7u);
    // The restore button exists while there is an own choice, and the page is rebuilt after a
    // change, so the button is looked up afresh before the tap.
    ASSERT_TRUE(ate([&] { return t->findChild<AlvoToque*>(QStringLiteral("lo-chat-restaurar")); }));
    t->findChild<AlvoToque*>(QStringLiteral("lo-chat-restaurar"))->tocar();
    ASSERT_TRUE(ate([&] { return jogo.loadouts().chatRapido.isEmpty(); }));
    EXPECT_EQ(conta.chat, Json::array());
}

TEST_F(LoadoutsTeste, SeletoresDeCentelhaERessonancia)
{
    Json e = estadoSalas();
    // The account owns these two, which makes "egide" a locked entry and "salto" an open one in
    // the picker.
    e["centelhas"] = { "salto", "ignicao" };
    teste.definirEstado(e);
    TelaLoadouts* t = abrirLoadouts();
    bool fim = false;
    QCoro::Task<> c = marcarFimSalas(t->editarCentelha(), &fim);
    ASSERT_TRUE(ate([&] { return topo() && topo()->findChild<LinhaTarvix*>(QStringLiteral("lo-centelha-egide")); }));
    const QString travada = Textos(QStringLiteral("pt")).t(QStringLiteral("lo_bloqueada"));
    EXPECT_EQ(topo()->findChild<LinhaTarvix*>(QStringLiteral("lo-centelha-egide"))->subtitulo()->texto(), travada);
    EXPECT_NE(topo()->findChild<LinhaTarvix*>(QStringLiteral("lo-centelha-salto"))->subtitulo()->texto(), travada);
    quadros(std::chrono::milliseconds(400));
    fotoHerois("seletor_centelha");
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("lo-centelha-egide")));
    ASSERT_TRUE(ate([&] { return fim; }));
    const std::optional<ConjuntoLoadout> ativo = jogo.loadouts().ativo(QStringLiteral("aegis"));
    ASSERT_TRUE(ativo);
    EXPECT_EQ(ativo->centelha, QStringLiteral("egide")) << "a locked choice is stored like any other";
    // The new set starts as a copy of the recommended one, so changing one field leaves the
    // recommended items in place.
    EXPECT_EQ(ativo->itens, ConjuntoLoadout::recomendado(sim::heroiPorId("aegis")).itens);

    // The second talent of a resonance.
    const sim::RessonanciaDef& r = sim::ressonancias().front();
    // Guards the index 1 used below.
    ASSERT_GE(r.talentos.size(), 2u);
    fim = false;
    QCoro::Task<> x = marcarFimSalas(t->editarRess(), &fim);
    // The row's name joins the ids of the resonance and the talent, and a single tap stores both.
    ASSERT_TRUE(tocarNoTopo(QStringLiteral("lo-ress-") + qs(r.id) + QLatin1Char('-') + qs(r.talentos[1].id)));
    ASSERT_TRUE(ate([&] { return fim; }));
    EXPECT_EQ(jogo.loadouts().ativo(QStringLiteral("aegis"))->ress, qs(r.id));
    EXPECT_EQ(jogo.loadouts().ativo(QStringLiteral("aegis"))->talento, qs(r.talentos[1].id));
}
