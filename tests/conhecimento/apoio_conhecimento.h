#pragma once
// What the knowledge suites share: the lobby suites' signed-in player, navigator and manual
// clock, the language of new screens, and PNGs under saida-testes/conhecimento.
#include "tests/apoio/saida.h"
#include "tests/lobby/apoio_lobby.h"

#include <QLocale>

class ConhecimentoBase : public LobbyBase {
protected:
    QLocale antes_;
    ConhecimentoBase() { idioma("pt"); }
    ~ConhecimentoBase() override { QLocale::setDefault(antes_); }
    // Screens built from now on speak `codigo` (the root sets the default locale the same way).
    void idioma(const char* codigo)
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(codigo)));
        nav.setLocale(QLocale(QString::fromLatin1(codigo)));
    }
    // Pushes `tela` without animation and lets it lay out.
    QWidget* abrir(QWidget* tela, const QString& nome = QStringLiteral("tela"))
    {
        nav.empilhar(rota(tela, { .animar = false }, nome));
        processar(8);
        return tela;
    }
    void foto(const QString& nome) { salvarPngTeste(nav.grab().toImage(), QStringLiteral("conhecimento"), nome); }
};
