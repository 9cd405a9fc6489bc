// The replay screen over the checked-in record: loading, the seek slider, play at the end,
// speed, the followed player, the background pause, a record of another version and one whose
// recorded hashes the match no longer reaches.
#include "sim/src/partida.h"
#include "sim/src/replay.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_replay.h"
#include "src/telas/partida/jogo_tela.h"
#include "src/telas/partida/replay/tela_replay.h"
#include "tests/partida/replay_curto.h"
#include "tests/telas/apoio_salas.h"
#include "ui/kit/estados.h"
#include "ui/kit/formularios.h"
#include "ui/kit/toque.h"

#include <QFile>

namespace {

// The record with the hashes its recorder writes.
Json comHashes(Json r)
{
    sim::ReprodutorReplay rep(r, {});
    Json hs = Json::array();
    while (!rep.terminou()) {
        rep.avancar();
        const int tick = rep.partida().estado().tick;
        if (tick % sim::intervaloHashes == 0)
            hs.push_back(Json::array({ tick, sim::textoHash(rep.partida().hashJogo()) }));
    }
    r["hashes"] = std::move(hs);
    return r;
}

class ReplayTeste : public SalasBase {
protected:
    QString arenaPedida;
    QList<std::pair<QString, int>> paresPedidos;

    // The preload records what it was asked for and ends at once.
    TelaReplay::PreCarga preCarga()
    {
        return [this](QString arena, QList<std::pair<QString, int>> pares) -> QCoro::Task<> {
            arenaPedida = arena;
            paresPedidos = pares;
            co_return;
        };
    }

    TelaReplay* tocar(Json registro)
    {
        return tocar(ServidorHttpFalso::json(200, { { "replay", std::move(registro) }, { "nomes", Json::array({ { { "slot", 0 }, { "nome", "Ana" } }, { { "slot", 5.0 }, { "nome", "Rui" } }, "x" }) } }));
    }
    TelaReplay* tocar(ServidorHttpFalso::Resposta resposta)
    {
        srv.responder("GET", "/partidas/p%201/replay", std::move(resposta));
        auto* t = abrir(new TelaReplay(jogo, QStringLiteral("p 1"), preCarga()), "TelaReplay");
        EXPECT_TRUE(ate([&] { return t->jogoTela() != nullptr || t->erro(); }));
        processar();
        return t;
    }
};

} // namespace

TEST_F(ReplayTeste, CarregaSegueOPrimeiroJogadorENomeia)
{
    auto* t = tocar(replayCurto());
    ASSERT_TRUE(t->fonte());
    EXPECT_EQ(arenaPedida, QStringLiteral("vale"));
    EXPECT_EQ(paresPedidos.size(), 4);
    EXPECT_EQ(t->fonte()->slot, 0);
    EXPECT_EQ(t->estado()->time, 0);
    ASSERT_EQ(t->jogadores().size(), 4u);
    EXPECT_EQ(t->jogadores()[0].nome, QStringLiteral("Ana"));
    EXPECT_EQ(t->jogadores()[2].nome, QStringLiteral("Rui"));
    EXPECT_EQ(t->jogadores()[1].nome, QStringLiteral("\u2014")) << "a slot without a name";
    EXPECT_TRUE(t->rotuloJogador(t->jogadores()[1]).endsWith(QStringLiteral(" · IA")));
    EXPECT_TRUE(t->jogoTela()->observador());
    avancar(std::chrono::seconds(2));
    EXPECT_NEAR(t->fonte()->segundos(), 2, 0.1);
    EXPECT_EQ(t->textoTempo(), QStringLiteral("0:02 / 0:20"));
    const QString caminho = foto("replay");
    EXPECT_FALSE(QImage(caminho).isNull());
}

TEST_F(ReplayTeste, ArrastarSoBuscaAoSoltarELimitaAoFim)
{
    auto* t = tocar(replayCurto());
    ASSERT_TRUE(t->fonte());
    const int geracao = t->fonte()->geracao;
    t->arrastar(10);
    processar();
    EXPECT_EQ(t->fonte()->geracao, geracao) << "a drag does not seek";
    EXPECT_FALSE(t->fonte()->buscando);
    EXPECT_TRUE(t->textoTempo().startsWith(QStringLiteral("0:10")));
    EXPECT_DOUBLE_EQ(t->deslizante()->valorMostrado(), 10);
    esperar(t->soltarArrasto(999));
    processar();
    EXPECT_FALSE(t->arrasto());
    EXPECT_NE(t->fonte()->geracao, geracao);
    EXPECT_TRUE(t->fonte()->terminou());
    EXPECT_EQ(t->geracao(), t->fonte()->geracao) << "a fresh client state for the new generation";
    EXPECT_EQ(t->jogoTela()->objectName(), QStringLiteral("replay-jogo-0-%1").arg(t->fonte()->geracao));

    // Play at the end starts again from 0 s and plays.
    t->fonte()->pausar(true);
    esperar(t->tocarPausar());
    processar();
    EXPECT_NEAR(t->fonte()->segundos(), 0, 0.1);
    EXPECT_FALSE(t->fonte()->pausado);
    EXPECT_FALSE(t->fonte()->terminou());
    // Otherwise the icon toggles the pause.
    esperar(t->tocarPausar());
    EXPECT_TRUE(t->fonte()->pausado);
}

TEST_F(ReplayTeste, VelocidadeFocoEPausaAoSair)
{
    auto* t = tocar(replayCurto());
    ASSERT_TRUE(t->fonte());
    const QStringList rotulos { QStringLiteral("0.5×"), QStringLiteral("1×"), QStringLiteral("2×"), QStringLiteral("4×") };
    for (int i = 0; i < TelaReplay::velocidades().size(); ++i) {
        t->fonte()->acelerar(TelaReplay::velocidades()[i]);
        processar();
        EXPECT_EQ(t->seletorVelocidade()->rotulo(), rotulos[i]);
    }

    // Following another player builds a new view from that player's side; a slot without a
    // hero, or the same one, changes nothing.
    const int geracao = t->fonte()->geracao;
    t->fonte()->focar(3);
    processar();
    EXPECT_EQ(t->fonte()->geracao, geracao);
    t->fonte()->focar(5);
    processar();
    EXPECT_EQ(t->estado()->slot, 5);
    EXPECT_EQ(t->estado()->time, 1);
    EXPECT_EQ(t->seletorJogador()->valor().toInt(), 5);

    // The background pauses; coming back leaves it paused.
    t->fonte()->pausar(false);
    t->cicloDeVida(false);
    EXPECT_TRUE(t->fonte()->pausado);
    t->cicloDeVida(true);
    EXPECT_TRUE(t->fonte()->pausado);
    EXPECT_EQ(t->botaoTocar()->semantica(), Textos(jogo.lingua()).t(QStringLiteral("replay_reproduzir")));
}

TEST_F(ReplayTeste, OutraVersaoMostraReplayVersaoETentarFalhaIgual)
{
    Json r = replayCurto();
    r["versao_sim"] = "0.0.1";
    auto* t = tocar(r);
    ASSERT_TRUE(t->erro());
    auto* e = t->findChild<EstadoErro*>();
    ASSERT_TRUE(e);
    // In the player's language, not the fallback's.
    EXPECT_EQ(e->rotulo()->texto(), Textos(jogo.lingua()).erro(QStringLiteral("replay_versao")));
    try {
        std::rethrow_exception(t->erro());
    } catch (const ApiErro& a) {
        EXPECT_EQ(a.status, 409);
    } catch (...) {
        ADD_FAILURE() << "not an ApiErro";
    }
    const int antes = pedidos("GET", "/partidas/p%201/replay");
    ASSERT_TRUE(e->acao()->tocar());
    ASSERT_TRUE(ate([&] { return pedidos("GET", "/partidas/p%201/replay") == antes + 1 && t->erro(); }));
    processar();
    EXPECT_FALSE(t->fonte());

    // Other failures: another format fault and no network.
    Json ruim = replayCurto();
    ruim["total_ticks"] = -5;
    auto* t2 = tocar(ruim);
    ASSERT_TRUE(t2->erro());
    EXPECT_EQ(t2->findChild<EstadoErro*>()->rotulo()->texto(), Textos(jogo.lingua()).erro(QStringLiteral("generico")));
}

TEST_F(ReplayTeste, HashQueNaoConfereParaComTextoNaLingua)
{
    const Json r = comHashes(replayCurto());
    ASSERT_EQ(r["hashes"].size(), 2u);
    auto* bom = tocar(r);
    ASSERT_TRUE(bom->fonte()) << "the hashes as recorded";

    Json torto = r;
    torto["hashes"][0][1] = "0000000000000000";
    for (const char* l : { "pt", "en", "ja" }) {
        lingua(l);
        auto* t = tocar(torto);
        ASSERT_TRUE(t->erro()) << l;
        EXPECT_FALSE(t->fonte());
        auto* e = t->findChild<EstadoErro*>();
        ASSERT_TRUE(e);
        const Textos tx(QString::fromLatin1(l));
        EXPECT_EQ(e->rotulo()->texto(), tx.erro(QStringLiteral("replay_hash")));
        EXPECT_NE(tx.erro(QStringLiteral("replay_hash")), tx.erro(QStringLiteral("generico")));
        foto((std::string("replay_hash_") + l).c_str());
    }
}

TEST_F(ReplayTeste, ReplayMaiorQueUmaRespostaComumToca)
{
    // Twenty seconds with hundreds of small inputs a tick: a legal record above the usual reply cap,
    // written as text (as a document it would cost far more than the test needs).
    Json r = replayCurto();
    r["total_ticks"] = 300;
    r.erase("entradas");
    std::string texto = r.dump();
    texto.pop_back();
    texto += R"(,"entradas":[)";
    const int n = 110'000;
    for (int i = 0; i < n; ++i)
        texto += (i ? "," : "") + ("[" + std::to_string(1 + i * 299 / n) + R"(,0,{"t":"in","q":)" + std::to_string(i) + R"(,"mx":0.70710678118654757,"my":-0.70710678118654757}])");
    texto += "]}";
    const QByteArray corpo = "{\"replay\":" + QByteArray::fromStdString(texto) + "}";
    ASSERT_GT(corpo.size(), Api::tamanhoMaximoResposta);
    auto* t = tocar(ServidorHttpFalso::bruta(200, corpo, "application/json"));
    ASSERT_TRUE(t->fonte());
    EXPECT_FALSE(t->erro());
    avancar(std::chrono::seconds(2));
    EXPECT_EQ(t->textoTempo(), QStringLiteral("0:02 / 0:20"));
}
