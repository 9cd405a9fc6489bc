// The wrapping row: where each line's items go for each alignment, and where a line breaks.
#include "ui/kit/layout_fluxo.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(LayoutFluxo, LinhasQuebramEAlinham)
{
    // Three 100 x 40 items, 10 apart across and 8 down, in a 300-wide box: two on the first line
    // (210 wide), one on the second.
    struct Caso {
        const char* nome;
        Qt::Alignment alinhamento;
        int x0, x2;
    };
    const Caso casos[] = {
        { "esquerda", Qt::AlignLeft, 0, 0 },
        { "centro", Qt::AlignHCenter, 45, 100 },
        { "direita", Qt::AlignRight, 90, 200 },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QWidget caixa;
        auto* l = new LayoutFluxo(10, 8, c.alinhamento, &caixa);
        QWidget* itens[3];
        for (QWidget*& w : itens) {
            w = new QWidget(&caixa);
            w->setFixedSize(100, 40);
            l->addWidget(w);
        }
        EXPECT_EQ(l->heightForWidth(300), 40 + 8 + 40);
        EXPECT_EQ(l->heightForWidth(320), 40) << "all on one line";
        l->setGeometry(QRect(0, 0, 300, 88));
        EXPECT_EQ(itens[0]->geometry(), QRect(c.x0, 0, 100, 40));
        EXPECT_EQ(itens[1]->geometry(), QRect(c.x0 + 110, 0, 100, 40));
        EXPECT_EQ(itens[2]->geometry(), QRect(c.x2, 48, 100, 40));
    }
}

} // namespace
