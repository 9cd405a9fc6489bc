// The toolkit's own pieces under the kit's style: tool tips, menus, scroll bars and scroll areas
// keep the kit's look.
#include "apoio_kit.h"
#include "tests/apoio/avisos_qt.h"
#include "ui/tema/estilo_kit.h"
#include "ui/tema/estilos.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOption>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

const EstiloAplicacao& ap() { return estilos().aplicacao; }

QWidget* dicaVisivel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

// How many pixels of `img` are exactly `cor`.
int contar(const QImage& img, const QColor& cor)
{
    int n = 0;
    const QImage i = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x)
            n += i.pixelColor(x, y) == cor;
    return n;
}

TEST(EstiloKit, DicaComFundoBordaEFonteDoKit)
{
    JanelaKit j;
    // Pop-ups on the offscreen platform, which has no window manager to raise them.
    const AvisoQtEsperado semGerente(QStringLiteral("does not support raise()"));
    QToolTip::showText(j.janela->mapToGlobal(QPoint(200, 200)), QStringLiteral("Dano por segundo"), j.janela.get());
    processar();
    QWidget* dica = dicaVisivel();
    ASSERT_NE(dica, nullptr);
    const QImage foto = dica->grab().toImage();
    salvarPng(foto, QStringLiteral("estilo_dica"));
    const QPoint meio(foto.width() / 2, 2);
    EXPECT_EQ(foto.pixelColor(0, foto.height() / 2), ap().dica.borda);
    EXPECT_EQ(foto.pixelColor(foto.width() - 1, foto.height() / 2), ap().dica.borda);
    EXPECT_EQ(foto.pixelColor(meio), ap().dica.fundo);
    EXPECT_EQ(dica->font().pixelSize() > 0 ? dica->font().pixelSize() : qRound(dica->font().pointSizeF() * 96 / 72), qRound(ap().dica.texto.tamanho));
    // Room around the text: the label is wider and taller than the text alone.
    const QSize texto = QFontMetrics(dica->font()).size(0, QStringLiteral("Dano por segundo"));
    EXPECT_GE(dica->width(), texto.width() + 16);
    EXPECT_GE(dica->height(), texto.height() + 8);
    QToolTip::hideText();
    processar();
}

TEST(EstiloKit, MenuComItemEscolhidoDesligadoESeparador)
{
    JanelaKit j;
    const AvisoQtEsperado semGerente(QStringLiteral("does not support raise()"));
    const AvisoQtEsperado semTeclado(QStringLiteral("does not support grabbing the keyboard"));
    QMenu menu(j.janela.get());
    QAction* copiar = menu.addAction(QStringLiteral("Copiar"));
    copiar->setShortcut(QKeySequence::Copy);
    menu.addAction(QStringLiteral("Colar"))->setEnabled(false);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Selecionar tudo"));
    menu.popup(j.janela->mapToGlobal(QPoint(100, 100)));
    processar();
    ASSERT_TRUE(menu.isVisible());
    menu.setActiveAction(copiar);
    processar();
    const QImage foto = menu.grab().toImage();
    salvarPng(foto, QStringLiteral("estilo_menu"));
    EXPECT_EQ(foto.pixelColor(0, foto.height() / 2), ap().menu.borda);
    EXPECT_EQ(foto.pixelColor(foto.width() / 2, 2), ap().menu.fundo);
    // The chosen item on the selection colour, the rest on the menu's.
    const QRect escolhido = menu.actionGeometry(copiar);
    EXPECT_EQ(foto.pixelColor(escolhido.left() + 4, escolhido.center().y()), ap().menuSelecionado);
    EXPECT_GE(escolhido.height(), QFontMetrics(menu.font()).height() + 16);
    EXPECT_EQ(qRound(menu.font().pointSizeF() * 96 / 72), qRound(ap().menu.texto.tamanho));
    EXPECT_GT(contar(foto, ap().menu.fundo), contar(foto, ap().menuSelecionado));
    menu.close();
}

TEST(EstiloKit, AreaRoladaSemMolduraComAlcaFina)
{
    JanelaKit j;
    // A plain scroll area, nothing done to it: the application's style takes its frame and field.
    QScrollArea* area = areaSobrePaginaVermelha(j, 60, [](QScrollArea*) {});
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
    processar();
    const QImage foto = j.foto();
    salvarPng(foto, QStringLiteral("estilo_rolagem"));
    EXPECT_EQ(area->frameWidth(), 0);
    EXPECT_EQ(foto.pixelColor(area->mapTo(j.janela.get(), QPoint(1, 1))), QColor(Qt::darkRed));
    EXPECT_EQ(foto.pixelColor(area->mapTo(j.janela.get(), QPoint(area->width() / 2, area->height() / 3))), QColor(Qt::darkRed));

    QScrollBar* b = area->verticalScrollBar();
    EXPECT_EQ(b->width(), 8);
    QStyleOptionSlider o;
    o.initFrom(b);
    o.orientation = Qt::Vertical;
    o.minimum = b->minimum();
    o.maximum = b->maximum();
    o.sliderPosition = b->sliderPosition();
    o.sliderValue = b->value();
    o.singleStep = b->singleStep();
    o.pageStep = b->pageStep();
    const QRect alca = b->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, b);
    // In the middle of the track, at least its minimum length, no arrow buttons.
    EXPECT_GE(alca.height(), 24);
    EXPECT_GT(alca.top(), 2);
    EXPECT_LT(alca.bottom(), b->height() - 3);
    EXPECT_TRUE(b->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarAddLine, b).isEmpty());
    const QPoint centro = b->mapTo(j.janela.get(), alca.center());
    EXPECT_EQ(foto.pixelColor(centro), ap().alcaRolagem);
    // Beside the handle: what is behind the bar.
    EXPECT_EQ(foto.pixelColor(b->mapTo(j.janela.get(), QPoint(b->width() / 2, alca.top() > 20 ? 8 : b->height() - 8))), QColor(Qt::darkRed));
}

// The handle stays inside the track, at least its minimum length where the track allows, at
// either end of any range, the extremes of an int included; the thin bar too.
TEST(EstiloKit, AlcaDentroDaTrilhaEmQualquerFaixa)
{
    struct Caso {
        int comprimento, minimo, maximo, pagina, posicao;
    };
    const Caso casos[] = {
        { 300, 0, 100, 10, 0 },
        { 300, 0, 100, 10, 100 },
        { 300, 0, 1, 1000, 1 }, // a page far longer than the range
        { 300, 0, 100000, 1, 50000 }, // a tiny page: the minimum length
        { 300, INT_MIN, INT_MAX, INT_MAX, INT_MAX },
        { 300, INT_MIN, INT_MAX, 0, INT_MIN },
        { 300, 5, 5, 10, 5 }, // no range
        { 300, 0, 100, -7, 50 }, // a negative page
        { 20, 0, 100, 1, 50 }, // a track shorter than the minimum handle
        { 3, 0, 100, 1, 100 },
    };
    for (const QStyle* s : { static_cast<const QStyle*>(qApp->style()), static_cast<const QStyle*>(estiloRolagemFina()) })
    for (const Caso& c : casos) {
        QStyleOptionSlider o;
        o.orientation = Qt::Vertical;
        o.rect = QRect(0, 0, 8, c.comprimento);
        o.minimum = c.minimo;
        o.maximum = c.maximo;
        o.pageStep = c.pagina;
        o.sliderPosition = c.posicao;
        o.sliderValue = c.posicao;
        o.subControls = QStyle::SC_All;
        const QRect trilha = s->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarGroove, nullptr);
        const QRect alca = s->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, nullptr);
        const std::string onde = "comprimento " + std::to_string(c.comprimento) + ", " + std::to_string(c.minimo) + ".." + std::to_string(c.maximo) + " pagina " + std::to_string(c.pagina);
        EXPECT_GE(alca.top(), trilha.top()) << onde;
        EXPECT_LE(alca.top() + alca.height(), trilha.top() + trilha.height()) << onde;
        EXPECT_GE(alca.height(), std::min(24, trilha.height())) << onde;
        // Clicking above or below the handle pages: those parts meet the handle.
        const QRect acima = s->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSubPage, nullptr);
        const QRect abaixo = s->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarAddPage, nullptr);
        EXPECT_EQ(acima.height() + alca.height() + abaixo.height(), trilha.height()) << onde;
        if (c.maximo > c.minimo && c.posicao == c.maximo)
            EXPECT_EQ(alca.top() + alca.height(), trilha.top() + trilha.height()) << onde;
        if (c.maximo > c.minimo && c.posicao == c.minimo)
            EXPECT_EQ(alca.top(), trilha.top()) << onde;
    }
}

} // namespace
