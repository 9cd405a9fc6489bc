#pragma once
// What the progression suites share: the lobby suites' signed-in player over the fake API and
// the manual clock, screens pushed without animation, and PNGs under saida-testes/loja.
#include "tests/apoio/saida.h"
#include "tests/lobby/apoio_lobby.h"
#include "ui/kit/animacao.h"

#include <QLocale>

class ProgressoBase : public LobbyBase {
protected:
    ProgressoBase()
    {
        definirAnimacoesDesligadas(true);
        idioma("pt");
        srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoJogador()));
    }
    ~ProgressoBase() override
    {
        QLocale::setDefault(QLocale(QStringLiteral("pt")));
        definirAnimacoesDesligadas(false);
    }
    void idioma(const char* codigo)
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(codigo)));
        nav.setLocale(QLocale(QString::fromLatin1(codigo)));
    }
    QWidget* abrir(QWidget* tela, const QString& nome = QStringLiteral("tela"))
    {
        nav.empilhar(rota(tela, { .animar = false }, nome));
        processar(8);
        return tela;
    }
    void foto(const QString& nome) { salvarPngTeste(nav.grab().toImage(), QStringLiteral("loja"), nome); }
    // The progression and state requests since the last call, as "METHOD path" (the central
    // state's own side reads left out).
    QStringList ordem()
    {
        QStringList r;
        for (const auto& p : srv.pedidos()) {
            const QString caminho = p.caminho.mid(QStringLiteral("/tarvix/api/v1").size());
            for (const char* k : { "/missoes", "/conquistas", "/calendario", "/estado" })
                if (caminho.startsWith(QLatin1String(k)))
                    r << QString::fromLatin1(p.metodo) + QLatin1Char(' ') + caminho;
        }
        srv.esquecerPedidos();
        return r;
    }
};
