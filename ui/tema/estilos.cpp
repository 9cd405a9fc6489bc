/*
 * Builds the kit's single set of styles on first use and puts its application part onto the
 * QApplication. The path is font, then palette, then an EstiloKit style that draws the toolkit's
 * own pieces from the same values.
 */
#include "ui/tema/estilos.h"

#include "ui/tema/estilo_kit.h"

#include <QApplication>
#include <QPalette>

namespace {

Estilos montar()
{
    Estilos e;
    const auto c = [](QRgb v) { return QColor::fromRgba(v); };
    // Entries must stay in the order of VarianteBotao, because EstiloBotao::de() uses the enum
    // value as the index: secundario is 2, the third row. The last field is `plano`, which makes
    // pintarBotao leave out the sheen.
    e.botao.cores = { {
        { { c(0xFF7FF6E8), c(0xFF27E8D2), c(0xFF128A86) }, c(0xFF03201C), c(0xFFC8FFF8), false }, // primario
        { { c(0xFFFFE39A), c(0xFFFFC65C), c(0xFFD98A1C) }, c(0xFF2A1700), c(0xFFFFF1C9), false }, // ouro
        { { c(0xFF16304A), c(0xFF0F2133) }, c(0xFFEAF6FF), c(0xFF27E8D2), true }, // secundario
        { { c(0xFFFF7A7A), c(0xFFC33A3A) }, c(0xFFFFFFFF), c(0xFFFFB3B3), false }, // perigo
        { { c(0xFFD7C2FF), c(0xFFB68CFF), c(0xFF6D3FD0) }, c(0xFF1A0B38), c(0xFFEEE5FF), false }, // prisma
    } };
    return e;
}

} // namespace

const Estilos& estilos()
{
    // Built once, on the first call; later calls return a reference to the same object, valid
    // until the program ends.
    static const Estilos e = montar();
    return e;
}

void instalarTema(QApplication& app, const EstiloAplicacao& e)
{
    instalarFontes();
    instalarTemaSemFaces(app, e);
}

void instalarTemaSemFaces(QApplication& app, const EstiloAplicacao& e)
{
    app.setFont(e.texto.fonteSemRegistrar());

    QPalette p;
    p.setColor(QPalette::Window, e.fundo);
    p.setColor(QPalette::WindowText, e.texto.cor);
    p.setColor(QPalette::Base, e.campo);
    p.setColor(QPalette::AlternateBase, e.superficie);
    p.setColor(QPalette::Text, e.texto.cor);
    p.setColor(QPalette::PlaceholderText, e.apagado);
    p.setColor(QPalette::Button, e.superficie);
    p.setColor(QPalette::ButtonText, e.texto.cor);
    p.setColor(QPalette::Highlight, e.destaque);
    p.setColor(QPalette::HighlightedText, e.sobreDestaque);
    p.setColor(QPalette::ToolTipBase, e.dica.fundo);
    p.setColor(QPalette::ToolTipText, e.dica.texto.cor);
    p.setColor(QPalette::Link, e.destaque);
    p.setColor(QPalette::BrightText, e.erro);
    p.setColor(QPalette::Disabled, QPalette::Text, e.apagado);
    p.setColor(QPalette::Disabled, QPalette::WindowText, e.apagado);
    app.setPalette(p);

    // Tool tips, menus and scroll bars: drawn by the kit's style.
    app.setStyleSheet({});
    // The application takes ownership of the style, so nothing here deletes it.
    app.setStyle(new EstiloKit(e));
}
