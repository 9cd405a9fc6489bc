// The loadout phase's own team standing in a row, the skill row and the hint card.
#include "plataforma/navegador.h"
#include "plataforma/relogio.h"
#include "sim/src/dados/herois.h"
#include "src/partida/sessao/textos_herois.h"
#include "src/servicos/arte.h"
#include "src/servicos/loadouts.h"
#include "src/telas/partida/escolha/fase_loadout.h"
#include "src/telas/partida/escolha/formacao_loadout.h"
#include "src/widgets/imagem_esfumada.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/saida.h"
#include "tests/partida/apoio_escolha.h"

#include "ui/kit/toque.h"
#include "ui/tema/texto.h"

#include <QLocale>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

Json membroJson(int slot, const char* nome, const char* heroi = nullptr)
{
    Json e { { "slot", slot }, { "time", 0 }, { "nome", nome } };
    if (heroi)
        e["heroi"] = heroi;
    return e;
}

EntradaRoster membro(int slot, const char* nome, const char* heroi = nullptr) { return EntradaRoster::ler(membroJson(slot, nome, heroi)); }

std::vector<int> slotsDe(const std::vector<EmPe>& f)
{
    std::vector<int> r;
    for (const EmPe& e : f)
        r.push_back(e.entrada.slot);
    return r;
}

TEST(FormacaoLoadout, OrdemELarguras)
{
    const EntradaRoster eu = membro(0, "Eu", "aegis");
    struct Caso {
        int aliados;
        bool comEu;
        std::vector<int> esperado; // slots, left to right
    };
    const Caso casos[] = {
        { 0, true, { 0 } },
        { 1, true, { 0, 1 } },
        { 3, true, { 1, 0, 2, 3 } },
        { 4, true, { 1, 2, 0, 3, 4 } },
        { 2, false, { 1, 2 } },
    };
    for (const Caso& c : casos) {
        std::vector<EntradaRoster> aliados;
        for (int i = 1; i <= c.aliados; ++i)
            aliados.push_back(membro(i, "Aliado", "bront"));
        const std::vector<EmPe> f = formacao(aliados, c.comEu ? &eu : nullptr, {}, 0);
        EXPECT_EQ(slotsDe(f), c.esperado) << c.aliados;
        for (const EmPe& e : f)
            EXPECT_EQ(e.eu, e.entrada.slot == 0);
    }

    // Only the slot's message of the last 4500 ms floats over its figure.
    const std::vector<FalaEscolha> chat = FalaEscolha::lerLista(
        { Json { { "slot", 1 }, { "em", 1'000 }, { "txt", "velha" } }, Json { { "slot", 2 }, { "em", 5'000 }, { "txt", "nova" } } });
    const std::vector<EmPe> f = formacao({ membro(1, "A"), membro(2, "B") }, &eu, chat, 6'000);
    EXPECT_FALSE(f[0].fala);
    ASSERT_TRUE(f[2].fala);
    EXPECT_EQ(f[2].fala->txt, QStringLiteral("nova"));

    struct Largura {
        int figuras;
        double w, h, esperado;
    };
    const Largura larguras[] = {
        { 1, 1280, 720, 504 },
        { 2, 1280, 720, 1008 },
        { 3, 1280, 720, 1280 },
        { 2, 1280, 100, 150 },
        { 1, 120, 720, 120 },
    };
    for (const Largura& l : larguras)
        EXPECT_DOUBLE_EQ(larguraFormacao(l.figuras, l.w, l.h), l.esperado) << l.figuras << " " << l.w << "x" << l.h;
    EXPECT_DOUBLE_EQ(alturaFaixaLoadout(300), 100);
    EXPECT_DOUBLE_EQ(alturaFaixaLoadout(400), 116);
    EXPECT_DOUBLE_EQ(alturaFaixaLoadout(720), 124);
}

TEST(FormacaoLoadout, KitERecarga)
{
    const sim::HeroiDef& h = sim::heroiPorId("aegis");
    const std::array<Habilidade, 5> kit = kitDe(h);
    const char* chaves[] = { "passiva", "s1", "s2", "s3", "ult" };
    const char* rotulos[] = { "passiva", "habilidade_1", "habilidade_2", "es_hab3", "suprema" };
    for (std::size_t i = 0; i < kit.size(); ++i) {
        EXPECT_EQ(kit[i].chave, QLatin1String(chaves[i]));
        EXPECT_EQ(kit[i].rotulo, QLatin1String(rotulos[i]));
    }
    EXPECT_FALSE(kit[0].recarga);
    EXPECT_EQ(kit[4].recarga, h.ult.recarga);
    const std::pair<double, const char*> recargas[] = { { 12.0, "12" }, { 7.5, "7.5" }, { 0.5, "0.5" }, { 100, "100" } };
    for (const auto& [s, texto] : recargas)
        EXPECT_EQ(textoRecarga(s), QLatin1String(texto)) << s;
}

class Formacao : public JanelaEscolha {
protected:
    void SetUp() override
    {
        prepararJanela([this] { return fase = new FaseLoadout(loadouts, [](const Json&) {}, [](const QString&) {}, [] {}, &janela); });
        // The hero-select screen's dark ground, so the picture reads as in the match.
        QPalette p = janela.palette();
        p.setColor(QPalette::Window, QColor::fromRgba(0xFF060D16));
        janela.setPalette(p);
        janela.setAutoFillBackground(true);
    }
    void TearDown() override { restaurarJanela(); }
    FaseLoadout::Dados dados(const char* minhaSkin)
    {
        Json eu = membroJson(0, "Eu", "aegis");
        eu["skin"] = minhaSkin;
        eu["spell"] = "ignicao";
        FaseLoadout::Dados d;
        d.meuTime = { EntradaRoster::ler(eu), membro(1, "Rui", "bront"), membro(2, "Ana"), membro(3, "Leo", "darrow") };
        d.slot = 0;
        d.segundos = 20;
        d.ressonancias = { QStringLiteral("assalto"), QStringLiteral("arcana") };
        d.chat = { FalaEscolha::ler(Json { { "slot", 1 }, { "em", 9'500 }, { "frase", "vou_topo" } }) };
        d.agoraMs = 10'000;
        return d;
    }

    FaseLoadout* fase = nullptr;
};

TEST_F(Formacao, FigurasPlacasEBaloes)
{
    fase->atualizar(dados("aegis_eclipse"));
    ate([] { return false; }, 30);
    const std::vector<FiguraEmPe*>& f = fase->figuras();
    ASSERT_EQ(f.size(), 4u);
    // One ally on the left, the player, two on the right.
    EXPECT_EQ(f[0]->figura().entrada.slot, 1);
    EXPECT_TRUE(f[1]->figura().eu);
    EXPECT_GT(f[1]->width(), f[0]->width()); // the player's figure weighs more
    EXPECT_EQ(fase->caixaFormacao()->width(), 1280);

    struct Linhas {
        std::size_t i;
        const char* l1;
        const char* l2;
    };
    const Linhas linhas[] = {
        { 0, "Bront-7", "Rui" },
        { 1, "Aegis Sol", "Aegis Eclipse" }, // a known skin names itself on the own plate
        { 2, "Selecionando…", "Ana" }, // no hero yet
    };
    for (const Linhas& l : linhas) {
        EXPECT_EQ(f[l.i]->linha1(), QString::fromUtf8(l.l1)) << l.i;
        EXPECT_EQ(f[l.i]->linha2(), QString::fromUtf8(l.l2)) << l.i;
    }
    EXPECT_FALSE(f[2]->retrato());
    ASSERT_TRUE(f[1]->retrato());
    EXPECT_EQ(f[1]->retrato()->objectName(), QStringLiteral("empeaegisaegis_eclipse"));
    EXPECT_EQ(fase->baloesMostrados(), QStringList { QStringLiteral("Vou na rota de cima") });

    // A skin outside the built-in names: the player's own name, as allies show; the bubble goes
    // once its message is older than 4500 ms; the portrait widget is kept while the hero stays.
    ImagemEsfumada* antes = f[0]->retrato();
    FaseLoadout::Dados d = dados("aegis_desconhecida");
    d.agoraMs = 14'001;
    fase->atualizar(d);
    EXPECT_EQ(fase->figuras()[1]->linha2(), QStringLiteral("Eu"));
    EXPECT_TRUE(fase->baloesMostrados().isEmpty());
    EXPECT_EQ(fase->figuras()[0]->retrato(), antes);

    // Alone: a narrower box, the player's figure only.
    d.meuTime.resize(1);
    fase->atualizar(d);
    ASSERT_EQ(fase->figuras().size(), 1u);
    EXPECT_EQ(fase->caixaFormacao()->width(), 504);
}

TEST_F(Formacao, SemArteAsFigurasMostramEmblemaEVagaSemInterrogacao)
{
    // No portraits ship: the drawn stage must not be a letter filling the figure, and a teammate
    // still choosing shows an empty emblem, not a question mark.
    fase->atualizar(dados("aegis_eclipse"));
    ate([] { return false; }, 30);
    const std::vector<FiguraEmPe*>& f = fase->figuras();
    ASSERT_EQ(f.size(), 4u);
    for (const FiguraEmPe* fig : f)
        for (const RotuloTarvix* r : fig->findChildren<RotuloTarvix*>())
            EXPECT_FALSE(r->isVisibleTo(fig) && r->texto().trimmed() == QStringLiteral("?"));
    const QImage img = f[1]->grab().toImage();
    qint64 brancos = 0, daCor = 0;
    const QColor cor = Arte::corHeroi(QStringLiteral("aegis"));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            brancos += c.lightness() > 235;
            daCor += std::abs(c.hslHue() - cor.hslHue()) < 20 && c.hslSaturation() > 60 && c.lightness() > 40;
        }
    const qint64 area = qint64(img.width()) * img.height();
    EXPECT_LT(double(brancos) / area, 0.015); // the initial sits small inside its emblem
    EXPECT_GT(double(daCor) / area, 0.15); // the hero's colour carries the figure
    // the empty stage draws something where the question mark was
    const QImage vaga = f[2]->grab().toImage();
    const QColor meio = vaga.pixelColor(vaga.width() / 2, int(0.4 * vaga.height()));
    EXPECT_NE(meio, vaga.pixelColor(2, 2));
}

TEST_F(Formacao, EncolheComAJanela)
{
    // Hosted the way the hero-select screen hosts it: inside a window's layout, which takes
    // its least size from the phase.
    QWidget host;
    host.setLocale(janela.locale());
    host.setPalette(janela.palette());
    host.setAutoFillBackground(true);
    auto* l = new QVBoxLayout(&host);
    l->setContentsMargins(0, 0, 0, 0);
    auto* f = new FaseLoadout(loadouts, [](const Json&) {}, [](const QString&) {}, [] {}, &host);
    l->addWidget(f);
    host.resize(1280, 720);
    host.show();
    f->atualizar(dados("aegis_eclipse"));
    ate([] { return false; }, 30);
    ASSERT_EQ(f->caixaFormacao()->width(), 1280);
    const auto dentro = [&](const char* nome) {
        auto* w = f->findChild<QWidget*>(QString::fromLatin1(nome));
        return w && w->isVisible() && f->rect().contains(QRect(w->mapTo(f, QPoint(0, 0)), w->size()));
    };
    // Down from the usual size, then narrower than the band: the skill row and the strip stay
    // whole, the row scaled down once it must be.
    const struct {
        int largura, altura;
        bool escalada;
    } tamanhos[] = { { 1024, 640, false }, { 480, 640, true } };
    for (const auto& t : tamanhos) {
        SCOPED_TRACE(t.largura);
        host.resize(t.largura, t.altura);
        ate([] { return false; }, 30);
        EXPECT_EQ(host.width(), t.largura);
        EXPECT_EQ(f->width(), t.largura);
        EXPECT_EQ(f->caixaFormacao()->width(), t.largura);
        for (const char* nome : { "habilidade-passiva", "habilidade-s3", "habilidade-ult", "conjunto-loadout", "seletor-ressonancia", "pronto_loadout" })
            EXPECT_TRUE(dentro(nome)) << nome;
        EXPECT_EQ(f->habilidades()->tile(4)->width() < 44, t.escalada);
        salvarPngTeste(host.grab().toImage(), QStringLiteral("telas"), QStringLiteral("loadout-%1x%2-pt").arg(t.largura).arg(t.altura));
    }
}

TEST_F(Formacao, DicaDaHabilidade)
{
    fase->atualizar(dados("aegis_eclipse"));
    ate([] { return false; }, 30);
    const sim::HeroiDef& h = sim::heroiPorId("aegis");
    EXPECT_FALSE(fase->dica()->isVisible());

    ASSERT_TRUE(fase->habilidades()->tile(1)->tocar());
    EXPECT_EQ(fase->habilidadeSelecionada(), QStringLiteral("s1"));
    EXPECT_EQ(fase->habilidades()->tile(1)->selecionado(), true);
    ASSERT_TRUE(fase->dica()->isVisible());
    EXPECT_EQ(fase->dica()->titulo(), QStringLiteral("AEGIS SOL"));
    EXPECT_EQ(fase->dica()->nome(), qs(h.s1.nome.pt));
    EXPECT_EQ(fase->dica()->rotulo(), QStringLiteral("HABILIDADE 1 · Recarga ") + textoRecarga(h.s1.recarga) + QStringLiteral(" s"));
    // Over the phase, 10 px in, its bottom 2 px above the band.
    const QRect g = fase->dica()->geometry();
    EXPECT_EQ(g.left(), 10);
    EXPECT_EQ(g.width(), 400);
    EXPECT_EQ(g.bottom() + 1, 720 - 124 - 2);
    salvarPngTeste(janela.grab().toImage(), QStringLiteral("telas"), QStringLiteral("loadout-dica-pt"));

    // The passive shows its label alone; the same tile again, or the close icon, removes it.
    ASSERT_TRUE(fase->habilidades()->tile(0)->tocar());
    EXPECT_EQ(fase->dica()->rotulo(), QStringLiteral("PASSIVA"));
    ASSERT_TRUE(fase->habilidades()->tile(0)->tocar());
    EXPECT_FALSE(fase->dica()->isVisible());
    EXPECT_FALSE(fase->habilidadeSelecionada());
    ASSERT_TRUE(fase->habilidades()->tile(4)->tocar());
    fase->atualizar(dados("aegis_eclipse")); // survives the screen's rebuilds
    EXPECT_TRUE(fase->dica()->isVisible());
    ASSERT_TRUE(static_cast<AlvoToque*>(fase->dica()->fechar())->tocar());
    EXPECT_FALSE(fase->dica()->isVisible());
}

} // namespace
