// The attribute sheet: ratings normalised over a table, the cooldown texts, and the sheet's
// mastery line, bars and skill panel as the hero page shows them.
#include "sim/src/dados/herois.h"
#include "src/partida/sessao/textos_herois.h"
#include "src/telas/herois/ficha_heroi.h"
#include "tests/herois/apoio_herois.h"

namespace {

sim::HeroiDef heroiFicha(const char* id, double ataque, int dificuldade = 2)
{
    sim::HeroiDef h;
    h.id = id;
    h.ataqueBase = ataque;
    h.velAtaqueBase = 1;
    h.vidaBase = 500;
    h.dificuldade = dificuldade;
    h.passiva.tipo = sim::TipoPassiva::terceiroAcerto;
    return h;
}

} // namespace

TEST(AtributosHeroi, NotasNaTabela)
{
    sim::HeroiDef fraco = heroiFicha("fraco", 10, 1), medio = heroiFicha("medio", 55, 2), forte = heroiFicha("forte", 100, 3);
    const std::vector<sim::HeroiDef> tabela { fraco, medio, forte };
    struct Caso {
        const sim::HeroiDef* h;
        double dano;
        int segmentosDano;
        int segmentosDificuldade;
    };
    // The lowest gets 0.15 (1.5 rounds to 2 segments), the highest 1.0; difficulty is its own.
    const Caso casos[] = { { &fraco, 0.15, 2, 3 }, { &medio, 0.575, 6, 7 }, { &forte, 1.0, 10, 10 } };
    for (const Caso& c : casos) {
        const AtributosHeroi a = AtributosHeroi::calcular(*c.h, tabela);
        EXPECT_DOUBLE_EQ(a.dano, c.dano) << c.h->id;
        EXPECT_EQ(AtributosHeroi::segmentos(a.dano), c.segmentosDano) << c.h->id;
        EXPECT_EQ(AtributosHeroi::segmentos(a.dificuldade), c.segmentosDificuldade) << c.h->id;
        // Every hero has the same toughness and utility here: the middle of the range.
        EXPECT_DOUBLE_EQ(a.resistencia, 0.575) << c.h->id;
        EXPECT_DOUBLE_EQ(a.utilidade, 0.575) << c.h->id;
    }

    // A skill without a cooldown adds its whole damage term; with one, the term per second.
    sim::HeroiDef h = heroiFicha("h", 10);
    const double base = AtributosHeroi::danoBruto(h);
    h.s1.dano = 100;
    h.s1.danoPorRank = 10;
    EXPECT_DOUBLE_EQ(AtributosHeroi::danoBruto(h) - base, 140);
    h.s1.recarga = 10;
    EXPECT_DOUBLE_EQ(AtributosHeroi::danoBruto(h) - base, 14);

    // Stun and heal on one skill: 2.7; shield and heal on another still add 1.2 once; a slow 1.0;
    // a passive that shields 0.6.
    sim::HeroiDef u = heroiFicha("u", 10);
    EXPECT_DOUBLE_EQ(AtributosHeroi::utilidadeBruta(u), 0);
    u.s1.efeito = sim::Efeito::atordoa;
    u.s1.cura = 30;
    u.s2.escudo = 50;
    u.s2.zonaCura = 4;
    u.ult.efeito = sim::Efeito::lento;
    u.passiva.tipo = sim::TipoPassiva::regenAura;
    EXPECT_DOUBLE_EQ(AtributosHeroi::utilidadeBruta(u), 2.7 + 1.2 + 1.0 + 0.6);

    // The built-in table: cached per hero, every rating within its range.
    const sim::HeroiDef& aegis = sim::heroiPorId("aegis");
    EXPECT_EQ(&AtributosHeroi::de(aegis), &AtributosHeroi::de(aegis));
    for (const sim::HeroiDef& x : sim::herois())
        for (double nota : { AtributosHeroi::de(x).dano, AtributosHeroi::de(x).resistencia, AtributosHeroi::de(x).utilidade, AtributosHeroi::de(x).dificuldade })
            EXPECT_TRUE(nota >= 0.15 && nota <= 1.0) << x.id;
}

TEST(AtributosHeroi, TextoDaRecarga)
{
    const std::pair<double, const char*> casos[] = { { 12, "12" }, { 12.0, "12" }, { 7.5, "7.5" }, { 0.5, "0.5" }, { 0, "0" } };
    for (const auto& [s, texto] : casos)
        EXPECT_EQ(textoRecarga(s), QString::fromLatin1(texto)) << s;
}

class FichaTeste : public HeroisBase {
protected:
    PainelFicha* abrirFicha(std::optional<EntradaHeroi> e, std::optional<QString> slot, int altura = 600)
    {
        auto* f = new PainelFicha({ .heroi = QStringLiteral("aegis"), .lingua = jogo.lingua(), .entrada = std::move(e), .slot = std::move(slot) });
        f->resize(440, altura);
        abrir(f, "ficha");
        f->resize(440, altura);
        processar();
        return f;
    }
};

TEST_F(FichaTeste, MaestriaBarrasEPainel)
{
    // No mastery map: no line; a map with "nivel" 3 and "pontos" 1500: the line in English.
    lingua("en");
    EXPECT_FALSE(abrirFicha(EntradaHeroi {}, QStringLiteral("s1"))->findChild<RotuloTarvix*>(QStringLiteral("ficha-maestria")));
    const EntradaHeroi e = HeroisConta::de(Json { { "herois", { entradaHeroi("aegis", { { "maestria", { { "nivel", 3 }, { "pontos", 1500 } } } }) } } }).entradas[0];
    PainelFicha* f = abrirFicha(e, QStringLiteral("s1"));
    ASSERT_TRUE(f->findChild<RotuloTarvix*>(QStringLiteral("ficha-maestria")));
    EXPECT_EQ(f->findChild<RotuloTarvix*>(QStringLiteral("ficha-maestria"))->texto(), QStringLiteral("Mastery 3 · 1,500 pts"));
    const AtributosHeroi& a = AtributosHeroi::de(sim::heroiPorId("aegis"));
    QWidget* barra = f->findChild<QWidget*>(QStringLiteral("ficha-barra-dano"));
    ASSERT_TRUE(barra);
    EXPECT_EQ(barra->accessibleName(), QStringLiteral("Damage %1/10").arg(AtributosHeroi::segmentos(a.dano)));
    auto* recarga = f->findChild<RotuloTarvix*>(QStringLiteral("ficha-recarga"));
    ASSERT_TRUE(recarga);
    EXPECT_EQ(recarga->texto(), QStringLiteral("Cooldown %1 s").arg(textoRecarga(sim::heroiPorId("aegis").s1.recarga)));

    // Compact: no skill panel until a slot is chosen; the passive has no cooldown.
    EXPECT_FALSE(abrirFicha(std::nullopt, std::nullopt, 300)->findChild<QWidget*>(QStringLiteral("ficha-painel-skill")));
    PainelFicha* compacta = abrirFicha(std::nullopt, QStringLiteral("passiva"), 300);
    EXPECT_TRUE(compacta->compacta());
    EXPECT_TRUE(compacta->findChild<QWidget*>(QStringLiteral("ficha-painel-skill")));
    EXPECT_FALSE(compacta->findChild<QWidget*>(QStringLiteral("ficha-recarga")));
}
