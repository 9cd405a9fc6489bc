#pragma once
// The toolkit's own pieces the kit does not build itself (tool tips, menus, scroll bars, scroll
// areas), drawn from the application style over the platform style. An application-wide style
// sheet would draw them too, but it wraps the style and styles every widget again each time a
// tree is shown or moved under a new parent: on a screen of a few hundred widgets that is most of
// its first frame.
#include "ui/tema/estilos.h"

#include <QMarginsF>
#include <QProxyStyle>

// Sizes of those pieces; their colours are the application style's.
struct MedidasEstiloKit {
    QMarginsF recuoDica { 8, 4, 8, 4 }; // inside the edge
    int margemMenu = 4; // above the first item and below the last
    QMarginsF recuoItemMenu { 16, 8, 16, 8 };
    int intervaloAtalhoMenu = 24, intervaloIconeMenu = 8, setaSubmenu = 8;
    int larguraRolagem = 8; // across the bar
    int margemLadoRolagem = 1, margemFimRolagem = 2;
    double raioAlca = 3;
    int alcaMinima = 24;
};

class EstiloKit : public QProxyStyle {
    Q_OBJECT
public:
    explicit EstiloKit(const EstiloAplicacao& e = estilos().aplicacao, const MedidasEstiloKit& m = {});

    using QProxyStyle::polish;
    void polish(QWidget* w) override;
    int pixelMetric(PixelMetric m, const QStyleOption* o = nullptr, const QWidget* w = nullptr) const override;
    int styleHint(StyleHint h, const QStyleOption* o = nullptr, const QWidget* w = nullptr, QStyleHintReturn* r = nullptr) const override;
    QSize sizeFromContents(ContentsType t, const QStyleOption* o, const QSize& tamanho, const QWidget* w) const override;
    QRect subControlRect(ComplexControl c, const QStyleOptionComplex* o, SubControl sc, const QWidget* w) const override;
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* o, QPainter* p, const QWidget* w = nullptr) const override;
    void drawControl(ControlElement ce, const QStyleOption* o, QPainter* p, const QWidget* w = nullptr) const override;
    void drawComplexControl(ComplexControl c, const QStyleOptionComplex* o, QPainter* p, const QWidget* w = nullptr) const override;

private:
    EstiloAplicacao e_;
    MedidasEstiloKit m_;
};

// For one scroll bar of a dense grid: 3 px across, square, in the line colour. Shared, owned by
// the application.
QStyle* estiloRolagemFina();
