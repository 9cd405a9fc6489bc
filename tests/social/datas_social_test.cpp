// Both short dates of the social pages, in the suite's pinned zone (America/Sao_Paulo, UTC-3).
#include "src/telas/social/datas_social.h"

#include <gtest/gtest.h>

namespace {

Json texto(const char* t) { return Json(std::string(t)); }

TEST(DatasSocial, HistoricoDiaMesAnoSemZeroNoAno)
{
    struct Caso { Json valor; const char* esperado; };
    // A text without an offset keeps its clock time, while one with Z or an offset is moved to the
    // suite's zone: 02:30 UTC less three hours is 23:30 of the day before, so the day changes too.
    // The year has no leading zero, so 2007 ends as 7. What does not read as a date gives an empty
    // text.
    const Caso casos[] = {
        { texto("2026-03-05T14:07:00"), "05/03/26 14:07" },
        { texto("2007-11-20T09:05:00"), "20/11/7 09:05" },
        { texto("2026-03-05T02:30:00Z"), "04/03/26 23:30" },
        { texto("2026-03-05T14:07:00.250-03:00"), "05/03/26 14:07" },
        { texto(""), "" },
        { texto("ontem"), "" },
        { Json(), "" },
        { Json(42), "" },
    };
    for (const Caso& c : casos)
        EXPECT_EQ(dataCurta(c.valor), QString::fromUtf8(c.esperado)) << c.valor.dump();
}

TEST(DatasSocial, CorreioPorLinguaSemAno)
{
    const Json v = texto("2026-03-05T14:07:00");
    EXPECT_EQ(dataCurtaCorreio(QStringLiteral("pt"), v), QStringLiteral("05/03 14:07"));
    EXPECT_EQ(dataCurtaCorreio(QStringLiteral("en"), v), QStringLiteral("03/05 14:07"));
    // Japanese puts the month first and pads neither month nor day, yet the hour stays padded, as
    // 08:00 below shows.
    EXPECT_EQ(dataCurtaCorreio(QStringLiteral("ja"), v), QStringLiteral("3/5 14:07"));
    EXPECT_EQ(dataCurtaCorreio(QStringLiteral("ja"), texto("2026-12-25T08:00:00")), QStringLiteral("12/25 08:00"));
    EXPECT_EQ(dataCurtaCorreio(QStringLiteral("pt"), texto("amanhã")), QString());
    EXPECT_EQ(dataCurtaCorreio(QStringLiteral("en"), Json()), QString());
}

} // namespace
