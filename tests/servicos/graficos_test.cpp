/*
 * Checks three stages of a graphics setting: resolving a stored choice against a device,
 * converting the choice to and from JSON, and keeping it in preferences next to older keys.
 * Resolution works on plain values, so its tests need no setup. The storage tests share
 * process-wide singletons, which the fixture resets, and they look at what reaches the fake
 * preference channel as well as what the store returns. A successful save writes four keys in a
 * fixed order and then notifies once; a failed one stops at the failing key and leaves the current
 * choice alone.
 */
#include "plataforma/canais.h"
#include "plataforma/nomes_canais.h"
#include "plataforma/preferencias.h"
#include "src/servicos/desempenho_aparelho.h"
#include "src/servicos/graficos.h"
#include "src/servicos/politica_grafica.h"
#include "tests/apoio/pontes_falsas.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace {

// The defaults describe a device under no strain whose refresh rate is not known. A rate of 0 is a
// case of its own: the desktop high row expects 60 frames for it, against 144 when the display
// reports 144.
GraphicsDevice aparelho(bool desktop, DeviceTier tier, double hz = 0, GraphicsPressure pressao = GraphicsPressure::normal, bool economia = false)
{
    GraphicsDevice d;
    d.platform = desktop ? PlataformaAparelho::desktopLinux : PlataformaAparelho::mobileAndroid;
    d.tier = tier;
    d.refreshRate = hz;
    d.pressure = pressao;
    d.batterySaver = economia;
    return d;
}

// waitFor never returns from a task that throws: fold the error into a value.
QCoro::Task<QString> erroDe(QCoro::Task<> t)
{
    try {
        // The await has to sit inside the try, because a failed task rethrows its exception at
        // this point and not where the task was created. The task can't be copied, hence the move.
        co_await std::move(t);
    } catch (const std::exception& x) {
        co_return QString::fromUtf8(x.what());
    }
    co_return QString();
}

// A missing fps and an fps of 0 are different choices. The migration table expects 0 where a zero
// was stored, and no value where the old cap was absent or refused.
EscolhaGraficos escolha(GraphicsPreset p, std::optional<int> fps = std::nullopt)
{
    EscolhaGraficos e;
    e.preset = p;
    e.fps = fps;
    return e;
}

TEST(GraficosResolucao, TabelaPorAparelho)
{
    // These values are far from the low preset on purpose. Under critical pressure the row still
    // expects particles 0.0 and effects off, which shows that custom options don't survive that
    // state.
    GraphicsOptions custom;
    custom.particles = 0.9;
    custom.effects = EffectQuality::full;
    EscolhaGraficos escolhaCustom = escolha(GraphicsPreset::custom);
    escolhaCustom.custom = custom;

    // A row holds one input pair and the complete result expected from it. The degraded column is
    // true where the device forced a lower preset than the one asked for. Scaling on mobile
    // doesn't count by itself: medium on a phone has its particles cut from 0.45 to 0.315 and
    // stays undegraded.
    struct Caso {
        const char* nome;
        EscolhaGraficos escolha;
        GraphicsDevice aparelho;
        GraphicsPreset preset;
        TextureQuality textura;
        double particulas;
        EffectQuality efeitos;
        bool sombras;
        int camadas, contagem;
        double quadros;
        bool degradado;
    } casos[] = {
        { "aparelho fraco com ultra", escolha(GraphicsPreset::ultra), aparelho(true, DeviceTier::low, 60),
            GraphicsPreset::low, TextureQuality::optimized, 0.0, EffectQuality::off, false, 2, 0, 30, true },
        { "pressao critica com custom", escolhaCustom, aparelho(true, DeviceTier::high, 60, GraphicsPressure::critical),
            GraphicsPreset::low, TextureQuality::optimized, 0.0, EffectQuality::off, false, 2, 0, 30, true },
        { "economia de bateria com ultra", escolha(GraphicsPreset::ultra), aparelho(true, DeviceTier::ultra, 144, GraphicsPressure::normal, true),
            GraphicsPreset::medium, TextureQuality::optimized, 0.3, EffectQuality::basic, false, 3, 22, 60, true },
        { "movel com ultra", escolha(GraphicsPreset::ultra), aparelho(false, DeviceTier::high, 120),
            GraphicsPreset::high, TextureQuality::optimized, 0.7 * 0.7, EffectQuality::full, false, 5, 35, 60, true },
        { "desktop high a 144 Hz", escolha(GraphicsPreset::high), aparelho(true, DeviceTier::high, 144),
            GraphicsPreset::high, TextureQuality::hd2x, 0.7, EffectQuality::full, true, 5, 50, 144, false },
        { "desktop high sem frequencia", escolha(GraphicsPreset::high), aparelho(true, DeviceTier::high, 0),
            GraphicsPreset::high, TextureQuality::hd2x, 0.7, EffectQuality::full, true, 5, 50, 60, false },
        { "ultra no desktop", escolha(GraphicsPreset::ultra), aparelho(true, DeviceTier::ultra, 240),
            GraphicsPreset::ultra, TextureQuality::hd2x, 1.0, EffectQuality::full, true, 6, 72, 240, false },
        { "automatico num desktop desconhecido", escolha(GraphicsPreset::automatic), aparelho(true, DeviceTier::unknown),
            GraphicsPreset::high, TextureQuality::hd2x, 0.7, EffectQuality::full, true, 5, 50, 60, false },
        { "medio com limite 120", escolha(GraphicsPreset::medium, 120), aparelho(true, DeviceTier::high, 144),
            GraphicsPreset::medium, TextureQuality::optimized, 0.45, EffectQuality::basic, false, 3, 32, 120, false },
        { "baixo", escolha(GraphicsPreset::low), aparelho(true, DeviceTier::high, 60),
            GraphicsPreset::low, TextureQuality::optimized, 0.0, EffectQuality::off, false, 2, 0, 60, false },
        { "movel medio", escolha(GraphicsPreset::medium), aparelho(false, DeviceTier::medium, 90),
            GraphicsPreset::medium, TextureQuality::optimized, 0.7 * 0.45, EffectQuality::basic, false, 3, 23, 60, false },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const EffectiveGraphics e = c.escolha.efetivo(c.aparelho);
        EXPECT_EQ(e.preset, c.preset);
        EXPECT_EQ(e.options.texture, c.textura);
        // The mobile rows expect products such as 0.7 * 0.7, which binary floating point can't
        // hold exactly, so the comparison allows a few units of rounding.
        EXPECT_DOUBLE_EQ(e.options.particles, c.particulas);
        EXPECT_EQ(e.options.effects, c.efeitos);
        EXPECT_EQ(e.options.shadows, c.sombras);
        EXPECT_EQ(e.sceneLayers, c.camadas);
        // The expected counts equal 72 times the particle level, rounded to nearest: 0.3 gives
        // 21.6 and so 22, 0.49 gives 35.28 and so 35, and 0.315 gives 22.68 and so 23.
        EXPECT_EQ(e.particleCount, c.contagem);
        EXPECT_DOUBLE_EQ(e.frameRate, c.quadros);
        EXPECT_EQ(e.degraded, c.degradado);
        // Bloom and blur are costly extras that a degraded result must drop. Rows that aren't
        // degraded leave both unchecked.
        if (c.degradado) {
            EXPECT_FALSE(e.options.bloom);
            EXPECT_FALSE(e.options.backgroundBlur);
        }
    }
    // The desktop high row leaves the frame rate to the display.
    EXPECT_EQ(escolha(GraphicsPreset::high).limite(aparelho(true, DeviceTier::high, 144)), 0);
    // Combat quality is a small integer scale apart from the preset. A custom choice on a high
    // desktop gives 2, while automatic follows the tier and gives 0 on a low one.
    EXPECT_EQ(escolha(GraphicsPreset::custom).qualidadeCombate(aparelho(true, DeviceTier::high)), 2);
    EXPECT_EQ(escolha(GraphicsPreset::automatic).qualidadeCombate(aparelho(true, DeviceTier::low)), 0);
}

TEST(GraficosResolucao, JsonLidoComNormalizacao)
{
    const auto de = [](const char* texto, bool desktop = true) { return EscolhaGraficos::deJson(Json::parse(texto), desktop); };
    // The preset and the cap are readable here, yet a schema other than 1 discards the whole
    // document, so the result equals a default choice.
    EXPECT_EQ(de(R"({"schema":2,"preset":"ultra","fps":120})"), EscolhaGraficos {});
    EXPECT_EQ(de(R"({"schema":1,"preset":"turbo"})").preset, GraphicsPreset::automatic);
    // Fields are repaired one at a time, so a bad one doesn't cost the others. Particles 1.7 is
    // clamped to 1.0 and scale 0.2 is raised to 0.5, the custom cap of 75 becomes 60, and the text
    // "true" isn't accepted as a boolean. The valid texture passes through.
    const EscolhaGraficos e = de(R"({"schema":1,"preset":"custom","fps":90,"custom":{"fps":75,"particles":1.7,"resolutionScale":0.2,"shadows":"true","texture":"hd4x"}})");
    EXPECT_EQ(e.preset, GraphicsPreset::custom);
    EXPECT_FALSE(e.fps.has_value()); // 90 is not a desktop cap
    EXPECT_EQ(e.custom.fps, 60);
    EXPECT_DOUBLE_EQ(e.custom.particles, 1.0);
    EXPECT_DOUBLE_EQ(e.custom.resolutionScale, 0.5);
    EXPECT_FALSE(e.custom.shadows);
    EXPECT_EQ(e.custom.texture, TextureQuality::hd4x);
    // The accepted caps depend on the platform: 30 is kept on mobile and dropped on desktop, so
    // the same document can load differently on the two.
    EXPECT_EQ(de(R"({"schema":1,"fps":30})", false).fps, 30);
    EXPECT_FALSE(de(R"({"schema":1,"fps":30})", true).fps.has_value());
    // The decimal point makes this a floating-point number in JSON, and no cap is taken from it
    // even though its value is whole.
    EXPECT_FALSE(de(R"({"schema":1,"fps":60.0})").fps.has_value());

    // The choice's JSON carries no "fps" inside "custom"; the options' own JSON does.
    const Json j = escolha(GraphicsPreset::high, 144).toJson();
    // Comparing the text pins the key order too. The custom block is written with its default
    // values even though the preset is high, so a reader finds it whatever the preset.
    EXPECT_EQ(j.dump(), R"({"schema":1,"preset":"high","custom":{"texture":"optimized","particles":0.45,"effects":"basic","shadows":false,"bloom":false,"backgroundBlur":false,"resolutionScale":1.0},"fps":144})");
    EXPECT_EQ(EscolhaGraficos::deJson(j, true), escolha(GraphicsPreset::high, 144));
    EXPECT_TRUE(GraphicsOptions {}.toJson().contains("fps"));
}

// Preferences and graphics choices live in singletons that outlast a test, so they are cleared on
// both sides of it. The fake channel is a member, which makes it exist before SetUp and last until
// after TearDown.
class GraficosPreferencias : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferencias::instancia().esquecer();
        PreferenciasGraficos::esquecer();
        // The first-start test counts on an unknown device, so measurements left by an earlier
        // test must go.
        DesempenhoAparelho::reiniciar();
    }
    void TearDown() override
    {
        Preferencias::instancia().esquecer();
        PreferenciasGraficos::esquecer();
    }
    // Values placed in the fake have to be there before this call, which brings them into the
    // preferences singleton.
    void carregarPrefs() { QCoro::waitFor(Preferencias::instancia().carregar()); }
    // Reads the document from the fake channel's values, not from the singleton, so the assertions
    // see what was really written.
    Json controles() const { return Json::parse(prefs.valores.value(QStringLiteral("tarvix.controles.v1")).toString().toStdString()); }

    PreferenciasFalsas prefs;
};

TEST_F(GraficosPreferencias, PrimeiroInicioMigraEGravaAsQuatroChavesUmaVez)
{
    carregarPrefs();
    // The spy goes up before the load because the migration notifies while the load runs.
    QSignalSpy avisos(&PoliticaGrafica::preferencias(), &Notificador::mudou);
    const auto loja = PreferenciasGraficos::local();
    const EscolhaGraficos e = QCoro::waitFor(loja.carregar());
    EXPECT_EQ(e, EscolhaGraficos {});
    // Order matters here: the new document comes last. If an earlier write fails it isn't written,
    // as the failing-write test shows.
    EXPECT_EQ(prefs.gravacoes, (QStringList { "tx_qualidade_auto", "tx_qualidade", "tarvix.controles.v1", "tx_graficos_v1" }));
    EXPECT_EQ(prefs.valores.value(QStringLiteral("tx_qualidade_auto")), QVariant(true));
    // An unknown desktop resolves to high: quality 2, frame rate left to the display.
    EXPECT_EQ(prefs.valores.value(QStringLiteral("tx_qualidade")).toInt(), 2);
    EXPECT_EQ(controles()["qd"], 2);
    EXPECT_EQ(controles()["fd"], 0);
    EXPECT_EQ(controles()["fa"], 60);
    EXPECT_EQ(Json::parse(prefs.valores.value(QStringLiteral("tx_graficos_v1")).toString().toStdString())["schema"], 1);
    EXPECT_EQ(avisos.count(), 1);

    // With the new document in place, a second load finds nothing to migrate. Clearing the log
    // first makes any repeated write visible.
    prefs.gravacoes.clear();
    QCoro::waitFor(loja.carregar());
    EXPECT_TRUE(prefs.gravacoes.isEmpty());
}

TEST_F(GraficosPreferencias, MigracaoDasChavesAntigas)
{
    // Old values are read leniently. A quality of 7, past the highest stored level of 3, becomes
    // ultra, the text "2" isn't taken as a number and falls to automatic, and unparsable text
    // yields defaults instead of an exception.
    struct Caso {
        const char* controles;
        GraphicsPreset preset;
        std::optional<int> fps;
    } casos[] = {
        { R"({"qd":1,"fd":144})", GraphicsPreset::automatic, 144 },
        { R"({"qd":7,"fd":90})", GraphicsPreset::ultra, std::nullopt },
        { R"({"qd":0})", GraphicsPreset::low, std::nullopt },
        { R"({"qd":"2","fd":0})", GraphicsPreset::automatic, 0 },
        { "nao e json", GraphicsPreset::automatic, std::nullopt },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.controles);
        // Loading a row writes the new document, so the values are emptied before the next one.
        // Otherwise that row would find the finished migration and its old keys wouldn't be read.
        prefs.valores.clear();
        prefs.valores.insert(QStringLiteral("tarvix.controles.v1"), QString::fromUtf8(c.controles));
        carregarPrefs();
        const EscolhaGraficos e = QCoro::waitFor(PreferenciasGraficos::local().carregar());
        EXPECT_EQ(e.preset, c.preset);
        EXPECT_EQ(e.fps, c.fps);
    }
}

TEST_F(GraficosPreferencias, SalvarAvisaEMantemAsOutrasChavesDosControles)
{
    // The document also holds keys that graphics doesn't own. A save has to merge into it, since
    // rewriting it from scratch would lose them.
    prefs.valores.insert(QStringLiteral("tarvix.controles.v1"), QStringLiteral(R"({"eb":1.2,"qd":1,"vf":0.5,"d":{"atk":[3,4]},"fa":30})"));
    prefs.valores.insert(QStringLiteral("tx_graficos_v1"), QStringLiteral(R"({"schema":2})"));
    carregarPrefs();
    const auto loja = PreferenciasGraficos::local();
    // Another schema loads as the default and is not rewritten by loading.
    EXPECT_EQ(QCoro::waitFor(loja.carregar()), EscolhaGraficos {});
    EXPECT_TRUE(prefs.gravacoes.isEmpty());

    QSignalSpy avisos(&PoliticaGrafica::preferencias(), &Notificador::mudou);
    QCoro::waitFor(loja.salvar(escolha(GraphicsPreset::ultra, 90)));
    // One save means one notification, although several keys are written.
    EXPECT_EQ(avisos.count(), 1);
    const Json c = controles();
    EXPECT_EQ(c["eb"], 1.2);
    EXPECT_EQ(c["vf"], 0.5);
    EXPECT_EQ(c["d"]["atk"], Json::parse("[3,4]"));
    // Ultra is stored as 3 here and as 2 in the separate quality key checked below, so the two
    // numbers are on different scales and can't be swapped.
    EXPECT_EQ(c["qd"], 3);
    EXPECT_EQ(c["fd"], 0); // a cap of 90 is not a desktop cap: none is stored
    EXPECT_EQ(c["fa"], 60);
    // The store keeps the normalised choice, so the refused cap is gone from memory as well as
    // from the saved document.
    EXPECT_EQ(loja.atual(), escolha(GraphicsPreset::ultra));
    EXPECT_FALSE(Json::parse(prefs.valores.value(QStringLiteral("tx_graficos_v1")).toString().toStdString()).contains("fps"));
    EXPECT_EQ(prefs.valores.value(QStringLiteral("tx_qualidade_auto")), QVariant(false));
    EXPECT_EQ(prefs.valores.value(QStringLiteral("tx_qualidade")).toInt(), 2);
}

TEST_F(GraficosPreferencias, GravacaoQueFalhaNaoTravaAFila)
{
    // Loading comes first, while the fake still answers with real values. The handler installed
    // below takes over the channel and merely acknowledges calls.
    carregarPrefs();
    int falhar = 1;
    QStringList gravadas;
    CanalMetodo(canais::preferencias).definirManipulador([&](QString metodo, QVariant a) -> QCoro::Task<QVariant> {
        const QString chave = a.toMap().value(QStringLiteral("chave")).toString();
        // The counter moves only when the method and key both match, because the conditions
        // short-circuit. The first such write sees 1 and fails; the next sees 0 and is accepted.
        if (metodo == QLatin1String("gravar") && chave == QLatin1String("tarvix.controles.v1") && falhar-- > 0)
            co_return false;
        gravadas << chave;
        co_return true;
    });
    const auto loja = PreferenciasGraficos::local();
    QSignalSpy avisos(&PoliticaGrafica::preferencias(), &Notificador::mudou);
    // A failed write reaches the caller.
    EXPECT_EQ(QCoro::waitFor(erroDe(loja.salvar(escolha(GraphicsPreset::low)))), QStringLiteral("Falha ao gravar gráficos"));
    EXPECT_EQ(gravadas, (QStringList { "tx_qualidade_auto", "tx_qualidade" })); // the rest skipped
    // Nothing is adopted or announced after a failed save, so memory doesn't run ahead of storage.
    // The save that follows goes through, which proves the failure didn't block later writes.
    EXPECT_EQ(loja.atual(), EscolhaGraficos {});
    EXPECT_EQ(avisos.count(), 0);
    QCoro::waitFor(loja.salvar(escolha(GraphicsPreset::medium)));
    EXPECT_EQ(loja.atual(), escolha(GraphicsPreset::medium));
    EXPECT_EQ(avisos.count(), 1);
}

TEST(PoliticaGraficaQualidade, CapacidadeEPressao)
{
    PoliticaGrafica p;
    EstadoDesempenho e;
    EXPECT_EQ(p.qualidade(e), 1); // no measurements
    e.disponivel = true;
    e.memoriaMb = 16000;
    e.nucleos = 8;
    EXPECT_EQ(p.qualidade(e), 2);
    e.nivelTermico = NivelTermico::moderado;
    EXPECT_EQ(p.qualidade(e), 1);
    // The thermal level goes back to normal first, so the drop from 2 to 0 is owed to battery
    // saving alone. Moderate heat by itself took it to 1.
    e.nivelTermico = NivelTermico::normal;
    e.economiaBateria = true;
    EXPECT_EQ(p.qualidade(e), 0);
    // Asking for the quality has a side effect: the policy remembers the battery-saving state it
    // was given.
    EXPECT_TRUE(p.ultimaEconomia);
}

} // namespace
