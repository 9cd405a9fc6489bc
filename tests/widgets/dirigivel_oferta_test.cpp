// The airship offer banner: time-left texts, weights and candidates, then the checks on the
// manual clock against the fake API (no candidate stores nothing, the flight and its interval,
// a flight time from the future, closing for the day, switched off); a picture of a flight.
#include "src/widgets/dirigivel_oferta.h"

#include "plataforma/navegador.h"
#include "plataforma/preferencias.h"
#include "src/estado/estado.h"
#include "tests/apoio/ambiente_api.h"
#include "tests/apoio/esperar.h"
#include "tests/apoio/jogo_teste.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/laco.h"
#include "ui/kit/animacao.h"
#include "ui/kit/feedback.h"
#include "ui/tema/texto.h"

#include <QVBoxLayout>

#include <tuple>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using R = ServidorHttpFalso;

// Builds one entry of the /ofertas reply. The discount and the time left are Json, so a test can
// also pass null. The defaults give 7200 s left and not bought, so an entry is a candidate unless
// the test says otherwise.
Json oferta(const char* inst, const char* tipo, Json desconto, Json restante = 7200, bool comprada = false)
{
    return { { "instancia", inst }, { "tipo", tipo }, { "desconto", std::move(desconto) }, { "restante_s", std::move(restante) }, { "comprada", comprada },
        { "titulo", { { "pt", std::string("Pacote ") + inst }, { "en", std::string("Bundle ") + inst } } } };
}

TEST(DirigivelOferta, TempoPesoECandidatos)
{
    struct Caso {
        qint64 s;
        const char* texto;
    };
    // 90061 s is 1 day, 1 h, 1 min and 1 s: with days in the text the minutes are dropped. 3599 s
    // is 59 min 59 s and rounds down. Zero and negative times both read "0min", so an offer that
    // has run out shows no minus sign.
    for (const Caso& c : { Caso { 90061, "1d 1h" }, Caso { 3599, "59min" }, Caso { 3660, "1h 1min" }, Caso { 0, "0min" }, Caso { -5, "0min" } })
        EXPECT_EQ(restaOferta(c.s), QString::fromLatin1(c.texto)) << c.s;

    // Wraps one entry in a whole reply, so the weights are checked on what the reader makes of it.
    // at(0) throws if the reader dropped the entry.
    const auto uma = [](const Json& o) { return lerOfertasVoo(Json { { "ofertas", { o } } }).at(0); };
    // A marco offer weighs 300 even with a null discount, above the iniciante one at 50 percent
    // (250). A weekly one weighs just its discount, with the fraction cut: 33.9 gives 33.
    EXPECT_EQ(pesoOferta(uma(oferta("a", "marco", Json()))), 300);
    EXPECT_EQ(pesoOferta(uma(oferta("b", "iniciante", 50))), 250);
    EXPECT_EQ(pesoOferta(uma(oferta("c", "semanal", 33.9))), 33);

    // Each entry tests one rule. "fim" has 60 s left and is dropped while "s2" with 61 s stays;
    // "comprada" is out despite the highest discount; the bare text is skipped. "s1" and "s2"
    // weigh the same and keep the order of the reply.
    const Json resposta = { { "ofertas",
        { oferta("fim", "marco", 90, 60), oferta("s1", "semanal", 10), oferta("ini", "iniciante", 50), oferta("comprada", "marco", 99, 7200, true),
            "nao-e-mapa", oferta("fechada", "marco", 80), oferta("m", "marco", Json()), oferta("s2", "semanal", 10, 61) } } };
    std::vector<QString> ordem;
    // Closed offers are stored as "day:instance" and compared with the day passed in. "fechada"
    // was closed on that day and is hidden; "m" was closed the day before and counts again.
    for (const OfertaVoo& o : candidatosOferta(lerOfertasVoo(resposta), QStringLiteral("2026-05-10"), { QStringLiteral("2026-05-10:fechada"), QStringLiteral("2026-05-09:m") }))
        ordem.push_back(o.instancia);
    EXPECT_EQ(ordem, (std::vector<QString> { QStringLiteral("m"), QStringLiteral("ini"), QStringLiteral("s1"), QStringLiteral("s2") }));
    EXPECT_TRUE(candidatosOferta(lerOfertasVoo(Json::object()), QStringLiteral("2026-05-10"), {}).empty());

    // Hostile entries: ids as texts or whole numbers, titles by language with "pt" behind,
    // numbers clamped, the list capped.
    const std::vector<OfertaVoo> lidas = lerOfertasVoo(Json::parse(R"({"ofertas": [
        {"instancia": 42, "titulo": {"pt": "Pacote", "en": 5, "ja": "パック"}, "desconto": 1e300, "restante_s": "900"},
        {"instancia": 1.5, "titulo": "Pacote", "tipo": ["marco"]}]})"));
    // Bad fields do not drop an entry: both are kept and each unusable field falls back by itself.
    // So 42 becomes the text "42" but 1.5 gives no id, and the time "900" sent as text reads as 0.
    ASSERT_EQ(lidas.size(), 2u);
    EXPECT_EQ(lidas[0].instancia, QStringLiteral("42"));
    EXPECT_EQ(lidas[0].titulo(QStringLiteral("en")), QStringLiteral("Pacote"));
    EXPECT_EQ(lidas[0].titulo(QStringLiteral("ja")), QStringLiteral("パック"));
    EXPECT_EQ(lidas[0].desconto, OfertaVoo::limite);
    EXPECT_EQ(lidas[0].restante, 0);
    EXPECT_EQ(lidas[1].instancia, QString());
    EXPECT_EQ(lidas[1].titulo(QStringLiteral("pt")), QString()) << "a title that is no map";
    EXPECT_EQ(lidas[1].tipo, QString());
    Json muitas { { "ofertas", Json::array() } };
    for (int i = 0; i < 500; ++i)
        muitas["ofertas"].push_back(oferta("x", "marco", i));
    EXPECT_EQ(lerOfertasVoo(muitas).size(), docLoja::maxOfertas);
    // Each row is a state, then the expected switch and interval. Missing or wrongly typed values
    // keep the defaults, on and 20 minutes: a 0 is not taken for false, nor "5" for five. A number
    // that is too big is clamped, 1e12 to 10,000,000.
    for (const auto& [estado, ligada, intervalo] : std::initializer_list<std::tuple<Json, bool, qint64>> { { Json::object(), true, 20 },
             { Json { { "oferta_viva", { { "ligada", false }, { "intervalo_min", 1e12 } } } }, false, 10'000'000 },
             { Json { { "oferta_viva", { { "ligada", 0 }, { "intervalo_min", "5" } } } }, true, 20 }, { Json { { "oferta_viva", 7 } }, true, 20 } }) {
        EXPECT_EQ(ConfigOfertaViva::ler(estado).ligada, ligada) << estado.dump();
        EXPECT_EQ(ConfigOfertaViva::ler(estado).intervaloMin, intervalo) << estado.dump();
    }
}

// Members are built in this order and destroyed in reverse, so the manual clock is in place before
// the game and the navigator and outlives them. The banner sits on a page at the top of nav, which
// it needs in order to ask for offers.
class Dirigivel : public ::testing::Test, public AmbienteApiTeste {
protected:
    RelogioManualEscopo tempo;
    RelogioManual& relogio = tempo.relogio;
    Jogo jogo { nullptr, api };
    Navegador nav;
    QWidget* pagina = new QWidget;
    DirigivelOferta* banner = nullptr;

    Dirigivel()
    {
        definirAnimacoesDesligadas(true);
        // Fixes the day that the tests' "2026-05-10:..." keys rely on. Noon leaves room to advance
        // by minutes without crossing midnight.
        relogio.ajustarEpoca(QDateTime(QDate(2026, 5, 10), QTime(12, 0)).toMSecsSinceEpoch());
        api.definirToken(QStringLiteral("tok"));
        // An empty oferta_viva means the defaults: switched on, with 20 minutes between flights.
        estado(Json::object());
        nav.resize(1280, 720);
        nav.setLocale(QLocale(QStringLiteral("pt_BR")));
        QPalette pal = pagina->palette();
        pal.setColor(QPalette::Window, QColor(0xFF0A1220));
        pagina->setPalette(pal);
        pagina->setAutoFillBackground(true);
        auto* l = new QVBoxLayout(pagina);
        banner = new DirigivelOferta(jogo);
        banner->setFixedWidth(280);
        l->addWidget(banner, 0, Qt::AlignRight | Qt::AlignTop);
        l->addStretch();
        nav.empilhar(rota(pagina, { .animar = false }));
        nav.show();
    }
    // The animation switch is not tied to this fixture, so it is put back for the tests that run
    // after it.
    ~Dirigivel() override { definirAnimacoesDesligadas(false); }

    void estado(Json viva) { AcessoTesteJogo::definirEstado(jogo, { { "oferta_viva", std::move(viva) } }); }
    // Counts since the server was created, so the expected numbers in a test add up from step to
    // step.
    int gets() const { return int(srv.pedidosPara("GET", QStringLiteral("/ofertas")).size()); }
    // Moves the clock in one jump, then runs the event loop until the fixture's own banner has
    // finished its check. The result of the wait is dropped, so callers assert what they need
    // themselves. Another banner's check is not waited for.
    void avancar(std::chrono::milliseconds d)
    {
        relogio.avancar(d);
        ate([&] { return !banner->checando(); });
        processar();
    }
    std::optional<qint64> ultimo() const { return Preferencias::instancia().inteiro(QStringLiteral("tx_dirigivel_ultimo")); }
};

TEST_F(Dirigivel, SemCandidatoNadaGuardaDepoisVooEIntervalo)
{
    // The one offer has 30 s left, too little to be a candidate, so the checks get a reply but
    // start no flight.
    srv.responder("GET", QStringLiteral("/ofertas"), R::json(200, { { "ofertas", { oferta("x", "marco", 10, 30) } } }));
    avancar(5'999ms);
    EXPECT_EQ(gets(), 0);
    avancar(1ms); // 6 s
    ASSERT_TRUE(ate([&] { return gets() == 1 && !banner->checando(); }));
    avancar(2'000ms); // 8 s: asks again, nothing was stored
    ASSERT_TRUE(ate([&] { return gets() == 2; }));
    EXPECT_FALSE(ultimo());
    EXPECT_FALSE(banner->oferta());

    srv.responder("GET", QStringLiteral("/ofertas"), R::json(200, { { "ofertas", { oferta("ini", "iniciante", 50), oferta("m", "marco", Json()) } } }));
    // "m" wins over "ini", 300 against 250, although the reply lists it second.
    avancar(8'000ms); // 16 s
    ASSERT_TRUE(ate([&] { return banner->oferta().has_value(); }));
    EXPECT_EQ(banner->oferta()->instancia, QStringLiteral("m"));
    // Exact equality works because the manual clock stands still between calls to avancar.
    EXPECT_EQ(ultimo(), relogio.agoraMs());
    EXPECT_TRUE(banner->findChild<QWidget*>(QStringLiteral("oferta-corredor-lobby")));
    salvarPngTeste(nav.grab().toImage(), QStringLiteral("widgets"), QStringLiteral("dirigivel_pt"));

    // No check while flying; the flight ends after 16 s; then the 20-minute interval holds.
    avancar(8'000ms);
    EXPECT_EQ(gets(), 3);
    avancar(8'000ms);
    EXPECT_FALSE(banner->oferta());
    // 16 s of flight plus 19 minutes is 19 min 16 s since the stored time, still under the
    // interval. One more minute passes 20 and brings the fourth request.
    avancar(std::chrono::minutes(19));
    EXPECT_EQ(gets(), 3);
    avancar(std::chrono::minutes(1));
    ASSERT_TRUE(ate([&] { return gets() == 4 && banner->oferta(); }));
}

TEST_F(Dirigivel, VooNoFuturoFecharNoDiaEDesligado)
{
    // A stored flight time later than now (the clock went back) does not silence the banner.
    esperar(Preferencias::instancia().definirInteiro(QStringLiteral("tx_dirigivel_ultimo"), relogio.agoraMs() + 86'400'000));
    esperar(Preferencias::instancia().definirListaTextos(QStringLiteral("tx_dirigivel_fechadas"), { QStringLiteral("2026-05-09:velha") }));
    // With no interval between flights, the list of closed offers is what keeps "m" from flying
    // again below.
    estado({ { "intervalo_min", 0 } });
    srv.responder("GET", QStringLiteral("/ofertas"), R::json(200, { { "ofertas", { oferta("m", "marco", 5), oferta("s", "semanal", 40) } } }));
    avancar(6'000ms);
    ASSERT_TRUE(ate([&] { return banner->oferta().has_value(); }));

    // Closed for the day: the older day's entry goes, the offer does not fly again today.
    banner->fechar();
    EXPECT_FALSE(banner->oferta());
    EXPECT_EQ(Preferencias::instancia().listaTextos(QStringLiteral("tx_dirigivel_fechadas")), QStringList { QStringLiteral("2026-05-10:m") });
    avancar(8'000ms);
    ASSERT_TRUE(ate([&] { return banner->oferta().has_value(); }));
    EXPECT_EQ(banner->oferta()->instancia, QStringLiteral("s"));
    // The text uses the minus sign U+2212, so a search for an ASCII hyphen would not match.
    EXPECT_TRUE(banner->findChild<RotuloTarvix*>(QStringLiteral("oferta-texto"))->texto().contains(QStringLiteral("\u221240%")));
    banner->fechar();

    // Switched off: no request at all.
    estado({ { "ligada", false }, { "intervalo_min", 0 } });
    // Both offers are closed by now, but a banner that is on asks even without a candidate, as the
    // first test shows. An unchanged count therefore comes from the switch.
    const int antes = gets();
    avancar(24'000ms);
    EXPECT_EQ(gets(), antes);
}

TEST_F(Dirigivel, PaginaCobertaEmQualquerNavegadorNaoPergunta)
{
    estado({ { "intervalo_min", 0 } });
    srv.responder("GET", QStringLiteral("/ofertas"), R::json(200, { { "ofertas", Json::array() } }));
    nav.empilhar(rota(new QWidget, { .animar = false })); // the fixture's banner is covered
    // A lobby page inside a navigator that is itself a page of the window's navigator.
    Navegador externo;
    externo.resize(1280, 720);
    auto* interno = new Navegador;
    auto* lobby = new QWidget;
    (new QVBoxLayout(lobby))->addWidget(new DirigivelOferta(jogo));
    // The lobby is the top page of its own navigator, yet covered one level up. Looking at the
    // nearest navigator alone would let this banner ask.
    interno->empilhar(rota(lobby, { .animar = false }));
    externo.empilhar(rota(interno, { .animar = false }));
    externo.empilhar(rota(new QWidget, { .animar = false })); // the store, say, over all of it
    externo.show();
    avancar(24'000ms);
    EXPECT_EQ(gets(), 0);
    externo.desempilhar();
    avancar(8'000ms);
    // Exactly one request: the fixture's banner is still covered and the nested one asks. The wait
    // is needed because avancar watches the fixture's banner.
    EXPECT_TRUE(ate([&] { return gets() == 1; }));
}

} // namespace
