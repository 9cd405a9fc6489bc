// The maps the shared widgets take, read from hostile replies: the postcard's result and
// profile, a league, the store benefits and a reward.
#include "src/estado/documentos_widgets.h"

#include <gtest/gtest.h>

TEST(DocumentosWidgetsPecas, LeiturasDeRespostasHostis)
{
    // The postcard: own team first in the score, "aegis" for a hero that is no text, optional
    // texts only as texts, the duration clamped, counts truncated.
    const struct {
        const char* resultado;
        const char* tipo;
        std::optional<QString> placar;
        const char* heroi;
        double duracao;
        qint64 k;
        bool mvp;
    } postais[] = {
        { R"({"placar":[3,5],"eu_time":1,"vitoria":true,"eu":{"heroi":"vex","k":4.9}})", "vitoria", QStringLiteral("5 × 3"), "vex", 0, 4, false },
        { R"({"placar":[3,5,7],"eu_time":9,"refeita":true,"vitoria":true,"duracao_s":1e300,"eu":{"heroi":""},"mvp":true})", "refeita", std::nullopt, "aegis", 1e7, 0, true },
        { R"({"placar":["x",null],"eu_time":"1","eu":[1],"duracao_s":-4,"refeita":"true"})", "derrota", QStringLiteral("x × "), "aegis", 0, 0, false },
        { R"({"eu":{"heroi":7,"k":1e300,"mvp":true}})", "derrota", std::nullopt, "aegis", 0, 9'000'000'000'000'000'000, true },
    };
    for (const auto& c : postais) {
        const ResultadoPostal p = ResultadoPostal::ler(Json::parse(c.resultado));
        EXPECT_EQ(p.tipo, QLatin1String(c.tipo)) << c.resultado;
        EXPECT_EQ(p.placar, c.placar) << c.resultado;
        EXPECT_EQ(p.heroi, QLatin1String(c.heroi)) << c.resultado;
        EXPECT_EQ(p.duracao, c.duracao) << c.resultado;
        EXPECT_EQ(p.k, c.k) << c.resultado;
        EXPECT_EQ(p.mvp, c.mvp) << c.resultado;
    }
    const PerfilPostal perfil = PerfilPostal::ler(Json::parse(R"({"nome":"Ana","id":5,"avatar":"av_1","moldura":3,"codigo_amigo":"  AB12 "})"));
    EXPECT_EQ(perfil.id, QString());
    EXPECT_EQ(perfil.avatar, QStringLiteral("av_1"));
    EXPECT_EQ(perfil.moldura, std::nullopt);
    EXPECT_EQ(perfil.codigoAmigo, QStringLiteral("AB12"));
    EXPECT_EQ(JogadorAvatar::ler(Json::parse(R"({"foto_mini_url":"","foto_url":"/f/2"})")).foto, QStringLiteral("/f/2"));

    // A league: the id as text or whole number only, every number within its range.
    const struct {
        const char* liga;
        const char* id;
        qint64 pontos, estrelas;
        std::optional<qint64> divisao;
    } ligas[] = {
        { R"({"id":"prisma","divisao":2,"estrelas_div":3})", "prisma", 0, 3, 2 },
        { R"({"id":7,"pontos":1e300,"divisao":-1e300,"estrelas_div":-2})", "7", 999'999'999, 0, -1'000 },
        { R"({"id":7.5,"pontos":"9","divisao":"2"})", "", 0, 0, std::nullopt },
        { R"([1])", "", 0, 0, std::nullopt },
    };
    for (const auto& c : ligas) {
        const LigaJogador l = LigaJogador::ler(Json::parse(c.liga));
        EXPECT_EQ(l.id, QLatin1String(c.id)) << c.liga;
        EXPECT_EQ(l.pontos, c.pontos) << c.liga;
        EXPECT_EQ(l.estrelas, c.estrelas) << c.liga;
        EXPECT_EQ(l.divisao, c.divisao) << c.liga;
    }

    // Store benefits: a missing ceiling is 1, the daily amount written without a needless fraction.
    const BeneficiosLojaDoc b = BeneficiosLojaDoc::ler(Json::parse(R"({"cartao":{"dias_restantes":1e30,"coletavel":1,"diario":2.5},"cofrinho":{"saldo":"5"}})"));
    EXPECT_EQ(b.dias, 1'000'000'000'000);
    EXPECT_EQ(b.saldo, 0);
    EXPECT_EQ(b.teto, 1);
    EXPECT_FALSE(b.coletavel);
    EXPECT_EQ(b.diario, QStringLiteral("2.5"));
    EXPECT_EQ(BeneficiosLojaDoc::ler(Json::parse(R"({"cartao":{"diario":20.0}})")).diario, QStringLiteral("20"));

    // A reward: 1 when the amount is absent or no number.
    EXPECT_EQ(RecompensaMapa::ler(Json::parse(R"({"tipo":"lumens","qtd":"5"})")).qtd, 1);
    EXPECT_EQ(RecompensaMapa::ler(Json::parse(R"({"tipo":"lumens","qtd":-7.9})")).qtd, -7);
    EXPECT_EQ(RecompensaMapa::ler(Json::parse(R"({"tipo":3,"id":"a"})")).tipo, QString());
}
