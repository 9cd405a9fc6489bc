// The online match route against a scripted server on 127.0.0.1: phases, the room, the preload
// and its progress, the fallback to local training, errors and results, on the manual clock.
#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "src/cenario/cenario_menu.h"
#include "src/navegacao/navegacao.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_online.h"
#include "src/partida/sessao/textos_partida.h"
#include "src/servicos/arte.h"
#include "src/telas/partida/carregamento_tela.h"
#include "src/telas/partida/escolha_tela.h"
#include "src/telas/partida/fluxo_partida.h"
#include "src/telas/partida/jogo_tela.h"
#include "src/servicos/loadouts.h"
#include "src/telas/partida/partida_online_tela.h"
#include "tests/apoio/avisos_qt.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/memoria_processo.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/servidor_partida_falso.h"
#include "tests/apoio/servidor_ws_falso.h"

#include "ui/kit/botao.h"
#include "ui/tema/texto.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using std::chrono::milliseconds;

namespace {

Json rosterCom(bool todosComHeroi, int meuTime = 0)
{
    Json r = Json::array();
    for (int s = 0; s < 4; ++s) {
        Json e { { "slot", s }, { "time", s < 2 ? meuTime : 1 - meuTime }, { "nome", "J" + std::to_string(s) } };
        if (todosComHeroi || s != 0)
            e["heroi"] = "aegis";
        r.push_back(e);
    }
    return r;
}

// A window with a navigator; the route goes on top of a base page.
class RotaOnline : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The preload waits on the manual clock, reporting halfway first.
        carga.preCarregar = [this](QString, Json, ProgressoCarga p, std::optional<QString>) -> QCoro::Task<int> {
            ++preCargas;
            return preCargaFalsa(p, falharPreCarga);
        };
        carga.aquecer = [](auto, auto, QString, int) -> QCoro::Task<> { co_return; };
        auto* l = new QVBoxLayout(&janela);
        l->setContentsMargins(0, 0, 0, 0);
        nav = new Navegador;
        l->addWidget(nav);
        base = new QWidget;
        nav->empilhar(new Rota(QStringLiteral("base"), base));
        janela.resize(1280, 720);
        janela.show();
        TickerQuadros::de(&janela)->definirManual(true);
    }

    static QCoro::Task<int> preCargaFalsa(ProgressoCarga p, bool falhar)
    {
        p(0.5);
        auto espera = Relogio::atual().esperar(milliseconds(1000));
        co_await std::move(espera);
        if (falhar)
            throw std::runtime_error("arte quebrada");
        p(1.0);
        co_return 1;
    }

    // Pushes the route for a server and waits for its connection.
    PartidaOnlineTela* abrir(const QString& ws, bool treino = false, bool conectar = true)
    {
        PartidaPronta pronta;
        pronta.id = QStringLiteral("p1");
        pronta.ws = ws;
        pronta.ingresso = QStringLiteral("ingresso-bom");
        pronta.arena = QStringLiteral("ruina");
        tela = new PartidaOnlineTela(pronta, loadouts, treino, carga);
        rota = new Rota(QStringLiteral("partida"), tela);
        resultado = std::make_shared<std::optional<QVariant>>();
        esperaFim = aguardar(rota, resultado);
        nav->empilhar(rota);
        if (conectar) {
            EXPECT_TRUE(ate([&] { return tela->fonte()->conectado().valor(); }));
        }
        return tela;
    }

    // The route may complete after the test (when its window goes): the result is shared.
    static QCoro::Task<> aguardar(Rota* r, std::shared_ptr<std::optional<QVariant>> destino)
    {
        auto t = r->aguardar();
        const QVariant v = co_await std::move(t);
        *destino = v;
    }

    // Sends scripted frames and waits until the route saw the last one.
    void falar(ServidorWsFalso& s, std::initializer_list<Json> ms)
    {
        for (const Json& m : ms)
            s.enviar(QString::fromStdString(m.dump()));
        const std::size_t antes = recebidas;
        recebidas += ms.size();
        contar();
        ASSERT_TRUE(ate([&] { return vistas >= recebidas; })) << antes;
    }
    void contar()
    {
        if (contando)
            return;
        contando = true;
        tela->fonte()->mensagens().escutar(tela, [this](const Json&) { ++vistas; });
    }

    std::vector<Json> enviadas(const ServidorWsFalso& s, const std::string& t)
    {
        std::vector<Json> r;
        for (const QString& q : s.recebidas) {
            Json m = Json::parse(q.toStdString(), nullptr, false);
            if (m.value("t", "") == t)
                r.push_back(m);
        }
        return r;
    }

    // A closed route goes on a later turn: let it go before its server does.
    static void soltarRotas()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    std::optional<FimPartida> fim() const
    {
        if (!*resultado || !(*resultado)->canConvert<FimPartida>())
            return std::nullopt;
        return (*resultado)->value<FimPartida>();
    }

    RelogioManualEscopo relogio;
    Loadouts loadouts; // outlives the window
    QWidget janela;
    Navegador* nav = nullptr;
    QWidget* base = nullptr;
    PartidaOnlineTela* tela = nullptr;
    Rota* rota = nullptr;
    std::shared_ptr<std::optional<QVariant>> resultado = std::make_shared<std::optional<QVariant>>();
    QCoro::Task<> esperaFim;
    std::size_t recebidas = 0;
    std::size_t vistas = 0;
    bool contando = false;
    int preCargas = 0;
    bool falharPreCarga = false;
    PartidaOnlineTela::Carga carga;
};

using Vista = PartidaOnlineTela::Vista;

} // namespace

TEST_F(RotaOnline, SalaEFasesComoOServidorManda)
{
    ServidorWsFalso s;
    abrir(s.url().toString());
    EXPECT_EQ(tela->vista(), Vista::conectando);

    // An "ola" without a phase stays on the connecting message.
    falar(s, { Json { { "t", "ola" }, { "slot", 0 }, { "arena", "gelo" }, { "chat_livre", true } } });
    EXPECT_EQ(tela->slot(), 0);
    EXPECT_EQ(tela->vista(), Vista::conectando);

    falar(s, { Json { { "t", "fase" }, { "fase", "escolha" }, { "ate_ms", 30'000 }, { "arena", "vale" } } });
    EXPECT_EQ(tela->vista(), Vista::escolha);
    EXPECT_EQ(tela->sala()["arena"], "gelo"); // a "fase" keeps every room key but "ate_ms"
    EXPECT_EQ(tela->sala()["ate_ms"], 30'000);
    relogio.relogio.avancar(milliseconds(10'500));
    auto* escolha = qobject_cast<EscolhaTela*>(tela->corpo());
    ASSERT_TRUE(escolha);
    EXPECT_EQ(escolha->segundos(), 20);

    // A "sala" without a phase keeps it and merges into the room.
    falar(s, { Json { { "t", "sala" }, { "roster", rosterCom(false) } } });
    EXPECT_EQ(tela->fase(), QStringLiteral("escolha"));
    EXPECT_EQ(tela->sala()["chat_livre"], true);
    EXPECT_EQ(tela->roster().size(), 4u);

    // The 21st chat drops the first.
    for (int i = 0; i < 21; ++i)
        s.enviar(QString::fromStdString(Json { { "t", "chat" }, { "id", std::to_string(i) }, { "slot", 1 }, { "frase", "oi" } }.dump()));
    recebidas += 21;
    ASSERT_TRUE(ate([&] { return vistas >= recebidas; }));
    ASSERT_EQ(tela->chatPreJogo().size(), 20u);
    EXPECT_EQ(tela->chatPreJogo().front()["id"], "1");
    EXPECT_EQ(tela->chatPreJogo().back()["em"], relogio.relogio.agoraMs());

    // Loading with a hero missing does not preload; the roster that fills up does.
    falar(s, { Json { { "t", "fase" }, { "fase", "carregando" }, { "ate_ms", 0 } } });
    EXPECT_EQ(tela->vista(), Vista::carregamento);
    EXPECT_FALSE(tela->preCarregando());
    falar(s, { Json { { "t", "carga" }, { "progresso", { { "1", 40 }, { "3", 100 }, { "x", 7 } } } } });
    EXPECT_EQ(tela->cargas(), (std::map<int, int> { { 1, 40 }, { 3, 100 } }));
    falar(s, { Json { { "t", "sala" }, { "roster", rosterCom(true) } } });
    EXPECT_TRUE(tela->preCarregando());
    EXPECT_EQ(preCargas, 1);
    ASSERT_TRUE(ate([&] { return enviadas(s, "carga").size() == 1; }));
    EXPECT_EQ(enviadas(s, "carga")[0]["p"], 50);
    auto* carregamento = qobject_cast<CarregamentoTela*>(tela->corpo());
    ASSERT_TRUE(carregamento);
    EXPECT_EQ(carregamento->percentual(0), 50);
    EXPECT_EQ(carregamento->percentual(1), 40);

    // Play before the preload ends: the loading screen; the match screen only after 100 went out.
    falar(s, { Json { { "t", "fase" }, { "fase", "jogo" }, { "ate_ms", 0 } } });
    ASSERT_TRUE(tela->estado());
    EXPECT_TRUE(tela->estado()->chat().chatLivre);
    EXPECT_EQ(tela->estado()->arena->id, "gelo");
    EXPECT_EQ(tela->vista(), Vista::carregamento);
    relogio.relogio.avancar(milliseconds(1000));
    ASSERT_TRUE(ate([&] { return tela->preCarregado(); }));
    EXPECT_EQ(tela->vista(), Vista::jogo);
    ASSERT_TRUE(ate([&] { return enviadas(s, "carga").size() == 3; }));
    // The art is in, the ground still warming: the server must not start the match yet.
    EXPECT_EQ(enviadas(s, "carga")[1]["p"], 99);
    EXPECT_EQ(enviadas(s, "carga")[2]["p"], 100);
    EXPECT_EQ(preCargas, 1); // started once
    EXPECT_TRUE(qobject_cast<JogoTela*>(tela->corpo()));

    // From here messages feed the client state, chat included.
    falar(s, { Json { { "t", "chat" }, { "id", "z" }, { "slot", 1 }, { "txt", "gg" } } });
    EXPECT_EQ(tela->chatPreJogo().size(), 20u);
    EXPECT_EQ(tela->estado()->chat().mensagens.size(), 1u);
}

TEST_F(RotaOnline, RetratosHostisNemEsgotamAMemoriaNemDerrubamAPintura)
{
    AvisoQtEsperado ajustes(QStringLiteral("match frame dropped"));
    ServidorWsFalso s;
    abrir(s.url().toString());
    falar(s, { Json { { "t", "ola" }, { "slot", 0 }, { "fase", "jogo" }, { "roster", rosterCom(true) } } });
    relogio.relogio.avancar(milliseconds(1000));
    ASSERT_TRUE(ate([&] { return tela->vista() == Vista::jogo; }));
    EstadoCliente* e = tela->estado();
    ASSERT_TRUE(e);
    const auto falarTexto = [&](const QString& texto) {
        contar();
        s.enviar(texto);
        ++recebidas;
        ASSERT_TRUE(ate([&] { return vistas >= recebidas; }, 20'000));
    };
    const QString meu = QStringLiteral("[1,0,0,1000.0,1000.0,500,600,1,0,0,3,0,0,0,0,0,0,0,999999,0,0,0]");

    // Own-state fields of the wrong shape pass the checker; painting them must not fail.
    for (const char* eu : { R"({"vg":1})", R"({"xp":"x"})", R"({"obj":[["a","b"]],"sentinela205":{"atuais":["x"]}})" }) {
        falarTexto(QStringLiteral(R"({"t":"s","tm":1198.0,"u":[%1],"eu":%2,"a":0})").arg(meu, QLatin1String(eu)));
        EXPECT_TRUE(e->vigias().empty()) << eu;
        EXPECT_EQ(e->xpPct(), 0) << eu;
        EXPECT_TRUE(e->objetivos().empty()) << eu;
        EXPECT_FALSE(janela.grab().isNull()) << eu; // the world, the minimap and the HUD paint
    }

    // Text in an effect argument: the units, the own state and the effects before it apply.
    falarTexto(QStringLiteral(R"({"t":"s","tm":1266,"u":[%1],"eu":{"ouro":77},"a":0,"fx":[["o",1,2,3],["R",1,"x"],["o",4,5,6]]})").arg(meu));
    EXPECT_EQ(e->interpolacao().quadros.back().tm, 1266);
    EXPECT_EQ(e->ouro(), 77);
    ASSERT_EQ(e->efeitos().lista.size(), 1u);
    EXPECT_EQ(e->efeitos().lista[0].tipo, EspecieEfeito::explosao);

    // Snapshots of 40,000 recalls that would last 24 days: the list stays capped (without the cap
    // these 600,000 records took some 150 MB).
    QString fx = QStringLiteral("[");
    for (int i = 0; i < 40'000; ++i)
        fx += QStringLiteral(R"(["R",1,2147483647],)");
    fx.back() = QLatin1Char(']');
    const long long antesKb = memoriaResidenteKb();
    // The true peak where the system can start it over; otherwise one sampled per snapshot.
    const bool picoExato = zerarPicoResidente();
    long long picoKb = antesKb;
    for (int i = 0; i < 15; ++i) {
        falarTexto(QStringLiteral(R"({"t":"s","tm":%1,"u":[],"eu":{},"fx":%2})").arg(2000 + i).arg(fx));
        picoKb = std::max(picoKb, memoriaResidenteKb());
        ASSERT_LE(e->efeitos().lista.size(), EstadoCliente::maxEfeitos);
    }
    if (picoExato)
        picoKb = picoResidenteKb();
    std::printf("15 x 40,000 effects: RSS %lld KiB before, peak %lld KiB (+%lld KiB), %zu records kept\n", antesKb, picoKb,
        picoKb - antesKb, e->efeitos().lista.size());
    EXPECT_LT(picoKb - antesKb, 60 * 1024);
    // A projectile that barely moves expires like every other record.
    falarTexto(QStringLiteral(R"({"t":"s","tm":3000,"u":[],"eu":{},"fx":[["p",5,0,0,1000,0,1e-300,900,40,1]]})"));
    e->quadro(EstadoCliente::duracaoMaximaEfeito + 0.2, 0, 0);
    EXPECT_TRUE(e->efeitos().lista.empty());
}

TEST_F(RotaOnline, FimAntesDoJogoDaOResultadoDoMeuTime)
{
    struct Caso {
        int meuTime;
        int vencedor;
        bool venceu;
    };
    for (const Caso c : { Caso { 1, 1, true }, Caso { 0, 1, false }, Caso { 0, 0, true } }) {
        ServidorWsFalso s;
        abrir(s.url().toString());
        contando = false;
        recebidas = vistas = 0;
        falar(s, { Json { { "t", "ola" }, { "slot", 0 }, { "fase", "escolha" }, { "roster", rosterCom(false, c.meuTime) } }, Json { { "t", "fim" }, { "vencedor", c.vencedor }, { "fim", "nucleo" } } });
        ASSERT_TRUE(ate([&] { return resultado->has_value(); }));
        ASSERT_TRUE(fim());
        EXPECT_EQ(*fim(), (FimPartida { "p1", true, c.venceu, false })) << c.meuTime << c.vencedor;
        soltarRotas();
    }
}

TEST_F(RotaOnline, ErroMostraATelaEVoltarFechaSemResultado)
{
    struct Caso {
        const char* codigo;
        bool treino;
        bool encerrada; // the "already ended" text
    };
    for (const Caso c : { Caso { "ingresso_invalido", false, false }, Caso { "partida_encerrada", false, true }, Caso { "xyz", true, false } }) {
        ServidorWsFalso s;
        abrir(s.url().toString(), c.treino);
        contando = false;
        recebidas = vistas = 0;
        falar(s, { Json { { "t", "erro" }, { "codigo", c.codigo } } });
        EXPECT_EQ(tela->vista(), Vista::erro) << c.codigo;
        // The message stands on the ready match's arena scenery.
        auto* cenario = dynamic_cast<CenarioMenu*>(tela->corpo());
        ASSERT_TRUE(cenario);
        EXPECT_EQ(cenario->imagem(), Arte::arena(QStringLiteral("ruina")));
        auto* texto = tela->corpo()->findChild<RotuloTarvix*>(QStringLiteral("mensagem"));
        ASSERT_TRUE(texto);
        const TP tp(TP::linguaDe(tela));
        EXPECT_EQ(texto->texto(), c.encerrada ? tp.partidaEncerrada() : tp.falhaConexao());
        // The error cancelled the fallback: no local training 10 s later.
        relogio.relogio.avancar(milliseconds(11'000));
        EXPECT_FALSE(resultado->has_value());
        auto* voltar = tela->corpo()->findChild<BotaoTarvix*>(QStringLiteral("voltar"));
        ASSERT_TRUE(voltar);
        voltar->tocar();
        ASSERT_TRUE(ate([&] { return resultado->has_value(); }));
        EXPECT_EQ(*fim(), (FimPartida { "p1", true, std::nullopt, false }));
        soltarRotas();
    }
}

TEST_F(RotaOnline, TreinoLocalDepoisDeDezSegundosSemServidor)
{
    // Nobody answers: the route falls back at 10 s.
    {
        AvisoQtEsperado falhas(QStringLiteral("match frame dropped"));
        FrenteTcpFalsa muda(QByteArray {});
        abrir(muda.url(), true, false);
        relogio.relogio.avancar(milliseconds(9'999));
        EXPECT_FALSE(resultado->has_value());
        relogio.relogio.avancar(milliseconds(1));
        ASSERT_TRUE(ate([&] { return resultado->has_value(); }));
        EXPECT_EQ(*fim(), (FimPartida { "p1", true, std::nullopt, true }));
        soltarRotas();
    }

    // A dialog on top: it tries again every 500 ms until the route is on top.
    ServidorWsFalso s;
    abrir(s.url().toString(), true);
    s.fecharTodos(1001); // the connection drops: 10 s more from here
    ASSERT_TRUE(ate([&] { return !tela->fonte()->conectado().valor(); }));
    relogio.relogio.avancar(milliseconds(500));
    ASSERT_TRUE(ate([&] { return tela->fonte()->conectado().valor(); })); // back, but the server says nothing
    auto* dialogo = new Rota(QStringLiteral("dialogo"), new QWidget, Rota::Tipo::Modal);
    nav->empilhar(dialogo);
    relogio.relogio.avancar(milliseconds(9'500));
    for (int i = 0; i < 3; ++i) {
        relogio.relogio.avancar(milliseconds(500));
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(resultado->has_value());
    EXPECT_FALSE(tela->fallbackFeito());
    nav->remover(dialogo);
    relogio.relogio.avancar(milliseconds(499));
    QCoreApplication::processEvents();
    EXPECT_FALSE(tela->fallbackFeito());
    relogio.relogio.avancar(milliseconds(1));
    EXPECT_TRUE(tela->fallbackFeito());
    ASSERT_TRUE(ate([&] { return resultado->has_value(); }));
    EXPECT_TRUE(fim()->fallback);
    soltarRotas();
}

TEST_F(RotaOnline, PreCargaQueFalhaAindaChegaAoJogo)
{
    AvisoQtEsperado aviso(QStringLiteral("match preload failed"));
    falharPreCarga = true;
    ServidorWsFalso s;
    abrir(s.url().toString());
    falar(s, { Json { { "t", "ola" }, { "slot", 0 }, { "fase", "carregando" }, { "roster", rosterCom(true) } }, Json { { "t", "fase" }, { "fase", "jogo" } } });
    EXPECT_EQ(tela->vista(), Vista::carregamento);
    relogio.relogio.avancar(milliseconds(1000));
    ASSERT_TRUE(ate([&] { return tela->preCarregado(); }));
    EXPECT_EQ(tela->vista(), Vista::jogo);
    ASSERT_TRUE(ate([&] { return enviadas(s, "carga").size() == 2; }));
    EXPECT_EQ(enviadas(s, "carga").back()["p"], 100);
}

TEST_F(RotaOnline, LeitorQueFalhaPerdeUmaMensagemENaoAPartida)
{
    AvisoQtEsperado aviso(QStringLiteral("match frame dropped"));
    ServidorWsFalso s;
    abrir(s.url().toString());
    falar(s, { Json { { "t", "ola" }, { "slot", 0 }, { "fase", "jogo" }, { "roster", rosterCom(true) } } });
    ASSERT_TRUE(tela->estado());
    // Straight into the stream the route listens to: the client state refuses this one.
    tela->fonte()->mensagens().emitir(Json { { "t", "ev" }, { "l", Json::array({ Json::array({ "abate", 1, 2, 0, 0, 1, 1 }), "abate" }) } });
    tela->fonte()->mensagens().emitir(Json { { "t", "placar" }, { "tm", 1000 }, { "k", Json::array({ 3, 1 }) } });
    ASSERT_TRUE(ate([&] { return tela->estado()->placar.has_value(); }));
    EXPECT_EQ(tela->mensagensPerdidas(), 1);
    EXPECT_TRUE(tela->estado()->avisos().feed.empty()); // the broken list applied nothing
    EXPECT_EQ(rota->concluida(), false);
}

TEST_F(RotaOnline, SairDaEscolhaDoLaboratorioFechaSemResultado)
{
    ServidorWsFalso s;
    abrir(s.url().toString(), true);
    falar(s, { Json { { "t", "ola" }, { "slot", 0 }, { "fase", "escolha" }, { "roster", rosterCom(false) }, { "laboratorio_treino", true } } });
    auto* sair = tela->corpo()->findChild<AlvoToque*>(QStringLiteral("sair-escolha"));
    ASSERT_TRUE(sair);
    sair->tocar();
    ASSERT_TRUE(ate([&] { return resultado->has_value(); }));
    EXPECT_FALSE((*resultado)->isValid());
    ASSERT_TRUE(ate([&] { return enviadas(s, "sair_treino").size() == 1; }));

    // Without local training there is no way out of hero select.
    ServidorWsFalso s2;
    abrir(s2.url().toString(), false);
    contando = false;
    recebidas = vistas = 0;
    falar(s2, { Json { { "t", "ola" }, { "slot", 0 }, { "fase", "escolha" }, { "roster", rosterCom(false) } } });
    EXPECT_FALSE(tela->corpo()->findChild<AlvoToque*>(QStringLiteral("sair-escolha")));
}

TEST_F(RotaOnline, ImagensConectandoEErro)
{
    const QLocale antes;
    for (const char* lingua : { "pt_BR", "ja_JP" }) {
        QLocale::setDefault(QLocale(QString::fromLatin1(lingua)));
        janela.setLocale(QLocale(QString::fromLatin1(lingua)));
        ServidorWsFalso s;
        abrir(s.url().toString());
        contando = false;
        recebidas = vistas = 0;
        const QString sufixo = QString::fromLatin1(lingua).left(2);
        ate([] { return false; }, 50);
        salvarPngTeste(janela.grab().toImage(), QStringLiteral("partida"), QStringLiteral("rota-conectando-") + sufixo);
        falar(s, { Json { { "t", "erro" }, { "codigo", "partida_encerrada" } } });
        ate([] { return false; }, 50);
        salvarPngTeste(janela.grab().toImage(), QStringLiteral("partida"), QStringLiteral("rota-erro-") + sufixo);
        tela->corpo()->findChild<BotaoTarvix*>(QStringLiteral("voltar"))->tocar();
        ASSERT_TRUE(ate([&] { return resultado->has_value(); }));
        soltarRotas();
    }
    QLocale::setDefault(antes);
}

TEST_F(RotaOnline, ContraOServidorFalsoIngressoQuedaESessaoSubstituida)
{
    // A refused ticket: closed with 4003, the join failure shows.
    {
        ServidorPartidaFalso::Config cfg;
        cfg.ingresso = QStringLiteral("outro");
        ServidorPartidaFalso servidor(cfg);
        abrir(servidor.endereco(), false, false);
        ASSERT_TRUE(ate([&] { return tela->vista() == Vista::erro; }));
        EXPECT_EQ(tela->erro(), QStringLiteral("ingresso_invalido"));
        EXPECT_EQ(servidor.recusadas, 1);
        tela->corpo()->findChild<BotaoTarvix*>(QStringLiteral("voltar"))->tocar();
        ASSERT_TRUE(ate([&] { return resultado->has_value(); }));
        soltarRotas();
    }

    // Heroes already chosen: loading, play, a drop mid-match, the same state after it.
    ServidorPartidaFalso::Config cfg;
    cfg.comEscolha = false;
    ServidorPartidaFalso servidor(cfg);
    abrir(servidor.endereco());
    ASSERT_TRUE(ate([&] { return tela->preCarregando(); }));
    relogio.relogio.avancar(milliseconds(1000));
    ASSERT_TRUE(ate([&] { return servidor.fase == QLatin1String("jogo") && tela->vista() == Vista::jogo; }));
    // 100 only once the ground is warm: the server starts play after it, not after the art.
    EXPECT_EQ(servidor.cargas, (std::vector<int> { 50, 99, 100 }));
    EstadoCliente* estado = tela->estado();
    ASSERT_TRUE(estado);
    for (int i = 0; i < 15; ++i) {
        relogio.relogio.avancar(milliseconds(67));
        ASSERT_TRUE(ate([&] { return int(estado->interpolacao().quadros.size()) == std::min(6, i + 1); }));
    }
    servidor.derrubar();
    ASSERT_TRUE(ate([&] { return !tela->fonte()->conectado().valor(); }));
    relogio.relogio.avancar(milliseconds(500)); // the match goes on meanwhile
    ASSERT_TRUE(ate([&] { return tela->fonte()->conectado().valor(); }));
    const double antes = estado->interpolacao().quadros.back().tm;
    relogio.relogio.avancar(milliseconds(67));
    ASSERT_TRUE(ate([&] { return estado->interpolacao().quadros.back().tm > antes; }));
    EXPECT_EQ(tela->estado(), estado); // the "ola" of the new connection keeps the match state
    EXPECT_EQ(tela->vista(), Vista::jogo);
    EXPECT_EQ(servidor.conexoes, 2);

    // Hostile frames mid-match are dropped with their log line; the match goes on.
    {
        AvisoQtEsperado descartes(QStringLiteral("match frame dropped"));
        const int antesDescartes = tela->fonte()->descartados;
        servidor.enviarTexto(QString(1'000'000, QLatin1Char('[')));
        servidor.enviarTexto(QStringLiteral("{\"t\":\"sala\",\"x\":") + QString(100'000, QLatin1Char('[')) + QString(100'000, QLatin1Char(']')) + QLatin1Char('}'));
        servidor.enviarTexto(QStringLiteral(R"({"t":"ola","slot":"x"})"));
        ASSERT_TRUE(ate([&] { return tela->fonte()->descartados == antesDescartes + 3; }));
        const double depois = estado->interpolacao().quadros.back().tm;
        relogio.relogio.avancar(milliseconds(67));
        ASSERT_TRUE(ate([&] { return estado->interpolacao().quadros.back().tm > depois; }));
        EXPECT_EQ(tela->slot(), 0);
        EXPECT_EQ(tela->vista(), Vista::jogo);
    }

    // Opened elsewhere: the code reaches the match state, the match screen stays.
    servidor.fecharCom(4001);
    ASSERT_TRUE(ate([&] { return estado->erro.has_value(); }));
    EXPECT_EQ(*estado->erro, QStringLiteral("session_replaced"));
    EXPECT_EQ(tela->vista(), Vista::jogo);
}

TEST_F(RotaOnline, FimDuranteOCarregamentoDoJogoChegaAoFinal)
{
    ServidorWsFalso s;
    abrir(s.url().toString());
    falar(s, { Json { { "t", "ola" }, { "slot", 0 }, { "fase", "jogo" }, { "roster", rosterCom(true) } }, Json { { "t", "fim" }, { "vencedor", 0 }, { "fim", "nucleo" } } });
    // The client state holds the end; the match screen shows once the art is in, with its end
    // overlay, whose continue ends the route.
    EXPECT_EQ(tela->vista(), Vista::carregamento);
    EXPECT_FALSE(resultado->has_value());
    relogio.relogio.avancar(milliseconds(1000));
    BotaoTarvix* continuar = nullptr;
    ASSERT_TRUE(ate([&] {
        continuar = tela->vista() == Vista::jogo ? tela->corpo()->findChild<BotaoTarvix*>(QStringLiteral("fim-continuar")) : nullptr;
        return continuar != nullptr;
    }));
    EXPECT_FALSE(resultado->has_value());
    continuar->tocar();
    ASSERT_TRUE(ate([&] { return resultado->has_value(); }));
    EXPECT_EQ(*fim(), (FimPartida { "p1", true, true, false }));
    soltarRotas();
}

TEST(RegistroPartidaOnline, OAppRecebeOFimComoMapa)
{
    static Loadouts loadouts; // the app's hook keeps it
    registrarPartidaOnline(loadouts);
    EXPECT_TRUE(bool(Nav::abrirPartidaOnline));
    const QVariantMap m = fimComoMapa(FimPartida { "p9", true, false, true }).toMap();
    EXPECT_EQ(m.value(QStringLiteral("partidaId")).toString(), QStringLiteral("p9"));
    EXPECT_TRUE(m.value(QStringLiteral("online")).toBool());
    EXPECT_EQ(m.value(QStringLiteral("venceu")).typeId(), QMetaType::Bool);
    EXPECT_FALSE(m.value(QStringLiteral("venceu")).toBool());
    EXPECT_TRUE(m.value(QStringLiteral("fallback")).toBool());
    // Left before the end: no outcome at all; dismissed: nothing.
    EXPECT_FALSE(fimComoMapa(FimPartida { "p9", true, std::nullopt, false }).toMap().contains(QStringLiteral("venceu")));
    EXPECT_FALSE(fimComoMapa(std::nullopt).isValid());
    Nav::abrirPartidaOnline = nullptr;
}
