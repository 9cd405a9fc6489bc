/*
 * Puts up a match screen for tests without a server or a simulation behind it. montar() creates
 * window, client state, source and screen; after that retrato() feeds snapshots to the state,
 * quadros() runs frames on the screen, and tirar() hands over what the screen sent. Snapshot time
 * and frame time are separate counters that move only through these calls. montar() has to come
 * first, because the other three use the objects it creates.
 */
#pragma once
// A match screen over a scripted source and a client state fed by hand, with the frame ticker
// driven by the test and a manual clock.
#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "sim/src/dados/arenas.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_partida.h"
#include "src/telas/partida/entrada_partida.h"
#include "src/telas/partida/jogo_tela.h"
#include "src/servicos/controles_jogo.h"
#include "tests/apoio/pontes_falsas.h"
#include "tests/partida/apoio_partida.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class FonteTeste : public FontePartida {
public:
    std::vector<Json> enviadas;
    Fluxo<Json> m;
    Observavel<bool> c { true };
    Fluxo<Json>& mensagens() override { return m; }
    Observavel<bool>& conectado() override { return c; }
    void enviar(const Json& j) override { enviadas.push_back(j); }
    QCoro::Task<> fechar() override { co_return; }
};

struct OpcoesTela {
    bool online = true;
    bool observador = false;
    sim::ArenaPtr arena;
    ConfigControles controles;
    QString heroi = QStringLiteral("aegis");
    bool laboratorio = false;
};

class JogoTelaBase {
public:
    // Own hero id 1 (slot 2, team 0) at (1000, 1000); the enemies far away unless a test adds them.
    void montar(const OpcoesTela& o = {})
    {
        // The old screen must go first: it refers to the state and source replaced below, and the
        // old window, its parent, would otherwise delete it a second time.
        tela.reset();
        janela = std::make_unique<QWidget>();
        TickerQuadros::de(janela.get())->definirManual(true);
        estado = std::make_unique<EstadoCliente>(o.arena ? o.arena : sim::arenaVale(), o.controles, 2, 0, JogadorSala::lerLista(rosterPadrao()), TP("en"));
        fonte = std::make_unique<FonteTeste>();
        tela = std::make_unique<JogoTela>(*fonte, *estado, o.online, QStringLiteral("p1"), o.heroi, o.observador, nullptr, o.laboratorio, janela.get());
        tela->definirHzTela(60.0);
        janela->resize(1280, 720);
        tela->resize(1280, 720);
        janela->show();
        retrato();
    }

    void retrato(Json eu = Json::object(), Json outros = Json::array(), int vida = 500, int bits = 0)
    {
        // A null or an array passed as eu counts as an empty object.
        if (!eu.is_object())
            eu = Json::object();
        Json u = Json::array({ heroi(1, 2, 1000, 1000, bits, vida) });
        for (const Json& x : outros)
            u.push_back(x);
        // Close to the 15 snapshots a second of a match; the first one carries 1066.
        tm_ += 66;
        estado->receber(::retrato(tm_, u, std::move(eu)));
    }

    // Frames of `dt` seconds on the ticker's clock.
    void quadros(int n, double dt)
    {
        for (int i = 0; i < n; ++i) {
            // Seconds become whole microseconds, so 0.016 adds 16000.
            t_ += std::int64_t(std::llround(dt * 1e6));
            tela->aoQuadro(t_);
        }
    }

    std::vector<Json> tirar()
    {
        auto r = std::move(fonte->enviadas);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly.
        fonte->enviadas.clear();
        return r;
    }

    static Json rosterPadrao()
    {
        Json r = Json::array();
        for (int s = 0; s < 10; ++s)
            r.push_back(Json { { "slot", s }, { "time", s < 5 ? 0 : 1 }, { "nome", "p" + std::to_string(s) }, { "heroi", "aegis" } });
        return r;
    }

    PreferenciasFalsas prefs;
    RelogioManualEscopo relogio;
    // Members are destroyed in reverse order: the screen first, then the source and state it
    // refers to, then its parent window.
    std::unique_ptr<QWidget> janela;
    std::unique_ptr<EstadoCliente> estado;
    std::unique_ptr<FonteTeste> fonte;
    std::unique_ptr<JogoTela> tela;
    double tm_ = 1000;
    std::int64_t t_ = 0;
};
