// Match detail, honour and report panels, and the match postcard.
#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "src/l10n/textos.h"
#include "src/widgets/detalhe_partida.h"
#include "src/widgets/postal.h"
#include "tests/telas/apoio_resultado.h"
#include "ui/kit/botao.h"
#include "ui/kit/formularios.h"
#include "ui/tema/texto.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>

namespace {

// Builds a detail reply with four players, two to a team. Without `euSlot` the viewer has no slot
// and no player carries `eu`, as for someone who did not play.
Json respostaDetalhe(std::optional<int> euSlot)
{
    Json partida { { "vencedor", 0 }, { "modo", "classica" }, { "arena", "vale" }, { "duracao_s", 612 } };
    // The key is left out rather than sent as null when there is no own slot.
    if (euSlot)
        partida["eu_slot"] = *euSlot;
    Json jogadores = Json::array();
    const char* nomes[] = { "Bia", "Rex", "Kenji", "Aurora" };
    // `i / 2` puts slots 0 and 1 on team 0, and 2 and 3 on team 1. Slot 1 is the bot and slot 2
    // alone has honours; the tests' counts rest on this layout. An empty `euSlot` compares unequal
    // to any `i`, so `eu` is then false throughout.
    for (int i = 0; i < 4; ++i)
        jogadores.push_back({ { "slot", i }, { "time", i / 2 }, { "nome", nomes[i] }, { "heroi", "aegis" }, { "bot", i == 1 }, { "eu", euSlot == i },
            { "k", i }, { "d", 1 }, { "a", 2 }, { "ouro", 4000 }, { "itens", { "passos_eter", "x", "lamina_fendida", "a", "b", "c", "d", "e" } },
            { "honras", i == 2 ? 3 : 0 } });
    return { { "partida", partida }, { "jogadores", jogadores } };
}

// Stores the slot before this wrapper ends, so once `fim` is set around it, `*slot` can be read.
// Task and pointer are parameters, which live in the coroutine's own frame.
QCoro::Task<> guardarSlot(QCoro::Task<std::optional<int>> t, std::optional<int>* slot) { *slot = co_await std::move(t); }
// The share handler's answer. As a separate coroutine without captures, it lets the handler stay a
// plain lambda that copies its argument before returning.
QCoro::Task<QVariant> compartilhado() { co_return QVariant(true); }

// Fixture for panels opened through a coroutine: `tarefa` holds the running call and `fim` tells
// when it has ended, which is how the tests know that a panel was closed.
class DetalheTela : public ResultadoBase {
protected:
    // Starts the panel's coroutine and waits until a widget called `nome` exists under the
    // navigator. It returns void because gtest's fatal assertions need that.
    template <class F>
    void abrirPainelDe(const F& f, const char* nome)
    {
        // Cleared before `f()` is started, since a call that finishes at once would set the flag
        // during the next line.
        fim = false;
        tarefa = marcarFim(f(), &fim);
        ASSERT_TRUE(ate([&] { return nav.findChild<QWidget*>(QString::fromLatin1(nome)) != nullptr; }));
        processar(8);
    }
    std::optional<int> dado;
    // Starts with a task that has nothing to wait for, so the member holds a valid one before a
    // panel is opened.
    QCoro::Task<> tarefa = marcarFim(esperaNada(), &fim);
    bool fim = false;
    static QCoro::Task<> esperaNada() { co_return; }
};

} // namespace

TEST_F(DetalheTela, TimeDoJogadorPrimeiroBandeirasEHonras)
{
    // With own slot 3, team 1 comes first and has lost, because team 0 won; the flags go to slots
    // 0 and 2, leaving out the bot and the viewer. With no own slot, team 0 leads and there is
    // nothing to report or honour.
    struct Caso {
        std::optional<int> eu;
        const char* primeiro;
        int bandeiras;
        bool honrar;
    } casos[] = { { 3, "UMBRA · DERROTA", 2, true }, { std::nullopt, "AURORA · VITÓRIA", 0, false } };
    for (const Caso& c : casos) {
        srv.responder("GET", "/partidas/p%2F1/detalhe", ServidorHttpFalso::json(200, respostaDetalhe(c.eu)));
        fim = false;
        // The slash in the id has to reach the server as `%2F`, or it would split the path.
        // Waiting for a score row instead of the panel ensures the players are in place before the
        // widgets are counted.
        abrirPainelDe([&] { return abrirDetalhePartida(base, jogo, QStringLiteral("p/1")); }, "linha-placar");
        auto* painel = nav.findChild<QWidget*>(QStringLiteral("detalhe-partida"));
        const auto titulos = painel->findChildren<RotuloTarvix*>(QStringLiteral("detalhe-time"));
        ASSERT_EQ(titulos.size(), 2);
        EXPECT_EQ(titulos[0]->texto(), QString::fromUtf8(c.primeiro));
        EXPECT_EQ(painel->findChildren<QWidget*>(QStringLiteral("linha-placar-denunciar")).size(), c.bandeiras);
        EXPECT_EQ(painel->findChild<QWidget*>(QStringLiteral("detalhe-honrar")) != nullptr, c.honrar);
        // One badge, for slot 2: players with zero honours get none.
        EXPECT_EQ(painel->findChildren<QWidget*>(QStringLiteral("linha-placar-honras")).size(), 1);
        // Eight items: six slots, the unknown ids empty.
        auto* linha = painel->findChild<LinhaDetalhe*>();
        // The first six ids are `passos_eter`, `x`, `lamina_fendida`, `a`, `b` and `c`; two are
        // known, which leaves four empty.
        EXPECT_EQ(linha->findChildren<QWidget*>(QStringLiteral("item-vazio")).size(), 4);
        nav.desempilhar();
        // The call must end before the next round, which reuses `fim` and `tarefa` and looks
        // widgets up by the same names.
        ASSERT_TRUE(ate([&] { return fim; }));
        processar(8);
    }
    // Slots 0 and 2 remain once the bot and the viewer are dropped; slot 2 shares team 1 with the
    // viewer, so the second is an ally.
    const std::vector<CandidatoHonra> cand = DetalhePartida::ler(respostaDetalhe(3)).candidatosHonra();
    ASSERT_EQ(cand.size(), 2u);
    EXPECT_TRUE(cand[1].aliado);
}

TEST(DocumentosWidgets, LeiturasDeRespostasHostis)
{
    // Slots and teams within a million, counts truncated, six item slots of texts, the own team
    // from the own slot (0 without one), "aegis" for a missing hero.
    Json r = Json::parse(R"({"partida": {"eu_slot": 1.9, "vencedor": 5e9, "modo": 7, "duracao_s": -30},
        "jogadores": [{"slot": 1, "time": 1, "eu": true, "k": 1e300, "ouro": -1e300, "itens": ["a", 3, null, "b", "c", "d", "e", "f"]},
            {"slot": 2, "time": "1", "nome": ["x"], "heroi": "", "bot": "true", "honras": 2.7}, "lixo",
            {"slot": 3, "time": 1, "nome": "Kenji", "heroi": "vex", "mvp": true}],
        "honra": {"dei": {"slot": "3"}}})");
    // Fractions are cut, so 1.9 becomes slot 1, while 5e9 lies outside the accepted range and
    // leaves no winner. The text "lixo" is skipped, hence three players.
    const DetalhePartida d = DetalhePartida::ler(r);
    EXPECT_EQ(d.euSlot, 1);
    EXPECT_EQ(d.vencedor, std::nullopt);
    EXPECT_EQ(d.modo, "");
    EXPECT_EQ(d.duracaoS, 0);
    ASSERT_EQ(d.jogadores.size(), 3u);
    EXPECT_EQ(d.meuTime(), 1);
    EXPECT_GT(d.jogadores[0].k, 1'000'000'000'000);
    EXPECT_GE(d.jogadores[0].ouro, -1e15);
    // Values that are not texts become empty slots instead of being removed, so later items keep
    // their positions; the list is then cut at six.
    EXPECT_EQ(d.jogadores[0].itens, (QStringList { "a", "", "", "b", "c", "d" }));
    EXPECT_EQ(d.jogadores[1].time, std::nullopt);
    EXPECT_EQ(d.jogadores[1].heroi, QStringLiteral("aegis"));
    EXPECT_FALSE(d.jogadores[1].bot);
    EXPECT_EQ(d.jogadores[1].honras, 2);
    // The honoured slot came as the text "3", which is not taken as a number.
    EXPECT_EQ(d.honraDada, std::nullopt);
    const std::vector<CandidatoHonra> c = d.candidatosHonra();
    ASSERT_EQ(c.size(), 2u) << "neither the viewer nor bots";
    EXPECT_FALSE(c[0].temTime);
    EXPECT_FALSE(c[0].aliado);
    EXPECT_TRUE(c[1].aliado);
    EXPECT_EQ(c[1].heroi, QStringLiteral("vex"));

    // Candidate maps from the results screens; a long list is capped.
    Json lista = Json::array({ 4, Json { { "slot", 2 }, { "time", 0 }, { "aliado", 1 } } });
    for (int i = 0; i < 100; ++i)
        lista.push_back({ { "slot", i } });
    // The leading 4 is not a map and is dropped, so `l[0]` is the slot 2 entry. Its `aliado` is
    // the number 1, not a boolean, and reads as false.
    const std::vector<CandidatoHonra> l = CandidatoHonra::lerLista(lista);
    ASSERT_EQ(l.size(), DetalhePartida::maxJogadores);
    EXPECT_TRUE(l[0].temTime);
    EXPECT_FALSE(l[0].aliado);
    EXPECT_TRUE(CandidatoHonra::lerLista(Json::object()).empty());
    Json muitos { { "jogadores", Json::array() } };
    for (int i = 0; i < 100; ++i)
        muitos["jogadores"].push_back({ { "slot", i } });
    EXPECT_EQ(DetalhePartida::ler(muitos).jogadores.size(), DetalhePartida::maxJogadores);

    EXPECT_TRUE(RespostaDenuncia::ler(Json { { "repetida", true } }).repetida);
    EXPECT_FALSE(RespostaDenuncia::ler(Json { { "automatica", "true" } }).automatica);
}

TEST_F(DetalheTela, HonraEnviaSlotETipoEAvisa)
{
    srv.responder("POST", "/partidas/p1/honrar", ServidorHttpFalso::json(200, { { "ok", true } }));
    // The extra pair of braces makes this a list holding one candidate map.
    const Json cand { { { "slot", 4 }, { "nome", "Kenji" }, { "time", 1 }, { "aliado", false } } };
    fim = false;
    abrirPainelDe([&] { return guardarSlot(abrirHonra(base, jogo, QStringLiteral("p1"), cand), &dado); }, "painel-honra");
    auto* linha = nav.findChild<LinhaTarvix*>(QStringLiteral("honra-candidato"));
    ASSERT_TRUE(linha);
    EXPECT_EQ(linha->subtitulo()->texto(), QStringLiteral("Umbra"));
    // The tap alone sends the honour and closes the panel, so the test waits for `fim` without
    // popping the route. The call's result is the honoured slot.
    nav.findChild<AlvoToque*>(QStringLiteral("honra-parceiro"))->tocar();
    ASSERT_TRUE(ate([&] { return fim; }));
    EXPECT_EQ(dado, 4);
    const auto pedidos = srv.pedidosPara("POST", QStringLiteral("/partidas/p1/honrar"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].json(), (Json { { "slot", 4 }, { "tipo", "parceiro" } }));

    // Already honoured: no buttons, the honoured row marked; an empty list says so.
    fim = false;
    // The last argument, 4, is the slot honoured earlier, matching the one candidate.
    abrirPainelDe([&] { return guardarSlot(abrirHonra(base, jogo, QStringLiteral("p1"), cand, 4), &dado); }, "painel-honra");
    EXPECT_FALSE(nav.findChild<QWidget*>(QStringLiteral("honra-craque")));
    EXPECT_TRUE(nav.findChild<QWidget*>(QStringLiteral("honra-dada")));
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return fim; }));
    fim = false;
    abrirPainelDe([&] { return guardarSlot(abrirHonra(base, jogo, QStringLiteral("p1"), Json::array()), &dado); }, "painel-honra");
    EXPECT_EQ(nav.findChild<RotuloTarvix*>(QStringLiteral("honra-texto"))->texto(), Textos(QStringLiteral("pt")).t(QStringLiteral("sem_outros_humanos")));
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return fim; }));
}

TEST_F(DetalheTela, DenunciaMotivosECorpo)
{
    // A report tied to a match and slot offers eight reasons, shows the proof widget and names
    // both in the body. Without them there are five reasons and the body carries the reason alone.
    struct Caso {
        std::optional<QString> partida;
        std::optional<int> slot;
        int motivos;
        bool prova;
        Json corpo;
        Json resposta;
        const char* toast;
    } casos[] = {
        { QStringLiteral("p1"), 3, 8, true, { { "partida", "p1" }, { "slot", 3 }, { "motivo", "trapaca" } }, { { "repetida", true } }, "denuncia_repetida" },
        { std::nullopt, std::nullopt, 5, false, { { "motivo", "trapaca" } }, { { "automatica", true } }, "denuncia_confirmada" },
    };
    for (const Caso& c : casos) {
        // Replies and recorded requests are cleared for each case, so the count of one below
        // covers this case's report alone.
        srv.limparRoteiro();
        srv.esquecerPedidos();
        srv.responder("POST", "/denunciar", ServidorHttpFalso::json(200, c.resposta));
        fim = false;
        abrirPainelDe([&] { return denunciarJogador(base, jogo, QStringLiteral("Kenji"), c.partida, std::nullopt, c.slot); }, "painel-denuncia");
        auto* painel = nav.findChild<QWidget*>(QStringLiteral("painel-denuncia"));
        EXPECT_EQ(painel->findChildren<LinhaTarvix*>().size(), c.motivos);
        EXPECT_EQ(painel->findChild<QWidget*>(QStringLiteral("denuncia-prova")) != nullptr, c.prova);
        // Choosing a reason submits the report and ends the call; there is no further step to
        // confirm.
        painel->findChild<LinhaTarvix*>(QStringLiteral("denuncia-trapaca"))->tocar();
        ASSERT_TRUE(ate([&] { return fim; }));
        const auto pedidos = srv.pedidosPara("POST", QStringLiteral("/denunciar"));
        ASSERT_EQ(pedidos.size(), 1);
        EXPECT_EQ(pedidos[0].json(), c.corpo);
        ASSERT_TRUE(toastAtual());
        EXPECT_TRUE(toastAtual()->findChild<RotuloTarvix*>());
    }
}

TEST(Postal, DaPartidaETexto)
{
    JogoDeTeste t;
    t.definirEstado({ { "perfil", { { "id", "j1" }, { "nome", "Aurora" }, { "codigo_amigo", "  TX-42  " } } } });
    Json r = resultadoVitoria();
    r["eu_time"] = 1;
    r["placar"] = { 12, 9 };
    // The own team's points come first: with `eu_time` 1, the score {12, 9} reads "9 × 12". The
    // type is still a victory although `vencedor` is 0, so it follows the `vitoria` flag. Spaces
    // around the friend code are trimmed.
    DadosPostal d = DadosPostal::daPartida(t.jogo, r);
    EXPECT_EQ(d.tipo, QStringLiteral("vitoria"));
    EXPECT_EQ(d.placar, QStringLiteral("9 × 12"));
    EXPECT_EQ(d.codigo, QStringLiteral("TX-42"));
    EXPECT_TRUE(d.mvp);
    const QString texto = textoDoPostal(Textos(QStringLiteral("en")), d);
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Tarvix — Victory in Ranked with Aegis Sol (1/2/4). My friend code: TX-42"))) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(enderecoLojaTarvix));

    r["refeita"] = true;
    r["placar"] = { 1, 2, 3 };
    // `refeita` takes precedence over `vitoria`, which is still true here. A score must have
    // exactly two numbers, so one with three gives no score at all.
    d = DadosPostal::daPartida(t.jogo, r);
    EXPECT_EQ(d.tipo, QStringLiteral("refeita"));
    EXPECT_EQ(corDoPostal(d), QColor::fromRgba(0xFF27E8D2));
    EXPECT_FALSE(d.placar);

    t.definirEstado({ { "perfil", { { "id", "j1" }, { "nome", "Aurora" }, { "convidado", true }, { "codigo_amigo", "TX-42" } } } });
    // The guest's profile does carry a friend code, yet the invitation leaves it out of the data,
    // the text and the card.
    const DadosPostal convite = DadosPostal::convite(t.jogo, QStringLiteral("aegis"));
    EXPECT_FALSE(convite.codigo);
    const QString textoConvite = textoDoPostal(Textos(QStringLiteral("en")), convite);
    EXPECT_TRUE(textoConvite.startsWith(QStringLiteral("Want to play Tarvix with me? Real-time 5v5."))) << textoConvite.toStdString();
    EXPECT_FALSE(textoConvite.contains(QStringLiteral("friend code")));
    EXPECT_TRUE(textoConvite.endsWith(enderecoLojaTarvix));
    PostalPartida cartao(convite, QStringLiteral("pt"));
    EXPECT_FALSE(cartao.findChild<QWidget*>(QStringLiteral("postal-mvp")));
    EXPECT_FALSE(cartao.findChild<QWidget*>(QStringLiteral("postal-codigo")));
}

TEST_F(DetalheTela, EnviarSemFolhaCopiaOTextoEComFolhaLevaOPng)
{
    const DadosPostal d = DadosPostal::daPartida(jogo, resultadoVitoria());
    abrirPainelDe([&] { return abrirPostal(base, jogo, d); }, "painel-postal");
    auto* painel = nav.findChild<PainelPostal*>();
    painel->enviar()->tocar();
    // No share handler is set yet, so the send falls back to copying the text and showing a toast.
    // The panel stays open and is used again below.
    ASSERT_TRUE(ate([&] { return !painel->enviando(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), textoDoPostal(Textos(QStringLiteral("pt")), d));
    ASSERT_TRUE(toastAtual());

    // A platform with a share sheet gets the card at three times its size.
    QVariantMap recebido;
    CanalMetodo canal { QString(canais::compartilhar) };
    canal.definirManipulador([&recebido](QString, QVariant a) {
        recebido = a.toMap();
        return compartilhado();
    });
    painel->enviar()->tocar();
    // The handler fills `recebido` before the panel has processed its answer, so both conditions
    // are needed.
    ASSERT_TRUE(ate([&] { return !recebido.isEmpty() && !painel->enviando(); }));
    // Removed while `recebido` still exists, since the handler holds a reference to it.
    canal.definirManipulador({});
    const QVariantList arquivos = recebido.value(QStringLiteral("arquivos")).toList();
    ASSERT_EQ(arquivos.size(), 1);
    const QVariantMap arquivo = arquivos[0].toMap();
    EXPECT_EQ(arquivo.value(QStringLiteral("nome")).toString(), QStringLiteral("tarvix-partida.png"));
    const QImage img = QImage::fromData(arquivo.value(QStringLiteral("bytes")).toByteArray(), "PNG");
    // The card measures 360 x 480, so three times that is 1080 x 1440.
    EXPECT_EQ(img.size(), QSize(1080, 1440));
    // Sending does not end the call; popping the route does.
    nav.desempilhar();
    ASSERT_TRUE(ate([&] { return fim; }));
}
