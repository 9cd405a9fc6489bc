// The settings frame and its local sections: the start loads and their guards, the layout
// switch, the basic, controls, graphics, sound and help sections, and their pictures.
#include "tests/configuracoes/apoio_configuracoes.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "src/partida/sessao/config_controles.h"
#include "src/telas/configuracoes/linhas_config.h"
#include "src/l10n/textos.h"
#include "src/widgets/seletor_idioma.h"
#include "ui/kit/botao.h"
#include "ui/kit/estados.h"
#include "ui/kit/formularios.h"
#include "ui/tema/estilos.h"
#include "ui/tema/texto.h"

#include <QMouseEvent>

using namespace apoioConfig;

namespace {

// Drives the settings screen inside a test navigator, against a fake HTTP server and a preference
// store that records its writes. A test opens a section by its index, waits until a widget or a
// state field appears, acts through clicks or a synthetic drag, and then checks widgets by object
// name, requests sent and keys written. Replies and stored choices are put in place before the
// screen opens, because opening it starts the loads. Tests that replace a platform channel's
// handler clear it again before they end.
class TelaConfigTeste : public ConfigTeste { };

TEST_F(TelaConfigTeste, ConvidadoNaoPedeJogosEContaComFalhaSoAfetaSecoesDaConta)
{
    AcessoTesteJogo::definirEstado(jogo, perfilDe(QStringLiteral("g1"), true));
    // Set before the screen opens, since opening it asks for the account at once.
    srv.responder("GET", QStringLiteral("/conta"), R::json(500, { { "codigo", "erro_interno" } }));
    abrir(0);
    // Waiting for the server list as well shows that a failed account load does not stop the loads
    // that come after it.
    ASSERT_TRUE(ate([&] { return bool(tela->estado().erroConta) && tela->estado().dadosServidores; }));
    processar();
    EXPECT_EQ(contar("GET", QStringLiteral("/conta/jogos-v1")), 0);
    // Only the account, protections and notifications need the map.
    for (int s = 0; s < TelaConfiguracoes::numSecoes; ++s) {
        // The loop ends on the last section, notifications (7), which is left showing its error.
        // The retry button clicked further down is taken from that section.
        tela->irPara(s);
        const bool erro = qobject_cast<EstadoErro*>(tela->corpoSecao()) != nullptr;
        EXPECT_EQ(erro, s == 4 || s == 5 || s == 7) << s;
    }
    png(QStringLiteral("conta_erro_pt"));
    srv.responder("GET", QStringLiteral("/conta"), R::json(200, { { "convidado", true } }));
    auto* erro = qobject_cast<EstadoErro*>(tela->corpoSecao());
    ASSERT_TRUE(erro && erro->acao());
    QTest::mouseClick(erro->acao(), Qt::LeftButton);
    ASSERT_TRUE(ate([&] { return tela->estado().dadosConta.has_value() && naTela(QStringLiteral("cfg-notificacoes-secao")); }));
    // A failed reload keeps what was shown.
    srv.responder("GET", QStringLiteral("/conta"), R::json(503, { { "codigo", "manutencao" } }));
    // The reload is called directly and gets the 503. The error flag goes up while the account
    // data from the retry stays, so the section is still drawn from it.
    esperar(TelaConfiguracoes::carregar(tela));
    EXPECT_TRUE(tela->estado().erroConta);
    EXPECT_TRUE(tela->estado().dadosConta.has_value());
    EXPECT_TRUE(naTela(QStringLiteral("cfg-notificacoes-secao")));
    // Three account loads have run by now (500, 200 and 503), and none of them led a guest to the
    // games request.
    EXPECT_EQ(contar("GET", QStringLiteral("/conta/jogos-v1")), 0);
}

TEST_F(TelaConfigTeste, FecharDuranteContaNaoMudaNada)
{
    // The reply is held at the server, so the screen can be closed while its first load is still
    // waiting.
    srv.responder("GET", QStringLiteral("/conta"), R::json(200, contaLigada()).reter());
    abrir(4);
    ASSERT_TRUE(srv.esperarRetidas(1));
    EXPECT_TRUE(naTela(QStringLiteral("cfg-carregando")));
    nav.desempilhar();
    processar();
    // The pointer clears itself when the screen is destroyed, which proves the load now has no
    // screen to come back to.
    EXPECT_TRUE(tela.isNull());
    srv.liberar();
    processar(20);
    // The server list is asked for only after the account load ends. A request here would mean the
    // load went on after its screen was gone.
    EXPECT_EQ(contar("GET", QStringLiteral("/servidores")), 0);
}

TEST_F(TelaConfigTeste, OutraSessaoVoltaAoInicioRotacaoDoTokenNao)
{
    abrirCarregada(4);
    // Only the token changes here; the player stays the same, so the announcement below must leave
    // the screen open.
    api.definirToken(QStringLiteral("tok-rodado"));
    AcessoTesteJogo::definirTroca(jogo, Json()); // announces the same player
    processar();
    EXPECT_FALSE(tela.isNull());
    // Two routes are the navigator's base and the settings screen. After the player changes to p2,
    // only the base is left.
    EXPECT_EQ(nav.rotas().size(), 2);
    AcessoTesteJogo::definirEstado(jogo, perfilDe(QStringLiteral("p2"), false));
    AcessoTesteJogo::definirTroca(jogo, Json());
    processar();
    EXPECT_EQ(nav.rotas().size(), 1);
}

TEST_F(TelaConfigTeste, LayoutEstreitoAbaixoDe600)
{
    // The limit itself counts as wide: 600 gives false and 599.9 gives true. A width of 0 counts
    // as narrow.
    const struct {
        double largura;
        bool estreito;
    } casos[] = { { 600, false }, { 599.9, true }, { 1256, false }, { 0, true } };
    for (const auto& c : casos)
        EXPECT_EQ(TelaConfiguracoes::layoutEstreito(c.largura), c.estreito) << c.largura;
    abrir(0);
    EXPECT_FALSE(tela->estreito());
    png(QStringLiteral("basico_pt"));
    nav.resize(590, 720);
    processar();
    EXPECT_TRUE(tela->estreito());
    // Equal y means the section entries stand side by side in the narrow layout. The last check of
    // this test expects entry 0 above entry 1 in the wide one.
    EXPECT_EQ(achar(QStringLiteral("cfg-secao-0"))->y(), achar(QStringLiteral("cfg-secao-1"))->y());
    png(QStringLiteral("basico_estreito_pt"));
    nav.setLocale(QLocale(QStringLiteral("ja_JP")));
    processar();
    png(QStringLiteral("basico_estreito_ja"));
    nav.setLocale(QLocale(QStringLiteral("pt_BR")));
    // Widening the same open screen checks that the layout switches back too, not just on the way
    // to narrow.
    nav.resize(1280, 720);
    processar();
    EXPECT_FALSE(tela->estreito());
    nav.setLocale(QLocale(QStringLiteral("ja_JP")));
    processar();
    png(QStringLiteral("basico_ja"));
    EXPECT_LT(achar(QStringLiteral("cfg-secao-0"))->y(), achar(QStringLiteral("cfg-secao-1"))->y());
}

TEST_F(TelaConfigTeste, BasicoPadroesNotificacoesEChat)
{
    abrir(0);
    auto* traduzir = achar<ChaveConfig>(QStringLiteral("cfg-chat-traduzir"));
    auto* silenciar = achar<ChaveConfig>(QStringLiteral("cfg-chat-silenciar"));
    ASSERT_TRUE(traduzir && silenciar);
    EXPECT_TRUE(traduzir->alternador()->valor());
    EXPECT_FALSE(silenciar->alternador()->valor());
    // A tap beside the toggle flips it too.
    clicar(QStringLiteral("cfg-chat-silenciar"));
    // The row is looked up by name again rather than through the pointer taken before the tap, so
    // the check holds even if the section was rebuilt.
    EXPECT_TRUE(achar<ChaveConfig>(QStringLiteral("cfg-chat-silenciar"))->alternador()->valor());
    // The toggle shows its new value first and the write reaches the store later, hence the wait.
    EXPECT_TRUE(ate([&] { return prefs.valores.value(QStringLiteral("tx_chat_silenciar_todos")) == QVariant(true); }));
    clicar(QStringLiteral("cfg-notificacoes"));
    // The row in the basic section is a shortcut: it moves the screen to section 7 and marks that
    // entry as selected.
    EXPECT_EQ(tela->secao(), 7);
    EXPECT_EQ(achar<AlvoToque>(QStringLiteral("cfg-secao-7"))->selecionado(), true);
    ASSERT_TRUE(ate([&] { return naTela(QStringLiteral("cfg-notificacoes-secao")); }));
}

TEST_F(TelaConfigTeste, TextosDosControlesPorLingua)
{
    // Spanish has no texts of its own here and gets the Portuguese title, so "es" and "pt" expect
    // the same words.
    const struct {
        const char* lingua;
        const char* titulo;
    } casos[] = { { "en", "Mouse and keyboard" }, { "ja", "マウスとキーボード" }, { "es", "Mouse e teclado" }, { "pt", "Mouse e teclado" } };
    for (const auto& c : casos)
        EXPECT_EQ(secoesConfig::textosControles(QString::fromLatin1(c.lingua)).value(0).first, QString::fromUtf8(c.titulo)) << c.lingua;
    abrir(1);
    ASSERT_TRUE(ate([&] { return naTela(QStringLiteral("cfg-auto-evoluir")); }));
    EXPECT_EQ(achar<LinhaConfig>(QStringLiteral("cfg-ctrl-teclado"))->titulo()->texto(), QStringLiteral("Mouse e teclado"));
    clicar(QStringLiteral("cfg-mostrar-fps"));
    // Read back from the stored JSON, not from the widget, so this proves the switch was saved.
    // The fallback is false, so a missing key cannot pass.
    EXPECT_TRUE(ate([] { return ConfigControles::jsonSalvo(Preferencias::instancia()).value("fps", false); }));
    png(QStringLiteral("controles_pt"));
}

// A drag: press, moves, release at fractions of the track.
void arrastar(DeslizanteTarvix* d, std::initializer_list<double> fracoes)
{
    // On the kit's track, inset at both ends.
    const double recuo = estilos().deslizante.recuo;
    // Turns a fraction into a point on the usable track. With a width of 220 and an inset of 10,
    // 0.5 lands at 10 + 200 * 0.5 = 110; without the inset the slider would read a slightly
    // different value.
    auto ponto = [d, recuo](double f) { return QPointF(recuo + (d->width() - 2 * recuo) * f, d->height() / 2.0); };
    const double primeira = *fracoes.begin();
    QMouseEvent press(QEvent::MouseButtonPress, ponto(primeira), d->mapToGlobal(ponto(primeira)), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(d, &press);
    double ultima = primeira;
    // The loop starts at the first fraction again, so the first move repeats the press point and
    // brings no new value.
    for (double f : fracoes) {
        // A move has no button that caused it, so the first argument is NoButton, while the held
        // left button goes in the second. Without the held button it would be a hover, not a drag.
        QMouseEvent mover(QEvent::MouseMove, ponto(f), d->mapToGlobal(ponto(f)), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(d, &mover);
        ultima = f;
    }
    // Released where the last move ended, so the release itself does not shift the value. The list
    // must not be empty, since its first entry is read for the press.
    QMouseEvent solta(QEvent::MouseButtonRelease, ponto(ultima), d->mapToGlobal(ponto(ultima)), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(d, &solta);
}

TEST_F(TelaConfigTeste, GraficosPersonalizadoArrastoGravaUmaVez)
{
    EscolhaGraficos inicial;
    inicial.preset = GraphicsPreset::custom;
    inicial.custom.texture = TextureQuality::hd4x;
    // Saved and awaited before the screen opens, so the section starts from a custom choice that
    // asks for the 4x texture.
    esperar(PreferenciasGraficos::local().salvar(inicial));
    abrir(2);
    ASSERT_TRUE(ate([&] { return naTela(QStringLiteral("cfg-particulas")); }));
    // Without the HD pack the texture shows as optimised and cannot be opened.
    auto* textura = achar<SeletorTarvix>(QStringLiteral("cfg-textura"));
    EXPECT_EQ(textura->valor().toInt(), int(TextureQuality::optimized));
    EXPECT_FALSE(textura->habilitado());
    EXPECT_TRUE(naTela(QStringLiteral("cfg-arquivos")));
    png(QStringLiteral("graficos_personalizado_pt"));
    nav.setLocale(QLocale(QStringLiteral("ja_JP")));
    processar();
    png(QStringLiteral("graficos_personalizado_ja"));
    nav.setLocale(QLocale(QStringLiteral("pt_BR")));
    processar();
    // The save above already counted as a write, so the drag is measured against this number and
    // not against zero.
    const int antes = prefs.gravacoes.count(QStringLiteral("tx_graficos_v1"));
    auto* d = achar<DeslizanteTarvix>(QStringLiteral("cfg-particulas"));
    // Starts the slider at a value that none of the drag points has, so every point is a real
    // change.
    d->definirValor(0.45);
    arrastar(d, { 0.5, 0.6, 0.7, 0.8 });
    processar();
    EXPECT_TRUE(ate([&] { return prefs.gravacoes.count(QStringLiteral("tx_graficos_v1")) == antes + 1; }));
    // Extra turns of the event loop give a late second write the chance to show up before the
    // count is checked again.
    processar(10);
    EXPECT_EQ(prefs.gravacoes.count(QStringLiteral("tx_graficos_v1")), antes + 1);
    EXPECT_DOUBLE_EQ(tela->estado().escolhaGraficos->custom.particles, 0.8);
    // The copy being edited exists only during the drag; after the release the saved choice is the
    // one that counts.
    EXPECT_FALSE(tela->estado().customEmEdicao);
    EXPECT_EQ(achar<DeslizanteTarvix>(QStringLiteral("cfg-particulas"))->accessibleName(), QStringLiteral("80%"));
}

TEST_F(TelaConfigTeste, GraficosFpsPorPresetLinhaEfetivaEHd)
{
    abrir(2);
    ASSERT_TRUE(ate([&] { return naTela(QStringLiteral("cfg-fps")); }));
    // Automatic always says what it resolves to.
    EXPECT_TRUE(naTela(QStringLiteral("cfg-efetivo")));
    // The frame rate shown when the player has picked none: 60 for medium and low, 0 for high and
    // ultra.
    const struct {
        GraphicsPreset preset;
        int fps;
    } casos[] = { { GraphicsPreset::medium, 60 }, { GraphicsPreset::low, 60 }, { GraphicsPreset::high, 0 }, { GraphicsPreset::ultra, 0 } };
    for (const auto& c : casos) {
        // Each case starts from a fresh default choice, so nothing set for one preset carries over
        // to the next.
        esperar(secoesConfig::salvarGraficos(tela, EscolhaGraficos {}.alterar(c.preset)));
        processar();
        EXPECT_EQ(achar<SeletorTarvix>(QStringLiteral("cfg-fps"))->valor().toInt(), c.fps) << int(c.preset);
    }
    // The last case left ultra active. A fixed preset has nothing to resolve, so the line shown
    // for automatic is gone.
    EXPECT_FALSE(naTela(QStringLiteral("cfg-efetivo")));
    // With the HD pack a stored 4x texture shows as HD.
    tela->estado().arquivosHd = 12;
    EscolhaGraficos hd = EscolhaGraficos {}.alterar(GraphicsPreset::custom);
    hd.custom.texture = TextureQuality::hd4x;
    esperar(secoesConfig::salvarGraficos(tela, hd));
    processar();
    // The stored value is hd4x but the selector shows hd2x, so what is displayed can differ from
    // what is saved.
    EXPECT_EQ(achar<SeletorTarvix>(QStringLiteral("cfg-textura"))->valor().toInt(), int(TextureQuality::hd2x));
    EXPECT_TRUE(achar<SeletorTarvix>(QStringLiteral("cfg-textura"))->habilitado());
}

TEST_F(TelaConfigTeste, GraficosFalhaDeGravacaoAntigaNaoDesfazNemAvisa)
{
    abrir(2);
    ASSERT_TRUE(ate([&] { return tela->estado().escolhaGraficos.has_value(); }));
    // The store refuses writes while the first save waits on it.
    CanalMetodo prefsCanal(canais::preferencias);
    // A gate the test opens by hand. The handler shares ownership of it, so it stays alive while a
    // write is waiting.
    auto antigo = std::make_shared<Conclusao<>>();
    int gravacoes = 0;
    prefsCanal.definirManipulador([antigo, &gravacoes](QString m, QVariant) -> QCoro::Task<QVariant> {
        // The method name is tested first, so only writes are counted. The first one waits and
        // then fails; later writes and all other calls succeed.
        if (m == QLatin1String("gravar") && ++gravacoes == 1) {
            co_await antigo->aguardar();
            throw std::runtime_error("disco cheio");
        }
        co_return true;
    });
    auto primeira = secoesConfig::salvarGraficos(tela, EscolhaGraficos {}.alterar(GraphicsPreset::low));
    processar();
    // The second save starts while the first is still stuck, so the failure of the first arrives
    // when a newer choice is already in place.
    auto segunda = secoesConfig::salvarGraficos(tela, EscolhaGraficos {}.alterar(GraphicsPreset::ultra));
    antigo->concluir();
    esperar(std::move(primeira));
    esperar(std::move(segunda));
    processar();
    // Undoing the failed save would bring back the choice from before "low" and lose ultra. The
    // old failure is dropped silently, so no toast appears either.
    EXPECT_EQ(tela->estado().escolhaGraficos->preset, GraphicsPreset::ultra);
    EXPECT_EQ(toastAtual(), nullptr);
    prefsCanal.definirManipulador({});
}

TEST_F(TelaConfigTeste, SomPadroesVolumesEDeslogado)
{
    abrir(3);
    ASSERT_TRUE(ate([&] { return naTela(QStringLiteral("cfg-volume-efeitos")); }));
    // Volumes shown when nothing is stored yet, read from each slider's accessible name.
    const struct {
        const char* chave;
        const char* rotulo;
    } volumes[] = { { "cfg-volume-voz", "100%" }, { "cfg-volume-ambiente", "65%" }, { "cfg-volume-efeitos", "100%" }, { "cfg-volume-musica", "35%" } };
    for (const auto& v : volumes)
        EXPECT_EQ(achar(QString::fromLatin1(v.chave))->accessibleName(), QString::fromLatin1(v.rotulo)) << v.chave;
    for (const char* ligada : { "cfg-som", "cfg-voz", "cfg-musica" })
        EXPECT_TRUE(achar<ChaveConfig>(QString::fromLatin1(ligada))->alternador()->valor()) << ligada;
    EXPECT_FALSE(achar<ChaveConfig>(QStringLiteral("cfg-mudo"))->alternador()->valor());
    png(QStringLiteral("som_pt"));

    // The music volume is stored on every step; the others once, on release.
    prefs.gravacoes.clear();
    arrastar(achar<DeslizanteTarvix>(QStringLiteral("cfg-volume-musica")), { 0.2, 0.4, 0.6 });
    arrastar(achar<DeslizanteTarvix>(QStringLiteral("cfg-volume-ambiente")), { 0.2, 0.4, 0.6 });
    arrastar(achar<DeslizanteTarvix>(QStringLiteral("cfg-volume-voz")), { 0.2, 0.4, 0.6 });
    processar(10);
    // Press and first move share 0.2, so the drag has three distinct values, 0.2, 0.4 and 0.6, and
    // the music key is written three times.
    EXPECT_EQ(prefs.gravacoes.count(QStringLiteral("tx_volume")), 3);
    EXPECT_EQ(prefs.gravacoes.count(QStringLiteral("tx_volume_ambiente")), 1);
    EXPECT_EQ(prefs.gravacoes.count(QStringLiteral("tx_voz_volume")), 1);

    // Muting stops the voice; signed out, the flags post nothing.
    QStringList voz;
    // The handler stays on the channel after this temporary object is gone. It writes to a local
    // list by reference, so it has to be removed before the test ends.
    CanalMetodo(canais::vozSistema).definirManipulador([&voz](QString m, QVariant) -> QCoro::Task<QVariant> {
        voz << m;
        co_return {};
    });
    clicar(QStringLiteral("cfg-mudo"));
    EXPECT_TRUE(ate([&] { return voz.contains(QStringLiteral("parar")); }));
    EXPECT_TRUE(Som::mudo());
    CanalMetodo(canais::vozSistema).definirManipulador({});
    // Signing out takes both steps: the player state is emptied and the token is removed.
    AcessoTesteJogo::definirEstado(jogo, Json());
    api.definirToken(std::nullopt);
    srv.esquecerPedidos();
    clicar(QStringLiteral("cfg-som"));
    // The sound switch started on, so one click turns it off. The flag still changes locally
    // without an account.
    EXPECT_TRUE(ate([&] { return !jogo.som(); }));
    processar(10);
    EXPECT_EQ(contar("POST", QStringLiteral("/conta/prefs")), 0);
}

TEST_F(TelaConfigTeste, AjudaVersaoLegaisESemAvaliacaoNoSite)
{
    abrir(6, { .versao = QStringLiteral("1.4.0"), .build = QStringLiteral("27") });
    auto* versao = achar<LinhaConfig>(QStringLiteral("cfg-versao"));
    ASSERT_TRUE(versao && versao->sub());
    // Only the version, the build and the separator are fixed; the text after them is left open.
    EXPECT_TRUE(versao->sub()->texto().startsWith(QStringLiteral("1.4.0 (27) · ")));
    EXPECT_EQ(achar(QStringLiteral("avaliar-jogo")), nullptr);
    QStringList abertas;
    CanalMetodo(canais::abrirUrl).definirManipulador([&abertas](QString, QVariant a) -> QCoro::Task<QVariant> {
        abertas << a.toMap().value(QStringLiteral("url")).toString();
        co_return true;
    });
    clicar(QStringLiteral("cfg-termos"));
    clicar(QStringLiteral("cfg-privacidade"));
    ASSERT_TRUE(ate([&] { return abertas.size() == 2; }));
    const QUrl base(srv.base());
    // The addresses come in click order, each being the server's base followed by the page path.
    EXPECT_EQ(abertas, (QStringList { base.toString() + QStringLiteral("/tarvix/termos"), base.toString() + QStringLiteral("/tarvix/privacidade") }));
    CanalMetodo(canais::abrirUrl).definirManipulador({});
    png(QStringLiteral("ajuda_pt"));
}

} // namespace

namespace {

// The language picked in the basic section: the open screen shows the new texts where it is.
TEST_F(TelaConfigTeste, LinguaPeloSeletorTrocaNoLugar)
{
    // Carries the language of the central state over to the navigator, which is how the open
    // screen learns of the change.
    jogo.observar(&nav, [this] { nav.setLocale(QLocale(jogo.lingua())); });
    abrir(0);
    auto* s = achar<LinhaConfig>(QStringLiteral("cfg-idioma"))->direita()->findChild<SeletorTarvix*>();
    ASSERT_TRUE(s);
    QTest::mouseClick(s, Qt::LeftButton);
    processar();
    // A fixed point in the window, so it depends on the window size and on the order and height of
    // the options. Adding a language or moving the row means finding it again.
    QWidget* w = nav.childAt(640, 463); // the last option, Japanese
    // childAt returns the deepest widget at the point, often a label, so the search climbs to the
    // touch target that takes the click.
    while (w && !qobject_cast<AlvoToque*>(w))
        w = w->parentWidget();
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton);
    processar();
    // The language service is not running here: the central state announces the new language.
    AcessoTesteJogo::definirLingua(jogo, QStringLiteral("ja"));
    AcessoTesteJogo::definirTroca(jogo, Json());
    processar();
    // Still two routes: the option list has closed and the settings screen was neither popped nor
    // stacked again.
    EXPECT_EQ(nav.rotas().size(), 2);
    EXPECT_EQ(achar<LinhaConfig>(QStringLiteral("cfg-vibracao"))->titulo()->texto(), Textos(QStringLiteral("ja")).t(QStringLiteral("vibracao")));
}

} // namespace
