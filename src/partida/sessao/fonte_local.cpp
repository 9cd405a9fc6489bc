/*
 * Steps a simulation in process and turns its state into JSON messages. The constructor queues the
 * greeting and starts a chain of single timers: agendar arms the next one, then tick advances the
 * match and emits snapshot, events, score and result in that order. Player input reaches the
 * simulation through enviar, between steps. Setting fechada silences the greeting, the chain and
 * the input.
 */
#include "src/partida/sessao/fonte_local.h"

#include "sim/src/eventos_catalogo.h"
#include "sim/src/partida.h"
#include "sim/src/placar.h"
#include "sim/src/retrato.h"
#include "sim/src/simulacao.h"

#include <algorithm>
#include <exception>

FonteLocal::FonteLocal(sim::Simulacao& simulacao_, Json roster_, QObject* pai)
    : QObject(pai)
    , simulacao(simulacao_)
    , roster(roster_.is_array() ? std::move(roster_) : Json::array())
{
    // Queued so that a listener attached right after construction, in the same turn of the event
    // loop, still receives both messages.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (fechada)
                return;
            mensagens_.emitir(Json { { "t", "ola" }, { "slot", slot }, { "time", timeDoJogador() },
                { "arena", simulacao.estado().arena ? simulacao.estado().arena->id : std::string() }, { "modo", "treino" }, { "fase", "jogo" },
                { "roster", roster } });
            mensagens_.emitir(Json { { "t", "fase" }, { "fase", "jogo" }, { "ate_ms", 0 } });
        },
        Qt::QueuedConnection);
    inicioMs_ = Relogio::atual().monotonoMs();
    agendar();
}

FonteLocal::~FonteLocal() { timer_.cancelar(); }

int FonteLocal::timeDoJogador() const
{
    const sim::Heroi* h = simulacao.partida().heroiDoSlot(slot);
    return h ? h->time : 0;
}

// Timers count whole milliseconds: tick n falls at start + n x 66,667 µs, rounded, so the
// match keeps 15 ticks a second without drift.
void FonteLocal::agendar()
{
    ++ticksRelogio_;
    // Each target is computed from the start, so rounding never adds up: ticks 1, 2 and 3 fall at
    // 67, 133 and 200 ms. A late tick gives a wait of 0, and the following ones catch up.
    const std::int64_t alvo = inicioMs_ + (ticksRelogio_ * 66'667 + 500) / 1000;
    const std::int64_t espera = std::max<std::int64_t>(0, alvo - Relogio::atual().monotonoMs());
    timer_ = Relogio::atual().depois(this, std::chrono::milliseconds(espera), [this] {
        if (fechada)
            return;
        // Arming first keeps the clock counting while tick returns early on a pause, so resuming
        // causes no burst of steps.
        agendar();
        tick();
    });
}

void FonteLocal::tick()
{
    if (pausado || simulacao.terminou())
        return;
    simulacao.passo();
    const sim::Partida& partida = simulacao.partida();
    Json retrato = sim::retratoPara(partida, slot);
    if (!retrato.is_null())
        mensagens_.emitir(std::move(retrato));
    if (std::optional<Json> ev = sim::eventosPara(partida, slot))
        mensagens_.emitir(std::move(*ev));
    // Once per 15 steps, which is once a second of match time.
    if (partida.estado().tick % 15 == 0)
        mensagens_.emitir(sim::placar(partida));
    if (partida.estado().vencedor) {
        Json fim = Json { { "t", "fim" } };
        const Json resultado = sim::resultado(partida);
        // The result's own "t", if it has one, must not replace "fim".
        for (const auto& [k, v] : resultado.items())
            if (k != "t")
                fim[k] = v;
        mensagens_.emitir(std::move(fim));
    }
}

void FonteLocal::enviar(const Json& mensagem)
{
    if (fechada || !mensagem.is_object())
        return;
    const std::string t = json::texto(mensagem, "t");
    if (t == "ping" || t == "carga")
        return;
    try {
        simulacao.entrada(slot, mensagem);
    } catch (const std::exception&) {
        // a message the simulation rejects is the player's loss alone
    }
}

QCoro::Task<> FonteLocal::fechar()
{
    fechada = true;
    timer_.cancelar();
    co_return;
}

#include "moc_fonte_local.cpp"
