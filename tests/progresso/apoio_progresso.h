#pragma once
// What the progression suites share: the knowledge suites' signed-in player, navigator and
// language, animations off, and PNGs under saida-testes/loja.
#include "tests/conhecimento/apoio_conhecimento.h"
#include "ui/kit/animacao.h"

class ProgressoBase : public ConhecimentoBase {
protected:
    ProgressoBase()
    {
        definirAnimacoesDesligadas(true);
        srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoJogador()));
    }
    ~ProgressoBase() override { definirAnimacoesDesligadas(false); }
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
