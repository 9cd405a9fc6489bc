// Run with QT_SCALE_FACTOR=2: a high-density display is still captured at logical resolution.
#include "src/suporte/zyr_captura.h"

#include "tests/apoio/laco.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(ZyrCapturaEscala, DensidadeDupla1280x720FicaIgual)
{
    QWidget raiz;
    auto* l = new QVBoxLayout(&raiz);
    l->setContentsMargins(0, 0, 0, 0);
    auto* conteudo = new QWidget;
    l->addWidget(new ZyrCaptura(conteudo));
    raiz.resize(1280, 720);
    raiz.show();
    processar();
    ASSERT_EQ(raiz.devicePixelRatioF(), 2.0);
    const auto img = ZyrCaptura::capturar();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->size(), QSize(1280, 720));
}

} // namespace
