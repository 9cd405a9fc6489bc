// The desktop lobby's rules: which news pictures may be fetched, the social column's order,
// the fixed texts, the "More" menu by account, and the queue panel at the social column's foot.
#include "plataforma/ticker.h"
#include "src/cenario/cenario_menu.h"
#include "src/chat_slim/tarvix/chat_social.h"
#include "src/estado/fila.h"
#include "src/estado/novidades.h"
#include "src/navegacao/navegacao.h"
#include "src/servicos/arte.h"
#include "src/servicos/graficos.h"
#include "src/servicos/widgets_arte.h"
#include "src/telas/lobby/desktop_lobby.h"
#include "src/telas/lobby/lobby.h"
#include "src/widgets/atualizacoes.h"
#include "src/widgets/beneficios_loja.h"
#include "src/widgets/cartao_novidade.h"
#include "src/widgets/imagem_esfumada.h"
#include "tests/lobby/apoio_lobby.h"
#include "ui/kit/animacao.h"
#include "ui/kit/componentes.h"
#include "ui/tema/tema.h"

// The home's news cards and What's New take a picture by one rule: the game site's own origin
// (https, or plain http on a developer's loopback service).
TEST(DesktopLobby, ImagemDeNoticiaSoDaOrigemDoSite)
{
    struct Caso {
        const char* base;
        const char* url;
        bool ok;
    };
    const Caso casos[] = {
        { "https://tarvix.example", "https://tarvix.example/n/1.webp", true },
        { "https://tarvix.example", "https://tarvix.example:443/n/1.webp", false }, // not the same text
        { "https://tarvix.example", "http://tarvix.example/n/1.webp", false },
        { "https://tarvix.example", "https://outro.example/n/1.webp", false },
        { "https://tarvix.example", "https://tarvix.example.evil.net/x.png", false },
        { "https://tarvix.example", "https://user@tarvix.example/x.png", false },
        { "https://tarvix.example", "https://tarvix.example:8443/x.png", false },
        { "https://tarvix.example", "file:///etc/passwd", false },
        { "https://tarvix.example", "/n/1.webp", false },
        { "https://tarvix.example", "", false },
        { "http://127.0.0.1:8123", "http://127.0.0.1:8123/n/1.png", true },
        { "http://127.0.0.1:8123", "http://127.0.0.1:8124/n/1.png", false },
        { "http://tarvix.example", "http://tarvix.example/n/1.png", false }, // plain http off this machine
    };
    for (const auto& c : casos)
        EXPECT_EQ(enderecoImagemNovidade(QString::fromLatin1(c.url), QString::fromLatin1(c.base)).has_value(), c.ok) << c.base << " " << c.url;
}

TEST(DesktopLobby, OrdemSocialETextosFixos)
{
    EXPECT_EQ(ordemPresencaSocial(QStringLiteral("online")), 0);
    EXPECT_EQ(ordemPresencaSocial(QStringLiteral("procurando")), 0);
    EXPECT_EQ(ordemPresencaSocial(QStringLiteral("em_partida")), 1);
    EXPECT_EQ(ordemPresencaSocial(QStringLiteral("ausente")), 2);
    EXPECT_EQ(ordemPresencaSocial(QStringLiteral("offline")), 3);
    EXPECT_EQ(textoHome(QStringLiteral("inicio"), QStringLiteral("ja")), QStringLiteral("ホーム"));
    EXPECT_EQ(textoHome(QStringLiteral("mais"), QStringLiteral("en")), QStringLiteral("More"));
    EXPECT_EQ(textoHome(QStringLiteral("inicio"), QStringLiteral("de")), QStringLiteral("Início")) << "other languages read Portuguese";
    EXPECT_EQ(textoHome(QStringLiteral("mais"), QStringLiteral("es")), QStringLiteral("Mais"));
}

class DesktopTeste : public LobbyBase {
};

TEST_F(DesktopTeste, MenuMaisPorConta)
{
    auto ids = [&] {
        QStringList r;
        for (const auto& e : entradasMenuMais(jogo))
            r << e.id;
        return r;
    };
    EXPECT_NE(ids().first(), QStringLiteral("vincular"));
    EXPECT_FALSE(ids().contains(QStringLiteral("admin")));
    EXPECT_FALSE(ids().contains(QStringLiteral("avaliar"))) << "the desktop channel offers no store review";
    Json e = estadoJogador(true);
    e["perfil"]["papel_admin"] = "suporte";
    teste.definirEstado(e);
    EXPECT_EQ(ids().first(), QStringLiteral("vincular"));
    EXPECT_EQ(ids().last(), QStringLiteral("admin"));
}

TEST(DesktopLobby, LarguraDasNoticiasPelaPagina)
{
    const std::pair<int, int> casos[] = {
        { 200, 142 }, // two would be 68: the floor holds
        { 500, 218 }, // below 680: two per row
        { 679, 307 },
        { 680, 205 }, // from 680: three per row
        { 1000, 312 },
        { 1500, 460 }, // the ceiling holds
        { 0, 142 },
    };
    for (const auto& [w, esperada] : casos)
        EXPECT_EQ(larguraNoticia(w), esperada) << w;
}

TEST(DesktopLobby, RespiraDoRetrato)
{
    const QSize area(400, 300);
    EXPECT_EQ(geometriaRespira(area, 0), QRect(QPoint(0, 0), area)) << "at rest it fills its area";
    const QRect cheio = geometriaRespira(area, 1);
    EXPECT_EQ(cheio, QRect(-2, -8, 405, 304)) << "grows about the bottom centre and rises 4 px";

    // It moves on the frame clock only while allowed and motion is not turned off.
    for (const bool guia : { false, true }) {
        for (const bool semMovimento : { false, true }) {
            definirAnimacoesDesligadas(semMovimento);
            QWidget janela;
            TickerQuadros::de(&janela)->definirManual(true);
            auto* filho = new QWidget;
            auto* r = new Respira(
                filho, [guia] { return !guia; }, &janela);
            r->resize(area);
            janela.show();
            r->reavaliar();
            TickerQuadros::de(&janela)->quadro(std::chrono::milliseconds(0));
            TickerQuadros::de(&janela)->quadro(std::chrono::milliseconds(3600));
            const bool deveMover = !guia && !semMovimento;
            EXPECT_EQ(r->movendo(), deveMover) << guia << semMovimento;
            EXPECT_EQ(filho->geometry() == geometriaRespira(area, 1), deveMover) << guia << semMovimento;
            EXPECT_EQ(filho->geometry() == geometriaRespira(area, 0), !deveMover) << guia << semMovimento;
        }
    }
    definirAnimacoesDesligadas(false);
}

TEST(DesktopLobby, RespiraSegueOCenario)
{
    // Effects on, so only the page stack decides whether the scenery moves.
    ControladorCenario::Carregador alto = []() -> QCoro::Task<EscolhaGraficos> {
        EscolhaGraficos e;
        e.preset = GraphicsPreset::high;
        co_return e;
    };
    Navegador nav;
    nav.resize(400, 300);
    TickerQuadros::de(&nav)->definirManual(true);
    auto* conteudo = new QWidget;
    auto* respira = new Respira(new QWidget, {}, conteudo);
    respira->resize(200, 200);
    auto* cenario = new CenarioMenu(QStringLiteral("assets/art/nada.webp"), 0.5, conteudo, true, nullptr, alto);
    nav.empilhar(rota(cenario, { .animar = false }));
    nav.show();
    processar(8);
    ASSERT_TRUE(cenario->movendo());
    EXPECT_TRUE(respira->movendo());
    // No one re-reads the portrait by hand: the scenery's notice stops and restarts it.
    nav.empilhar(rota(new QWidget, { .animar = false }));
    processar(8);
    EXPECT_FALSE(respira->movendo()) << "another route on top";
    nav.desempilhar();
    processar(8);
    EXPECT_TRUE(respira->movendo());
}

TEST_F(DesktopTeste, CenarioDoInicioParaForaDaPaginaInicialSalvoDuranteABusca)
{
    Arte::definirAssets({}); // no splash: the breathing portrait
    auto* lobby = new Lobby(jogo, {});
    nav.substituir(rota(lobby, { .animar = false }, QStringLiteral("Lobby")));
    processar(8);
    auto* cenario = dynamic_cast<CenarioMenu*>(lobby->findChild<QWidget*>(QStringLiteral("cenario-lobby")));
    auto* respira = dynamic_cast<Respira*>(lobby->findChild<QWidget*>(QStringLiteral("heroi-arte")));
    auto* desktop = lobby->findChild<LobbyDesktop*>();
    ASSERT_TRUE(cenario && respira && desktop);
    Fila& f = jogo.fila();
    struct Passo {
        LobbyDesktop::Pagina pagina;
        EstadoFila fila;
        bool desejo;
    };
    const Passo passos[] = {
        { LobbyDesktop::Pagina::inicio, EstadoFila::parada, true },
        { LobbyDesktop::Pagina::temporada, EstadoFila::parada, false },
        { LobbyDesktop::Pagina::temporada, EstadoFila::procurando, true },
        { LobbyDesktop::Pagina::temporada, EstadoFila::parada, false },
        { LobbyDesktop::Pagina::inicio, EstadoFila::parada, true },
    };
    for (const Passo& p : passos) {
        if (desktop->pagina() != p.pagina)
            desktop->mostrar(p.pagina);
        AcessoTesteFila::estado(f, p.fila);
        f.notificar();
        processar(8);
        EXPECT_EQ(cenario->desejoMovimento(), p.desejo) << int(p.pagina) << " " << int(p.fila);
        // Whether it moves also depends on this machine's graphics; the portrait follows either way.
        EXPECT_EQ(respira->movendo(), cenario->movendo()) << int(p.pagina) << " " << int(p.fila);
        if (!p.desejo) {
            EXPECT_FALSE(respira->movendo());
        }
    }
    Arte::esquecer();
}

TEST_F(DesktopTeste, PainelDaFilaNaColunaSocial)
{
    srv.responder("GET", "/amigos", ServidorHttpFalso::json(200, { { "amigos", Json::array({ { { "id", "j2" }, { "nome", "Bia" }, { "presenca", "online" } }, { { "id", "j3" }, { "nome", "Kenji" }, { "presenca", "offline" } } }) } }));
    auto* lobby = new Lobby(jogo, {});
    nav.substituir(rota(lobby, { .animar = false }, QStringLiteral("Lobby")));
    ASSERT_TRUE(ate([&] { return lobby->amigosVisiveis().size() == 2; }));
    processar(8);
    auto* painel = dynamic_cast<SuperficieCenario*>(lobby->findChild<QWidget*>(QStringLiteral("painel-busca")));
    ASSERT_TRUE(painel);
    EXPECT_EQ(painel->superficie()->cor(), paleta().ciano);
    EXPECT_FALSE(painel->isVisible());
    auto molduraJogar = [lobby] { return dynamic_cast<SuperficieCenario*>(lobby->findChild<QWidget*>(QStringLiteral("moldura-jogar"))); };
    ASSERT_TRUE(molduraJogar());
    EXPECT_EQ(molduraJogar()->superficie()->cor(), paleta().ouro);
    EXPECT_TRUE(molduraJogar()->superficie()->pulsar());
    EXPECT_TRUE(lobby->findChild<QWidget*>(QStringLiteral("pc_convidar_j2"))) << "online friends get the invite control";
    EXPECT_FALSE(lobby->findChild<QWidget*>(QStringLiteral("pc_convidar_j3")));
    EXPECT_TRUE(lobby->findChild<QWidget*>(QStringLiteral("lobby-atalho-treinamento")));
    // The chat entry closes the mail/missions row.
    auto* chat = lobby->findChild<EntradaChatSocial*>(QStringLiteral("entrada-chat-social"));
    auto* missoes = lobby->findChild<QWidget*>(QStringLiteral("guia_missoes"));
    ASSERT_TRUE(chat && missoes);
    EXPECT_EQ(chat->size(), QSize(44, 44));
    EXPECT_EQ(chat->y(), missoes->y());
    EXPECT_GT(chat->x(), missoes->x());
    EXPECT_EQ(&chat->jogo(), &jogo);
    Fila& f = jogo.fila();
    AcessoTesteFila::estado(f, EstadoFila::procurando);
    f.notificar();
    processar(8);
    EXPECT_TRUE(painel->isVisible());
    auto* jogar = lobby->findChild<ComandoHome*>(QStringLiteral("jogar"));
    ASSERT_TRUE(jogar);
    EXPECT_FALSE(jogar->habilitado()) << "play is held while searching";
    EXPECT_FALSE(molduraJogar()->superficie()->pulsar()) << "and its border stands still";
    EXPECT_FALSE(lobby->findChild<QWidget*>(QStringLiteral("lobby-atalho-treinamento")));
    AcessoTesteFila::estado(f, EstadoFila::parada);
    f.notificar();
    processar(8);
    EXPECT_FALSE(painel->isVisible());
}

TEST_F(DesktopTeste, ChipsDoTopoSeguemACarteira)
{
    lingua("pt");
    auto* lobby = new Lobby(jogo, {});
    nav.substituir(rota(lobby, { .animar = false }, QStringLiteral("Lobby")));
    processar(8);
    auto chip = [lobby](const char* nome) { return lobby->findChild<ChipMoeda*>(QString::fromLatin1(nome)); };
    ASSERT_TRUE(chip("chip-lumens") && chip("chip-prismas"));
    // A purchase made on a page above the home changes the wallet; the top bar stays built.
    Json e = estadoJogador();
    e["moedas"] = { { "lumens", 4450 }, { "prismas", 12 } };
    teste.definirEstado(e);
    jogo.notificar();
    processar(8);
    EXPECT_EQ(chip("chip-lumens")->textoValor(), QStringLiteral("4.450"));
    EXPECT_EQ(chip("chip-prismas")->textoValor(), QStringLiteral("12"));
}

TEST_F(DesktopTeste, InicioComHeroiOfertaEBeneficios)
{
    for (const bool splash : { false, true }) {
        Arte::definirAssets(splash ? QSet<QString> { Arte::splashHeroi(jogo.proprio().heroiAtual) } : QSet<QString> {});
        auto* lobby = new Lobby(jogo, {});
        nav.substituir(rota(lobby, { .animar = false }, QStringLiteral("Lobby")));
        processar(8);
        auto* arte = lobby->findChild<QWidget*>(QStringLiteral("heroi-arte"));
        ASSERT_TRUE(arte);
        auto* respira = dynamic_cast<Respira*>(arte);
        EXPECT_EQ(respira && dynamic_cast<ImagemEsfumada*>(respira->filho()), !splash) << "a missing splash shows the faded, breathing portrait";
        EXPECT_EQ(dynamic_cast<ImagemArte*>(arte) != nullptr, splash);
        if (auto* img = dynamic_cast<ImagemArte*>(arte)) { // the listed splash has no file: its read ends in the fallback
            EXPECT_TRUE(ate([&] { return !img->carregando(); }));
        }
        EXPECT_EQ(arte->width() < lobby->findChild<QWidget*>(QStringLiteral("heroi-pc"))->width(), !splash);
        auto* oferta = lobby->findChild<QWidget*>(QStringLiteral("dirigivel-oferta"));
        ASSERT_TRUE(oferta);
        EXPECT_TRUE(oferta->isVisible());
        EXPECT_TRUE(lobby->findChild<BeneficiosLoja*>(QStringLiteral("beneficios-loja")));
        // Neither banner has a meta-object of its own: findChild would take any widget.
        TarjaAtualizacao* tarja = nullptr;
        FaixaMigrarParaPlay* migrar = nullptr;
        for (auto* w : lobby->findChildren<QWidget*>()) {
            tarja = tarja ? tarja : dynamic_cast<TarjaAtualizacao*>(w);
            migrar = migrar ? migrar : dynamic_cast<FaixaMigrarParaPlay*>(w);
        }
        ASSERT_TRUE(tarja && migrar);
        EXPECT_EQ(migrar->parentWidget(), tarja->parentWidget()) << "both banners share the top-left row";
        EXPECT_EQ(migrar->width(), 0) << "the move-to-store banner is an empty box here";
    }
    Arte::esquecer();
}

TEST_F(DesktopTeste, NoticiaSemImagemDoHostMostraAArteETocarAbreAEntrada)
{
    auto* lobby = new Lobby(jogo, {});
    nav.substituir(rota(lobby, { .animar = false }, QStringLiteral("Lobby")));
    ASSERT_TRUE(ate([&] { return !lobby->findChildren<AlvoToque*>(QStringLiteral("noticia")).isEmpty(); }));
    processar(8);
    const auto cartoes = lobby->findChildren<AlvoToque*>(QStringLiteral("noticia"));
    EXPECT_LE(cartoes.size(), 3);
    auto* inicio = lobby->findChild<QWidget*>(QStringLiteral("InicioPc"));
    ASSERT_TRUE(inicio);
    for (auto* c : cartoes)
        EXPECT_EQ(c->width(), larguraNoticia(inicio->width()));
    for (auto* c : cartoes) {
        auto* arte = c->findChild<QWidget*>(QStringLiteral("noticia-arte"));
        ASSERT_TRUE(arte);
        EXPECT_TRUE(arte->isVisible()) << "no picture from the game's host: the built-in art stands";
    }
    cartoes.first()->tocar();
    processar(8);
    // The news notice opens over the lobby with the tapped entry alone.
    QWidget* aviso = topo();
    ASSERT_TRUE(aviso && aviso->findChild<QWidget*>(QStringLiteral("novidades-continuar")));
    EXPECT_EQ(aviso->findChildren<QWidget*>(QStringLiteral("cartao-novidade")).size(), 1);
}

TEST_F(DesktopTeste, NoticiasGuardadasServemOutraPaginaInicial)
{
    // The home page of every lobby reads the same cached list: a read must not empty it.
    Novidades::esquecer();
    const std::vector<EntradaNovidade> primeira = esperar(Novidades::carregar());
    ASSERT_FALSE(primeira.empty());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(esperar(Novidades::carregar()), primeira) << i;
}

TEST(DesktopLobby, RecompensaDoProximoNivel)
{
    const Json valores = { { "evento", { { "valores", { { "nivel_premio_lumens", 250 }, { "nivel_premio_prismas_10", 20 } } } } } };
    struct Caso {
        qint64 nivel;
        Json estado;
        qint64 proximo, lumens, prismas;
    };
    const Caso casos[] = {
        { 9, valores, 10, 250, 20 }, // every tenth level adds prismas
        { 10, valores, 11, 250, 0 },
        { 19, { { "evento", { { "valores", { { "nivel_premio_prismas_10", 20 } } } } } }, 20, 0, 20 },
        { 4, Json::object(), 5, 0, 0 },
        { 4, { { "evento", { { "valores", { { "nivel_premio_lumens", -5 } } } } } }, 5, 0, 0 },
        { 4, { { "evento", { { "valores", { { "nivel_premio_lumens", 1e300 } } } } } }, 5, 1'000'000'000, 0 },
        { 4, { { "evento", { { "valores", { { "nivel_premio_lumens", "250" } } } } } }, 5, 0, 0 },
        { 4, { { "evento", "x" } }, 5, 0, 0 },
    };
    for (const Caso& c : casos) {
        const RecompensaNivel r = recompensaNivel(c.nivel, SnapshotProprio::ler(c.estado).premiosNivel);
        EXPECT_EQ(r.proximo, c.proximo) << c.estado.dump();
        EXPECT_EQ(r.lumens, c.lumens) << c.estado.dump();
        EXPECT_EQ(r.prismas, c.prismas) << c.estado.dump();
        EXPECT_EQ(r.vazia(), c.lumens < 1 && c.prismas < 1) << c.estado.dump();
    }
}

TEST_F(DesktopTeste, ColunaSocialAbrePerfisEMenuMaisAbreSuasEntradas)
{
    QStringList abertas;
    for (const char* tela : { "TelaPerfil", "TelaRanking" })
        registroTelas::registrar(QString::fromLatin1(tela), [&abertas](const PedidoTela& p) -> QWidget* {
            abertas << p.nome + QLatin1Char(':') + p.argumentos.value(QStringLiteral("jogador")).toString();
            auto* w = new QWidget;
            w->setObjectName(p.nome);
            return w;
        });
    Json e = estadoJogador();
    e["evento"] = { { "valores", { { "nivel_premio_lumens", 300 } } } };
    teste.definirEstado(e);
    srv.responder("GET", "/amigos", ServidorHttpFalso::json(200, { { "amigos", Json::array({ { { "id", "j2" }, { "nome", "Bia" }, { "presenca", "online" } } }) } }));
    auto* lobby = new Lobby(jogo, {});
    nav.substituir(rota(lobby, { .animar = false }, QStringLiteral("Lobby")));
    ASSERT_TRUE(ate([&] { return lobby->amigosVisiveis().size() == 1; }));
    processar(8);
    auto voltar = [&] {
        while (nav.topo() && nav.topo()->conteudo() != lobby)
            nav.desempilhar();
        processar(8);
    };

    auto* cartao = lobby->findChild<AlvoToque*>(QStringLiteral("recompensa-nivel"));
    ASSERT_TRUE(cartao);
    cartao->tocar();
    processar(8);
    voltar();
    auto* amigo = lobby->findChild<AlvoToque*>(QStringLiteral("amigo-j2"));
    ASSERT_TRUE(amigo);
    amigo->tocar();
    processar(8);
    voltar();
    EXPECT_EQ(abertas, (QStringList { QStringLiteral("TelaPerfil:"), QStringLiteral("TelaPerfil:j2") }));

    // The anchor shows the menu open, and a chosen entry opens its screen over the lobby.
    auto ancora = [lobby] { return lobby->findChild<ComandoHome*>(QStringLiteral("lobby-menu-mais")); };
    ASSERT_TRUE(ancora());
    ancora()->tocar();
    processar(8);
    ASSERT_TRUE(ancora());
    EXPECT_TRUE(ancora()->campos().selecionado);
    auto* item = nav.findChild<AlvoToque*>(QStringLiteral("menu-mais-ranking"));
    ASSERT_TRUE(item);
    item->tocar();
    processar(8);
    EXPECT_EQ(abertas.last(), QStringLiteral("TelaRanking:"));
    ASSERT_TRUE(ancora());
    EXPECT_FALSE(ancora()->campos().selecionado);
    voltar();
    for (const char* tela : { "TelaPerfil", "TelaRanking" })
        registroTelas::remover(QString::fromLatin1(tela));

    // Without any reward for the next level the card is gone.
    teste.definirEstado(estadoJogador());
    auto* outro = new Lobby(jogo, {});
    nav.substituir(rota(outro, { .animar = false }, QStringLiteral("Lobby")));
    processar(8);
    EXPECT_FALSE(outro->findChild<AlvoToque*>(QStringLiteral("recompensa-nivel")));
}
