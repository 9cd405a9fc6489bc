/*
 * Checks small helpers that take in outside data or loose work: detached tasks, ISO date-times,
 * URL encoding and tolerant JSON reads. The readers share one rule: input they cannot use gives an
 * empty optional or an empty value, not an exception or a guess. Most cases are tables pairing an
 * input with its expected result.
 */
#include "plataforma/consulta.h"
#include "plataforma/data_hora.h"
#include "plataforma/json.h"
#include "plataforma/tarefa_solta.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A Qt message handler is a plain function and cannot capture, so the lines it collects live at
// namespace scope and are cleared by the test.
QStringList registrados;
void guardarRegistro(QtMsgType, const QMessageLogContext& ctx, const QString& msg)
{
    registrados << QString::fromUtf8(ctx.category) + u' ' + msg;
}

QCoro::Task<> falhaNaHora(std::string motivo)
{
    throw std::runtime_error(motivo);
    // Never reached, but it makes the function a coroutine, so the exception ends up in the task
    // instead of leaving the call.
    co_return;
}

// A task nobody awaits leaves its failure in the log instead of dropping it, and nothing escapes.
TEST(TarefaSolta, FalhaVaiParaORegistroENaoEscapa)
{
    registrados.clear();
    const QtMessageHandler anterior = qInstallMessageHandler(guardarRegistro);
    EXPECT_NO_THROW(soltarTarefa(falhaNaHora("pasta cheia")));
    soltarTarefa([]() -> QCoro::Task<int> { co_return 1; }());
    // Put back before the checks, so later messages go to the usual handler again.
    qInstallMessageHandler(anterior);
    // Two tasks were released, but the one that returned 1 logs nothing.
    ASSERT_EQ(registrados.size(), 1) << registrados.join(u'\n').toStdString();
    EXPECT_TRUE(registrados[0].startsWith(QStringLiteral("tarvix.tarefas ")));
    EXPECT_TRUE(registrados[0].contains(QStringLiteral("pasta cheia")));
}

// Every form a server or a stored record writes reads the same; anything else is none, never a
// made-up time.
TEST(DataHoraIso, FormasEscritasERecusadas)
{
    const QDateTime utc(QDate(2026, 3, 1), QTime(18, 30), Qt::UTC);
    // The same clock reading without a zone; it is another instant than utc wherever local time is
    // not UTC.
    const QDateTime local(QDate(2026, 3, 1), QTime(18, 30));
    struct Caso {
        const char* texto;
        std::optional<QDateTime> esperado;
    };
    // An offset is taken off to reach UTC: 20:30 at +02:00 and 15:30 at -03:00 are both 18:30Z.
    // Impossible dates such as 30 February are refused, not rolled over into March.
    const Caso casos[] = {
        { "2026-03-01T18:30:00Z", utc },
        { "2026-03-01T18:30:00.250Z", utc.addMSecs(250) },
        { "2026-03-01T18:30:00.250123Z", utc.addMSecs(250) }, // microseconds
        { "2026-03-01T20:30:00+02:00", utc },
        { "2026-03-01T15:30:00-03:00", utc },
        { "  2026-03-01T18:30:00Z\n", utc },
        { "2026-03-01T18:30:00", local }, // no zone: local time
        { "2026-03-01 18:30:00", local },
        { "", std::nullopt },
        { "   ", std::nullopt },
        { "ontem", std::nullopt },
        { "2026-02-30T10:00:00Z", std::nullopt },
        { "2026-13-01T10:00:00Z", std::nullopt },
        { "1772389800", std::nullopt },
        { "2026-03-01T18:30:00.000000000000000000000000000000000000000000000000000Z", std::nullopt }, // longer than any
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const std::optional<QDateTime> lida = lerDataHoraIso(QString::fromUtf8(c.texto));
        // This has to stop the test on a mismatch, because esperado is dereferenced below whenever
        // lida has a value.
        ASSERT_EQ(lida.has_value(), c.esperado.has_value());
        if (lida) {
            // Compares instants, so the zone kept inside the QDateTime does not matter.
            EXPECT_EQ(lida->toMSecsSinceEpoch(), c.esperado->toMSecsSinceEpoch());
        }
        // The JSON string reads the same; any other JSON value is none.
        const std::optional<QDateTime> doJson = lerDataHoraIso(Json(c.texto));
        EXPECT_EQ(doJson.has_value(), lida.has_value());
    }
    // Padding past any date-time's length is not trimmed away.
    EXPECT_FALSE(lerDataHoraIso(QString(300, u' ') + QStringLiteral("2026-03-01T18:30:00Z")));
    EXPECT_FALSE(lerDataHoraIso(Json(std::string(300, ' ') + "2026-03-01T18:30:00Z")));
    // A number is refused even where it could pass for epoch seconds, and so are an array or
    // object that merely contains a good date, and a text of 1 MiB.
    for (const Json& v : { Json(), Json(1772389800), Json(true), Json::array({ "2026-03-01T18:30:00Z" }),
             Json { { "em", "2026-03-01T18:30:00Z" } }, Json(std::string(1 << 20, '2')) })
        EXPECT_FALSE(lerDataHoraIso(v)) << v.dump().substr(0, 40);
}

TEST(Consulta, CodificaComoFormularioComBrancoComoMais)
{
    const ParesConsulta pares { { QStringLiteral("q"), QStringLiteral("Zé da Silva") }, { QStringLiteral("tipo"), QStringLiteral("a&b=c/d") },
        { QStringLiteral("vazio"), QString() }, { QStringLiteral("ok"), QStringLiteral("A-z_0.9~") } };
    // Text is escaped byte by byte as UTF-8, so é becomes %C3%A9. A null value keeps its key, as
    // in "vazio=", and pairs keep their order.
    EXPECT_EQ(codificarConsulta(pares), QStringLiteral("q=Z%C3%A9+da+Silva&tipo=a%26b%3Dc%2Fd&vazio=&ok=A-z_0.9~"));
    EXPECT_EQ(codificarConsulta({}), QString());
}

TEST(Consulta, SegmentoDeCaminhoNaoDeixaPassarBarraNemPontoPonto)
{
    // The dots stay, but with the slash escaped as %2F the whole input remains one path segment.
    EXPECT_EQ(codificarSegmento(QStringLiteral("../admin?x=1")), QStringLiteral("..%2Fadmin%3Fx%3D1"));
    // In a path a space must be %20; the + used in queries would be a literal plus here.
    EXPECT_EQ(codificarSegmento(QStringLiteral("a b")), QStringLiteral("a%20b"));
}

TEST(Json, LeitoresTolerantes)
{
    // The keys are deliberately not in alphabetical order, so the dump at the end also shows that
    // their order is kept.
    const Json j = Json::parse(R"({"t":"x","n":7,"r":7.0,"f":2.5,"b":true,"s":"7","l":[1],"m":{"a":1},"big":1e300})");
    struct Caso {
        const char* chave;
        std::optional<std::int64_t> inteiro;
        std::string texto;
    };
    // Each key is read both as integer and as text, and a missing key behaves like one of the
    // wrong type. 1e300 is whole but far above the 64-bit limit of about 9.2e18.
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
    // Only a real boolean can be true; the text "x" is not.
    EXPECT_FALSE(json::verdade(j, "t"));
    EXPECT_EQ(json::lista(j, "l").size(), 1u);
    // An object is not taken for a list, nor, two lines below, an array for an object: the reader
    // answers with its empty value.
    EXPECT_TRUE(json::lista(j, "m").empty());
    EXPECT_EQ(json::mapa(j, "m").size(), 1u);
    EXPECT_EQ(json::texto(Json::array(), "t"), "");
    // 7 and 7.0 stay apart when written back.
    EXPECT_EQ(j.dump(), R"({"t":"x","n":7,"r":7.0,"f":2.5,"b":true,"s":"7","l":[1],"m":{"a":1},"big":1e+300})");
}

TEST(Json, LerNaoLancaEmEntradaMalFormada)
{
    EXPECT_FALSE(json::ler(std::string_view("{\"a\":")).has_value());
    // The bytes FF and FE never occur in UTF-8, so this fails on encoding, whereas the case above
    // fails on a cut-off object.
    EXPECT_FALSE(json::ler(QByteArray("\xff\xfe")).has_value());
    ASSERT_TRUE(json::ler(std::string_view("[1,2]")).has_value());
}

} // namespace
