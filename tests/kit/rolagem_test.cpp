// Scroll areas without a background of their own.
#include "apoio_kit.h"
#include "ui/kit/rolagem.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(RolagemKit, SemFundoMostraOQueEstaAtras)
{
    JanelaKit j;
    // Moved into the page's layout after it was made, as screens build their trees.
    QScrollArea* area = areaSobrePaginaVermelha(j, 20, [](QScrollArea* a) { semFundo(a); });
    ASSERT_TRUE(area->isVisible());
    // Behind the labels: the page's colour, no frame and no base colour of the area's own.
    const QImage foto = j.foto();
    salvarPng(foto, QStringLiteral("rolagem_sem_fundo"));
    const QPoint canto = area->mapTo(j.janela.get(), QPoint(1, 1));
    EXPECT_EQ(foto.pixelColor(canto), QColor(Qt::darkRed));
    const QPoint direita = area->mapTo(j.janela.get(), QPoint(area->width() - 30, area->height() / 2));
    EXPECT_EQ(foto.pixelColor(direita), QColor(Qt::darkRed));
}

} // namespace
