#pragma once
// The kit's look as data: the palette and the text styles. Paint code reads every colour and
// size from here or from estilos.h, never from literals.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

struct Paleta {
    QColor fundo = QColor::fromRgba(0xFF060D16); // page background
    QColor superficie = QColor::fromRgba(0xFF0F2133); // dialogs, sheets, menus, panels
    QColor painel = QColor::fromRgba(0xFF16304A); // raised fills
    QColor linha = QColor::fromRgba(0xFF2A4A68); // borders, dividers, tracks
    QColor ciano = QColor::fromRgba(0xFF27E8D2);
    QColor sobreCiano = QColor::fromRgba(0xFF04201D);
    QColor ouro = QColor::fromRgba(0xFFFFC65C);
    QColor sobreOuro = QColor::fromRgba(0xFF2A1A00);
    QColor teal = QColor::fromRgba(0xFF128A86);
    QColor erro = QColor::fromRgba(0xFFFF5D5D);
    QColor sobreErro = QColor::fromRgba(0xFF000000);
    QColor texto = QColor::fromRgba(0xFFEAF6FF);
    QColor apagado = QColor::fromRgba(0xFF9DB3C6);
    QColor violeta = QColor::fromRgba(0xFFB68CFF);
    QColor rosa = QColor::fromRgba(0xFFFF4FA3);
    QColor verde = QColor::fromRgba(0xFF58E08F); // success: online, owned, claimed, ready
    QColor campo = QColor::fromRgba(0xFF0B1724); // text-field fill
    QColor branco = QColor::fromRgba(0xFFFFFFFF);
    QColor preto = QColor::fromRgba(0xFF000000);
};
const Paleta& paleta();

// `cor` with its alpha multiplied by `opacidade` (0..1).
QColor comOpacidade(QColor cor, double opacidade);
// `cor` with its alpha replaced by `opacidade` (0..1).
QColor comAlfa(QColor cor, double opacidade);
// Linear mix of two colours (t = 0 gives `a`).
QColor misturar(const QColor& a, const QColor& b, double t);

// The font families of every kit text: the Latin family first, then the Japanese fallback.
struct FamiliasTexto {
    QString principal = QStringLiteral("Inter");
    QString japones = QStringLiteral("TarvixJapones");
};
const FamiliasTexto& familiasTexto();

// Registers the Japanese fallback font under its family name (once; later calls do nothing).
// Returns whether a Japanese face is available.
bool instalarFontes();

// A text style: sizes in logical pixels, weight on the 100..900 scale, line height as a
// multiple of the size, letter spacing in pixels.
struct EstiloTexto {
    double tamanho = 14;
    QColor cor = paleta().texto;
    int peso = 500;
    double espaco = 0;
    double altura = 1.3;

    QFont fonte() const;
    // The same font without registering the faces first: whoever uses it calls instalarFontes()
    // before any text is drawn with it.
    QFont fonteSemRegistrar() const;
    // The same style at another size/colour/weight.
    EstiloTexto comTamanho(double t) const;
    EstiloTexto comCor(QColor c) const;
    EstiloTexto comPeso(int p) const;
    bool operator==(const EstiloTexto&) const = default;
};

struct OpcoesTitulo {
    QColor cor = paleta().texto;
    double espaco = 0.45;
    int peso = 700;
};
struct OpcoesCorpo {
    double altura = 1.3;
    QColor cor = paleta().texto;
    int peso = 500;
};

// Titles (callers upper-case the text themselves): line height 1.12.
EstiloTexto tituloEstilo(double tamanho, const OpcoesTitulo& o = {});
// Body text.
EstiloTexto corpoEstilo(double tamanho, const OpcoesCorpo& o = {});

// Font sizes are logical pixels; Qt fonts take points at 96 logical dpi.
double pontosDePixels(double px);
