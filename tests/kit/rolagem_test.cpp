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
    QPalette p = j.pagina->palette();
    p.setColor(QPalette::Window, Qt::darkRed);
    j.pagina->setPalette(p);
    auto* conteudo = new QWidget;
    auto* l = new QVBoxLayout(conteudo);
    for (int i = 0; i < 20; ++i)
        l->addWidget(new QLabel(QStringLiteral("linha %1").arg(i)));
    auto* area = new QScrollArea;
    area->setWidget(conteudo);
    area->setWidgetResizable(true);
    semFundo(area);
    // Moved into the page's layout after it was made, as screens build their trees.
    (new QVBoxLayout(j.pagina))->addWidget(area);
    processar();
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
