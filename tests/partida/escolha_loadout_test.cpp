// The loadout phase: what each choice sends and saves, the fourth action with the tactics rule,
// a full set list, a failed save request, reroll, swap, ready, and picks after a hero change.
#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "sim/src/dados/herois.h"
#include "src/partida/sessao/textos_partida.h"
#include "src/servicos/loadouts.h"
#include "src/telas/partida/escolha/fase_loadout.h"
#include "tests/apoio/esperar.h"
#include "tests/partida/apoio_escolha.h"

#include "ui/kit/botao.h"
#include "ui/kit/feedback.h"
#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QLocale>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A network whose every request fails.
struct RedeLoadoutsCaida : RedeLoadouts {
    QCoro::Task<Json> obter(QString) override
    {
        throw std::runtime_error("sem rede");
        co_return Json();
    }
    QCoro::Task<Json> postar(QString, Json) override
    {
        throw std::runtime_error("sem rede");
        co_return Json();
    }
};

class Loadout : public JanelaEscolha {
protected:
    void SetUp() override
    {
        prepararJanela([this] { return fase = new FaseLoadout(loadouts, [this](const Json& m) { enviadas.push_back(m); }, [](const QString&) {}, {}); });
    }
    void TearDown() override
    {
        restaurarJanela();
    }

    FaseLoadout::Dados dados(const char* heroi, bool taticas = false)
    {
        FaseLoadout::Dados d;
        d.meuTime = { EntradaRoster::ler(Json { { "slot", 0 }, { "time", 0 }, { "nome", "Eu" }, { "heroi", heroi } }),
            EntradaRoster::ler(Json { { "slot", 1 }, { "time", 0 }, { "nome", "Aliado" }, { "heroi", "bront" } }) };
        d.slot = 0;
        d.segundos = 12;
        d.ressonancias = { QStringLiteral("assalto"), QStringLiteral("arcana") };
        d.taticas = taticas;
        return d;
    }
    std::vector<std::string> tipos() const
    {
        std::vector<std::string> r;
        for (const Json& m : enviadas)
            r.push_back(m.value("t", ""));
        return r;
    }
    // The text of the toast shown, or empty.
    static QString textoToast()
    {
        QWidget* t = toastAtual();
        if (!t)
            return {};
        for (RotuloTarvix* r : t->findChildren<RotuloTarvix*>())
            if (!r->texto().isEmpty())
                return r->texto();
        return {};
    }
    void conjuntosCheios(const char* heroi, int n)
    {
        LoadoutHeroi l;
        for (int i = 0; i < n; ++i) {
            ConjuntoLoadout c;
            c.id = QStringLiteral("c%1").arg(i);
            l.conjuntos.push_back(c);
        }
        loadouts.herois.emplace_back(QString::fromLatin1(heroi), l);
    }

    FaseLoadout* fase = nullptr;
    std::vector<Json> enviadas;
};

} // namespace

TEST_F(Loadout, QuartaAcaoComTaticas)
{
    fase->atualizar(dados("astrel", true));
    EXPECT_TRUE(fase->mostraTerceiraSkill()); // no fourth action anywhere reads as the third skill

    // The third skill: only "quarta"; the set keeps its spell and stores "s3".
    fase->escolherCentelha(QStringLiteral("astrel"), QStringLiteral("s3"));
    EXPECT_EQ(enviadas, (std::vector<Json> { Json { { "t", "quarta" }, { "k", "s3" } } }));
    ASSERT_TRUE(ate([this] { return loadouts.ativo(QStringLiteral("astrel")).has_value(); }));
    const ConjuntoLoadout c = *loadouts.ativo(QStringLiteral("astrel"));
    EXPECT_EQ(c.quarta, QStringLiteral("s3"));
    EXPECT_EQ(c.centelha, qs(sim::heroiPorId("astrel").centelha));
    ASSERT_TRUE(ate([] { return textoToast() == QStringLiteral("Salvo na build deste campeão"); }));

    // A spell: "spell" first, then "quarta" "spell".
    enviadas.clear();
    fase->escolherCentelha(QStringLiteral("astrel"), QStringLiteral("ignicao"));
    EXPECT_EQ(tipos(), (std::vector<std::string> { "spell", "quarta" }));
    EXPECT_EQ(enviadas[1]["k"], "spell");

    // The recommended set has no fourth action: choosing it sends "s3".
    enviadas.clear();
    esperar(fase->escolherConjunto(QStringLiteral("astrel"), std::nullopt));
    ASSERT_GE(enviadas.size(), 2u);
    EXPECT_EQ(enviadas[0]["t"], "spell");
    EXPECT_EQ(enviadas[1], (Json { { "t", "quarta" }, { "k", "s3" } }));
    EXPECT_FALSE(loadouts.ativo(QStringLiteral("astrel")));
    EXPECT_EQ(fase->nomeConjunto(), QStringLiteral("Recomendado"));
}

TEST_F(Loadout, ConjuntosCheiosEGravacaoSoLocal)
{
    conjuntosCheios("astrel", 5);
    fase->atualizar(dados("astrel"));
    fase->escolherCentelha(QStringLiteral("astrel"), QStringLiteral("ignicao"));
    EXPECT_EQ(tipos(), std::vector<std::string> { "spell" }); // the match still gets it
    ASSERT_TRUE(ate([] { return textoToast().startsWith(QStringLiteral("Vale nesta partida. Para salvar")); }));
    EXPECT_EQ(loadouts.heroi(QStringLiteral("astrel"))->conjuntos.size(), 5u);
    EXPECT_FALSE(loadouts.ativo(QStringLiteral("astrel")));

    // A failed save request: stored on this device, and the toast says so.
    Loadouts semRede(std::make_unique<RedeLoadoutsCaida>());
    semRede.carregado = true;
    auto* outra = new FaseLoadout(semRede, [](const Json&) {}, [](const QString&) {}, {});
    nav->empilhar(new Rota(QStringLiteral("sem-rede"), outra));
    outra->atualizar(dados("bront"));
    outra->escolherCentelha(QStringLiteral("bront"), QStringLiteral("egide"));
    ASSERT_TRUE(ate([] { return textoToast().startsWith(QStringLiteral("Vale nesta partida. Salvo só neste aparelho")); }));
    ASSERT_TRUE(semRede.ativo(QStringLiteral("bront")));
    EXPECT_EQ(semRede.ativo(QStringLiteral("bront"))->centelha, QStringLiteral("egide"));
    // The phase goes before its store.
    nav->desempilhar();
    ate([] { return false; }, 20);
}

TEST_F(Loadout, SortearTrocarEPronto)
{
    FaseLoadout::Dados d = dados("astrel");
    d.aleatoria = true;
    fase->atualizar(d);
    ASSERT_TRUE(fase->botaoRerrolar()->isVisible());
    EXPECT_FALSE(fase->botaoTroca()->isVisible()); // no swap count
    ASSERT_TRUE(fase->botaoRerrolar()->tocar());
    EXPECT_FALSE(fase->botaoRerrolar()->habilitado()); // once per phase without a count

    // With a count, the server's number decides; the swap icon shows while there is an ally.
    d.trocasRestantes = 0;
    d.trocaDe = { 1 };
    fase->atualizar(d);
    EXPECT_FALSE(fase->botaoRerrolar()->habilitado());
    EXPECT_TRUE(fase->botaoTroca()->isVisible());
    EXPECT_EQ(fase->botaoRerrolar()->rotuloMostrado(), maiusculas(TP(QStringLiteral("pt")).rerrolar() + QStringLiteral(" · 0")));
    fase->trocarCom(1);
    d.meuTime.pop_back();
    fase->atualizar(d);
    EXPECT_FALSE(fase->botaoTroca()->isVisible()); // nobody to swap with

    ASSERT_TRUE(fase->botaoPronto()->tocar());
    EXPECT_FALSE(fase->botaoPronto()->habilitado());
    EXPECT_EQ(tipos(), (std::vector<std::string> { "rerrolar", "trocar_aliado", "pronto_loadout" }));
    EXPECT_EQ(enviadas[1]["slot"], 1);
    fase->escolherCentelha(QStringLiteral("astrel"), QStringLiteral("ignicao")); // dropped once ready
    EXPECT_EQ(enviadas.size(), 3u);
}

TEST_F(Loadout, EscolhasDepoisDeTrocarDeHeroi)
{
    fase->atualizar(dados("astrel"));
    fase->atualizar(dados("darrow")); // a reroll or swap while a chooser was open
    fase->escolherCentelha(QStringLiteral("astrel"), QStringLiteral("ignicao"));
    fase->escolherRessonancia(QStringLiteral("astrel"), QStringLiteral("arcana"), QStringLiteral("x"));
    EXPECT_TRUE(enviadas.empty());
    EXPECT_TRUE(loadouts.herois.empty()); // nothing written into another hero's set

    fase->escolherRessonancia(QStringLiteral("darrow"), QStringLiteral("arcana"), QStringLiteral("x"));
    EXPECT_EQ(enviadas, (std::vector<Json> { Json { { "t", "ress" }, { "id", "arcana" }, { "talento", "x" } } }));
    EXPECT_EQ(fase->ressonanciaMostrada(), QStringLiteral("arcana"));
    ASSERT_TRUE(ate([this] { return loadouts.ativo(QStringLiteral("darrow")).has_value(); }));
    EXPECT_EQ(loadouts.ativo(QStringLiteral("darrow"))->ress, QStringLiteral("arcana"));

    // The clock: two digits after "00:", held at 99.
    FaseLoadout::Dados d = dados("darrow");
    d.segundos = 150;
    fase->atualizar(d);
    EXPECT_EQ(fase->textoRelogio(), QStringLiteral("00:99"));
    d.segundos = 5;
    fase->atualizar(d);
    EXPECT_EQ(fase->textoRelogio(), QStringLiteral("00:05"));
}
