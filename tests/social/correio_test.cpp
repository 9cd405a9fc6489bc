// The mail screen: opening (and marking read) a letter, claiming one into the history, claiming
// all with the summed rewards, the busy guard, the badge listener, and the screen's pictures.
#include "src/estado/correio.h"
#include "src/l10n/textos.h"
#include "src/telas/social/carta_correio.h"
#include "src/telas/social/tela_correio.h"
#include "src/widgets/recompensas.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "tests/social/apoio_social.h"
#include "ui/kit/botao.h"
#include "ui/kit/componentes.h"
#include "ui/kit/lista_preguicosa.h"
#include "ui/tema/texto.h"

#include <QLocale>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {
using R = ServidorHttpFalso;

// Builds a letter as the server would send it. Extras are copied last, so a key that is already
// there is replaced: a "titulo" in extras wins over "Carta 11". The id is a number here, while the
// screen reports its selection as text.
Json cartaTeste(int id, const char* estado, Json extras = Json::object())
{
    Json c = { { "id", id }, { "estado", estado }, { "titulo", "Carta " + std::to_string(id) }, { "texto", "Obrigado por jogar!" },
        { "icone", "presente" }, { "criadaEm", "2026-03-05T17:07:00Z" } };
    for (auto it = extras.begin(); it != extras.end(); ++it)
        c[it.key()] = it.value();
    return c;
}

const Json lumens50 = Json::array({ { { "tipo", "lumens" }, { "qtd", 50 } } });

// The mail screen on a route over a player whose state answers "/estado".
struct CenaCorreio {
    SocialTeste t;
    // Not owned here: the screen goes away with its route, so this pointer must not be used once
    // the route has been popped.
    TelaCorreio* tela = nullptr;

    // Sets the standing replies, opens the screen and returns when its content is up, so the first
    // load of the list is already in the request counts. A test that needs another first reply
    // must queue it before this call.
    void abrir(Json correio, std::optional<QString> id = std::nullopt)
    {
        // The screen is made in the page's locale, so that joining the page is no language change
        // (which loads again).
        QLocale::setDefault(t.nav.locale());
        t.amb.srv.responder("GET", "/correio", R::json(200, correio));
        t.amb.srv.responder("GET", "/estado", R::json(200, { { "perfil", { { "id", "eu" } } } }));
        tela = new TelaCorreio(t.jogo, std::move(id));
        t.nav.empilhar(new Rota(QStringLiteral("TelaCorreio"), tela));
        EXPECT_TRUE(ate([&] { return t.achar(QStringLiteral("correio-conteudo")) != nullptr; }));
    }
    // A running total since the scene was made, so the load at opening counts as one.
    int quantos(const QByteArray& metodo, const QString& caminho) const { return int(t.pedidos(metodo, caminho).size()); }
    // Closes the celebration once it is up.
    bool fecharFesta()
    {
        // Without the overlay nothing is popped, since the pop would then take the mail screen
        // itself.
        if (!ate([&] { return t.achar(QStringLiteral("festa")) != nullptr; }))
            return false;
        t.nav.desempilhar();
        return true;
    }
};
} // namespace

// A new letter sends the mark and then loads the list and the player's state again; a read one
// just opens in the reading pane. The counts tell the two apart.
TEST(TelaCorreio, AbrirCartaMarcaLidaSoQuandoNova)
{
    for (const char* estado : { "nova", "lida" }) {
        CenaCorreio c;
        c.t.amb.srv.responder("POST", "/correio/7/ler", R::json(200, Json::object()));
        c.abrir({ { "cartas", Json::array({ cartaTeste(7, estado) }) } });
        auto* linha = c.t.achar<AlvoToque>(QStringLiteral("correio-carta-7"));
        ASSERT_TRUE(linha) << estado;
        // The row is not used after this tap: opening the letter may rebuild the list, so the
        // second tap looks its row up again.
        linha->tocar();
        // A second tap while the mark is on its way sends nothing more.
        if (auto* de_novo = c.t.achar<AlvoToque>(QStringLiteral("correio-carta-7")))
            de_novo->tocar();
        const bool nova = QLatin1String(estado) == QLatin1String("nova");
        // A read letter gives no request to wait for, so its zero counts rest on the processing
        // below.
        if (nova)
            ASSERT_TRUE(ate([&] { return c.quantos("GET", QStringLiteral("/estado")) == 1; })) << estado;
        processar(20);
        EXPECT_EQ(c.quantos("POST", QStringLiteral("/correio/7/ler")), nova ? 1 : 0) << estado;
        // Two loads for a new letter: the one at opening and the one after the mark.
        EXPECT_EQ(c.quantos("GET", QStringLiteral("/correio")), nova ? 2 : 1) << estado;
        EXPECT_EQ(c.quantos("GET", QStringLiteral("/estado")), nova ? 1 : 0) << estado;
        EXPECT_EQ(c.tela->selecionada(), QStringLiteral("7")) << estado;
        EXPECT_TRUE(c.t.achar(QStringLiteral("correio-leitura"))) << estado;
    }
}

// The claim is held on the server to look at the screen while it is busy, then let go to follow
// the letter from the inbox to the history.
TEST(TelaCorreio, ResgatarLevaAoHistoricoESegueSelecionada)
{
    CenaCorreio c;
    const Json antes = cartaTeste(5, "lida", { { "presente", lumens50 } });
    const Json depois = cartaTeste(5, "resgatada", { { "presente", lumens50 } });
    // The queued reply serves the first load alone. The reload after the claim gets the standing
    // reply passed to abrir, in which letter 5 is already claimed.
    c.t.amb.srv.enfileirar("GET", "/correio", R::json(200, { { "cartas", Json::array({ antes }) } }));
    c.t.amb.srv.responder("POST", "/correio/5/resgatar",
        R::json(200, { { "status", "ok" }, { "antes", { { "lumens", 100 } } }, { "depois", { { "lumens", 150 } } } }).reter());
    c.abrir({ { "cartas", Json::array({ depois }) } }, QStringLiteral("5"));
    auto* botao = c.t.achar<BotaoTarvix>(QStringLiteral("correio-resgatar-5"));
    ASSERT_TRUE(botao);
    botao->tocar();
    // The checks below need the claim to be in flight: the server has the request and keeps the
    // answer until liberar.
    ASSERT_TRUE(c.t.amb.srv.esperarRetidas(1));
    // Busy: both claims show it and neither sends again.
    EXPECT_TRUE(c.tela->ocupado());
    EXPECT_TRUE(c.t.achar<BotaoTarvix>(QStringLiteral("correio-resgatar-5"))->carregando());
    EXPECT_TRUE(c.t.achar<BotaoTarvix>(QStringLiteral("correio-resgatar-tudo"))->carregando());
    // Both calls are made while the first claim is held. That they sent nothing is checked by the
    // POST counts at the end, when a late request would have arrived too.
    [[maybe_unused]] auto outra = c.tela->resgatar(Carta::ler(antes));
    [[maybe_unused]] auto tudo = c.tela->resgatarTudo();
    processar(20);
    c.t.amb.srv.liberar();
    ASSERT_TRUE(ate([&] { return c.t.achar(QStringLiteral("festa")) != nullptr; }));
    // The wallet already holds the "depois" balance of 150 while the celebration is still open.
    EXPECT_EQ(c.t.jogo.proprio().carteira.lumens, 150);
    ASSERT_TRUE(c.fecharFesta());
    // The busy flag and the claimed mark are awaited together, as the mark needs the reloaded
    // letter.
    ASSERT_TRUE(ate([&] { return !c.tela->ocupado() && c.t.achar(QStringLiteral("correio-resgatada")); }));
    EXPECT_EQ(c.quantos("POST", QStringLiteral("/correio/5/resgatar")), 1);
    EXPECT_EQ(c.quantos("POST", QStringLiteral("/correio/resgatar-tudo")), 0);
    // The selection outlives the move: the letter has left the inbox list but stays open in the
    // reading pane.
    EXPECT_EQ(c.tela->selecionada(), QStringLiteral("5"));
    EXPECT_FALSE(c.t.achar(QStringLiteral("correio-carta-5"))) << "no longer in the inbox";
    EXPECT_TRUE(c.t.achar(QStringLiteral("correio-lista-vazia")));
    EXPECT_FALSE(c.t.achar(QStringLiteral("correio-resgatar-tudo")));
    // The second tab is the history; the row of letter 5 is found there after the switch.
    c.t.achar<Abas>(QStringLiteral("correio-abas"))->celulas()[1]->tocar();
    processar(5);
    auto* item = c.t.achar<ItemCarta>(QStringLiteral("correio-carta-5"));
    ASSERT_TRUE(item);
    // The value is optional, so an empty one fails here just as false does.
    EXPECT_EQ(item->selecionado(), std::optional<bool>(true));
}

TEST(TelaCorreio, ResgatarTudoSomaAsRecompensas)
{
    CenaCorreio c;
    // The two lumens entries add up to 50 + 25 = 75 with the fraction dropped, which matches the
    // step from 100 to 175 in the wallet. The skin has no balance.
    const Json entrou = Json::array({ { { "tipo", "lumens" }, { "qtd", 50 } }, { { "tipo", "lumens" }, { "qtd", 25.9 } }, { { "tipo", "skin" }, { "id", "aegis_brasa" }, { "qtd", 1 } } });
    c.t.amb.srv.responder("POST", "/correio/resgatar-tudo",
        R::json(200, { { "cartas", 2 }, { "entrou", entrou }, { "antes", { { "lumens", 100 } } }, { "depois", { { "lumens", 175 } } } }));
    c.abrir({ { "cartas", Json::array({ cartaTeste(1, "nova", { { "presente", lumens50 } }), cartaTeste(2, "lida", { { "presente", lumens50 } }),
                              cartaTeste(3, "lida", { { "presente", lumens50 }, { "expirada", true } }) }) },
        { "naoLidas", 1 } });
    auto* tudo = c.t.achar<BotaoTarvix>(QStringLiteral("correio-resgatar-tudo"));
    ASSERT_TRUE(tudo);
    // The label counts claimable letters: 1 and 2 carry a reward, 3 does too but has expired. The
    // unread count of 1 plays no part.
    EXPECT_EQ(tudo->campos().rotulo, Textos(QStringLiteral("pt")).t(QStringLiteral("resgatar_tudo_x"), { { QStringLiteral("n"), QStringLiteral("2") } }));
    tudo->tocar();
    ASSERT_TRUE(ate([&] { return c.t.achar(QStringLiteral("festa")) != nullptr; }));
    EXPECT_EQ(c.t.jogo.proprio().carteira.lumens, 175) << "the wallet before the overlay";
    ListaRecompensas* lista = nullptr;
    // The cast goes by the C++ type, so it finds the list even if its class has no Q_OBJECT, which
    // findChildren would need to tell it from other widgets.
    for (QWidget* w : c.t.achar(QStringLiteral("festa"))->findChildren<QWidget*>())
        if (auto* l = dynamic_cast<ListaRecompensas*>(w))
            lista = l;
    ASSERT_TRUE(lista);
    // Three entries make two chips: the lumens are merged into one, the skin keeps its own.
    EXPECT_EQ(lista->chips().size(), 2);
    bool titulo = false;
    for (auto* r : c.t.achar(QStringLiteral("festa"))->findChildren<RotuloTarvix*>())
        titulo |= r->texto().contains(QStringLiteral("2 cartas"), Qt::CaseInsensitive);
    EXPECT_TRUE(titulo);
    c.t.nav.desempilhar();
    // Closing the celebration is followed by one load of the state and a second load of the list.
    ASSERT_TRUE(ate([&] { return c.quantos("GET", QStringLiteral("/estado")) == 1 && !c.tela->ocupado(); }));
    EXPECT_EQ(c.quantos("POST", QStringLiteral("/correio/resgatar-tudo")), 1);
    EXPECT_EQ(c.quantos("GET", QStringLiteral("/correio")), 2);
}

// Amounts of the same kind are merged in first-seen order, and items such as a skin go after them
// wherever they stood in the reply.
TEST(TelaCorreio, SomaDeRecompensas)
{
    struct Caso {
        const char* nome;
        Json entrou, esperado;
    };
    const Json skin = { { "tipo", "skin" }, { "id", "aegis_brasa" }, { "qtd", 1 } };
    // Each amount is cut toward zero before it is added: 10 and -2.7 give 10 - 2 = 8, while
    // cutting the sum 7.3 would give 7. A bare number in the list is dropped, a numeric kind
    // becomes text, and an amount given as text is kept as it is. Two amounts of 1e300 end at 2 to
    // the power 50, since such a double does not fit a 64-bit integer.
    const Caso casos[] = {
        { "lumens and a skin", Json::array({ { { "tipo", "lumens" }, { "qtd", 50 } }, { { "tipo", "lumens" }, { "qtd", 25.9 } }, skin }),
            Json::array({ { { "tipo", "lumens" }, { "qtd", 75 } }, skin }) },
        { "kinds in first-seen order", Json::array({ skin, { { "tipo", "xp_conta" }, { "qtd", 10 } }, { { "tipo", "lumens" }, { "qtd", 100 } }, { { "tipo", "xp_conta" }, { "qtd", -2.7 } } }),
            Json::array({ { { "tipo", "xp_conta" }, { "qtd", 8 } }, { { "tipo", "lumens" }, { "qtd", 100 } }, skin }) },
        { "odd entries", Json::array({ 7, { { "tipo", 5 }, { "qtd", 3 } }, { { "tipo", "lumens" }, { "qtd", "9" } } }),
            Json::array({ { { "tipo", "5" }, { "qtd", 3 } }, { { "tipo", "lumens" }, { "qtd", "9" } } }) },
        { "huge amounts stay bounded", Json::array({ { { "tipo", "lumens" }, { "qtd", 1e300 } }, { { "tipo", "lumens" }, { "qtd", 1e300 } } }),
            Json::array({ { { "tipo", "lumens" }, { "qtd", std::int64_t(1) << 50 } } }) },
        { "not a list", Json::object(), Json::array() },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(somarRecompensas(c.entrou), c.esperado) << c.nome;
}

TEST(TelaCorreio, IconesEClassesDeCarta)
{
    // Kinds are matched by exact case: "Presente" gets the plain mail icon, as does an empty kind.
    const std::pair<const char*, Gx> icones[] = { { "presente", Gx::presente }, { "evento", Gx::presente }, { "amigos", Gx::grupo }, { "nivel", Gx::passe },
        { "passe", Gx::passe }, { "missao", Gx::missoes }, { "conquista", Gx::missoes }, { "colecao", Gx::colecao }, { "diario", Gx::calendario },
        { "compra", Gx::loja }, { "loja", Gx::loja }, { "Presente", Gx::correio }, { "", Gx::correio } };
    for (const auto& [tipo, icone] : icones)
        EXPECT_EQ(iconeCarta(QString::fromLatin1(tipo)), icone) << tipo;

    struct Caso {
        Json carta;
        bool historico, pendente;
    };
    // A claimed letter belongs to the history only if it carried a reward, as 3 and 4 show.
    // Pending needs a reward that is neither claimed nor expired. The two are not opposites:
    // letter 6, a "comprovante", is in the history and still pending.
    const Caso casos[] = {
        { cartaTeste(1, "nova"), false, false },
        { cartaTeste(2, "lida", { { "presente", lumens50 } }), false, true },
        { cartaTeste(3, "resgatada", { { "presente", lumens50 } }), true, false },
        { cartaTeste(4, "resgatada"), false, false },
        { cartaTeste(5, "lida", { { "presente", lumens50 }, { "expirada", true } }), false, false },
        { cartaTeste(6, "lida", { { "comprovante", true }, { "presente", lumens50 } }), true, true },
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Carta::ler(c.carta).noHistorico(), c.historico) << c.carta.dump();
        EXPECT_EQ(Carta::ler(c.carta).pendente(), c.pendente) << c.carta.dump();
    }
    // The column does not grow in step with the window: it takes 240 of 400, 320 of 800, but 380
    // of 1280.
    EXPECT_EQ(TelaCorreio::larguraColuna(400), 240);
    EXPECT_EQ(TelaCorreio::larguraColuna(800), 320);
    EXPECT_EQ(TelaCorreio::larguraColuna(1280), 380);
    EXPECT_EQ(Correio::caminhoLer(QStringLiteral("a/b?c")), QStringLiteral("/correio/a%2Fb%3Fc/ler"));
}

// The screen listens to the mail badge in the central state and loads its list again when the
// number changes, not at each notice.
TEST(TelaCorreio, SeloDoCorreioRecarregaUmaVez)
{
    CenaCorreio c;
    c.abrir({ { "cartas", Json::array({ cartaTeste(1, "nova") }) }, { "naoLidas", 100 } });
    // Reads the number from the screen at each call, so it must not be called after the route is
    // popped. 100 unread show as "99+", 99 as they are.
    auto selo = [&] { return Selo(c.tela->seloCaixa()).texto(); };
    EXPECT_EQ(selo(), QStringLiteral("99+"));
    // Puts a new badge number straight into the central state and notifies its listeners. No
    // request is involved, so a GET counted afterwards was sent by the screen.
    auto aviso = [&](int n) {
        AcessoTesteJogo::definirEstado(c.t.jogo, { { "perfil", { { "id", "eu" } } }, { "badges", { { "correio", n } } } });
        c.t.jogo.notificar();
        processar(20);
    };
    // The screen has nothing to compare this with yet, so it just remembers it; the same number
    // again changes nothing either.
    aviso(1); // the first value seen
    aviso(1);
    EXPECT_EQ(c.quantos("GET", QStringLiteral("/correio")), 1);
    // Set before the notice, because the reload that the notice starts has to find the new list.
    c.t.amb.srv.responder("GET", "/correio", R::json(200, { { "cartas", Json::array({ cartaTeste(1, "nova"), cartaTeste(2, "nova") }) }, { "naoLidas", 99 } }));
    aviso(2);
    ASSERT_TRUE(ate([&] { return selo() == QStringLiteral("99"); }));
    EXPECT_EQ(c.quantos("GET", QStringLiteral("/correio")), 2);
    // Gone: the central state's notices reach nothing.
    c.t.nav.desempilhar();
    processar(20);
    // The screen must really be gone before the last notice, or the unchanged count would prove
    // nothing about a closed one.
    ASSERT_FALSE(c.t.achar(QStringLiteral("TelaCorreio")));
    aviso(3);
    EXPECT_EQ(c.quantos("GET", QStringLiteral("/correio")), 2);
}

TEST(TelaCorreio, Imagens)
{
    const Json presente = Json::array({ { { "tipo", "lumens" }, { "qtd", 250 } }, { { "tipo", "prismas" }, { "qtd", 20 } } });
    const Json cartas = Json::array({ cartaTeste(11, "nova", { { "titulo", "Presente da temporada" }, { "texto", "Obrigado por jogar a primeira temporada! Aqui está um presente." },
                                                 { "presente", presente }, { "expiraEm", "2026-04-01T12:00:00Z" }, { "link", "amigos" } }),
        cartaTeste(12, "lida", { { "titulo", "Manutenção programada" }, { "icone", "evento" } }),
        cartaTeste(13, "resgatada", { { "titulo", "Recompensa diária" }, { "icone", "diario" }, { "presente", presente } }) });
    struct Caso {
        const char* nome;
        Json resposta;
        std::optional<QString> id;
        // Index of the tab to show: 0 is the inbox, 1 the history.
        int aba;
    };
    const Caso casos[] = { { "correio_presente", { { "cartas", cartas }, { "naoLidas", 1 } }, QStringLiteral("11"), 0 },
        { "correio_vazio", { { "cartas", Json::array() } }, std::nullopt, 0 }, { "correio_historico", { { "cartas", cartas } }, QStringLiteral("13"), 1 } };
    // Two languages by three cases make six pictures, each from a fresh scene.
    for (const char* lingua : { "pt", "ja" })
        for (const Caso& k : casos) {
            CenaCorreio c;
            // Comes before abrir, which makes the screen in the page's locale of that moment.
            AcessoTesteJogo::definirLingua(c.t.jogo, QString::fromLatin1(lingua));
            c.t.nav.resize(1280, 720);
            c.abrir(k.resposta, k.id);
            if (k.aba == 1)
                c.t.achar<Abas>(QStringLiteral("correio-abas"))->celulas()[1]->tocar();
            processar(5);
            // The voucher shows for the open, unclaimed letter 11; the empty inbox has no letter
            // to show, and letter 13 has the claimed mark instead.
            EXPECT_EQ(c.t.achar(QStringLiteral("correio-vale")) != nullptr, k.aba == 0 && k.id.has_value()) << k.nome;
            EXPECT_EQ(c.t.achar(QStringLiteral("correio-resgatada")) != nullptr, k.aba == 1) << k.nome;
            salvarPngTeste(c.t.foto(), QStringLiteral("social"), QString::fromLatin1(k.nome) + QLatin1Char('_') + QString::fromLatin1(lingua));
        }
}

// A claim must finish its work even when its screen is closed before the answer comes.
TEST(TelaCorreio, ResgateTerminadoDepoisDeFecharAtualizaACarteira)
{
    CenaCorreio c;
    c.t.amb.srv.responder("POST", "/correio/resgatar-tudo", R::json(200, { { "cartas", 1 }, { "entrou", lumens50 }, { "depois", { { "lumens", 350 } } } }).reter());
    c.abrir({ { "cartas", Json::array({ cartaTeste(1, "lida", { { "presente", lumens50 } }) }) } });
    c.t.achar<BotaoTarvix>(QStringLiteral("correio-resgatar-tudo"))->tocar();
    // The request has to reach the server before the pop, or the claim might not have been sent at
    // all.
    ASSERT_TRUE(c.t.amb.srv.esperarRetidas(1));
    c.t.nav.desempilhar();
    processar(20);
    c.t.amb.srv.liberar();
    // The change was made: the wallet and the central state follow, with no overlay and no list.
    ASSERT_TRUE(ate([&] { return c.quantos("GET", QStringLiteral("/estado")) == 1; }));
    EXPECT_FALSE(c.t.achar(QStringLiteral("festa")));
    // The load at opening is the only one: with the screen gone there is no list to refresh.
    EXPECT_EQ(c.quantos("GET", QStringLiteral("/correio")), 1);
}

// A reply of thousands of letters: the letters past the cap are dropped when the reply is read,
// and rows are made only as the list scrolls, never past the cap.
TEST(TelaCorreio, MilharesDeCartasFazemSoAsLinhasRoladas)
{
    Json cartas = Json::array();
    for (int i = 1; i <= 5'000; ++i)
        cartas.push_back(cartaTeste(i, i % 2 ? "nova" : "lida"));
    CenaCorreio c;
    c.t.nav.resize(1280, 720);
    c.abrir({ { "cartas", cartas }, { "naoLidas", 2'500 } });
    processar(5);
    // Counts the row widgets that exist, not the letters the list knows of; total() gives the
    // latter.
    const auto linhas = [&] { return int(c.t.achar(QStringLiteral("correio-lista"))->findChildren<ItemCarta*>().size()); };
    const int primeiras = linhas();
    EXPECT_GT(primeiras, 0);
    EXPECT_LE(primeiras, 60);
    auto* lista = c.t.achar<ListaPreguicosa>(QStringLiteral("correio-lista"));
    ASSERT_TRUE(lista);
    // The total is the cap, not the 5,000 letters of the reply.
    EXPECT_EQ(lista->total(), int(Correio::maximoCartas));
    // Each jump to the bottom makes the list build more rows, which moves the scroll bar's
    // maximum, so it is read again each time. The limit of 100 rounds ends the loop if the list
    // stops growing.
    for (int i = 0; i < 100 && lista->feitas() < lista->total(); ++i) {
        lista->verticalScrollBar()->setValue(lista->verticalScrollBar()->maximum());
        processar(2);
    }
    EXPECT_EQ(linhas(), int(Correio::maximoCartas));
    // Reading the document without a screen gives the same size, so the cap comes from the reader
    // and not from the list widget.
    EXPECT_EQ(DocumentoCorreio::ler({ { "cartas", cartas } }).cartas.size(), Correio::maximoCartas);
}
