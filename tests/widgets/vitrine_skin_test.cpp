// The skin showcase: the one action each state offers, the order of a purchase's requests
// (spend confirmation first, one action at a time), the narrow layout, and pictures of the
// showcase and the skin cards.
#include "src/widgets/vitrine_skin.h"

#include "plataforma/navegador.h"
#include "plataforma/ticker.h"
#include "src/estado/estado.h"
#include "src/estado/estado_apoio.h"
#include "src/partida/mundo/arte_partida.h"
#include "src/widgets/previa_skin.h"
#include "tests/apoio/ambiente_api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/saida.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QBuffer>
#include <QGridLayout>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using R = ServidorHttpFalso;

// A chroma id is the skin id, a dot and the colour. The swatch widgets carry the same ids after
// "croma-", which is how the tests find them.
const QString heroi = QStringLiteral("aegis");
const QString skin = QStringLiteral("aegis_eclipse");
const QString esmeralda = QStringLiteral("aegis_eclipse.esmeralda");
const QString safira = QStringLiteral("aegis_eclipse.safira");

// `extra` is applied last, so it can add a field such as `precisa_heroi` or replace one of the
// defaults.
Json entrada(bool possui, Json cromas = Json::array(), Json extra = Json::object())
{
    Json e = { { "id", ss(skin) }, { "possui", possui }, { "preco_prismas", 1200 }, { "raridade", "epica" }, { "colecao", "cosmos" }, { "cromas", std::move(cromas) } };
    for (auto& [k, v] : extra.items())
        e[k] = v;
    return e;
}
// A plain figure on every cell, so the pictures show the preview (and its tint).
QByteArray folhaFigura()
{
    // Six columns by eight rows of 64 pixels, 384 by 512 in all.
    QImage f(6 * 64, 8 * 64, QImage::Format_ARGB32_Premultiplied);
    // A new image holds undefined pixels, so it has to be cleared before drawing.
    f.fill(Qt::transparent);
    QPainter p(&f);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x) {
            const QPointF o(x * 64, y * 64);
            p.setBrush(QColor(206, 59, 140));
            // The body spans 22 to 56 from the top and the head 7 to 23, so the figure stays
            // inside its 64-pixel cell and does not bleed into a neighbour.
            p.drawRoundedRect(QRectF(o + QPointF(22, 22), QSizeF(20, 34)), 6, 6);
            p.setBrush(QColor(240, 200, 170));
            p.drawEllipse(o + QPointF(32, 15), 8, 8);
        }
    // Painting must end before the image is encoded.
    p.end();
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    f.save(&buf, "PNG");
    return b;
}

// The wanted record comes last, after another skin that has only an id and after a bare number, so
// the panel has to search by id and step over entries that are not objects.
Json cosmeticos(Json e) { return { { "skins", Json::array({ Json { { "id", "outra" } }, 7, std::move(e) }) } }; }

// Opens the showcase over a plain page and works it by object name. `abrir` sets the server's
// answer and waits for the panel, `tocar` clicks, and `posts` gives the actions sent, in order.
// The API and the server come from the base class, which is built before `jogo` needs them.
class Vitrine : public ::testing::Test, public AmbienteApiTeste {
protected:
    Jogo jogo { nullptr, api };
    Navegador nav;
    QWidget* pagina = nullptr;

    Vitrine()
    {
        definirAnimacoesDesligadas(true);
        ArtePartida::reiniciar();
        // Every animation sheet is the drawn figure, and other art comes back empty.
        ArtePartida::pacotes().ler = [](QString c) -> QCoro::Task<QByteArray> { co_return c.contains(QStringLiteral("/anim_")) ? folhaFigura() : QByteArray(); };
        api.definirToken(QStringLiteral("tok"));
        // 5000 prisms cover the skin's price of 1200. The purchase and state answers below report
        // 3800, the balance after it.
        AcessoTesteJogo::definirEstado(jogo, { { "perfil", { { "id", "eu" } } }, { "moedas", { { "prismas", 5000 } } } });
        srv.responder("GET", QStringLiteral("/estado"), R::json(200, { { "perfil", { { "id", "eu" } } }, { "moedas", { { "prismas", 3800 } } } }));
        for (const char* c : { "/skins/comprar", "/cosmeticos/croma/comprar" })
            srv.responder("POST", QString::fromLatin1(c), R::json(200, { { "moedas", { { "prismas", 3800 } } } }));
        for (const char* c : { "/skins/equipar", "/cosmeticos/croma/equipar" })
            srv.responder("POST", QString::fromLatin1(c), R::json(200, { { "ok", true } }));
        nav.resize(1280, 720);
        nav.setLocale(QLocale(QStringLiteral("pt_BR")));
        pagina = new QWidget;
        pagina->setObjectName(QStringLiteral("pagina"));
        QPalette pal = pagina->palette();
        pal.setColor(QPalette::Window, QColor(0xFF0A1220));
        pagina->setPalette(pal);
        pagina->setAutoFillBackground(true);
        // The page needs a layout although it starts empty: the narrow panel and the card grid are
        // added to it later.
        new QVBoxLayout(pagina);
        nav.empilhar(rota(pagina, { .animar = false }));
        nav.show();
        // Time stands still unless a test moves it, so the pictures do not depend on when they are
        // taken.
        TickerQuadros::de(&nav)->definirManual(true);
    }
    ~Vitrine() override
    {
        // Open showcases use `jogo` and the server, so they are closed and their events delivered
        // while both still exist.
        while (nav.profundidade() > 1)
            nav.desempilhar();
        QCoreApplication::processEvents();
        ArtePartida::reiniciar();
        definirAnimacoesDesligadas(false);
    }

    // The locale and the answer are set before opening, because the panel loads as soon as it
    // exists. The opening call is not waited for, since this helper returns while the showcase is
    // still open. A function with a return value cannot use ASSERT, so callers check the pointer
    // themselves.
    PainelSkin* abrir(Json e, const char* lingua = "pt_BR")
    {
        nav.setLocale(QLocale(QString::fromLatin1(lingua)));
        srv.responder("GET", QStringLiteral("/cosmeticos"), R::json(200, cosmeticos(std::move(e))));
        estadoApoio::soltar(abrirVitrineSkin(pagina, jogo, heroi, skin));
        PainelSkin* p = nullptr;
        EXPECT_TRUE(ate([&] { return (p = painelAberto()) && p->entrada(); }));
        QCoreApplication::processEvents();
        return p;
    }
    // The showcase of the top route (closed ones may linger until deleted).
    PainelSkin* painelAberto() const
    {
        // Null while only the page is there, or while the top route has no content yet; callers
        // poll until it turns up.
        return nav.profundidade() > 1 && nav.topo()->conteudo() ? nav.topo()->conteudo()->findChild<PainelSkin*>() : nullptr;
    }
    void fechar()
    {
        while (nav.profundidade() > 1)
            nav.desempilhar();
        QCoreApplication::processEvents();
    }
    // Searches inside one panel and gives null when nothing has that name, which the tests also
    // use to show that an action is not offered.
    template <class T = QWidget>
    T* achar(PainelSkin* p, const QString& nome) const { return p->findChild<T*>(nome); }
    void tocar(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // Live-channel posts are left out because they are not purchases. The API prefix is cut off,
    // so an entry reads as "/skins/comprar" with its body and can be compared with the expected
    // list in one step.
    QList<Json> posts() const
    {
        QList<Json> r;
        for (const auto& p : srv.pedidos())
            if (p.metodo == "POST" && !p.caminho.contains(QStringLiteral("/aovivo/")))
                r << Json { { "caminho", ss(p.caminho.mid(prefixoApiTeste.size())) }, { "corpo", p.json() } };
        return r;
    }
};

TEST_F(Vitrine, UmaAcaoPorEstado)
{
    const Json aplicada = Json::array({ Json { { "id", ss(esmeralda) }, { "possui", true }, { "equipado", true } }, Json { { "id", ss(safira) }, { "possui", true } } });
    struct Caso {
        const char* nome;
        Json e;
        // Two levels: an empty outer value taps nothing, an empty inner value taps the original
        // swatch, and an id taps that chroma.
        std::optional<std::optional<QString>> selecionar; // a swatch tapped after loading
        QString mostra;
        QString rotulo; // the button's label, when a button
        bool habilitado = true;
    };
    // The states exclude one another, so each row names the single widget that must show. A chroma
    // of a skin not owned still leads to buying the skin. With no price in the record the chroma
    // button shows 90, and when the server does not list the chroma at all the same price stands
    // on a disabled button.
    for (const Caso& c : {
             Caso { "not owned", entrada(false), std::nullopt, "vitrine-comprar-skin", "1.200" },
             Caso { "needs the hero", entrada(false, Json::array(), { { "precisa_heroi", true } }), std::nullopt, "vitrine-precisa-heroi", {} },
             Caso { "a chroma of a skin not owned", entrada(false), esmeralda, "vitrine-comprar-skin", "1.200" },
             Caso { "applied chroma", entrada(true, aplicada), std::nullopt, "vitrine-aplicado", {} },
             Caso { "original over an applied chroma", entrada(true, aplicada), std::optional<QString>(), "vitrine-usar", "USAR" },
             Caso { "owned chroma", entrada(true, aplicada), safira, "vitrine-usar", "USAR" },
             Caso { "chroma without a price", entrada(true, Json::array({ Json { { "id", ss(safira) } } })), safira, "vitrine-comprar-croma", "90" },
             Caso { "chroma the server lacks", entrada(true), safira, "vitrine-comprar-croma", "90", false },
             Caso { "owned, nothing to do", entrada(true), std::nullopt, "vitrine-possui", {} },
         }) {
        SCOPED_TRACE(c.nome);
        PainelSkin* p = abrir(c.e);
        ASSERT_TRUE(p);
        // The first star opens the outer value and tells a chroma from the original; the second
        // reads the id.
        if (c.selecionar)
            tocar(achar(p, *c.selecionar ? QStringLiteral("croma-") + **c.selecionar : QStringLiteral("croma-original")));
        QCoreApplication::processEvents();
        QWidget* w = achar(p, c.mostra);
        ASSERT_TRUE(w);
        // Visibility is asked relative to the panel, so what lies above it does not matter.
        EXPECT_TRUE(w->isVisibleTo(p));
        // Some states show a plain notice instead of a button, and for those being visible is
        // enough.
        if (auto* b = qobject_cast<BotaoTarvix*>(w)) {
            EXPECT_EQ(b->rotuloMostrado(), c.rotulo);
            EXPECT_EQ(b->habilitado(), c.habilitado);
        }
        if (c.selecionar) {
            EXPECT_EQ(p->croma(), *c.selecionar);
        }
        fechar();
    }

    // A failed load: no action, but the swatches and the texts from the local data.
    srv.responder("GET", QStringLiteral("/cosmeticos"), R::json(500, { { "codigo", "falhou" } }));
    // `abrir` is not used here, because it would replace the failing answer and then wait for a
    // record that does not come.
    estadoApoio::soltar(abrirVitrineSkin(pagina, jogo, heroi, skin));
    PainelSkin* p = nullptr;
    ASSERT_TRUE(ate([&] { return (p = painelAberto()) && p->erro(); }));
    EXPECT_FALSE(achar(p, "vitrine-carregando"));
    EXPECT_FALSE(achar(p, "vitrine-comprar-skin"));
    EXPECT_TRUE(achar(p, "croma-original"));
    EXPECT_TRUE(achar(p, "vitrine-nome"));
}

TEST_F(Vitrine, CompraDepoisDaConfirmacaoNaOrdem)
{
    // The sapphire is listed without a price: the local chroma price is charged.
    const Json semSafira = Json::array({ Json { { "id", ss(esmeralda) }, { "possui", true }, { "equipado", true } }, Json { { "id", ss(safira) } } });
    struct Caso {
        const char* nome;
        Json e;
        std::optional<std::optional<QString>> selecionar;
        QString botao;
        // Empty means that no confirmation is expected, true accepts it and false cancels it.
        std::optional<bool> confirma; // the spend confirmation's answer, when asked
        QList<Json> enviados;
        // Buying the skin reads the player's state again once; the chroma actions and a cancelled
        // purchase do not.
        int estados; // GET "/estado"
        QString toast;
    };
    // The original look is sent as an explicit null, so the key must be present in the body and
    // not left out.
    const Json nulo = nullptr;
    // The lists fix the order: the purchase comes first, then the request that equips what was
    // bought. A cancelled purchase expects no request at all, and going back to the original is
    // free, so it asks for no confirmation.
    for (const Caso& c : {
             Caso { "skin", entrada(false), std::nullopt, "vitrine-comprar-skin", true,
                 { Json { { "caminho", "/skins/comprar" }, { "corpo", { { "skin", ss(skin) } } } },
                     Json { { "caminho", "/skins/equipar" }, { "corpo", { { "heroi", "aegis" }, { "skin", ss(skin) } } } } },
                 1, "skin_liberada" },
             Caso { "skin, cancelled", entrada(false), std::nullopt, "vitrine-comprar-skin", false, {}, 0, {} },
             Caso { "chroma", entrada(true, semSafira), safira, "vitrine-comprar-croma", true,
                 { Json { { "caminho", "/cosmeticos/croma/comprar" }, { "corpo", { { "croma", ss(safira) } } } },
                     Json { { "caminho", "/cosmeticos/croma/equipar" }, { "corpo", { { "skin", ss(skin) }, { "croma", ss(safira) } } } } },
                 0, "cos_croma_comprado" },
             Caso { "null original", entrada(true, semSafira), std::optional<QString>(), "vitrine-usar", std::nullopt,
                 { Json { { "caminho", "/cosmeticos/croma/equipar" }, { "corpo", { { "skin", ss(skin) }, { "croma", nulo } } } } }, 0, {} },
         }) {
        SCOPED_TRACE(c.nome);
        // Cleared before opening, so the panel's own first load is part of the count used below.
        srv.esquecerPedidos();
        PainelSkin* p = abrir(c.e);
        ASSERT_TRUE(p);
        if (c.selecionar)
            tocar(achar(p, *c.selecionar ? QStringLiteral("croma-") + **c.selecionar : QStringLiteral("croma-original")));
        QCoreApplication::processEvents();
        ASSERT_TRUE(achar(p, c.botao));
        tocar(achar(p, c.botao));
        if (c.confirma) {
            QWidget* b = nullptr;
            // The confirmation is a route above the showcase, so it is looked for in the top route
            // and not in the panel.
            ASSERT_TRUE(ate([&] { return (b = nav.topo()->conteudo()->findChild<QWidget*>(*c.confirma ? QStringLiteral("gasto-usar") : QStringLiteral("gasto-cancelar"))); }));
            if (c.botao == QLatin1String("vitrine-comprar-croma")) {
                EXPECT_EQ(nav.topo()->conteudo()->findChild<RotuloTarvix*>(QStringLiteral("gasto-preco"))->texto(), QStringLiteral("90"));
            }
            EXPECT_TRUE(posts().isEmpty()) << "nothing before the confirmation";
            tocar(b);
        }
        if (!c.enviados.isEmpty()) {
            // One GET is the load on opening and the second is the refresh after the action, so
            // two mean that the whole sequence has run. Waiting for the busy flag alone could pass
            // before the action has started.
            ASSERT_TRUE(ate([&] { return !p->ocupado() && srv.pedidosPara("GET", QStringLiteral("/cosmeticos")).size() >= 2; }));
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(posts(), c.enviados);
        EXPECT_EQ(srv.pedidosPara("GET", QStringLiteral("/estado")).size(), c.estados);
        // Only the presence of a toast is compared; the text in the row tells the reader which one
        // is meant.
        EXPECT_EQ(toastAtual() != nullptr, !c.toast.isEmpty());
        // A toast left over would make the next row see one it did not cause.
        if (toastAtual())
            delete toastAtual();
        fechar();
    }
}

TEST_F(Vitrine, OcupadoNaoAceitaSegundaAcao)
{
    const Json cromas = Json::array({ Json { { "id", ss(esmeralda) }, { "possui", true }, { "equipado", true } }, Json { { "id", ss(safira) }, { "possui", true } } });
    PainelSkin* p = abrir(entrada(true, cromas));
    // The emerald is applied, so choosing the original is what brings up the use button.
    tocar(achar(p, "croma-original"));
    // The answer is held back, which keeps the panel busy for as long as the test needs.
    srv.responder("POST", QStringLiteral("/cosmeticos/croma/equipar"), R::json(200, { { "ok", true } }).reter());
    tocar(achar(p, "vitrine-usar"));
    // Waits until the request has reached the server, so the taps that follow fall within the busy
    // time.
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_TRUE(p->ocupado());
    auto* usar = achar<BotaoTarvix>(p, "vitrine-usar");
    ASSERT_TRUE(usar);
    EXPECT_TRUE(usar->carregando());
    tocar(usar);
    tocar(achar(p, "croma-" + safira)); // selecting stays possible; the action does not
    tocar(achar(p, "vitrine-usar"));
    srv.liberar();
    ASSERT_TRUE(ate([&] { return !p->ocupado(); }));
    // The use button was tapped three times, and only the first tap may send a request.
    EXPECT_EQ(srv.pedidosPara("POST", QStringLiteral("/cosmeticos/croma/equipar")).size(), 1);

    // A refused action: the error toast, the busy state ends, nothing else sent.
    srv.responder("POST", QStringLiteral("/skins/comprar"), R::json(409, { { "codigo", "sem_prismas" } }));
    fechar();
    p = abrir(entrada(false));
    tocar(achar(p, "vitrine-comprar-skin"));
    QWidget* sim = nullptr;
    ASSERT_TRUE(ate([&] { return (sim = nav.topo()->conteudo()->findChild<QWidget*>(QStringLiteral("gasto-usar"))); }));
    tocar(sim);
    // The panel is also idle before the tap takes effect, so the request count is checked together
    // with the busy flag.
    ASSERT_TRUE(ate([&] { return srv.pedidosPara("POST", QStringLiteral("/skins/comprar")).size() == 1 && !p->ocupado(); }));
    EXPECT_TRUE(toastAtual());
    // Equipping follows a successful purchase only, so a refusal must end the sequence here.
    EXPECT_TRUE(srv.pedidosPara("POST", QStringLiteral("/skins/equipar")).isEmpty());
}

TEST_F(Vitrine, ColunaAbaixoDe520EFotos)
{
    PainelSkin* p = abrir(entrada(false));
    EXPECT_FALSE(p->coluna());
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("vitrine_nao_possui_pt"));
    fechar();
    p = abrir(entrada(false), "ja");
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("vitrine_nao_possui_ja"));
    fechar();
    const Json aplicada = Json::array({ Json { { "id", ss(esmeralda) }, { "possui", true }, { "equipado", true } } });
    p = abrir(entrada(true, aplicada));
    // No swatch was tapped: the panel opens with the applied chroma already selected.
    EXPECT_EQ(p->croma(), esmeralda);
    EXPECT_TRUE(p->previa());
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("vitrine_croma_aplicado_pt"));
    fechar();

    // Narrow: the panel laid straight on the page, 480 wide.
    nav.setLocale(QLocale(QStringLiteral("pt_BR")));
    srv.responder("GET", QStringLiteral("/cosmeticos"), R::json(200, cosmeticos(entrada(false))));
    // Built without a route, so it loads by itself, and the answer has to be registered before
    // this line.
    auto* estreito = new PainelSkin(jogo, heroi, skin);
    // 480 is below the 520 limit, so the panel must switch to a single column, with the preview
    // 220 high.
    estreito->setFixedSize(480, 640);
    pagina->layout()->addWidget(estreito);
    pagina->layout()->setAlignment(estreito, Qt::AlignCenter);
    ASSERT_TRUE(ate([&] { return estreito->entrada().has_value(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(estreito->coluna());
    EXPECT_EQ(estreito->findChild<QWidget*>(QStringLiteral("vitrine-previa"))->height(), 220);
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("vitrine_estreita_pt"));
    // Deleting it also takes it out of the page's layout, which frees the room for the cards.
    delete estreito;

    // The skin cards, as the store grid lays them out.
    auto* grade = new QWidget;
    auto* g = new QGridLayout(grade);
    g->setSpacing(12);
    int tocados = 0;
    const struct {
        const char* skin;
        const char* raridade;
        bool possui, precisa;
        // Empty when the card has no price to show, as for an owned skin.
        std::optional<qint64> preco;
    } cartoes[] = { { "aegis_eclipse", "epica", false, false, 1200 }, { "mirel_coral", "rara", true, false, std::nullopt },
        { "aegis_eclipse", "lendaria", false, true, 2400 }, { "mirel_coral", "mitica", false, false, std::nullopt } };
    int i = 0;
    for (const auto& c : cartoes) {
        // The hero is the part of the skin id before the first underscore, so "mirel_coral" gives
        // "mirel". The callback holds `tocados` by reference, and one click must raise it by
        // exactly one.
        auto* cartao = new CartaoSkin({ .skin = QString::fromLatin1(c.skin), .heroi = QString::fromLatin1(c.skin).section('_', 0, 0), .raridade = QString::fromLatin1(c.raridade), .possui = c.possui, .precisaHeroi = c.precisa, .preco = c.preco, .aoTocar = [&tocados] { ++tocados; } });
        cartao->setFixedSize(128, 168);
        g->addWidget(cartao, 0, i++);
    }
    pagina->layout()->addWidget(grade);
    QCoreApplication::processEvents();
    tocar(grade->findChild<CartaoSkin*>());
    EXPECT_EQ(tocados, 1);
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("cartoes_skin_pt"));
}

} // namespace
