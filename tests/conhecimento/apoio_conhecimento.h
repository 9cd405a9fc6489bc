#pragma once
// What the knowledge suites share: the lobby suites' signed-in player, navigator and manual
// clock, the language of new screens, and PNGs under saida-testes/conhecimento.
#include "plataforma/ticker.h"
#include "tests/apoio/saida.h"
#include "tests/lobby/apoio_lobby.h"
#include "ui/kit/animacao.h"

#include <QLocale>

#include <chrono>

class ConhecimentoBase : public LobbyBase {
protected:
    QLocale antes_;
    std::chrono::microseconds agoraQuadros_ { 0 };
    ConhecimentoBase() { idioma("pt"); }
    ~ConhecimentoBase() override
    {
        QLocale::setDefault(antes_);
        definirAnimacoesDesligadas(false);
    }
    // The window's frames run only when the test says: `quadro(passo)` moves frame time on by
    // `passo` and runs one frame (a new animation reads 0 on its first frame).
    void quadrosManuais() { TickerQuadros::de(&nav)->definirManual(true); }
    void quadro(std::chrono::milliseconds passo)
    {
        agoraQuadros_ += passo;
        TickerQuadros::de(&nav)->quadro(agoraQuadros_);
        processar(2);
    }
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
