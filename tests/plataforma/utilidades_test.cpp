#include "plataforma/consulta.h"
#include "plataforma/json.h"
#include "plataforma/tarefa_solta.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QStringList registrados;
void guardarRegistro(QtMsgType, const QMessageLogContext& ctx, const QString& msg)
{
    registrados << QString::fromUtf8(ctx.category) + u' ' + msg;
}

QCoro::Task<> falhaNaHora(std::string motivo)
{
    throw std::runtime_error(motivo);
    co_return;
}

// A task nobody awaits leaves its failure in the log instead of dropping it, and nothing escapes.
TEST(TarefaSolta, FalhaVaiParaORegistroENaoEscapa)
{
    registrados.clear();
    const QtMessageHandler anterior = qInstallMessageHandler(guardarRegistro);
    EXPECT_NO_THROW(soltarTarefa(falhaNaHora("pasta cheia")));
    soltarTarefa([]() -> QCoro::Task<int> { co_return 1; }());
    qInstallMessageHandler(anterior);
    ASSERT_EQ(registrados.size(), 1) << registrados.join(u'\n').toStdString();
    EXPECT_TRUE(registrados[0].startsWith(QStringLiteral("tarvix.tarefas ")));
    EXPECT_TRUE(registrados[0].contains(QStringLiteral("pasta cheia")));
}

TEST(Consulta, CodificaComoFormularioComBrancoComoMais)
{
    const ParesConsulta pares { { QStringLiteral("q"), QStringLiteral("Zé da Silva") }, { QStringLiteral("tipo"), QStringLiteral("a&b=c/d") },
        { QStringLiteral("vazio"), QString() }, { QStringLiteral("ok"), QStringLiteral("A-z_0.9~") } };
    EXPECT_EQ(codificarConsulta(pares), QStringLiteral("q=Z%C3%A9+da+Silva&tipo=a%26b%3Dc%2Fd&vazio=&ok=A-z_0.9~"));
    EXPECT_EQ(codificarConsulta({}), QString());
}

TEST(Consulta, SegmentoDeCaminhoNaoDeixaPassarBarraNemPontoPonto)
{
    EXPECT_EQ(codificarSegmento(QStringLiteral("../admin?x=1")), QStringLiteral("..%2Fadmin%3Fx%3D1"));
    EXPECT_EQ(codificarSegmento(QStringLiteral("a b")), QStringLiteral("a%20b"));
}

TEST(Json, LeitoresTolerantes)
{
    const Json j = Json::parse(R"({"t":"x","n":7,"r":7.0,"f":2.5,"b":true,"s":"7","l":[1],"m":{"a":1},"big":1e300})");
    struct Caso {
        const char* chave;
        std::optional<std::int64_t> inteiro;
        std::string texto;
    };
    const Caso casos[] = {
        { "t", std::nullopt, "x" },
        { "n", 7, "" },
        { "r", 7, "" }, // a whole-valued real counts as an integer
        { "f", std::nullopt, "" },
        { "s", std::nullopt, "7" }, // a text is never a number
        { "big", std::nullopt, "" }, // out of range: no undefined cast
        { "falta", std::nullopt, "" },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        EXPECT_EQ(json::inteiro(j, c.chave), c.inteiro);
        EXPECT_EQ(json::texto(j, c.chave), c.texto);
    }
    EXPECT_TRUE(json::verdade(j, "b"));
    EXPECT_FALSE(json::verdade(j, "t"));
    EXPECT_EQ(json::lista(j, "l").size(), 1u);
    EXPECT_TRUE(json::lista(j, "m").empty());
    EXPECT_EQ(json::mapa(j, "m").size(), 1u);
    EXPECT_EQ(json::texto(Json::array(), "t"), "");
    // 7 and 7.0 stay apart when written back.
    EXPECT_EQ(j.dump(), R"({"t":"x","n":7,"r":7.0,"f":2.5,"b":true,"s":"7","l":[1],"m":{"a":1},"big":1e+300})");
}

TEST(Json, LerNaoLancaEmEntradaMalFormada)
{
    EXPECT_FALSE(json::ler(std::string_view("{\"a\":")).has_value());
    EXPECT_FALSE(json::ler(QByteArray("\xff\xfe")).has_value());
    ASSERT_TRUE(json::ler(std::string_view("[1,2]")).has_value());
}

} // namespace
