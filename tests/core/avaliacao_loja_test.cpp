// The store-review policy: play-time reports, bad and good moments, the platform prompt and
// the listing row, with an in-memory server function, a fake review channel and the manual clock.
#include "tests/core/ambiente.h"

#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/relogio.h"
#include "src/estado/avaliacao_loja.h"
#include "src/widgets/avaliacao_loja_widget.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>

namespace {

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

QCoro::Task<std::optional<Json>> responderDepois(std::optional<Json> r, ms atraso)
{
    if (atraso.count() > 0)
        co_await Relogio::atual().esperar(atraso);
    co_return r;
}

// The server calls, answered from memory.
struct ServidorAvaliacao {
    QList<QPair<QString, Json>> chamadas;
    std::optional<Json> resposta = Json::object();
    ms atraso { 0 };
    ApiAvaliacaoLoja api()
    {
        return ApiAvaliacaoLoja([this](QString caminho, Json corpo) {
            chamadas << qMakePair(caminho, corpo);
            return responderDepois(resposta, atraso);
        });
    }
};

// The platform's review service.
struct JanelaFalsa {
    bool disponivel = true;
    bool falharFicha = false;
    QStringList chamadas;
    QVariant idFicha;
    JanelaFalsa()
    {
        CanalMetodo(canais::avaliacaoLoja).definirManipulador([this](QString metodo, QVariant args) -> QCoro::Task<QVariant> {
            chamadas << metodo;
            if (metodo == QLatin1String("disponivel"))
                co_return disponivel;
            if (metodo == QLatin1String("abrirFicha")) {
                idFicha = args.toMap().value(QStringLiteral("idLoja"));
                if (falharFicha)
                    throw ErroCanal(QStringLiteral("erro_io"));
            }
            co_return QVariant();
        });
    }
    ~JanelaFalsa() { CanalMetodo(canais::avaliacaoLoja).definirManipulador({}); }
};

class AvaliacaoTeste : public ::testing::Test {
protected:
    RelogioManualEscopo tempo;
    RelogioManual& relogio = tempo.relogio;
    ServidorAvaliacao servidor;
    JanelaFalsa janela;

    std::unique_ptr<AvaliacaoLoja> politica(CanalLoja canal = CanalLoja::appStore, std::optional<QString> versao = QStringLiteral("3.1.0"))
    {
        auto p = std::make_unique<AvaliacaoLoja>(servidor.api(), versao, canal);
        p->iniciar();
        p->aoMudarEstadoDoApp(Qt::ApplicationActive);
        return p;
    }
    int fuso() const { return int(QDateTime::fromMSecsSinceEpoch(relogio.agoraMs()).toLocalTime().offsetFromUtc() / 60); }
    Json corpoUso(qint64 minutos) const
    {
        Json c = Json::object();
        c["minutos"] = minutos;
        c["fusoMin"] = fuso();
        return c;
    }
};

TEST_F(AvaliacaoTeste, SiteNuncaComecaNemPergunta)
{
    auto p = politica(CanalLoja::site);
    EXPECT_FALSE(p->temBotao());
    EXPECT_FALSE(p->plataforma());
    relogio.avancar(600s);
    p->aoMudarEstadoDoApp(Qt::ApplicationHidden);
    EXPECT_FALSE(esperar(p->momentoBom(QStringLiteral("vitoria"))));
    esperar(p->abrirFichaParaAvaliar());
    esperar(p->encerrar());
    EXPECT_TRUE(servidor.chamadas.isEmpty());
    EXPECT_TRUE(janela.chamadas.isEmpty());

    bool construiu = false;
    std::unique_ptr<QWidget> linha(botaoAvaliarJogo(*p, QStringLiteral("pt"), [&](QString, QString, std::function<void()>) {
        construiu = true;
        return new QWidget;
    }));
    EXPECT_FALSE(construiu);
    EXPECT_TRUE(linha->children().isEmpty());
}

TEST_F(AvaliacaoTeste, MinutosInteirosSaoInformadosEORestoFica)
{
    auto p = politica();
    relogio.avancar(150s);
    p->aoMudarEstadoDoApp(Qt::ApplicationInactive); // focus lost: nothing reported
    EXPECT_TRUE(servidor.chamadas.isEmpty());
    p->aoMudarEstadoDoApp(Qt::ApplicationHidden);
    ASSERT_TRUE(ate([&] { return servidor.chamadas.size() == 1; }));
    EXPECT_EQ(servidor.chamadas[0].first, QStringLiteral("/avaliacao-loja/uso"));
    EXPECT_EQ(servidor.chamadas[0].second, corpoUso(2));
    EXPECT_EQ(p->segundosPendentes(), 30);

    p->aoMudarEstadoDoApp(Qt::ApplicationActive);
    relogio.avancar(45s);
    p->aoMudarEstadoDoApp(Qt::ApplicationSuspended);
    ASSERT_TRUE(ate([&] { return servidor.chamadas.size() == 2; }));
    EXPECT_EQ(servidor.chamadas[1].second, corpoUso(1));
    EXPECT_EQ(p->segundosPendentes(), 15);

    // One stretch counts for four hours at most; a failed report keeps its minutes.
    servidor.resposta.reset();
    p->aoMudarEstadoDoApp(Qt::ApplicationActive);
    relogio.avancar(6h);
    p->aoMudarEstadoDoApp(Qt::ApplicationHidden);
    ASSERT_TRUE(ate([&] { return servidor.chamadas.size() == 3; }));
    EXPECT_EQ(servidor.chamadas[2].second, corpoUso(240));
    EXPECT_EQ(p->segundosPendentes(), 14'415);

    // Ending reports what is left, then forgets it.
    servidor.resposta = Json::object();
    esperar(p->encerrar());
    EXPECT_EQ(servidor.chamadas.last().second, corpoUso(240));
    EXPECT_EQ(p->segundosPendentes(), 0);
}

TEST_F(AvaliacaoTeste, MomentoBomPerguntaAoServidorEPedeAJanela)
{
    servidor.resposta = lerJson(R"({"pedir":true})");
    auto p = politica();
    relogio.avancar(130s);
    EXPECT_TRUE(esperar(p->momentoBom(QStringLiteral("vitoria"))));
    ASSERT_EQ(servidor.chamadas.size(), 1);
    EXPECT_EQ(servidor.chamadas[0].first, QStringLiteral("/avaliacao-loja/momento"));
    Json esperado = Json::object();
    esperado["plataforma"] = "ios";
    esperado["momento"] = "vitoria";
    esperado["minutos"] = 2;
    esperado["fusoMin"] = fuso();
    esperado["appVersao"] = "3.1.0";
    EXPECT_EQ(servidor.chamadas[0].second, esperado);
    EXPECT_EQ(janela.chamadas, (QStringList { "disponivel", "pedir" }));
    EXPECT_EQ(p->segundosPendentes(), 10);

    // The server says no: nothing is shown; the minutes still count as reported.
    servidor.resposta = lerJson(R"({"pedir":false})");
    auto android = politica(CanalLoja::googlePlay, std::nullopt);
    relogio.avancar(61s);
    EXPECT_FALSE(esperar(android->momentoBom(QStringLiteral("missao"))));
    EXPECT_EQ(servidor.chamadas.last().second.dump(), R"({"plataforma":"android","momento":"missao","minutos":1,"fusoMin":)" + std::to_string(fuso()) + "}");
    EXPECT_EQ(android->segundosPendentes(), 1);
}

TEST_F(AvaliacaoTeste, MomentoRuimBloqueiaPor180s)
{
    servidor.resposta = lerJson(R"({"pedir":true})");
    for (const auto& [atraso, pede] : { std::pair(179s, false), std::pair(180s, true) }) {
        servidor.chamadas.clear();
        auto p = politica();
        p->momentoRuim();
        relogio.avancar(atraso);
        EXPECT_EQ(esperar(p->momentoBom(QStringLiteral("recompensa"))), pede) << atraso.count();
        EXPECT_EQ(servidor.chamadas.size(), pede ? 1 : 0) << atraso.count();
    }
}

TEST_F(AvaliacaoTeste, MomentosQueNuncaPerguntam)
{
    servidor.resposta = lerJson(R"({"pedir":true})");
    struct Caso {
        const char* nome;
        std::function<void(AvaliacaoLoja&)> preparar;
    };
    const Caso casos[] = {
        { "em partida", [](AvaliacaoLoja& p) { p.entrouEmPartida(); } },
        { "janela sem foco", [](AvaliacaoLoja& p) { p.aoMudarEstadoDoApp(Qt::ApplicationInactive); } },
        { "convidado sem nome", [](AvaliacaoLoja& p) { p.elegivel = false; } },
        { "prompt indisponivel", [this](AvaliacaoLoja&) { janela.disponivel = false; } },
    };
    for (const Caso& c : casos) {
        janela.disponivel = true;
        auto p = politica();
        c.preparar(*p);
        EXPECT_FALSE(esperar(p->momentoBom(QStringLiteral("vitoria")))) << c.nome;
        EXPECT_TRUE(servidor.chamadas.isEmpty()) << c.nome;
    }
    // The unavailable prompt did not leave the policy stuck.
    janela.disponivel = true;
    auto p = politica();
    EXPECT_TRUE(esperar(p->momentoBom(QStringLiteral("vitoria"))));

    // Leaving a match more often than entering it never goes below zero.
    p->entrouEmPartida();
    p->saiuDaPartida();
    p->saiuDaPartida();
    EXPECT_EQ(p->partidas(), 0);
}

TEST_F(AvaliacaoTeste, RespostaTardiaOuAtrasadaDemaisNaoMostraNada)
{
    servidor.resposta = lerJson(R"({"pedir":true})");
    servidor.atraso = 1s;
    auto p = politica();
    relogio.avancar(120s);
    auto pedido = p->momentoBom(QStringLiteral("vitoria"));
    ASSERT_TRUE(ate([&] { return servidor.chamadas.size() == 1; }));
    EXPECT_FALSE(esperar(p->momentoBom(QStringLiteral("conquista")))); // one at a time
    p->entrouEmPartida();
    relogio.avancar(1s);
    EXPECT_FALSE(esperar(std::move(pedido)));
    EXPECT_FALSE(janela.chamadas.contains(QStringLiteral("pedir")));
    EXPECT_EQ(p->segundosPendentes(), 0);
    p->saiuDaPartida();

    // No answer within 4 s: nothing shown and the minutes are kept.
    servidor.atraso = 10s;
    relogio.avancar(60s);
    auto lento = p->momentoBom(QStringLiteral("vitoria"));
    ASSERT_TRUE(ate([&] { return servidor.chamadas.size() == 2; }));
    relogio.avancar(4s);
    EXPECT_FALSE(esperar(std::move(lento)));
    EXPECT_EQ(servidor.chamadas[1].second["minutos"], 1);
    EXPECT_EQ(p->segundosPendentes(), 61);
    relogio.avancar(10s); // the late reply finds nobody waiting
}

TEST_F(AvaliacaoTeste, FichaDaLojaETextos)
{
    auto ios = politica();
    esperar(ios->abrirFichaParaAvaliar());
    EXPECT_EQ(janela.idFicha.toString(), ios->idLoja);
    ASSERT_EQ(servidor.chamadas.size(), 1);
    EXPECT_EQ(servidor.chamadas[0].first, QStringLiteral("/avaliacao-loja/tocou-avaliar"));
    EXPECT_EQ(servidor.chamadas[0].second, lerJson(R"({"plataforma":"ios","appVersao":"3.1.0"})"));

    auto android = politica(CanalLoja::googlePlay);
    esperar(android->abrirFichaParaAvaliar());
    EXPECT_TRUE(janela.idFicha.isNull());
    janela.falharFicha = true;
    esperar(android->abrirFichaParaAvaliar());
    EXPECT_EQ(servidor.chamadas.size(), 2);

    QString rotulo, subtitulo;
    std::function<void()> tocar;
    std::unique_ptr<QWidget> linha(botaoAvaliarJogo(*android, QStringLiteral("pt-BR"), [&](QString r, QString s, std::function<void()> t) {
        rotulo = r;
        subtitulo = s;
        tocar = std::move(t);
        return new QWidget;
    }));
    EXPECT_EQ(rotulo, QStringLiteral("Avaliar o jogo"));
    EXPECT_EQ(subtitulo, QStringLiteral("Abre a página do jogo na Google Play"));
    janela.falharFicha = false;
    tocar();
    ASSERT_TRUE(ate([&] { return servidor.chamadas.size() == 3; }));

    struct Caso {
        const char* lingua;
        const char* chave;
        const char* texto;
    };
    const Caso casos[] = {
        { "pt-BR", "botao", "Avaliar o jogo" },
        { "fr", "botao", "Rate the game" },
        { "ja_JP", "painel", "ストア評価" },
        { "ES", "tocou", "Tocaron valorar" },
        { "en", "sub_ios", "Opens the game page on the App Store" },
        { "pt", "nao_existe", "nao_existe" },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TextosAvaliacaoLoja::de(QString::fromLatin1(c.lingua))[QString::fromLatin1(c.chave)], QString::fromUtf8(c.texto)) << c.lingua;
}

} // namespace
