#pragma once
// Client states for the world-painter suites: from a bot match of the simulation (snapshots
// through `retratoPara`, events through `eventosPara`), or from a few hand-made snapshots.
#include "sim/src/config_partida.h"
#include "sim/src/dados/herois.h"
#include "sim/src/eventos_catalogo.h"
#include "sim/src/partida.h"
#include "sim/src/retrato.h"
#include "sim/src/unidades.h"
#include "src/partida/mundo/mundo_pintor.h"
#include "src/partida/sessao/estado_cliente.h"

#include <QImage>
#include <QPainter>

#include <memory>

namespace apoio_pintor {

inline sim::ConfigPartida dezBots(const sim::ArenaPtr& arena, std::int64_t seed)
{
    sim::ConfigPartida c;
    c.arena = arena;
    c.modo = "classica";
    c.seed = seed;
    c.arvore_itens = c.regras_191 = c.regras_200 = c.regras_205 = c.taticas = true;
    const auto& tabela = sim::herois();
    for (int s = 0; s < 10; ++s) {
        sim::JogadorCfg j;
        j.slot = s;
        j.time = s < 5 ? 0 : 1;
        j.nome = "Bot " + std::to_string(s);
        j.heroi = tabela[std::size_t(s * 5 + seed) % tabela.size()].id;
        j.bot = true;
        j.dificuldade = 1 + s % 3;
        c.jogadores.push_back(j);
    }
    return c;
}

inline Json rosterDe(const sim::ConfigPartida& c)
{
    Json r = Json::array();
    for (const auto& j : c.jogadores)
        r.push_back(Json { { "slot", j.slot }, { "time", j.time }, { "nome", j.nome }, { "bot", j.bot }, { "heroi", j.heroi } });
    return r;
}

// A client state of `slot` that receives the match from now on: one snapshot and the events of
// each tick, with the client clock stepped by a tick.
struct Espectador {
    std::unique_ptr<EstadoCliente> estado;
    int slot;

    Espectador(const sim::Partida& p, const sim::ConfigPartida& cfg, int slot_, const QString& tema)
        : slot(slot_)
    {
        const sim::Heroi* h = p.heroiDoSlot(slot);
        estado = std::make_unique<EstadoCliente>(p.estado().arena, ConfigControles {}, slot, h ? h->time : 0, JogadorSala::lerLista(rosterDe(cfg)), TP("pt"));
        estado->tema = tema;
    }

    void receber(const sim::Partida& p)
    {
        estado->quadro(1.0 / 15, 0, 0);
        Json r = sim::retratoPara(p, slot);
        if (!r.is_null())
            estado->receber(r);
        if (auto ev = sim::eventosPara(p, slot))
            estado->receber(*ev);
    }
};

inline QImage quadro(MundoPintor& m, QSize tam = QSize(1280, 720))
{
    QImage img(tam, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    m.pintar(p, QSizeF(tam));
    p.end();
    return img;
}

} // namespace apoio_pintor
