/*
 * Gives the training route art steps that finish without loading: each preload is counted, reports
 * 0.5 and then 1 as progress, and yields 1.
 */
#pragma once
// Training-route fixtures: fast art steps and a setup.
#include "src/partida/sessao/estado_cliente.h"
#include "src/telas/partida/treino_tela.h"

// Quick art steps for the training route, counting the preloads.
class PassosRapidos {
public:
    int precargas = 0;

    TreinoTela::Passos passos()
    {
        TreinoTela::Passos p;
        // Captures this, so the object must outlive the steps it hands out.
        p.preCarregar = [this](QString, Json, QString, std::function<void(double)> progresso) -> QCoro::Task<int> {
            ++precargas;
            progresso(0.5);
            // A coroutine's parameters live in its frame; captures would die with this temporary.
            return [](std::function<void(double)> p) -> QCoro::Task<int> {
                p(1);
                co_return 1;
            }(progresso);
        };
        p.aquecerChao = [](EstadoCliente&, int) -> QCoro::Task<> { co_return; };
        return p;
    }
};

inline TreinoConfig configDe(const char* arena, int porTime, bool bots = true, const char* nome = "Lia")
{
    TreinoConfig c;
    c.arena = QString::fromLatin1(arena);
    c.porTime = porTime;
    c.heroi = QStringLiteral("aegis");
    c.nome = QString::fromLatin1(nome);
    c.bots = bots;
    return c;
}
