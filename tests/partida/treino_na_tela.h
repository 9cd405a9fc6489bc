/*
 * Joins a simulated match to a real JogoTela inside one process. The configuration feeds the
 * simulation, and the roster made from it goes to both the local source and the client state, so
 * the two agree on who plays. Messages from the source reach the client state through the listener
 * set in the constructor. After that nothing moves until jogar advances clock and frames together;
 * foto then grabs the window.
 */
#pragma once
// A local training match on the match screen, for the pictures: a 1280 x 720 window on the
// manual clock and frame ticker, the local source feeding the client state, frames played by hand.
#include "plataforma/relogio.h"
#include "plataforma/ticker.h"
#include "sim/src/config_partida.h"
#include "sim/src/partida.h"
#include "sim/src/simulacao.h"
#include "src/partida/mundo/emotes_partida.h"
#include "src/partida/sessao/estado_cliente.h"
#include "src/partida/sessao/fonte_local.h"
#include "src/telas/partida/jogo_tela.h"
#include "tests/apoio/laco.h"
#include "tests/apoio/pontes_falsas.h"

#include <QImage>
#include <QLocale>
#include <QWidget>

#include <chrono>
#include <cstdint>

// The roster the match's players make, as the source's messages name it.
inline Json rosterDaConfig(const sim::ConfigPartida& c)
{
    Json r = Json::array();
    for (const sim::JogadorCfg& j : c.jogadores)
        r.push_back(Json { { "slot", j.slot }, { "time", j.time }, { "heroi", j.heroi }, { "nome", j.nome }, { "bot", j.bot } });
    return r;
}

struct TreinoNaTela {
    // The roster member is declared before partida, so it is built from cfg before cfg is moved
    // away. Swapping the two declarations would read a moved-from configuration.
    TreinoNaTela(const QString& lingua, sim::ConfigPartida cfg)
        : roster(rosterDaConfig(cfg))
        , partida(std::move(cfg))
        , fonte(partida, roster)
        , estado(sim::arenaVale(), ConfigControles {}, 0, 0, JogadorSala::lerLista(roster), TP(lingua))
    {
        Emotes::reiniciarRoda();
        // A message the client state rejects with ErroMensagem is dropped and the match goes on;
        // other exceptions are not caught here.
        fonte.mensagens().escutar(&dono, [this](const Json& m) {
            try {
                estado.receber(m);
            } catch (const ErroMensagem&) {
            }
        });
        janela.setLocale(QLocale(lingua));
        TickerQuadros::de(&janela)->definirManual(true);
        // The window owns the screen as its parent. It is declared after fonte and estado, so it
        // is destroyed first and the screen never outlives the objects it was given.
        tela = new JogoTela(fonte, estado, false, QStringLiteral("treino"), QStringLiteral("aegis"), false, nullptr, true, &janela);
        tela->definirHzTela(60.0);
        janela.resize(1280, 720);
        tela->resize(1280, 720);
        janela.show();
        processar();
    }

    void jogar(int quadros)
    {
        for (int i = 0; i < quadros; ++i) {
            // The clock takes whole milliseconds, while frame stamps step by 16,667 microseconds,
            // a 60 Hz frame. Over 60 frames the clock therefore gains 1,020 ms and the stamps
            // about 1,000 ms.
            relogio.relogio.avancar(std::chrono::milliseconds(17));
            processar(1);
            t += 16'667;
            tela->aoQuadro(t);
        }
        tela->reconstruir();
        processar();
    }

    QImage foto() { return janela.grab().toImage(); }

    PreferenciasFalsas prefs;
    RelogioManualEscopo relogio;
    Json roster;
    sim::Simulacao partida;
    FonteLocal fonte;
    EstadoCliente estado;
    QObject dono;
    QWidget janela;
    JogoTela* tela = nullptr;
    std::int64_t t = 0;
};
