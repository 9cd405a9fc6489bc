// A player's presence as lists show it: colour, dot and text in each language.
#include "src/l10n/textos.h"
#include "src/widgets/grupo_social.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each row runs one player record through colour, dot and label. The third row has no "presenca"
// at all: `em_partida` alone gives the match label, in the same colour as searching. The last row
// holds a number where text is expected, and it must read as offline instead of throwing.
TEST(Presenca, CorBolinhaETextoPorIdioma)
{
    struct Caso {
        Json m;
        QRgb cor;
        bool bolinha;
        const char* pt;
        const char* en;
        const char* ja;
    };
    const Caso casos[] = {
        { { { "presenca", "online" } }, 0xFF58E08F, true, "Online", "Online", "オンライン" },
        { { { "presenca", "procurando" } }, 0xFFFFC65C, true, "Procurando partida", "Finding a match", "マッチ検索中" },
        { { { "em_partida", true } }, 0xFFFFC65C, true, "Em partida", "In a match", "試合中" },
        { { { "presenca", "ausente" } }, 0xFFD9A441, true, "Ausente", "Away", "離席中" },
        { { { "presenca", 3 } }, 0xFF9DB3C6, false, "Offline", "Offline", "オフライン" },
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(corPresenca(c.m).rgba(), c.cor) << c.m.dump();
        // Null means no dot, which is the offline case. The dot is made without a parent, so the
        // pointer has to own it.
        std::unique_ptr<QWidget> b(bolinhaPresenca(c.m));
        EXPECT_EQ(bool(b), c.bolinha) << c.m.dump();
        if (b)
            EXPECT_EQ(b->size(), QSize(10, 10));
        EXPECT_EQ(rotuloPresenca(Textos(QStringLiteral("pt")), c.m), QString::fromUtf8(c.pt));
        EXPECT_EQ(rotuloPresenca(Textos(QStringLiteral("en")), c.m), QString::fromUtf8(c.en));
        EXPECT_EQ(rotuloPresenca(Textos(QStringLiteral("ja")), c.m), QString::fromUtf8(c.ja));
    }
}

} // namespace
