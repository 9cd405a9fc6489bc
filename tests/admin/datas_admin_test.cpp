// Staff dates in a zone with a clock change (Sao Paulo skipped 2018-11-04 00:00..00:59).
#include "src/estado/datas_admin.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Checks the conversions between stored UTC timestamps and the local date text staff read and
// type, in a zone where one local hour does not exist. The fixture fixes the process time zone
// once, before its first test, since the expected local strings hold only in Sao Paulo. Each test
// then walks a table of inputs and expected results.
class DatasAdminTeste : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // CTest sets it too; a direct run of the binary gets the same zone.
        qputenv("TZ", "America/Sao_Paulo");
        // Makes the C library reread TZ, which it may already have cached from the earlier
        // environment.
        tzset();
    }
};

// A null pointer becomes JSON null here instead of reaching the string constructor.
Json j(const char* t) { return t ? Json(t) : Json(nullptr); }

TEST_F(DatasAdminTeste, QuandoEDataLocal)
{
    // Seconds are dropped, not rounded: 12:07:59.999Z gives 09:07. The last row is the same
    // instant as the first, but as a number, and still yields empty text.
    const struct {
        Json valor;
        const char* quando;
        const char* local;
    } casos[] = {
        { j("2024-01-05T23:30:00Z"), "05/01 20:30", "2024-01-05 20:30" },
        { j("2024-03-05T12:07:59.999Z"), "05/03 09:07", "2024-03-05 09:07" },
        { j("2024-03-05T09:07:00-03:00"), "05/03 09:07", "2024-03-05 09:07" },
        { j("2018-11-04T03:30:00Z"), "04/11 01:30", "2018-11-04 01:30" }, // first summer minute
        { j(nullptr), "", "" },
        { j("amanhã"), "", "" },
        { j("2024-02-30T10:00:00Z"), "", "" },
        { Json(1704497400), "", "" },
    };
    for (const auto& c : casos) {
        EXPECT_EQ(quandoAdmin(c.valor), QString::fromUtf8(c.quando)) << c.valor.dump();
        EXPECT_EQ(dataLocalAdmin(c.valor), QString::fromUtf8(c.local)) << c.valor.dump();
    }
}

TEST_F(DatasAdminTeste, DataIsoRecusaODuvidosoEDevolveOGuardadoIntacto)
{
    // This is 09:30 local plus half a second, a fraction the minute-precision field cannot show.
    // Submitting 09:30 must therefore return the stored text unchanged, while 09:31 produces a new
    // timestamp.
    const Json guardado = j("2026-01-05T12:30:00.5+00:00");
    const struct {
        const char* campo;
        Json guardado;
        std::optional<QString> esperado;
    } casos[] = {
        { "2026-01-05 09:30", Json(nullptr), QStringLiteral("2026-01-05T12:30:00.000Z") },
        { " 2026-01-05 09:30 ", Json(nullptr), QStringLiteral("2026-01-05T12:30:00.000Z") },
        { "2026-01-05 09:30", guardado, QStringLiteral("2026-01-05T12:30:00.5+00:00") }, // byte for byte
        { "2026-01-05 09:31", guardado, QStringLiteral("2026-01-05T12:31:00.000Z") },
        { "2026-02-30 10:00", Json(nullptr), std::nullopt },
        { "2026-13-01 10:00", Json(nullptr), std::nullopt },
        { "2026-01-05 24:00", Json(nullptr), std::nullopt },
        { "2026-01-05 10:60", Json(nullptr), std::nullopt },
        { "2026-1-5 10:00", Json(nullptr), std::nullopt },
        { "2026-01-05 9:30", Json(nullptr), std::nullopt },
        { "2026-01-05T09:30", Json(nullptr), std::nullopt },
        { "２０２６-01-05 09:30", Json(nullptr), std::nullopt },
        { "2018-11-04 00:30", Json(nullptr), std::nullopt }, // skipped by the clock change
        { "2018-11-04 01:00", Json(nullptr), QStringLiteral("2018-11-04T03:00:00.000Z") },
        { "", guardado, std::nullopt },
    };
    // Failures print the typed text, and EXPECT_EQ lets the remaining rows run.
    for (const auto& c : casos)
        EXPECT_EQ(dataIsoAdmin(QString::fromUtf8(c.campo), c.guardado), c.esperado) << c.campo;
}

TEST_F(DatasAdminTeste, TextosUtc)
{
    const QDateTime base(QDate(2025, 3, 1), QTime(10, 0), QTimeZone::utc());
    EXPECT_EQ(textoUtc(base.addSecs(24 * 3600)), QStringLiteral("2025-03-02T10:00:00.000Z"));
    // The second argument supplies three zero-padded digits after the milliseconds: 7 ms and 42
    // give .007042.
    EXPECT_EQ(textoUtc(base.addMSecs(7), 42), QStringLiteral("2025-03-01T10:00:00.007042Z"));

    // Text without a zone is read as local time, so 12:00 at UTC-3 becomes 15:00Z; a trailing Z
    // keeps the hour.
    const struct {
        const char* texto;
        std::optional<QString> esperado;
    } casos[] = {
        { "2025-07-01T12:00:00", QStringLiteral("2025-07-01T15:00:00.000Z") }, // no zone: local
        { "2025-07-01T12:00:00Z", QStringLiteral("2025-07-01T12:00:00.000Z") },
        { "amanhã", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : casos)
        EXPECT_EQ(validadeUtc(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
}

} // namespace
