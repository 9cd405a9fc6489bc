#pragma once
// Training-route fixtures: fast art steps and a setup.
#include "src/partida/sessao/estado_cliente.h"
#include "src/telas/partida/treino_tela.h"

// Fast stand-ins for the art steps, counting their calls.
class PassosRapidos {
public:
    PassosRapidos()
        : antes_(TreinoTela::passos())
    {
        TreinoTela::passos().preCarregar = [this](QString, Json, QString, std::function<void(double)> progresso) -> QCoro::Task<int> {
            ++precargas;
            progresso(0.5);
            return [](std::function<void(double)> p) -> QCoro::Task<int> {
                p(1);
                co_return 1;
            }(progresso);
        };
        TreinoTela::passos().aquecerChao = [](EstadoCliente&, int) -> QCoro::Task<> { co_return; };
    }
    ~PassosRapidos() { TreinoTela::passos() = antes_; }
    int precargas = 0;

private:
    TreinoTela::Passos antes_;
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
