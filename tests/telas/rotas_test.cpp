// Lanes: the colour and display rules as tables, the chooser's blocking, and the profile row
// with its editor.
#include "src/widgets/rotas.h"
#include "tests/telas/apoio_salas.h"
#include "ui/kit/toque.h"

#include <QPainter>

namespace {

// Checks the lane rules on plain functions first and then through the widgets that use them.
// linhaRota builds rows in the shape of the server's reply, and ids reduces parsed records to
// their ids so the tables can compare simple lists. The RotasTeste cases open the chooser, the
// profile row and its editor, wait with ate until the panel is on top, tap tiles found by object
// name, and then check the returned pair or the request that was sent.
QStringList ids(const std::vector<RegistroRota>& rs)
{
    QStringList r;
    for (const RegistroRota& x : rs)
        r << x.id;
    return r;
}

// The numbers are doubles so that a test can pass fractions and values far beyond any integer.
Json linhaRota(const char* id, double pontos, double partidas, double nivel = 3)
{
    return { { "id", id }, { "pontos", pontos }, { "partidas", partidas }, { "nivel", nivel }, { "vitorias", 1 } };
}

class RotasTeste : public SalasBase { };

} // namespace

TEST(Rotas, CoresEMostradas)
{
    // "outra" is not a known lane and gets the same colour as "qualquer".
    const std::pair<const char*, QRgb> cores[] = { { "topo", 0xFFFF9A5C }, { "meio", 0xFFB68CFF }, { "base", 0xFF59B8FF }, { "selva", 0xFF58E08F },
        { "suporte", 0xFFFFC65C }, { "qualquer", 0xFF27E8D2 }, { "outra", 0xFF27E8D2 } };
    for (const auto& [id, cor] : cores)
        EXPECT_EQ(corRota(QString::fromLatin1(id)).rgba(), cor) << id;

    struct Caso {
        const char* nome;
        Json resposta;
        QStringList esperadas;
    };
    // Without a usable "exibidas", lanes with no matches are left out and the two with most points
    // win: base has 9 matches but only 300 points, so meio (1500) and topo (900) are shown.
    // "exibidas" only selects: asked for meio, topo, the result keeps the reply's order, topo,
    // meio.
    const Caso casos[] = {
        { "the two played lanes with most points", { { "rotas", { linhaRota("topo", 900, 4), linhaRota("meio", 1500, 2), linhaRota("base", 300, 9) } } }, { "meio", "topo" } },
        { "displayed ones in reply order", { { "rotas", { linhaRota("topo", 900, 4), linhaRota("meio", 1500, 2) } }, { "exibidas", { "meio", "topo" } } }, { "topo", "meio" } },
        { "displayed ids naming no row fall back", { { "rotas", { linhaRota("topo", 900, 4) } }, { "exibidas", { "selva" } } }, { "topo" } },
        { "nothing played", { { "rotas", { linhaRota("topo", 900, 0), linhaRota("meio", 10, 0) } } }, {} },
        { "hostile entries", { { "rotas", Json::array({ "x", 3, linhaRota("selva", 1e300, 1e300, -1e300) }) }, { "exibidas", "nao-lista" } }, { "selva" } },
        { "no lists", Json::object(), {} },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ids(rotasMostradas(c.resposta)), c.esperadas) << c.nome;
    const RegistroRota huge = RegistroRota::de(linhaRota("selva", 1e300, 2.9, -1e300));
    // Converting a double that does not fit the integer type is undefined in C++. The checks ask
    // only that the sign survives, not for an exact limit.
    EXPECT_GT(huge.pontos, 0);
    EXPECT_EQ(huge.partidas, 2) << "fractions are truncated";
    EXPECT_LT(huge.nivel, 0);

    struct Toque {
        QStringList antes;
        const char* id;
        QStringList depois;
    };
    // At most two lanes stay picked. A third pushes out the older one, so topo, meio plus base
    // gives meio, base; tapping a picked lane removes it.
    const Toque toques[] = { { {}, "topo", { "topo" } }, { { "topo" }, "meio", { "topo", "meio" } }, { { "topo", "meio" }, "base", { "meio", "base" } },
        { { "topo", "meio" }, "topo", { "meio" } } };
    for (const Toque& t : toques)
        EXPECT_EQ(alternarExibida(t.antes, QString::fromLatin1(t.id)), t.depois) << t.id;
}

TEST(Rotas, IconeDesenhadoUsaACorDaRota)
{
    for (const char* id : { "topo", "meio", "base", "selva", "suporte", "qualquer" }) {
        QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
        // A transparent start makes alpha 0 mean that nothing was painted on that pixel.
        img.fill(Qt::transparent);
        QPainter p(&img);
        pintarRotaReserva(p, QString::fromLatin1(id), 100, 100);
        // Painting has to be finished before the pixels are read.
        p.end();
        EXPECT_EQ(qAlpha(img.pixel(2, 2)), 0) << "outside the diamond";
        int comCor = 0;
        const QColor cor = corRota(QString::fromLatin1(id));
        // Counts exact matches in the middle 60 by 60 pixels. Blended edge pixels do not match, so
        // the limit of 50 is far below the 3600 looked at.
        for (int y = 20; y < 80; ++y)
            for (int x = 20; x < 80; ++x)
                comCor += img.pixelColor(x, y) == cor;
        EXPECT_GT(comCor, 50) << id << ": the glyph is drawn in the lane colour";
    }
}

TEST_F(RotasTeste, EscolhaBloqueiaASecundariaIgualAPrincipal)
{
    std::optional<ParRotas> r;
    bool fim = false;
    // The lambda captures nothing and takes pointers: a coroutine's parameters are kept in its
    // frame, while captures would die with the temporary lambda. r and fim must outlive the task.
    auto t = [](QWidget* c, std::optional<ParRotas>* r, bool* fim) -> QCoro::Task<> {
        *r = co_await escolherRotas(c, QStringLiteral("pt"), { QStringLiteral("qualquer"), QStringLiteral("selva") });
        *fim = true;
    }(base, &r, &fim);
    ASSERT_TRUE(ate([&] { return topo() && topo()->findChild<QWidget*>(QStringLiteral("painel-rotas")); }));
    // Looks the tile up on each call instead of keeping a pointer, and may return null, which is
    // why the waits below test the tile first.
    const auto tile = [&](const QString& n) { return topo()->findChild<AlvoToque*>(n); };
    EXPECT_TRUE(tile(QStringLiteral("secundaria-qualquer"))->habilitado()) << "\"qualquer\" is never blocked";
    tile(QStringLiteral("principal-selva"))->tocar();
    ASSERT_TRUE(ate([&] { return tile(QStringLiteral("secundaria-qualquer")) && tile(QStringLiteral("secundaria-qualquer"))->selecionado() == true; }))
        << "the second lane equal to the new main becomes \"qualquer\"";
    EXPECT_FALSE(tile(QStringLiteral("secundaria-selva"))->habilitado());
    // tocar reports false on a blocked tile, so the choice cannot be forced by a tap.
    EXPECT_FALSE(tile(QStringLiteral("secundaria-selva"))->tocar());
    tile(QStringLiteral("secundaria-topo"))->tocar();
    ASSERT_TRUE(ate([&] { return tile(QStringLiteral("secundaria-topo")) && tile(QStringLiteral("secundaria-topo"))->selecionado() == true; }));
    quadros(std::chrono::milliseconds(600)); // the panel's entrance
    const QString caminho = foto("rotas");
    EXPECT_FALSE(QImage(caminho).isNull());
    tile(QStringLiteral("rotas-confirmar"))->tocar();
    ASSERT_TRUE(ate([&] { return fim; }));
    ASSERT_TRUE(r);
    // The pair holds the main lane first and the second lane after it.
    EXPECT_EQ(*r, ParRotas(QStringLiteral("selva"), QStringLiteral("topo")));
}

TEST_F(RotasTeste, PainelDoPerfil)
{
    // "exibidas" is empty, so the row picks by points: meio and topo are shown and base is not.
    const Json resposta { { "rotas", { linhaRota("topo", 900, 4, 5), linhaRota("meio", 1500, 2, 7), linhaRota("base", 300, 9) } }, { "exibidas", Json::array() } };
    srv.responder("GET", "/rotas", ServidorHttpFalso::json(200, resposta));
    srv.responder("POST", "/rotas/exibidas", ServidorHttpFalso::json(200, Json::object()));

    // Another player's row: the id travels encoded, and there is no edit icon.
    auto* pagina = new QWidget;
    pagina->setAutoFillBackground(true);
    pagina->setPalette(QPalette(QColor::fromRgba(0xFF060D16)));
    auto* outro = new PainelRotasPerfil(jogo, QStringLiteral("a/b&c"), pagina);
    // Without a player id the row is the user's own: its request has no query and it can be
    // edited.
    auto* meu = new PainelRotasPerfil(jogo, std::nullopt, pagina);
    meu->move(0, 60);
    outro->resize(700, 48);
    meu->resize(700, 48);
    abrir(pagina, "perfil");
    ASSERT_TRUE(ate([&] { return outro->resposta() && meu->resposta(); }));
    processar();
    const auto gets = srv.pedidosPara("GET", QStringLiteral("/rotas"));
    ASSERT_EQ(gets.size(), 2);
    QStringList consultas { gets[0].consulta, gets[1].consulta };
    // The two requests may arrive in either order, so the queries are sorted before comparing; the
    // empty one comes first.
    consultas.sort();
    EXPECT_EQ(consultas, (QStringList { QString(), QStringLiteral("id=a%2Fb%26c") }));
    EXPECT_FALSE(outro->findChild<QWidget*>(QStringLiteral("rotas-editar")));
    EXPECT_TRUE(meu->findChild<QWidget*>(QStringLiteral("rota-meio")));
    EXPECT_TRUE(meu->findChild<QWidget*>(QStringLiteral("rota-topo")));
    EXPECT_FALSE(meu->findChild<QWidget*>(QStringLiteral("rota-base")));
    foto("rotas_perfil");

    // The editor: two picked, a third keeps the second and the new one.
    bool fim = false;
    auto t = marcarFimSalas(meu->editar(), &fim);
    ASSERT_TRUE(ate([&] { return topo() && topo()->findChild<QWidget*>(QStringLiteral("painel-exibidas")); }));
    // The cards are searched again for each use, so a panel that rebuilds them after a tap does no
    // harm.
    const auto cartoes = [&] { return topo()->findChildren<AlvoToque*>(QStringLiteral("cartao-rota")); };
    ASSERT_EQ(cartoes().size(), 3);
    // The selection starts from the empty "exibidas", not from the two lanes on show: topo, then
    // topo and meio, then meio and base.
    for (int i : { 0, 1, 2 }) {
        cartoes()[i]->tocar();
        processar();
    }
    quadros(std::chrono::milliseconds(600));
    foto("rotas_editor");
    topo()->findChild<AlvoToque*>(QStringLiteral("exibidas-salvar"))->tocar();
    ASSERT_TRUE(ate([&] { return fim; }));
    ASSERT_EQ(pedidos("POST", "/rotas/exibidas"), 1);
    EXPECT_EQ(srv.pedidosPara("POST", "/rotas/exibidas")[0].json(), (Json { { "rotas", { "meio", "base" } } }));
    // The POST reply is an empty object and the scripted GET still has no displayed lanes, so
    // these ids come from the saved selection.
    EXPECT_EQ(meu->resposta()->exibidas, (QStringList { "meio", "base" }));

    // A failed GET: "rotas_sem_partidas", no edit icon.
    srv.responder("GET", "/rotas", ServidorHttpFalso::json(500, Json::object()));
    // This is the user's own row too, so the edit icon is missing because of the failure and not
    // because of the player.
    auto* falho = new PainelRotasPerfil(jogo);
    abrir(falho, "falho");
    ASSERT_TRUE(ate([&] { return falho->falhou(); }));
    processar();
    EXPECT_TRUE(falho->findChild<QWidget*>(QStringLiteral("rotas-sem-partidas")));
    EXPECT_FALSE(falho->findChild<QWidget*>(QStringLiteral("rotas-editar")));
}
