/*
 * Keeps the palette and family names as function-local statics, does the colour arithmetic and
 * turns text styles into QFont values. EstiloTexto::fonte() makes sure the Japanese face is
 * registered before building the font, while fonteSemRegistrar() leaves that to its caller. The
 * com... methods and the two style factories return new values, so a style already in use does not
 * change.
 */
#include "ui/tema/tema.h"

#include <QFileInfo>
#include <QFontDatabase>

#include <algorithm>

const Paleta& paleta()
{
    static const Paleta p;
    return p;
}

const FamiliasTexto& familiasTexto()
{
    static const FamiliasTexto f;
    return f;
}

QColor comOpacidade(QColor cor, double opacidade)
{
    // Clamping the product keeps alpha valid for a factor above 1: alpha 0.5 with 0.4 gives 0.2,
    // with 3 gives 1.
    cor.setAlphaF(float(std::clamp(cor.alphaF() * opacidade, 0.0, 1.0)));
    return cor;
}

QColor comAlfa(QColor cor, double opacidade)
{
    cor.setAlphaF(float(std::clamp(opacidade, 0.0, 1.0)));
    return cor;
}

QColor misturar(const QColor& a, const QColor& b, double t)
{
    // Alpha is mixed like the colour channels, without premultiplying: 0.2 and 0.6 at t = 0.25
    // give 0.3.
    const auto m = [t](float x, float y) { return float(x + (y - x) * t); };
    QColor c;
    c.setRgbF(m(a.redF(), b.redF()), m(a.greenF(), b.greenF()), m(a.blueF(), b.blueF()), m(a.alphaF(), b.alphaF()));
    return c;
}

namespace {

// Where the Debian package fonts-ipafont-gothic puts the Japanese face.
const char* const arquivosJapones[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/ipafont-gothic/ipag.ttf",
};

bool registrarJapones()
{
    const QString japones = familiasTexto().japones;
    for (const char* caminho : arquivosJapones) {
        // Given by path, the face is read as glyphs are needed, not all of its megabytes at start.
        if (!QFileInfo::exists(QString::fromLatin1(caminho)))
            continue;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(caminho));
        // A file that exists but does not load, or below yields no family name, leaves the next
        // path to be tried.
        if (id < 0)
            continue;
        const QStringList nomes = QFontDatabase::applicationFontFamilies(id);
        if (nomes.isEmpty())
            continue;
        // The face keeps its own family name; the kit's name points at it, and the Latin
        // family falls back to it for characters it lacks.
        QFont::insertSubstitutions(japones, nomes);
        QFont::insertSubstitutions(familiasTexto().principal, nomes);
        return true;
    }
    return false;
}

} // namespace

bool instalarFontes()
{
    // The initializer runs once even with concurrent callers, and a failure is kept too: a face
    // installed later is not found until the process restarts.
    static const bool instalado = registrarJapones();
    return instalado;
}

double pontosDePixels(double px) { return px * 72.0 / 96.0; }

QFont EstiloTexto::fonte() const
{
    instalarFontes();
    return fonteSemRegistrar();
}

QFont EstiloTexto::fonteSemRegistrar() const
{
    QFont f;
    f.setFamilies({ familiasTexto().principal, familiasTexto().japones });
    // The floor keeps the size positive, as QFont rejects zero or less; 14 pixels give 10.5
    // points.
    f.setPointSizeF(std::max(0.5, pontosDePixels(tamanho)));
    f.setWeight(QFont::Weight(std::clamp(peso, 100, 900)));
    f.setLetterSpacing(QFont::AbsoluteSpacing, espaco);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

EstiloTexto EstiloTexto::comTamanho(double t) const
{
    auto e = *this;
    e.tamanho = t;
    return e;
}

EstiloTexto EstiloTexto::comCor(QColor c) const
{
    auto e = *this;
    e.cor = c;
    return e;
}

EstiloTexto EstiloTexto::comPeso(int p) const
{
    auto e = *this;
    e.peso = p;
    return e;
}

EstiloTexto tituloEstilo(double tamanho, const OpcoesTitulo& o)
{
    return EstiloTexto { .tamanho = tamanho, .cor = o.cor, .peso = o.peso, .espaco = o.espaco, .altura = 1.12 };
}

EstiloTexto corpoEstilo(double tamanho, const OpcoesCorpo& o)
{
    // Body text fixes the spacing and takes line height from the options; titles do the reverse.
    return EstiloTexto { .tamanho = tamanho, .cor = o.cor, .peso = o.peso, .espaco = 0, .altura = o.altura };
}
