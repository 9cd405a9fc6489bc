// The profile collection over the fake API and an in-memory catalogue, on the manual clock:
// reading a state, batched public profiles, the session's shared load, versions, equip checks,
// the bounded profile cache, catalogue lookups in flight and drawing.
#include "src/conta_jogo/acervo_perfil.h"

#include "src/cosmeticos/visual.h"
#include "tests/apoio/acervo_falso.h"
#include "tests/apoio/ambiente_api.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/saida.h"
#include "src/widgets/avatar.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using R = ServidorHttpFalso;

// Builds a real session and port over the fake server and a fake catalogue source. The binding is
// declared last and is therefore destroyed first, while the manual clock and the inherited API
// environment still exist.
class AcervoTeste : public ::testing::Test, public AmbienteApiTeste {
protected:
    RelogioManualEscopo relogio;
    // Borrowed: the port inside the binding owns the source. It is valid only as long as that
    // binding, so a test that replaces the binding must not go on using it.
    FonteAcervoFalsa* fonte = nullptr;
    std::unique_ptr<LigacaoAcervoPerfil> ligacao;

    AcervoTeste()
    {
        auto f = std::make_unique<FonteAcervoFalsa>();
        // The raw pointer is taken before ownership moves into the port below.
        fonte = f.get();
        // Three items can be used in this game and fundo_mar belongs to another. The map key is
        // the id asked for, which one test makes different from the id of the item it returns.
        fonte->itens = {
            { QStringLiteral("aro_ouro"), itemCatalogo("aro_ouro", "moldura") },
            { QStringLiteral("av_lobo"), itemCatalogo("av_lobo", "avatar") },
            { QStringLiteral("fx_brasa"), itemCatalogo("fx_brasa", "efeito") },
            { QStringLiteral("fundo_mar"), itemCatalogo("fundo_mar", "fundo", "outro_jogo") },
        };
        ligacao = std::make_unique<LigacaoAcervoPerfil>(api, std::make_unique<PortaAcervoVosk>(pedidoAcervoPorApi(api), std::move(f)));
        api.definirToken(QStringLiteral("tok"));
    }
    SessaoAcervoTarvix& sessao() { return ligacao->sessao(); }
    PortaAcervoVosk& porta() { return ligacao->porta(); }

    // One state with the awkward cases together: an owned id with a prefix, one the catalogue does
    // not know (sumido), one of another game, an id both owned and on show (av_lobo), one on show
    // alone (fx_brasa), and an avatar placed in the frame slot.
    static Json estado()
    {
        return Json { { "vinculado", true },
            { "itens", { { { "id", "acervo:aro_ouro" } }, { { "id", "av_lobo" } }, { { "id", "sumido" } }, { { "id", "fundo_mar" } } } },
            { "vitrine", { { { "id", "av_lobo" } }, { { "id", "fx_brasa" } } } },
            { "equipados", { { "frame", "av_lobo" }, { "avatar", "av_lobo" } } } };
    }
    // Scripts the reply and then binds the player; the second argument of vincular is the
    // generation. Binding sends no request by itself, so tests start the load when they want it.
    void ligar(const Json& e = estado())
    {
        srv.responder("GET", QStringLiteral("/acervo/estado"), R::json(200, e));
        sessao().vincular(QStringLiteral("p1"), 1);
    }
    // Answers "/acervo/perfis" with a frame for every id asked; `falhar` picks chunks (1-based)
    // that fail.
    void responderPerfis(QSet<int> falhar = {})
    {
        // The counter is shared through a pointer, so that copies of the handler keep one count
        // and a lambda that is not mutable can still advance it.
        auto n = std::make_shared<int>(0);
        // Returning nothing for other paths leaves them to the replies scripted with responder.
        srv.aoPedir([n, falhar](const R::Pedido& p) -> std::optional<R::Resposta> {
            if (!p.caminho.endsWith(QStringLiteral("/acervo/perfis")))
                return std::nullopt;
            // The count goes up before the check, so the first chunk is number 1. The default
            // empty set makes no chunk fail.
            if (falhar.contains(++*n))
                return R::json(500, Json::object());
            Json perfis = Json::object();
            // The parsed body needs a name: iterating over a member of a temporary would leave the
            // loop with a dangling reference.
            const Json corpo = p.json();
            for (const Json& id : corpo["ids"])
                perfis[id.get<std::string>()]["frame"] = Json { { "id", "aro_ouro" } };
            return R::json(200, { { "perfis", perfis } });
        });
    }
    // Gives the ids in the order they were sent in batch i, counted from 0 over all the batch
    // requests of the test. The index must exist, so check the number of requests first.
    QStringList idsDoLote(int i) const
    {
        QStringList r;
        const Json corpo = srv.pedidosPara("POST", QStringLiteral("/acervo/perfis")).at(i).json();
        for (const Json& id : corpo["ids"])
            r.append(qs(id.get<std::string>()));
        return r;
    }
};

// Turns a refusal into a value that can be compared. An empty string means nothing was thrown, and
// exceptions of other types pass through to the test.
QString codigoDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErroEstadoAcervo& e) {
        return e.codigo();
    }
    return {};
}

TEST_F(AcervoTeste, EstadoLidoContraOCatalogo)
{
    ligar();
    const std::optional<ContaAcervo> c = esperar(sessao().carregar());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->status, QStringLiteral("vinculada"));
    QStringList ids;
    for (const ItemPerfilAcervo& i : c->itens)
        ids.append(i.id());
    // Owned first (the unknown one dropped), then shown only; one entry for an id in both.
    EXPECT_EQ(ids, (QStringList { QStringLiteral("aro_ouro"), QStringLiteral("av_lobo"), QStringLiteral("fundo_mar"), QStringLiteral("fx_brasa") }));
    // "acervo:aro_ouro" resolves to "aro_ouro": listed, but not owned under the id it was sent as.
    EXPECT_EQ(c->possuidos, (QSet<QString> { QStringLiteral("av_lobo"), QStringLiteral("fundo_mar") }));
    // An avatar under "frame" equips no frame.
    EXPECT_FALSE(c->perfil.item(TipoItemPerfil::moldura));
    // Asserted because the next line dereferences it.
    ASSERT_TRUE(c->perfil.item(TipoItemPerfil::avatar));
    // The catalogue item has no Japanese name, so the English one is used.
    EXPECT_EQ(c->perfil.item(TipoItemPerfil::avatar)->nome(QStringLiteral("ja")), QStringLiteral("av_lobo en"));
    // Items of another game are not offered here.
    EXPECT_EQ(sessao().itens().size(), 3);

    // Not linked unless the value is true: nothing else is read.
    sessao().vincular(QStringLiteral("p1"), 2);
    // The text "true" in place of the boolean, to show that the value is not converted.
    Json texto = estado();
    texto["vinculado"] = "true";
    srv.responder("GET", QStringLiteral("/acervo/estado"), R::json(200, texto));
    const std::optional<ContaAcervo> sem = esperar(sessao().carregar());
    ASSERT_TRUE(sem);
    EXPECT_EQ(sem->status, QStringLiteral("sem_vinculo"));
    EXPECT_TRUE(sem->itens.isEmpty());
    // An unlinked player's own profile is an empty one, not none.
    const auto meu = esperar(sessao().perfil(QStringLiteral("p1")));
    // The clock has not moved since the request, so the answer comes from the player's own state
    // and not from a batch waiting for its window.
    ASSERT_TRUE(meu);
    EXPECT_TRUE(meu->equipados.isEmpty());
}

TEST_F(AcervoTeste, ItensNomesEPerfil)
{
    // The third field is the game an item belongs to, with none here, and the last maps a language
    // to a name.
    const ItemPerfilAcervo so { QStringLiteral("x"), TipoItemPerfil::avatar, std::nullopt, { { QStringLiteral("pt"), QStringLiteral("Lobo") } } };
    const ItemPerfilAcervo tres { QStringLiteral("y"), TipoItemPerfil::moldura, QStringLiteral("tarvix"),
        { { QStringLiteral("pt"), QStringLiteral("Aro") }, { QStringLiteral("en"), QStringLiteral("Ring") }, { QStringLiteral("ja"), QStringLiteral("輪") } } };
    const ItemPerfilAcervo alheio { QStringLiteral("z"), TipoItemPerfil::moldura, QStringLiteral("outro"), {} };
    struct Caso {
        const ItemPerfilAcervo& item;
        const char* lingua;
        QString nome;
    };
    // The order of choice shows in the rows: the language asked for, then English, then a name
    // that exists, and finally the id. So "fr" gives Ring, "ja" on a Portuguese-only item gives
    // Lobo, and an item without names gives z.
    for (const Caso& c : { Caso { tres, "ja", QStringLiteral("輪") }, Caso { tres, "fr", QStringLiteral("Ring") }, Caso { so, "ja", QStringLiteral("Lobo") }, Caso { alheio, "pt", QStringLiteral("z") } })
        EXPECT_EQ(c.item.nome(QString::fromLatin1(c.lingua)), c.nome);
    EXPECT_TRUE(tres.permitidoEm());
    EXPECT_FALSE(alheio.permitidoEm());

    PerfilAcervo p;
    // Storing an item does not make it visible: item() hides one of another game and one whose own
    // type differs from its slot, so the map is filled directly here to get past any earlier
    // check.
    p.equipados.insert(TipoItemPerfil::moldura, alheio);
    p.equipados.insert(TipoItemPerfil::fundo, so); // an avatar stored under the background slot
    p.equipados.insert(TipoItemPerfil::avatar, so);
    EXPECT_FALSE(p.item(TipoItemPerfil::moldura));
    EXPECT_FALSE(p.item(TipoItemPerfil::fundo));
    EXPECT_TRUE(p.item(TipoItemPerfil::avatar));
}

TEST_F(AcervoTeste, PerfisPublicosEmLotes)
{
    responderPerfis();
    sessao().vincular(QStringLiteral("eu"), 1);
    // The outer optional says whether the answer has arrived and the inner one whether there is a
    // profile. The vector gets its full size now because the tasks keep pointers to its elements,
    // which growth would invalidate.
    std::vector<std::optional<std::optional<PerfilAcervo>>> r(121);
    std::vector<QCoro::Task<>> tarefas;
    for (int i = 0; i < 120; ++i)
        tarefas.push_back(guardar(porta().perfilPublico(QStringLiteral("p%1").arg(i)), &r[i]));
    // The same player again within the window shares the answer.
    tarefas.push_back(guardar(porta().perfilPublico(QStringLiteral("p7")), &r[120]));
    // One millisecond short of the 40 ms window nothing may be sent; the next step closes it.
    relogio.relogio.avancar(std::chrono::milliseconds(39));
    processar();
    EXPECT_TRUE(srv.pedidos().isEmpty());
    relogio.relogio.avancar(std::chrono::milliseconds(1));
    ASSERT_TRUE(ate([&] { return std::all_of(r.begin(), r.end(), [](const auto& x) { return x.has_value(); }); }));
    // 121 calls ask for 120 different ids, since p7 appears twice, and chunks of at most 50 make
    // 50 + 50 + 20.
    ASSERT_EQ(srv.pedidosPara("POST", QStringLiteral("/acervo/perfis")).size(), 3);
    EXPECT_EQ(idsDoLote(0).size(), 50);
    EXPECT_EQ(idsDoLote(1).size(), 50);
    EXPECT_EQ(idsDoLote(2).size(), 20);
    EXPECT_EQ(idsDoLote(0).first(), QStringLiteral("p0"));
    EXPECT_EQ(idsDoLote(2).last(), QStringLiteral("p119"));
    ASSERT_TRUE(*r[7] && *r[120]);
    // The last slot belongs to the repeated call for p7, which got its answer without a place of
    // its own in a batch.
    ASSERT_TRUE((*r[120])->item(TipoItemPerfil::moldura));
    EXPECT_EQ((*r[120])->item(TipoItemPerfil::moldura)->id(), QStringLiteral("aro_ouro"));
}

TEST_F(AcervoTeste, SegundoLoteFalhoDeixaOPrimeiro)
{
    responderPerfis({ 2 });
    // The failing chunk logs a Qt warning, which has to be announced as expected.
    AvisoQtEsperado aviso(QStringLiteral("profile batch failed"));
    std::vector<std::optional<std::optional<PerfilAcervo>>> r(120);
    std::vector<QCoro::Task<>> tarefas;
    for (int i = 0; i < 120; ++i)
        tarefas.push_back(guardar(porta().perfilPublico(QStringLiteral("p%1").arg(i)), &r[i]));
    relogio.relogio.avancar(PortaAcervoVosk::janelaLote);
    ASSERT_TRUE(ate([&] { return std::all_of(r.begin(), r.end(), [](const auto& x) { return x.has_value(); }); }));
    // Chunks go one after another, and the failure stops the batch: no third request.
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/acervo/perfis")).size(), 2);
    // The two ends of the first chunk, whose answers survive the later failure.
    for (int i : { 0, 49 })
        EXPECT_TRUE(r[i]->has_value()) << i;
    // Player 50 opens the chunk that failed and 119 would have been in the third, which is not
    // sent. Both waits still end, with no profile, instead of hanging.
    for (int i : { 50, 119 })
        EXPECT_FALSE(r[i]->has_value()) << i;
    // A request after the failure opens a new window.
    std::optional<std::optional<PerfilAcervo>> depois;
    // This is the third request the handler sees, and only the second was told to fail, so the
    // same id now succeeds: the failure was not cached.
    auto t = guardar(porta().perfilPublico(QStringLiteral("p50")), &depois);
    relogio.relogio.avancar(PortaAcervoVosk::janelaLote);
    ASSERT_TRUE(ate([&] { return depois.has_value(); }));
    EXPECT_TRUE(depois->has_value());
}

TEST_F(AcervoTeste, CargaCompartilhadaRenovarEVinculoNovo)
{
    EXPECT_FALSE(esperar(sessao().carregar())); // nobody bound: no request
    EXPECT_TRUE(srv.pedidos().isEmpty());

    // The reply is held back so that both loads are surely under way together; otherwise the
    // second might simply find the first one's result.
    srv.responder("GET", QStringLiteral("/acervo/estado"), R::json(200, estado()).reter());
    sessao().vincular(QStringLiteral("p1"), 1);
    std::optional<std::optional<ContaAcervo>> a, b;
    auto ta = guardar(sessao().carregar(), &a);
    auto tb = guardar(sessao().carregar(), &b);
    ASSERT_TRUE(srv.esperarRetidas(1));
    srv.liberar();
    ASSERT_TRUE(ate([&] { return a && b; }));
    // Two callers, one request: the second joined the load in flight.
    EXPECT_EQ(srv.pedidos().size(), 1);
    ASSERT_TRUE(*a && *b);
    EXPECT_EQ((*a)->possuidos, (*b)->possuidos);

    // The same binding keeps the caches; `renovar` drops them.
    const int v = sessao().versao();
    // Same player and same generation make the call a no-op: neither the version nor the loaded
    // account changes.
    sessao().vincular(QStringLiteral("p1"), 1);
    EXPECT_EQ(sessao().versao(), v);
    EXPECT_TRUE(sessao().conta());
    srv.limparRoteiro();
    srv.responder("GET", QStringLiteral("/acervo/estado"), R::json(200, estado()));
    ASSERT_TRUE(esperar(sessao().carregar(true)));
    // Clearing the script keeps the log of requests, so this counts the shared load and the
    // renewal.
    EXPECT_EQ(srv.pedidos().size(), 2);
    EXPECT_EQ(sessao().versao(), v + 1);

    // A new generation while a load is in flight: the answer is dropped.
    srv.limparRoteiro();
    srv.responder("GET", QStringLiteral("/acervo/estado"), R::json(200, estado()).reter());
    std::optional<std::optional<ContaAcervo>> tarde;
    auto tt = guardar(sessao().carregar(true), &tarde);
    ASSERT_TRUE(srv.esperarRetidas(1));
    // The rebinding falls between the request and its reply. The old load has to notice that its
    // generation is gone, or player p1 would get an account read for the earlier binding.
    sessao().vincular(QStringLiteral("p1"), 2);
    srv.liberar();
    ASSERT_TRUE(ate([&] { return tarde.has_value(); }));
    EXPECT_FALSE(*tarde);
    EXPECT_FALSE(sessao().conta());
}

TEST_F(AcervoTeste, RespostaQueChegaSemALigacao)
{
    // A screen that closes mid-request takes the binding with it; the replies still come.
    const auto itens = fonte->itens;
    // Each run builds a fresh binding, loads an account, holds the reply of one more request, and
    // destroys the binding before letting the reply go. The catalogue was copied beforehand
    // because replacing the binding also destroys the source it came from.
    const auto semLigacao = [&](const char* metodo, const char* caminho, auto pedir) {
        SCOPED_TRACE(caminho);
        auto f = std::make_unique<FonteAcervoFalsa>();
        f->itens = itens;
        ligacao = std::make_unique<LigacaoAcervoPerfil>(api, std::make_unique<PortaAcervoVosk>(pedidoAcervoPorApi(api), std::move(f)));
        // The pointer referred to the source destroyed with the old binding, so it is cleared
        // rather than left dangling.
        fonte = nullptr;
        ligar();
        // An account has to be loaded first, because equipping an item is checked against it
        // before anything is sent.
        ASSERT_TRUE(esperar(sessao().carregar()));
        srv.limparRoteiro();
        srv.responder(metodo, QString::fromLatin1(caminho), R::json(200, estado()).reter());
        auto t = pedir();
        ASSERT_TRUE(srv.esperarRetidas(1));
        // The request is in flight at this point, so session and port disappear while a coroutine
        // of theirs is suspended.
        ligacao.reset();
        srv.liberar();
        // Finishing is the whole requirement; the result of the late reply is not looked at.
        ASSERT_TRUE(ate([&] { return t.isReady(); }));
    };
    semLigacao("GET", "/acervo/estado", [&] { return sessao().carregar(true); });
    semLigacao("PUT", "/acervo/equipados", [&] {
        // The item is taken from the loaded account, as a hand-made copy might not pass the
        // session's checks.
        const QList<ItemPerfilAcervo>& itens = sessao().conta()->itens;
        return sessao().equipar(*std::ranges::find_if(itens, [](const ItemPerfilAcervo& i) { return i.id() == QLatin1String("av_lobo"); }));
    });
    semLigacao("POST", "/perfil/visual", [&] { return sessao().equiparLocal(TipoItemPerfil::moldura, QStringLiteral("aro_bronze")); });
}

TEST_F(AcervoTeste, EstadosRecusados)
{
    Json duplicado = estado();
    // The key differs but the item found under it carries the id av_lobo, so the duplicate appears
    // only after the catalogue lookup, not in the ids the service sent.
    fonte->itens.insert(QStringLiteral("av_lobo2"), itemCatalogo("av_lobo", "avatar")); // resolves to the same id
    duplicado["itens"].push_back({ { "id", "av_lobo2" } });
    struct Caso {
        const char* nome;
        Json estado;
        QString codigo;
    };
    for (const Caso& c : { Caso { "two items with one id", duplicado, QStringLiteral("acervo_catalogo_duplicado") } }) {
        SCOPED_TRACE(c.nome);
        sessao().vincular(QStringLiteral("p1"), sessao().versao() + 10);
        srv.responder("GET", QStringLiteral("/acervo/estado"), R::json(200, c.estado));
        EXPECT_EQ(codigoDe([&] { esperar(sessao().carregar()); }), c.codigo);
        // A refused state leaves no partly read account behind.
        EXPECT_FALSE(sessao().conta());
    }
    // A list of the wrong kind is a format error of the port.
    Json torto = estado();
    // A string where a list belongs. It raises a different exception type from the refusals above,
    // so codigoDe would not catch it.
    torto["itens"] = "x";
    srv.responder("GET", QStringLiteral("/acervo/estado"), R::json(200, torto));
    EXPECT_THROW(esperar(sessao().carregar()), ErroFormatoAcervo);
}

TEST_F(AcervoTeste, EquiparConfereAntesDeEnviar)
{
    const ItemPerfilAcervo alheio { QStringLiteral("fundo_mar"), TipoItemPerfil::fundo, QStringLiteral("outro_jogo"), {} };
    // Before any load.
    sessao().vincular(QStringLiteral("p1"), 1);
    // A bound player without a loaded account owns nothing yet, so the item is refused on the
    // spot.
    EXPECT_EQ(codigoDe([&] { esperar(sessao().equipar(alheio)); }), QStringLiteral("acervo_item_nao_autorizado"));
    ligar();
    // A copy, so the items used below stay valid when the session replaces its own account.
    const ContaAcervo c = *esperar(sessao().carregar());
    // Returns the item by value, and throws for an id missing from the state so that a mistake in
    // the test data does not pass as a refusal.
    const auto doEstado = [&](const char* id) {
        for (const ItemPerfilAcervo& i : c.itens)
            if (i.id() == QLatin1String(id))
                return i;
        throw std::logic_error(id);
    };
    // The id is owned, but as an avatar; claiming it as a frame must fail although the id matches.
    const ItemPerfilAcervo outroTipo { QStringLiteral("av_lobo"), TipoItemPerfil::moldura, std::nullopt, {} };
    struct Caso {
        const char* nome;
        // Stored as a function so that the coroutine is created inside codigoDe, where its
        // exception is caught.
        std::function<QCoro::Task<bool>()> acao;
        QString codigo;
    };
    for (const Caso& k : {
             Caso { "shown only", [&] { return sessao().equipar(doEstado("fx_brasa")); }, QStringLiteral("acervo_item_nao_autorizado") },
             Caso { "listed under the prefix", [&] { return sessao().equipar(doEstado("aro_ouro")); }, QStringLiteral("acervo_item_nao_autorizado") },
             Caso { "another game's", [&] { return sessao().equipar(doEstado("fundo_mar")); }, QStringLiteral("acervo_item_nao_autorizado") },
             Caso { "slot differs", [&] { return sessao().equipar(outroTipo); }, QStringLiteral("acervo_item_nao_autorizado") },
             Caso { "local background", [&] { return sessao().equiparLocal(TipoItemPerfil::fundo, QStringLiteral("a1")); }, QStringLiteral("acervo_item_local_invalido") },
             Caso { "local empty id", [&] { return sessao().equiparLocal(TipoItemPerfil::avatar, QString()); }, QStringLiteral("acervo_item_local_invalido") },
         }) {
        SCOPED_TRACE(k.nome);
        EXPECT_EQ(codigoDe([&] { esperar(k.acao()); }), k.codigo);
    }
    EXPECT_EQ(srv.pedidos().size(), 1); // the load alone

    // An owned item: one PUT with the service's slot key, a new version, the returned state.
    Json equipado = estado();
    // The prefixed id now sits in the frame slot and resolves to a real frame, so the returned
    // state differs visibly from the loaded one.
    equipado["equipados"] = { { "frame", "acervo:aro_ouro" }, { "avatar", "av_lobo" } };
    srv.responder("PUT", QStringLiteral("/acervo/equipados"), R::json(200, equipado));
    const int v = sessao().versao();
    EXPECT_TRUE(esperar(sessao().equipar(doEstado("av_lobo"))));
    ASSERT_EQ(srv.pedidosPara("PUT", QStringLiteral("/acervo/equipados")).size(), 1);
    // The body carries the changed slot alone, not the whole set of equipped items.
    EXPECT_EQ(srv.pedidosPara("PUT", QStringLiteral("/acervo/equipados"))[0].json(), (Json { { "selecoes", { { "avatar", "av_lobo" } } } }));
    EXPECT_EQ(sessao().versao(), v + 1);
    EXPECT_EQ(sessao().conta()->perfil.item(TipoItemPerfil::avatar)->id(), QStringLiteral("av_lobo"));
    // The frame was not part of the request, so it can only come from the state in the reply,
    // which replaces the stored account.
    EXPECT_EQ(sessao().conta()->perfil.item(TipoItemPerfil::moldura)->id(), QStringLiteral("aro_ouro"));

    // A built-in frame: the profile's visual, then the state again.
    srv.responder("POST", QStringLiteral("/perfil/visual"), R::json(200, Json::object()));
    EXPECT_TRUE(esperar(sessao().equiparLocal(TipoItemPerfil::moldura, QStringLiteral("aro_bronze"))));
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/perfil/visual"))[0].json(), (Json { { "moldura", "aro_bronze" } }));
    // The first load and the one after the built-in frame. The PUT in between needed no reading,
    // as its reply already held the state.
    EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/acervo/estado")).size(), 2);

    // Rebound during the request: false, nothing stored.
    srv.responder("PUT", QStringLiteral("/acervo/equipados"), R::json(200, equipado).reter());
    std::optional<bool> r;
    auto t = guardar(sessao().equipar(doEstado("av_lobo")), &r);
    ASSERT_TRUE(srv.esperarRetidas(1));
    // Another player takes over while the PUT is held, so storing its reply would give p2 the
    // equipped items of p1.
    sessao().vincular(QStringLiteral("p2"), 1);
    srv.liberar();
    ASSERT_TRUE(ate([&] { return r.has_value(); }));
    EXPECT_FALSE(*r);
    EXPECT_FALSE(sessao().conta());
}

TEST_F(AcervoTeste, CacheDePerfisDescartaOMaisAntigo)
{
    responderPerfis();
    sessao().vincular(QStringLiteral("eu"), 1);
    // The tasks are kept because each one must still be there when its batch answers.
    std::vector<QCoro::Task<std::optional<PerfilAcervo>>> t;
    for (int i = 0; i < SessaoAcervoTarvix::limitePerfis; ++i)
        t.push_back(sessao().perfil(QStringLiteral("p%1").arg(i)));
    relogio.relogio.avancar(PortaAcervoVosk::janelaLote);
    ASSERT_TRUE(ate([&] { return srv.pedidos().size() == 6; })); // 256 = 5 × 50 + 6
    // The sixth request being sent does not mean it has been answered, so the tasks are waited for
    // separately.
    ASSERT_TRUE(ate([&] { return std::ranges::all_of(t, [](const auto& x) { return x.isReady(); }); }));
    EXPECT_EQ(sessao().idsEmCache().size(), 256);
    // Asked again: from the cache, no request.
    auto denovo = sessao().perfil(QStringLiteral("p0"));
    // A full window passes before the count is read, so a lookup that was merely queued would show
    // up as a seventh request.
    relogio.relogio.avancar(PortaAcervoVosk::janelaLote);
    processar();
    EXPECT_EQ(srv.pedidos().size(), 6);
    // The 257th pushes out the first asked, which then costs a new lookup.
    auto novo = sessao().perfil(QStringLiteral("p256"));
    // The entry is made when the profile is asked for, not when it arrives: the size is still 256
    // and p0 has already gone, although no reply for p256 has come.
    EXPECT_EQ(sessao().idsEmCache().size(), 256);
    // p0 was read again a moment ago and is still the one dropped, so age counts from the first
    // request and later hits do not renew it.
    EXPECT_EQ(sessao().idsEmCache().first(), QStringLiteral("p1"));
    auto volta = sessao().perfil(QStringLiteral("p0"));
    relogio.relogio.avancar(PortaAcervoVosk::janelaLote);
    ASSERT_TRUE(ate([&] { return srv.pedidos().size() == 7; }));
    // Both lookups fell in one window, so they share a batch in the order they were asked.
    EXPECT_EQ(idsDoLote(6), (QStringList { QStringLiteral("p256"), QStringLiteral("p0") }));
    // Bringing p0 back put it at the end and pushed out p1.
    EXPECT_EQ(sessao().idsEmCache().first(), QStringLiteral("p2"));
    // The answers land before the test's server goes away.
    ASSERT_TRUE(ate([&] { return novo.isReady() && volta.isReady() && denovo.isReady(); }));
    // Nobody bound, or an empty id: none and nothing cached.
    EXPECT_FALSE(esperar(sessao().perfil(QString())));
}

TEST_F(AcervoTeste, NoMaximoOitoBuscasNoCatalogo)
{
    // A hundred known avatars, far more than may be looked up at once, so the limit has to hold
    // some back.
    Json e { { "vinculado", true }, { "itens", Json::array() } };
    for (int i = 0; i < 100; ++i) {
        const std::string id = "av_" + std::to_string(i);
        fonte->itens.insert(qs(id), itemCatalogo(id, "avatar"));
        e["itens"].push_back({ { "id", id } });
    }
    ligar(e);
    // Holds every catalogue lookup at a gate, which lets the number in flight be read while it
    // stands still.
    fonte->reter = true;
    std::optional<std::optional<ContaAcervo>> c;
    auto t = guardar(sessao().carregar(), &c);
    ASSERT_TRUE(ate([&] { return fonte->emCurso == PortaAcervoVosk::buscasSimultaneas; }));
    processar();
    // After more turns of the event loop the total started still equals the limit, so none went
    // past it while the others waited.
    EXPECT_EQ(fonte->buscas, PortaAcervoVosk::buscasSimultaneas);
    fonte->portao.concluir();
    ASSERT_TRUE(ate([&] { return c.has_value(); }));
    EXPECT_EQ(fonte->buscas, 100);
    // The highest number seen over the whole load, which also covers the time after the gate
    // opened, when finished lookups make room for new ones.
    EXPECT_EQ(fonte->maximo, PortaAcervoVosk::buscasSimultaneas);
    EXPECT_EQ((*c)->itens.size(), 100);
    EXPECT_EQ(porta().buscasEmVoo(), 0);
}

TEST_F(AcervoTeste, DesenhoPeloCatalogoOuReserva)
{
    ligar();
    const ContaAcervo c = *esperar(sessao().carregar());
    // An item made elsewhere draws its fallback itself.
    auto* reserva = new QLabel;
    // It has the same id as a catalogue item but was not obtained from the session, and the id
    // alone is not enough to draw it.
    const ItemPerfilAcervo solto { QStringLiteral("av_lobo"), TipoItemPerfil::avatar, std::nullopt, {} };
    QWidget* w = ligacao->renderizar(solto, reserva);
    EXPECT_EQ(w, reserva);
    // It has no parent to delete it, and it is the same object as the fallback, so one delete is
    // enough.
    delete w;

    struct Caso {
        const char* nome;
        QSize espaco;
        int largura;
    };
    // Without bounds the picture takes 96 pixels. In 400 × 40 the smaller side decides, so it is
    // 40 wide and stays square inside the space.
    for (const Caso& k : { Caso { "unbounded", QSize(0, 0), 96 }, Caso { "bounded in height", QSize(400, 40), 40 } }) {
        SCOPED_TRACE(k.nome);
        // A parent for each row, which deletes the rendered widget with everything in it when the
        // row ends.
        QWidget pai;
        QWidget* v = ligacao->renderizar(c.itens.first(), new QLabel, &pai);
        ASSERT_NE(v, nullptr);
        v->resize(k.espaco);
        pai.show();
        processar();
        auto* visual = v->findChild<CosmeticoVisual*>();
        ASSERT_NE(visual, nullptr);
        EXPECT_EQ(visual->width(), k.largura);
    }
}


// Catalogue pictures drawn here so the portrait shows real layers: a round avatar, a gold ring
// with a clear middle and a night-sky background.
QByteArray arteCatalogo(const char* tipo)
{
    QImage img(256, 256, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the clear areas have to be written first.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QString t = QString::fromLatin1(tipo);
    if (t == QLatin1String("avatar")) {
        QRadialGradient g(QPointF(110, 100), 150);
        g.setColorAt(0, QColor(0xFF8FE3FF));
        g.setColorAt(1, QColor(0xFF1B4F9C));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(0, 0, 256, 256));
        p.setBrush(QColor(0xFFFFFFFF));
        p.drawEllipse(QRectF(78, 60, 100, 100)); // head
        // Qt measures these angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // 180 * 16 gives the upper half of the ellipse.
        p.drawPie(QRectF(38, 160, 180, 180), 0, 180 * 16); // shoulders
    } else if (t == QLatin1String("moldura")) {
        QPainterPath anel;
        anel.addEllipse(QRectF(6, 6, 244, 244));
        // The second ellipse lies inside the first, and the path's default odd-even rule leaves
        // the overlap unpainted. From 6 to 30 that makes a ring 24 pixels wide.
        anel.addEllipse(QRectF(30, 30, 196, 196));
        QLinearGradient g(0, 0, 256, 256);
        g.setColorAt(0, QColor(0xFFFFE08A));
        g.setColorAt(1, QColor(0xFFC07A12));
        p.fillPath(anel, g);
        p.setBrush(QColor(0xFFFF4FA3));
        p.setPen(QPen(QColor(0xFFFFF3C4), 3));
        // Each diamond is centred on the middle of the ring: 18 is 6 plus half of its 24 pixels,
        // and 238 mirrors it.
        for (const QPointF c : { QPointF(128, 18), QPointF(238, 128), QPointF(128, 238), QPointF(18, 128) })
            p.drawPolygon(QPolygonF({ c + QPointF(0, -16), c + QPointF(12, 0), c + QPointF(0, 16), c + QPointF(-12, 0) }));
    } else {
        QLinearGradient g(0, 0, 0, 256);
        g.setColorAt(0, QColor(0xFF3A1C71));
        g.setColorAt(1, QColor(0xFF0F6E8C));
        p.fillRect(img.rect(), g);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        // Multiplying and wrapping at 256 scatters the stars the same way on each run, so the
        // picture stays comparable. Star 4 lands at 292 − 256 = 36 and 604 − 512 = 92, with radius
        // 1.5 + 1 = 2.5.
        for (int i = 0; i < 40; ++i)
            p.drawEllipse(QPointF((i * 73) % 256, (i * 151) % 256), 1.5 + (i % 3), 1.5 + (i % 3));
    }
    // Painting has to be finished before the image is saved.
    p.end();
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// The equipped items reach the screens: the framed avatar and the profile background ask the
// scope's session and draw the catalogue's pictures over the given views; without a binding, for
// another player the session does not know, or without the collection flag, the given views stay.
TEST_F(AcervoTeste, RetratoEFundoDesenhamOEquipado)
{
    // Media addresses now lead to the fake server, so the pictures below are fetched through the
    // same path as any other reply.
    fonte->baseMidia = QUrl(srv.base() + QStringLiteral("/m/"));
    fonte->itens.insert(QStringLiteral("fundo_ceu"), itemCatalogo("fundo_ceu", "fundo"));
    for (const char* id : { "av_lobo", "aro_ouro", "fundo_ceu" })
        srv.responder("GET", QStringLiteral("/m/%1.0123456789abcdef.webp").arg(QLatin1String(id)),
            R::bruta(200, arteCatalogo(fonte->itens.value(QLatin1String(id))["tipo"].get<std::string>().c_str()), "image/png"));
    Json e = estado();
    e["itens"].push_back({ { "id", "fundo_ceu" } });
    // Slot names follow the service: "theme" carries the background. The frame is sent with its
    // prefix and still has to be found.
    e["equipados"] = { { "avatar", "av_lobo" }, { "frame", "acervo:aro_ouro" }, { "theme", "fundo_ceu" } };
    ligar(e);
    // Another player: a frame from the batched lookup.
    responderPerfis();

    QWidget raiz;
    raiz.resize(640, 360);
    QPalette pal = raiz.palette();
    pal.setColor(QPalette::Window, QColor(0xFF0A1220));
    raiz.setPalette(pal);
    raiz.setAutoFillBackground(true);
    // The scope hangs on the root widget, where the avatars and the background placed under it
    // look for the session. The version goes along so that they can tell when to ask again.
    EscopoAcervoPerfil::instalar(&raiz, ligacao.get(), sessao().versao());
    auto* linha = new QHBoxLayout(&raiz);
    auto* meu = new AvatarTarvix(DadosAvatar { .id = QStringLiteral("p1"), .nome = QStringLiteral("Bia"), .tamanho = 92, .api = &api });
    auto* outro = new AvatarTarvix(DadosAvatar { .id = QStringLiteral("p9"), .nome = QStringLiteral("Rui"), .tamanho = 92, .api = &api });
    // The same player as the first avatar but with the collection switched off, so any difference
    // between the two comes from that flag.
    auto* previa = new AvatarTarvix(DadosAvatar { .id = QStringLiteral("p1"), .nome = QStringLiteral("Bia"), .tamanho = 92, .usarAcervo = false, .api = &api });
    auto* nome = new QLabel(QStringLiteral("Bia · nível 12"));
    nome->setStyleSheet(QStringLiteral("color:white;font-size:20px;font-weight:800;"));
    auto* fundo = new FundoPerfilAcervo(QStringLiteral("p1"), nome);
    fundo->setFixedSize(260, 200);
    for (QWidget* w : { static_cast<QWidget*>(meu), static_cast<QWidget*>(outro), static_cast<QWidget*>(previa), static_cast<QWidget*>(fundo) })
        linha->addWidget(w);
    raiz.show();
    // Ends the batching window, without which the other player's lookup would wait for ever on the
    // manual clock.
    relogio.relogio.avancar(PortaAcervoVosk::janelaLote);

    const auto retrato = [](AvatarTarvix* a) { return a->findChild<RetratoPerfilAcervo*>(); };
    // Waits for both sources: the bound player's loaded state for the portrait and background, and
    // the batch for the other player.
    ASSERT_TRUE(ate([&] { return retrato(meu)->camada(TipoItemPerfil::moldura) && fundo->fundo() && retrato(outro)->camada(TipoItemPerfil::moldura); }));
    EXPECT_TRUE(retrato(meu)->camada(TipoItemPerfil::avatar));
    EXPECT_FALSE(retrato(meu)->camada(TipoItemPerfil::efeito));
    EXPECT_FALSE(retrato(outro)->camada(TipoItemPerfil::avatar)); // its lookup carried a frame only
    EXPECT_EQ(idsDoLote(0), QStringList { QStringLiteral("p9") }); // the bound player comes from its own state
    EXPECT_FALSE(retrato(previa)->camada(TipoItemPerfil::moldura));
    // With the flag off no profile is even asked for, which is more than not drawing its layers.
    EXPECT_FALSE(retrato(previa)->perfilAtual());
    // The given views are kept as the drawn layers' fallbacks.
    EXPECT_TRUE(retrato(meu)->avatar());
    ASSERT_TRUE(ate([&] {
        const auto visuais = raiz.findChildren<CosmeticoVisual*>();
        // Four pictures are expected: avatar and frame for the bound player, a frame for the other
        // one, and the background. They load separately, and the screenshot needs all of them.
        return visuais.size() >= 4 && std::all_of(visuais.begin(), visuais.end(), [](CosmeticoVisual* v) { return !v->imagem().isNull(); });
    }));
    processar();
    salvarPngTeste(raiz.grab().toImage(), QStringLiteral("conta_jogo"), QStringLiteral("acervo_retrato_fundo"));

    // Signed out: the scope's session binds nobody and every view goes back to what it was given.
    sessao().vincular(std::nullopt, 2);
    // Installing again with the new version is what makes the existing views read the session
    // anew.
    EscopoAcervoPerfil::instalar(&raiz, ligacao.get(), sessao().versao());
    processar();
    EXPECT_FALSE(retrato(meu)->camada(TipoItemPerfil::moldura));
    EXPECT_FALSE(fundo->fundo());
    // While a layer was drawn the given view served as its fallback; now it has to be back under
    // the portrait and visible, not lost with the removed layer.
    EXPECT_EQ(retrato(meu)->avatar()->parentWidget(), retrato(meu));
    EXPECT_TRUE(retrato(meu)->avatar()->isVisibleTo(retrato(meu)));
    // Takes the binding's raw pointer out of the scope while the root widget and the binding both
    // still exist.
    EscopoAcervoPerfil::instalar(&raiz, nullptr, 0);
}

} // namespace
