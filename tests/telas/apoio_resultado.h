#pragma once
// What the result suites share: a signed-in player over the fake API under the manual clock,
// a 1280 x 720 navigator, result maps, and the result screen's outside steps counted.
#include "src/navegacao/navegacao.h"
#include "src/telas/resultado/tela_resultado.h"
#include "tests/lobby/apoio_lobby.h"

#include <chrono>

using namespace std::chrono_literals;

inline Json entradaResultado(int slot, const char* nome, const char* heroi, bool humano, Json extra = Json::object())
{
    Json e { { "slot", slot }, { "nome", nome }, { "heroi", heroi }, { "humano", humano }, { "k", slot + 1 }, { "d", 2 }, { "a", 4 },
        { "ouro", 5200 + 130 * slot }, { "dano_herois", 8400 + 910 * slot }, { "itens", { "passos_eter", "lamina_fendida" } }, { "nivel", 9 },
        { "nota_letra", slot % 3 == 0 ? "S" : "A" } };
    if (humano)
        e["id"] = "j" + std::to_string(slot);
    else
        e["bot"] = true;
    e.update(extra);
    return e;
}

// A ranked 3v3 the player (slot 0, team 0) won, with two other humans.
inline Json resultadoVitoria()
{
    return Json {
        { "vitoria", true },
        { "eu_slot", 0 },
        { "eu_time", 0 },
        { "vencedor", 0 },
        { "times",
            { { entradaResultado(0, "Aurora", "aegis", true, { { "mvp", true } }), entradaResultado(1, "Bia", "mirel", true),
                  entradaResultado(2, "Bot Rex", "torvak", false) },
                { entradaResultado(3, "Kenji", "vex", true, { { "mvp", true } }), entradaResultado(4, "Bot Lumi", "kiro", false),
                    entradaResultado(5, "Bot Sol", "nyra", false) } } },
        { "placar", { 14, 9 } },
        { "duracao_s", 754 },
        { "modo", "ranqueada" },
        { "arena", "vale" },
        { "replay", true },
        { "eu", { { "heroi", "aegis" }, { "k", 1 }, { "d", 2 }, { "a", 4 }, { "mvp", true } } },
        { "nota_letra", "S" },
        { "recompensas", { { { "tipo", "lumens" }, { "qtd", 1200 } }, { { "tipo", "xp_conta" }, { "qtd", 85 } }, { { "tipo", "skin" }, { "id", "nyra_sakura" } } } },
        { "subiu_nivel", true },
        { "maestria_pontos", 40 },
        { "maestria_total", 5300 },
        { "missoes_feitas", { "m1", "m2" } },
        { "liga_antes", { { "id", "cobalto" }, { "divisao", 1 }, { "por_div", 3 }, { "estrelas_div", 3 } } },
        { "liga_depois", { { "id", "ambar" }, { "divisao", 3 }, { "por_div", 3 }, { "estrelas_div", 0 }, { "protegida", true } } },
        { "estrela_delta", 1 },
    };
}

// A "pronto" poll answer carrying `r`, with `extra` keys beside it.
inline Json pronto(Json r, Json extra = Json::object())
{
    Json j { { "estado", "pronto" }, { "resultado", std::move(r) } };
    j.update(extra);
    return j;
}

class ResultadoBase : public LobbyBase {
protected:
    int vitorias = 0, derrotas = 0, honras = 0;

    ResultadoBase()
    {
        Som::reiniciar();
        srv.responder("GET", "/estado", ServidorHttpFalso::json(200, estadoJogador()));
    }
    ~ResultadoBase() override
    {
        if (registrada_)
            registroTelas::remover(QStringLiteral("TelaResultado"));
        Som::reiniciar();
    }

    // The results screen in the registry, as the app has it, with the outcome sound counted;
    // taken out again with the fixture.
    void registrarComPassos()
    {
        registrada_ = true;
        registroTelas::registrar(QStringLiteral("TelaResultado"), [this](const PedidoTela& p) -> QWidget* {
            return new TelaResultado(*p.jogo, p.argumentos.value(QStringLiteral("partida")).toString(), passos());
        });
    }
    bool registrada_ = false;

    // The screen's steps with the outcome sound counted.
    TelaResultado::Passos passos()
    {
        TelaResultado::Passos p = TelaResultado::passosPadrao();
        p.tocarDesfecho = [this](bool venceu) { ++(venceu ? vitorias : derrotas); };
        return p;
    }

    QString caminho(const char* id = "p1") const { return QStringLiteral("/partidas/") + QString::fromLatin1(id) + QStringLiteral("/resultado"); }
    int pedidosResultado(const char* id = "p1") const { return int(srv.pedidosPara("GET", caminho(id)).size()); }

    TelaResultado* abrir(const char* id = "p1")
    {
        auto* tela = new TelaResultado(jogo, QString::fromLatin1(id), passos());
        nav.empilhar(rota(tela, { .animar = false }, QStringLiteral("TelaResultado")));
        processar(8);
        return tela;
    }

    // Lets the tries run until the wait ends (one follows another at once).
    void esperarFim(TelaResultado* tela)
    {
        ASSERT_TRUE(ate([&] { return tela->estado() != QLatin1String("pendente") || tela->erro(); }));
        processar(8);
    }
};
