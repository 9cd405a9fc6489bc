// The max-extent grid: how many columns a width takes, where each tile goes, and the height.
#include "ui/kit/grade_maxima.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(GradeMaxima, ColunasLarguraEAltura)
{
    // Tiles at most 200 wide, 168 high, 8 apart.
    struct Caso {
        int largura, colunas;
        QRect segunda; // the second of five tiles
        int altura; // of five tiles
    };
    const Caso casos[] = {
        { 200, 1, QRect(0, 176, 200, 168), 5 * 168 + 4 * 8 }, // exactly one fits
        { 208, 2, QRect(108, 0, 100, 168), 3 * 168 + 2 * 8 }, // one more point needs a second column
        { 408, 2, QRect(208, 0, 200, 168), 3 * 168 + 2 * 8 }, // two at their maximum
        { 409, 3, QRect(139, 0, 131, 168), 2 * 168 + 8 },
        { 50, 1, QRect(0, 176, 50, 168), 5 * 168 + 4 * 8 }, // narrower than a tile: one column
        { 0, 1, QRect(0, 176, 0, 168), 5 * 168 + 4 * 8 },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.largura);
        EXPECT_EQ(GradeMaxima::colunas(c.largura, 200, 8), c.colunas);
        QWidget caixa;
        auto* g = new GradeMaxima(200, 168, 8, &caixa);
        QWidget* itens[5];
        for (QWidget*& w : itens) {
            w = new QWidget(&caixa);
            g->addWidget(w);
        }
        EXPECT_EQ(g->heightForWidth(c.largura), c.altura);
        g->setGeometry(QRect(10, 20, c.largura, c.altura));
        EXPECT_EQ(itens[0]->geometry().topLeft(), QPoint(10, 20));
        EXPECT_EQ(itens[1]->geometry(), c.segunda.translated(10, 20));
        // The last tile of a row ends at the box's right edge.
        EXPECT_EQ(itens[c.colunas - 1]->geometry().right(), 10 + c.largura - 1);
    }
    QWidget vazia;
    EXPECT_EQ((new GradeMaxima(200, 168, 8, &vazia))->heightForWidth(400), 0);
}

} // namespace
