#include "ui/tema/estilos.h"

#include <QApplication>
#include <QPalette>

namespace {

Estilos montar()
{
    Estilos e;
    const auto c = [](QRgb v) { return QColor::fromRgba(v); };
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
    static const Estilos e = montar();
    return e;
}

namespace {

QString css(const QColor& c) { return c.name(QColor::HexArgb); }

QString pt(const EstiloTexto& e) { return QString::number(pontosDePixels(e.tamanho), 'f', 2) + QStringLiteral("pt"); }

} // namespace

void instalarTema(QApplication& app, const EstiloAplicacao& e)
{
    instalarFontes();
    app.setFont(e.texto.fonte());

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

    // Style sheets cannot cut corners; these keep the colours and edges.
    app.setStyleSheet(QStringLiteral(
        "QToolTip { background: %1; color: %2; border: %3px solid %4; padding: 4px 8px; font-size: %5; }"
        "QMenu { background: %6; color: %7; border: %8px solid %9; padding: 4px 0; font-size: %10; }"
        "QMenu::item { padding: 8px 16px; }"
        "QMenu::item:selected { background: %11; }"
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 1px; }"
        "QScrollBar:horizontal { background: transparent; height: 8px; margin: 1px 2px; }"
        "QScrollBar::handle { background: %12; border-radius: 3px; min-height: 24px; min-width: 24px; }"
        "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %13; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
        "QScrollArea { background: transparent; border: none; }")
                          .arg(css(e.dica.fundo), css(e.dica.texto.cor))
                          .arg(e.dica.larguraBorda)
                          .arg(css(e.dica.borda), pt(e.dica.texto), css(e.menu.fundo), css(e.menu.texto.cor))
                          .arg(e.menu.larguraBorda)
                          .arg(css(e.menu.borda), pt(e.menu.texto), css(e.menuSelecionado), css(e.alcaRolagem), css(e.alcaRolagemAtiva)));
}
