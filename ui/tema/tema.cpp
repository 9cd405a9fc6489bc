#include "ui/tema/tema.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPalette>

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
        QFile f(QString::fromLatin1(caminho));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const int id = QFontDatabase::addApplicationFontFromData(f.readAll());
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
    static const bool instalado = registrarJapones();
    return instalado;
}

double pontosDePixels(double px) { return px * 72.0 / 96.0; }

QFont EstiloTexto::fonte() const
{
    instalarFontes();
    QFont f;
    f.setFamilies({ familiasTexto().principal, familiasTexto().japones });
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
    return EstiloTexto { .tamanho = tamanho, .cor = o.cor, .peso = o.peso, .espaco = 0, .altura = o.altura };
}

TemaTarvix temaTarvix()
{
    const Paleta& c = paleta();
    const QColor nada = Qt::transparent;
    TemaTarvix t;
    t.familia = familiasTexto().principal;
    t.fundoPagina = c.fundo;
    t.cores = { c.ciano, c.sobreCiano, c.ouro, c.sobreOuro, c.erro, c.sobreErro, c.superficie, c.texto };
    t.textoCorpo = corpoEstilo(14, { .cor = c.texto });
    t.dialogo = { c.superficie, 0.97, 14, 1.2, c.ciano, tituloEstilo(20), corpoEstilo(14.5) };
    const EstiloTexto rotulo = tituloEstilo(15);
    t.botaoCheio = { c.ciano, 1.0, c.sobreCiano, nada, 0, 48, 46, 8, rotulo };
    t.botaoElevado = { c.ouro, 1.0, c.sobreOuro, nada, 0, 48, 46, 8, rotulo };
    t.botaoContorno = { c.painel, 0.6, c.ciano, c.ciano, 1.2, 48, 46, 8, rotulo };
    t.botaoTexto = { nada, 0, c.ciano, nada, 0, 48, 44, 8, rotulo };
    t.botaoIcone = { nada, 0, c.texto, nada, 0, 44, 44, 8, rotulo };
    t.linhaLista = { 8, c.ciano, corpoEstilo(14.5, { .peso = 700 }), corpoEstilo(12.5, { .cor = c.apagado }), c.painel, 0.35 };
    t.alternador = { c.ouro, c.apagado, c.teal, c.painel, c.linha };
    t.marcador = { c.ciano, nada, c.sobreCiano, c.ciano, 3, 1.4 };
    t.radio = c.ciano;
    t.dica = { c.painel, c.linha, 1.2, 8, corpoEstilo(12.5) };
    t.menuPopup = { c.superficie, c.linha, 1.2, 8, corpoEstilo(14) };
    t.menuSuspenso = { c.superficie, c.linha, 1.2, 8, corpoEstilo(14) };
    t.campo = { comAlfa(c.painel, 0.6), c.linha, 1.0, c.ciano, 1.6, 4, 4 };
    t.divisor = { c.linha, 1, 12 };
    t.folhaInferior = { c.superficie, c.ciano, c.linha, 14, 1.2, true };
    t.progresso = { c.ciano, c.linha, nada };
    t.deslizante = { 5, c.ciano, c.linha, c.ouro, QColor::fromRgba(0x3327E8D2), 9 };
    t.aviso = { c.painel, c.texto, c.linha, 1.2, 8, true };
    return t;
}

namespace {

QString css(const QColor& c) { return c.name(QColor::HexArgb); }

QString pt(const EstiloTexto& e) { return QString::number(pontosDePixels(e.tamanho), 'f', 2) + QStringLiteral("pt"); }

} // namespace

void instalarTema(QApplication& app, const TemaTarvix& t)
{
    instalarFontes();
    app.setFont(t.textoCorpo.fonte());

    QPalette p;
    p.setColor(QPalette::Window, t.fundoPagina);
    p.setColor(QPalette::WindowText, t.cores.sobreSuperficie);
    p.setColor(QPalette::Base, t.campo.preenchimento);
    p.setColor(QPalette::AlternateBase, t.cores.superficie);
    p.setColor(QPalette::Text, t.cores.sobreSuperficie);
    p.setColor(QPalette::PlaceholderText, t.linhaLista.subtitulo.cor);
    p.setColor(QPalette::Button, t.cores.superficie);
    p.setColor(QPalette::ButtonText, t.cores.sobreSuperficie);
    p.setColor(QPalette::Highlight, t.cores.primaria);
    p.setColor(QPalette::HighlightedText, t.cores.sobrePrimaria);
    p.setColor(QPalette::ToolTipBase, t.dica.fundo);
    p.setColor(QPalette::ToolTipText, t.dica.texto.cor);
    p.setColor(QPalette::Link, t.cores.primaria);
    p.setColor(QPalette::BrightText, t.cores.erro);
    p.setColor(QPalette::Disabled, QPalette::Text, t.linhaLista.subtitulo.cor);
    p.setColor(QPalette::Disabled, QPalette::WindowText, t.linhaLista.subtitulo.cor);
    app.setPalette(p);

    // The toolkit's own pieces that the kit does not paint itself. Style sheets cannot cut
    // corners; these keep the colours and edges.
    app.setStyleSheet(QStringLiteral(
        "QToolTip { background: %1; color: %2; border: %3px solid %4; padding: 4px 8px; font-size: %5; }"
        "QMenu { background: %6; color: %7; border: %8px solid %9; padding: 4px 0; font-size: %10; }"
        "QMenu::item { padding: 8px 16px; }"
        "QMenu::item:selected { background: %11; }"
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
        "QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }"
        "QScrollBar::handle { background: %12; min-height: 24px; min-width: 24px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
        "QScrollArea { background: transparent; border: none; }")
                          .arg(css(t.dica.fundo), css(t.dica.texto.cor))
                          .arg(t.dica.borda)
                          .arg(css(t.dica.corBorda), pt(t.dica.texto), css(t.menuPopup.fundo), css(t.menuPopup.texto.cor))
                          .arg(t.menuPopup.borda)
                          .arg(css(t.menuPopup.corBorda), pt(t.menuPopup.texto), css(t.linhaLista.fundo), css(t.divisor.cor)));
}
