// The desktop HUD bar: which slots show, their covers, the level-up marks and the round buttons.
#include "sim/src/dados/herois.h"
#include "sim/src/dados/itens.h"
#include "src/partida/hud/hud_desktop.h"
#include "src/partida/mundo/emotes_partida.h"
#include "tests/partida/jogo_tela_apoio.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// nome also becomes the end of the test's name, so it must be unique and made of letters, digits
// and underscores.
struct CasoSlots {
    const char* nome;
    Json eu;
    std::vector<const char*> rotulos;
};

// Lets gtest print the case by name when it fails, in place of its raw bytes.
std::ostream& operator<<(std::ostream& o, const CasoSlots& c) { return o << c.nome; }

class SlotsHud : public ::testing::TestWithParam<CasoSlots>, public JogoTelaBase {
};

TEST_P(SlotsHud, Rotulos)
{
    montar();
    retrato(GetParam().eu);
    std::map<QString, int> ativos;
    std::vector<QString> r;
    // ativos is filled by the call and not checked here; the labels are compared in order, from
    // left to right.
    for (const SlotDesktop& s : slotsDesktop(*estado, tela->def(), QStringLiteral("en"), QStringLiteral("Vision ward"), ativos))
        r.push_back(s.rotulo);
    std::vector<QString> esperado;
    for (const char* c : GetParam().rotulos)
        esperado.push_back(QString::fromLatin1(c));
    EXPECT_EQ(r, esperado);
}

// With r200, "s3" as quarta takes away D and another value takes away E. Without r200 neither E
// nor F shows, and "s3" still removes D.
INSTANTIATE_TEST_SUITE_P(Tabela, SlotsHud,
    ::testing::Values(CasoSlots { "r200_sem_quarta", Json { { "r200", true } }, { "Q", "W", "E", "R", "D", "F" } },
        CasoSlots { "r200_quarta_s3", Json { { "r200", true }, { "quarta", "s3" } }, { "Q", "W", "E", "R", "F" } },
        CasoSlots { "r200_quarta_outra", Json { { "r200", true }, { "quarta", "vigor" } }, { "Q", "W", "R", "D", "F" } },
        CasoSlots { "sem_r200", Json::object(), { "Q", "W", "R", "D" } },
        CasoSlots { "sem_r200_quarta_s3", Json { { "quarta", "s3" } }, { "Q", "W", "R" } }),
    [](const auto& i) { return std::string(i.param.nome); });

// Takes the milliseconds left and the readiness. Time left shows as seconds rounded up, so 1 ms is
// "1", 1000 is "1" and 1001 is "2", and a running wait does not read zero. With no time left,
// readiness 0 gives a dash and 1 no cover.
TEST(CoberturaSlot, Tabela)
{
    EXPECT_EQ(coberturaSlot(0, 0), QStringLiteral("\u2013"));
    EXPECT_EQ(coberturaSlot(0, 1), QString());
    EXPECT_EQ(coberturaSlot(1, 1), QStringLiteral("1"));
    EXPECT_EQ(coberturaSlot(1001, 1), QStringLiteral("2"));
    EXPECT_EQ(coberturaSlot(1000, 3), QStringLiteral("1"));
}

// Reads the ids from the item table, so the test does not depend on one named item.
std::vector<std::string> ativosDaTabela()
{
    std::vector<std::string> r;
    for (const sim::ItemDef& i : sim::itens())
        if (i.descricaoAtivo)
            r.push_back(i.id);
    return r;
}

class HudTeste : public ::testing::Test, public JogoTelaBase {
};

TEST_F(HudTeste, SentinelaRankRecargaEAtivos)
{
    montar();
    const auto ativosTabela = ativosDaTabela();
    // Must stop the test here, since the first id is used just below.
    ASSERT_GE(ativosTabela.size(), 1u);
    // The first active points beyond the inventory: only "2" shows, and only "ativo2" is stored.
    retrato(Json { { "r200", true }, { "rk", { { "s1", 1 } } }, { "cd", { { "s2", 1001 } } }, { "vg_c", 0 }, { "vg_ms", 0 },
        { "it", Json::array({ ativosTabela[0] }) }, { "atv", { { 4, 0, 9000 }, { 0, 1500, 9000 } } } });
    std::map<QString, int> ativos;
    const auto lista = slotsDesktop(*estado, tela->def(), QStringLiteral("en"), QStringLiteral("Vision ward"), ativos);
    // Keyed by action, so that the checks do not depend on the order of the bar.
    std::map<QString, SlotDesktop> porAcao;
    for (const auto& s : lista)
        porAcao[s.acao] = s;
    EXPECT_EQ(coberturaSlot(porAcao["s1"].restanteMs, porAcao["s1"].prontidao), QString());
    // s3 has no rank in "rk": not ready and no time running, so a dash and not a number.
    EXPECT_EQ(coberturaSlot(porAcao["s3"].restanteMs, porAcao["s3"].prontidao), QStringLiteral("\u2013"));
    EXPECT_EQ(porAcao["s2"].restanteMs, 1001);
    // No ward charge and no recharge time either, which gives the same dash.
    EXPECT_EQ(coberturaSlot(porAcao["vigia"].restanteMs, porAcao["vigia"].prontidao), QStringLiteral("\u2013"));
    EXPECT_EQ(porAcao["vigia"].icone, QStringLiteral("assets/art/ui/partida/vigia.png"));
    EXPECT_EQ(porAcao["s1"].icone, QStringLiteral("assets/art/skills/aegis_s1.png"));
    // Asks with count() because operator[] would insert the missing key.
    EXPECT_FALSE(porAcao.count("ativo1"));
    ASSERT_TRUE(porAcao.count("ativo2"));
    EXPECT_EQ(porAcao["ativo2"].rotulo, QStringLiteral("2"));
    EXPECT_EQ(porAcao["ativo2"].restanteMs, 1500);
    // The map leads from the key to the inventory position: ativo2 is the second "atv" entry but
    // points at item 0.
    EXPECT_EQ(ativos, (std::map<QString, int> { { QStringLiteral("ativo2"), 0 } }));
    // One ward charge while a recharge runs: no cover.
    retrato(Json { { "r200", true }, { "vg_c", 1 }, { "vg_ms", 3000 } });
    for (const auto& s : slotsDesktop(*estado, tela->def(), QStringLiteral("en"), QString(), ativos)) {
        if (s.acao == QLatin1String("vigia"))
            EXPECT_EQ(coberturaSlot(s.restanteMs, s.prontidao), QString());
    }
}

TEST_F(HudTeste, MarcaMaisSoSemEvolucaoAutomaticaEChatSoOnline)
{
    montar();
    retrato(Json { { "evo", Json::array({ "s1", "ult" }) } });
    // Rebuilt by hand, so the marks follow the new "evo" list without a frame being run.
    tela->reconstruir();
    int mais = 0;
    for (QWidget* m : tela->findChildren<QWidget*>(QStringLiteral("hud-slot-mais")))
        mais += m->isVisibleTo(tela.get()) ? 1 : 0;
    EXPECT_EQ(mais, 2);
    EXPECT_TRUE(tela->findChild<QWidget*>(QStringLiteral("hud-chat")));

    ConfigControles c;
    c.autoEvoluir = true;
    // Builds a whole new screen, offline and with automatic levelling, so both the marks and the
    // chat must be gone.
    montar({ .online = false, .controles = c });
    retrato(Json { { "evo", Json::array({ "s1", "ult" }) } });
    tela->reconstruir();
    for (QWidget* m : tela->findChildren<QWidget*>(QStringLiteral("hud-slot-mais")))
        EXPECT_FALSE(m->isVisibleTo(tela.get()));
    EXPECT_FALSE(tela->findChild<QWidget*>(QStringLiteral("hud-chat")));
}

TEST_F(HudTeste, CliqueNoMaisEvolui)
{
    montar();
    retrato(Json { { "evo", Json::array({ "s2" }) } });
    tela->reconstruir();
    // Throws away what was sent so far, so the final check sees only the message from the click.
    tirar();
    for (QWidget* m : tela->findChildren<QWidget*>(QStringLiteral("hud-slot-mais")))
        if (m->isVisibleTo(tela.get())) {
            // Delivered straight to the mark and handled before sendEvent() returns. The press
            // alone is enough, with no release.
            QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(m, &e);
        }
    EXPECT_EQ(tirar(), (std::vector<Json> { Json { { "t", "evoluir" }, { "k", "s2" }, { "q", 0 } } }));
}

TEST(MolduraUlt, PintaSemFatorNadaEComFatorAlgo)
{
    QImage a(320, 180, QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent, so a pixel value of 0 means that nothing was painted there.
    a.fill(Qt::transparent);
    {
        // The painter has its own block because it must end before the pixel is read and before a
        // second painter opens on the image.
        QPainter p(&a);
        pintarMolduraUlt(p, a.size(), 0, QStringLiteral("Ult"));
        // NaN fails every ordered comparison, so a plain "fator <= 0" test would let it through.
        pintarMolduraUlt(p, a.size(), std::nan(""), QStringLiteral("Ult"));
    }
    EXPECT_EQ(a.pixel(3, 3), 0u);
    {
        QPainter p(&a);
        pintarMolduraUlt(p, a.size(), 1, QStringLiteral("Ult"));
    }
    EXPECT_NE(a.pixel(3, 3), 0u);
}

} // namespace
