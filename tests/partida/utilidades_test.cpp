// Controls preferences, in-match texts, the picture cache, the metrics, the graphics policy and
// the connection icon.
#include "plataforma/preferencias.h"
#include "src/partida/mundo/sinal_pintor.h"
#include "src/partida/mundo/som_partida.h"
#include "src/partida/sessao/cache_partida.h"
#include "src/partida/sessao/config_controles.h"
#include "src/partida/sessao/metricas.h"
#include "src/partida/sessao/textos_partida.h"
#include "src/servicos/politica_grafica.h"
#include "src/servicos/som.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/pontes_falsas.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Folder for the pictures tests write: the environment variable if set, else the system's
// temporary folder. It is created when absent, since QImage::save does not make folders.
QString pastaSaida()
{
    QString p = qEnvironmentVariable("TARVIX_SAIDA_TESTES", QDir::tempPath() + QStringLiteral("/saida-testes")) + QStringLiteral("/partida");
    QDir().mkpath(p);
    return p;
}

// Reads the controls as a fresh start would, with the given text as the stored value; null means
// the key is not stored at all. The shared preferences are forgotten before and after, so no call
// sees the text of another.
ConfigControles lerControles(const char* texto)
{
    auto& prefs = Preferencias::instancia();
    prefs.esquecer();
    PreferenciasFalsas falsas;
    if (texto)
        falsas.valores.insert(ConfigControles::chave, QString::fromUtf8(texto));
    esperar(prefs.carregar());
    ConfigControles c = esperar(ConfigControles::carregar());
    prefs.esquecer();
    return c;
}

} // namespace

TEST(ConfigControles, LeituraComPadroesFaixasEParada)
{
    const ConfigControles padrao = lerControles(nullptr);
    EXPECT_EQ(padrao.escalaBotoes, 1);
    EXPECT_EQ(padrao.opacidade, 0.9);
    EXPECT_TRUE(padrao.joystickFlutuante);
    EXPECT_FALSE(padrao.coresAcessiveis);
    EXPECT_EQ(padrao.fpsAparelho, 60);
    EXPECT_EQ(padrao.qualidadeDesktop, 1);
    EXPECT_EQ(padrao.efeitos, 2);
    EXPECT_TRUE(padrao.deslocamentos.empty());

    const ConfigControles c = lerControles(
        R"({"eb":2.0,"op":0.1,"nc":7,"ef":-1,"fa":45,"fd":90,"jf":"false","ct":1,"tr":false,"vf":0.5,"d":{"atk":[3,-4]}})");
    // Out-of-range numbers go to the nearest limit: scale 2.0 to 1.35, opacity 0.1 to 0.4, names 7
    // to 2 and effects -1 to 0.
    EXPECT_EQ(c.escalaBotoes, 1.35);
    EXPECT_EQ(c.opacidade, 0.4);
    EXPECT_EQ(c.nomes, 2);
    EXPECT_EQ(c.efeitos, 0);
    // Frame rates are not clamped but matched: 45 and 90 both give 60, although 144 is accepted
    // for the desktop below.
    EXPECT_EQ(c.fpsAparelho, 60);
    EXPECT_EQ(c.fpsDesktop, 60);
    EXPECT_TRUE(c.joystickFlutuante); // only the value false turns it off
    EXPECT_FALSE(c.coresAcessiveis); // only the value true turns it on
    EXPECT_FALSE(c.tremor);
    EXPECT_EQ(c.volumeEfeitos, 0.5);
    EXPECT_EQ(c.deslocamentos.at("atk"), (ConfigControles::Deslocamento { 3, -4 }));
    EXPECT_EQ(lerControles(R"({"fa":30,"fd":144,"qd":3})").fpsDesktop, 144);

    // Text that is not JSON, a list and a bare number all give the defaults, with no exception
    // reaching the caller.
    for (const char* ruim : { "nao json", "[1,2]", "7" }) {
        const ConfigControles r = lerControles(ruim);
        EXPECT_EQ(r.escalaBotoes, 1) << ruim;
        EXPECT_EQ(r.opacidade, 0.9) << ruim;
    }

    // A bad value stops the reading: what came before stays, the rest keeps its default.
    const ConfigControles parada = lerControles(R"({"eb":1.2,"ej":0.8,"op":0.5,"jf":false,"sj":"x","am":false,"vf":0.2})");
    EXPECT_EQ(parada.escalaBotoes, 1.2);
    EXPECT_EQ(parada.escalaJoystick, 0.8);
    EXPECT_EQ(parada.opacidade, 0.5);
    EXPECT_FALSE(parada.joystickFlutuante);
    // The text in sj is where reading stops. The values for am and vf are valid but come later, so
    // the target choice stays true and the volume stays 1.
    EXPECT_EQ(parada.sensibilidadeJoystick, 1);
    EXPECT_TRUE(parada.alvoMenorVida);
    EXPECT_EQ(parada.volumeEfeitos, 1);
    // An offset needs both coordinates; with a single number no entry is made, not even half of
    // one.
    EXPECT_TRUE(lerControles(R"({"d":{"atk":[1]}})").deslocamentos.empty());
}

TEST(ConfigControles, SalvarGuardaAsChavesDosGraficos)
{
    auto& prefs = Preferencias::instancia();
    prefs.esquecer();
    PreferenciasFalsas falsas;
    falsas.valores.insert(ConfigControles::chave, QStringLiteral(R"({"fa":30,"fd":0,"qd":3,"eb":1})"));
    esperar(prefs.carregar());
    ConfigControles c;
    c.escalaBotoes = 1.3;
    c.fpsDesktop = 144;
    c.deslocamentos["s1"] = { 5, 6 };
    // Started but not awaited yet, so the next read happens while the save is under way.
    auto salvando = c.salvar();
    // The stored object is already replaced when the write is still travelling: a graphics
    // save that starts now reads it.
    Json agora = Json::parse(prefs.texto(ConfigControles::chave)->toStdString());
    esperar(std::move(salvando));
    const Json j = Json::parse(falsas.valores.value(ConfigControles::chave).toString().toStdString());
    EXPECT_EQ(agora, j);
    EXPECT_EQ(j["fa"], 30);
    // The stored 0 wins over the 144 set on the object: saving the controls must not overwrite the
    // graphics keys. The button scale goes the other way, with 1.3 replacing the stored 1.
    EXPECT_EQ(j["fd"], 0);
    EXPECT_EQ(j["qd"], 3);
    EXPECT_EQ(j["eb"], 1.3);
    EXPECT_EQ(j["d"]["s1"], Json::array({ 5.0, 6.0 }));
    // The full set of keys is written, not just the changed ones.
    EXPECT_EQ(j.size(), 27u);
    EXPECT_EQ(ConfigControles::deJson(j).escalaBotoes, 1.3);
    prefs.esquecer();

    // Without stored graphics keys, the object's own values are written.
    EXPECT_EQ(c.paraJson(Json::object())["fd"], 144);
}

TEST(TP, TextosPorLinguaEFormulas)
{
    const TP pt("pt"), en("en"), ja("ja"), es("es");
    EXPECT_EQ(es.primeiroSangue(), QStringLiteral("PRIMEIRO SANGUE"));
    EXPECT_EQ(en.abate(), QStringLiteral("Takedown"));
    EXPECT_EQ(ja.nucleoCaiu(), QStringLiteral("コアが陥落した"));
    EXPECT_EQ(en.colossoTomado(true), QStringLiteral("Zodorivozor! Our Echoes are empowered"));
    EXPECT_EQ(pt.sentinelaTomado(false), QStringLiteral("O inimigo tomou o Sentinela"));
    struct {
        int n;
        const char* en;
    } multis[] = { { 2, "DOUBLE TAKEDOWN" }, { 3, "TRIPLE TAKEDOWN" }, { 4, "QUADRA TAKEDOWN" }, { 5, "TOTAL ZODORIVOZOR" }, { 9, "TOTAL ZODORIVOZOR" } };
    for (const auto& m : multis)
        EXPECT_EQ(en.multi(m.n), QString::fromUtf8(m.en)) << m.n;
    EXPECT_EQ(pt.ouroAbate(35), QStringLiteral("+35 ouro"));
    EXPECT_EQ(ja.ouroAbate(7), QStringLiteral("+7 ゴールド"));
    EXPECT_EQ(en.renderVotos(2, 3), QStringLiteral("Surrender: 2/3 votes"));
    EXPECT_EQ(ja.renderVotos(1, 5), QStringLiteral("降参：1/5票"));
    EXPECT_EQ(en.tipoSentinela(7), QStringLiteral("Astral Stone"));
    // Even a negative type gives a name, so callers need not check the number first.
    EXPECT_EQ(en.tipoSentinela(-1), QStringLiteral("Veil Ember"));
    EXPECT_EQ(pt.tipoSentinela(4), QStringLiteral("Sentinela Anciã"));
    // Without a widget to take a language from, English is used.
    EXPECT_EQ(TP::linguaDe(nullptr), QStringLiteral("en"));
}

TEST(CachePartida, DescartaOMenosUsado)
{
    std::vector<int> descartados;
    // Room for two entries; the callback records what the cache throws out.
    CachePartida<QString, int> cache([&](int& v) { descartados.push_back(v); }, 2);
    int criados = 0;
    // The creating function runs only on a miss, so criados counts real creations and not
    // requests.
    const auto obter = [&](const char* k, int v) { return cache.obter(QString::fromLatin1(k), [&] { ++criados; return v; }); };
    EXPECT_EQ(obter("a", 1), 1);
    EXPECT_EQ(obter("b", 2), 2);
    EXPECT_EQ(obter("a", 99), 1); // cached, and now the most recent
    EXPECT_EQ(obter("c", 3), 3);
    // The entry b goes although a is older, because a was read again in between. Discarding by age
    // alone would have given 1 here.
    EXPECT_EQ(descartados, std::vector<int> { 2 });
    // Four requests but three creations, as the second request for a was answered from the cache.
    EXPECT_EQ(criados, 3);
    EXPECT_TRUE(cache.contem(QStringLiteral("a")));
    // A capacity of 0 is refused on construction. The extra parentheses keep the macro from
    // splitting its argument at the comma between the template types.
    EXPECT_THROW((CachePartida<int, int>(nullptr, 0)), std::invalid_argument);
}

TEST(Metricas, PausaContadaUmaVezERedeNoInicio)
{
    MetricasQuadros q;
    // With no frame seen yet there is nothing to interrupt, so no pause is counted.
    q.interromper();
    EXPECT_EQ(q.pausas, 0);
    q.vsync(1000);
    q.vsync(17666);
    q.interromper();
    // No frame came since the last interruption, so this still belongs to the same pause.
    q.interromper();
    EXPECT_EQ(q.pausas, 1);
    // Samples are the gaps between frames: two frames give one.
    EXPECT_EQ(q.amostras, 1);

    MetricasRede r;
    EXPECT_EQ(r.seq, 0);
    EXPECT_FALSE(r.pingMs);
    EXPECT_EQ(r.perda(), 0);
    EXPECT_FALSE(r.enviarSeHora(1999));
    // A ping is due every 2,000 ms, so 1,999 sends nothing. The value returned is its sequence
    // number, which the answer must carry.
    EXPECT_EQ(r.enviarSeHora(2000), 1);
    r.responder(1, 2100);
    // The answer at 2,100 minus the sending at 2,000.
    EXPECT_EQ(r.pingMs, 100);
    r.responder(1, 2200); // a repeated answer changes nothing
    EXPECT_EQ(r.pingMs, 100);
    EXPECT_EQ(r.enviarSeHora(4000), 2);
    EXPECT_EQ(r.enviarSeHora(8100), 3); // ping 2 went unanswered for over 4 s
    // One lost out of two settled pings: 1 was answered and 2 was given up after 4,100 ms. Ping 3
    // has only just left and does not count yet.
    EXPECT_EQ(r.perda(), 0.5);
}

TEST(PoliticaGrafica, QualidadePorAparelho)
{
    struct Caso {
        const char* nome;
        int memoria;
        int nucleos;
        bool economia;
        NivelTermico termico;
        int penalidade;
        int esperado;
    } casos[] = {
        { "8 GB, 8 cores, saver", 8000, 8, true, NivelTermico::normal, 0, 0 },
        { "8 GB, 8 cores, warm", 8000, 8, false, NivelTermico::moderado, 0, 1 },
        { "8 GB, 8 cores, penalty", 8000, 8, false, NivelTermico::normal, 1, 1 },
        { "8 GB, 8 cores", 8000, 8, false, NivelTermico::normal, 0, 2 },
        { "3 GB", 3000, 8, false, NivelTermico::normal, 0, 0 },
        { "8 GB, 4 cores", 8000, 4, false, NivelTermico::normal, 0, 1 },
    };
    for (const Caso& c : casos) {
        // A new policy for each row, so nothing remembered from one case can affect the next.
        PoliticaGrafica p;
        p.penalidade = c.penalidade;
        EstadoDesempenho e;
        e.disponivel = true;
        e.memoriaMb = c.memoria;
        e.nucleos = c.nucleos;
        e.economiaBateria = c.economia;
        e.nivelTermico = c.termico;
        EXPECT_EQ(p.qualidade(e), c.esperado) << c.nome;
        EXPECT_EQ(p.ultimaEconomia, c.economia);
    }
    PoliticaGrafica p;
    p.janelaSoma = 3;
    p.janelaQuadros = 4;
    p.reiniciarJanela();
    EXPECT_EQ(p.janelaSoma, 0);
    EXPECT_EQ(p.janelaQuadros, 0);
}

TEST(SinalPintor, BarrasCoresEImagem)
{
    struct Caso {
        std::optional<int> ping;
        double perda;
        int barras;
        QRgb cor;
    } casos[] = {
        { std::nullopt, 0, 0, 0xFF9DB3C6 },
        { 150, 0, 1, 0xFFFF5D5D },
        { 80, 0, 2, 0xFFFFC65C },
        { 79, 0.02, 3, 0xFF58E08F },
        { 20, 0.11, 1, 0xFFFF5D5D },
    };
    // Four cells of 96 pixels, each with a 64-pixel icon and a margin of 16 on every side. The
    // fifth case is checked by value only and not drawn.
    QImage img(4 * 96, 96, QImage::Format_ARGB32_Premultiplied);
    img.fill(0xFF10161E);
    QPainter p(&img);
    int i = 0;
    for (const Caso& c : casos) {
        const SinalPintor s(c.ping, c.perda);
        EXPECT_EQ(s.barrasAcesas(), c.barras);
        EXPECT_EQ(s.cor().rgba(), c.cor);
        if (i < 4) {
            // Saving and restoring the painter keeps each cell's shift from adding to the one
            // before.
            p.save();
            p.translate(i * 96 + 16, 16);
            s.pintar(p, QSizeF(64, 64));
            p.restore();
        }
        ++i;
    }
    // Painting has to be finished before the pixels are read and the image is saved.
    p.end();
    // The tallest bar of the green icon is lit; the grey icon's is faded.
    EXPECT_EQ(QColor(img.pixel(3 * 96 + 16 + 54, 76)).green(), 0xE0);
    EXPECT_NE(img.pixel(16 + 54, 76), 0xFF9DB3C6u);
    EXPECT_TRUE(img.save(pastaSaida() + QStringLiteral("/sinal-quatro-estados.png")));

    const SinalPintor a(80, 0.01), b(80, 0.01), c(80, 0.02), d(std::nullopt, 0.01);
    EXPECT_FALSE(a.deveRepintar(b));
    // A change in loss alone is enough to repaint, even with the same ping.
    EXPECT_TRUE(a.deveRepintar(c));
    EXPECT_TRUE(a.deveRepintar(d));
}

TEST(SomPartida, PrimeiroPlanoChegaAoServicoDeSom)
{
    // The sound service keeps its state for the whole process, so it is reset on entry and again
    // at the end to leave later tests unaffected.
    Som::reiniciar();
    SomPartida::primeiroPlano(false);
    EXPECT_FALSE(SomPartida::emPrimeiroPlano());
    EXPECT_FALSE(Som::emPrimeiroPlano());
    SomPartida::primeiroPlano(true);
    EXPECT_TRUE(Som::emPrimeiroPlano());
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    Som::reiniciar();
}
