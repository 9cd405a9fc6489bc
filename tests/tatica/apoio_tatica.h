#pragma once
// What the tactics suites share: the lobby suites' signed-in player over the fake API under the
// manual clock, the fake arena server, a recording sound output, and state messages to send.
#include "src/telas/tatica/arena_tatica.h"
#include "src/telas/tatica/mesa_tatica.h"
#include "tests/apoio/saida.h"
#include "tests/apoio/servidor_tatico_falso.h"
#include "tests/lobby/apoio_lobby.h"
#include "ui/kit/animacao.h"
#include "ui/kit/botao.h"

#include <QLocale>
#include <QWebSocket>

#include <string>
#include <vector>

// A state message for seat 0; `eu` and the top-level fields are merged over the defaults.
inline Json mensagemTatica(Json topo = Json::object(), Json eu = Json::object())
{
    Json m = { { "t", "tatica" }, { "protocolo", 1 }, { "fase", "preparo" }, { "rodada", 3 }, { "pve", false }, { "restante_ms", 21500 },
        { "lado", 0 },
        { "jogadores",
            { { { "slot", 0 }, { "bot", false }, { "vida", 84 } }, { { "slot", 1 }, { "bot", true }, { "vida", 70 } },
                { { "slot", 2 }, { "bot", false }, { "vida", 0 }, { "colocacao", 8 } } } },
        { "eu",
            { { "slot", 0 }, { "ouro", 12 }, { "nivel", 4 }, { "vida", 84 },
                { "campo", { { { "id", 11 }, { "heroi", "aegis" }, { "x", 1 }, { "y", 5 }, { "estrelas", 2 } }, { { "id", 12 }, { "heroi", "mirel" }, { "x", 4 }, { "y", 6 }, { "estrelas", 1 } } } },
                { "pecas",
                    { { { "id", 11 }, { "heroi", "aegis" }, { "estrelas", 2 }, { "x", 1 } }, { { "id", 12 }, { "heroi", "mirel" }, { "estrelas", 1 }, { "x", 4 } },
                        { { "id", 21 }, { "heroi", "vex" }, { "estrelas", 1 }, { "x", nullptr } }, { { "id", 22 }, { "heroi", "nenhum" }, { "estrelas", 1 } } } },
                { "loja", { "kiro", nullptr, "drazhen" } }, { "sinergias", { { "o0", 2 }, { "p1", 1 }, { "z9", 1 } } }, { "inventario", { 0, 7, 12 } },
                { "trava", false } } } };
    for (auto& [k, v] : topo.items())
        m[k] = v;
    for (auto& [k, v] : eu.items())
        m["eu"][k] = v;
    return m;
}

class TaticaBase : public LobbyBase {
protected:
    ServidorTaticoFalso arena;
    std::vector<std::string> sons;
    ContextoSom contexto = ContextoSom::lobby;
    QLocale localeAntes_;

    TaticaBase()
    {
        definirAnimacoesDesligadas(true);
        srv.responder("GET", "/modos", ServidorHttpFalso::json(200, { { "fila_por_entrada", true } }));
        srv.responder("GET", "/arena-tatica/cosmeticos", ServidorHttpFalso::json(200, { { "itens", Json::array() } }));
        srv.responder("POST", "/arena-tatica/sair", ServidorHttpFalso::json(200, { { "ok", true } }));
    }
    ~TaticaBase() override
    {
        // Screens go first, while the sound output still records.
        while (nav.topo() && nav.topo()->conteudo() != base)
            nav.remover(nav.topo());
        processar(8);
        definirAnimacoesDesligadas(false);
    }

    // The arena's sound output, recorded.
    SaidaSomTatica som()
    {
        return {
            [this] { return contexto; },
            [this](ContextoSom c) {
                contexto = c;
                sons.push_back("ctx:" + std::to_string(int(c)));
            },
            [this](const char* e) { sons.emplace_back(e); },
            [this](bool cura, bool skill) { sons.push_back(std::string("impacto:") + (cura ? "cura" : "dano") + (skill ? ",skill" : "")); },
        };
    }

    static ContextoSom ctx(const std::string& s) { return ContextoSom(std::stoi(s.substr(4))); }
    static std::string nomeCtx(ContextoSom c) { return "ctx:" + std::to_string(int(c)); }

    Json pronta(const QUrl& url, const char* ingresso = "ing-1") const
    {
        return { { "estado", "pronta" }, { "ws", url.toString().toStdString() }, { "ingresso", ingresso } };
    }
    int pedidos(const QByteArray& metodo, const char* caminho) const { return int(srv.pedidosPara(metodo, QString::fromLatin1(caminho)).size()); }

    TelaArenaTatica* abrirArena()
    {
        auto* t = new TelaArenaTatica(jogo, som());
        tela = t;
        nav.empilhar(rota(t, { .animar = false }, QStringLiteral("ArenaTatica")));
        processar(8);
        return t;
    }
    // Opens the screen on a ready match and waits for the socket.
    TelaArenaTatica* abrirConectada()
    {
        srv.responder("GET", "/arena-tatica/fila", ServidorHttpFalso::json(200, pronta(arena.url())));
        TelaArenaTatica* t = abrirArena();
        [&] { ASSERT_TRUE(ate([&] { return t->socket() && arena.admitidas > 0; })); }();
        processar(8);
        return t;
    }
    TelaArenaTatica* tela = nullptr;
    // Sends a frame and waits until the screen has taken it in (and redrawn).
    void quadro(const Json& j) { texto(QString::fromStdString(j.dump())); }
    void texto(const QString& t)
    {
        const int n = tela->quadros();
        arena.enviarTexto(t);
        [&] { ASSERT_TRUE(ate([&] { return tela->quadros() > n; })); }();
        processar(4);
    }
    void foto(const QString& nome) { salvarPngTeste(nav.grab().toImage(), QStringLiteral("tatica"), nome); }
    // The newest shown widget of that name (a reloaded list may still hold its old content).
    template <class W = QWidget>
    W* achar(const QString& nome) const
    {
        W* r = nullptr;
        for (W* w : nav.findChildren<W*>(nome))
            if (w->isVisibleTo(&const_cast<Navegador&>(nav)))
                r = w;
        return r;
    }
    static void tocar(QWidget* w)
    {
        ASSERT_TRUE(w);
        if (auto* b = qobject_cast<AlvoToque*>(w))
            b->tocar();
    }
};
