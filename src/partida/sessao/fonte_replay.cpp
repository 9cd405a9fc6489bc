/*
 * Plays a recorded match through the same stream a live one would use. A timer chain steps the
 * replay player, and each step goes out as a snapshot, a scoreboard and, when there are any, the
 * events for the followed slot. A seek works on a second player and swaps it in only once it has
 * arrived, so the old one stays current until then. The flags for closed, paused and seeking gate
 * the ticks, while `tokenBusca` decides which of several overlapping seeks may still touch the
 * state.
 */
#include "src/partida/sessao/fonte_replay.h"

#include "sim/src/eventos_catalogo.h"
#include "sim/src/json.h"
#include "sim/src/partida.h"
#include "sim/src/placar.h"
#include "sim/src/replay.h"
#include "sim/src/retrato.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>
#include <exception>

// The player is given the member `nomes`, not the parameter already moved from; this works because
// `nomes` is declared before `r_` and so is initialised first.
FonteReplay::FonteReplay(Json replay, int slot_, std::map<int, std::string> nomes_, QObject* pai)
    : Notificador(pai)
    , nomes(std::move(nomes_))
    , slot(slot_)
    , r_(std::make_unique<sim::ReprodutorReplay>(std::move(replay), nomes))
{
    iniciar();
}

FonteReplay::FonteReplay(std::unique_ptr<sim::ReprodutorReplay> r, int slot_, std::map<int, std::string> nomes_, QObject* pai)
    : Notificador(pai)
    , nomes(std::move(nomes_))
    , slot(slot_)
    , r_(std::move(r))
{
    iniciar();
}

namespace {

// Errors travel in the result: the worker's exceptions would reach the caller only as Qt's own
// wrapper, losing the replay's typed error.
template <class Replay>
QFuture<FonteReplay::Carga> construirEmSegundoPlano(Replay replay, std::map<int, std::string> nomes)
{
    return QtConcurrent::run([r = std::move(replay), nomes = std::move(nomes)]() mutable {
        FonteReplay::Carga c;
        try {
            c.reprodutor = std::make_shared<sim::ReprodutorReplay>(std::move(r), nomes);
            c.reprodutor->prepararPontos();
        } catch (...) {
            // The player may exist already when preparing its points throws, so it is dropped: a
            // result carries a player or an error, not both.
            c.reprodutor.reset();
            c.erro = std::current_exception();
        }
        return c;
    });
}

} // namespace

QFuture<FonteReplay::Carga> FonteReplay::construir(sim::ReplayLido replay, std::map<int, std::string> nomes)
{
    return construirEmSegundoPlano(std::move(replay), std::move(nomes));
}

void FonteReplay::iniciar()
{
    // Queued, so whoever creates the source can subscribe to `mensagens()` before the first
    // picture goes out.
    QMetaObject::invokeMethod(
        this, [this] { emitir(true); }, Qt::QueuedConnection);
    inicioMs_ = Relogio::atual().monotonoMs();
    agendar();
}

FonteReplay::~FonteReplay() { timer_.cancelar(); }

// Qt timers count whole milliseconds: tick n falls at start + n x 66,667 µs, rounded.
void FonteReplay::agendar()
{
    ++ticksRelogio_;
    // Aiming from the start time keeps rounding and lateness from adding up: ticks 1, 2 and 3 fall
    // at 67, 133 and 200 ms. A late tick waits 0 ms, so the clock catches up.
    const std::int64_t alvo = inicioMs_ + (ticksRelogio_ * 66'667 + 500) / 1000;
    const std::int64_t espera = std::max<std::int64_t>(0, alvo - Relogio::atual().monotonoMs());
    timer_ = Relogio::atual().depois(this, std::chrono::milliseconds(espera), [this] {
        if (fechado)
            return;
        // The next tick is armed before this one runs: if a listener closes the source during
        // `tick`, `fechar` cancels the new timer and nothing re-arms it afterwards.
        agendar();
        tick();
    });
}

void FonteReplay::tick()
{
    if (fechado || pausado || buscando || r_->terminou())
        return;
    // The fraction carries over between clock ticks: at 0.5 the match steps on every second tick,
    // at 4 it steps four times in one, emitting after each step.
    acumulado += velocidade;
    while (acumulado >= 1 && !r_->terminou()) {
        acumulado -= 1;
        r_->avancar();
        emitir();
    }
    notificar();
}

void FonteReplay::emitir(bool limparEfeitos)
{
    if (fechado)
        return;
    const sim::Partida& p = r_->partida();
    Json retrato = sim::retratoPara(p, slot);
    if (retrato.is_null())
        return; // the followed slot has no hero
    // A jump must not replay the effects or events of the tick it lands on, so the effect lists
    // are emptied and the events skipped below.
    if (limparEfeitos) {
        retrato["fx"] = Json::array();
        retrato["fx_time"] = Json::array();
    }
    controlador_.emitir(std::move(retrato));
    controlador_.emitir(sim::placar(p));
    if (limparEfeitos)
        return;
    // Other teams' signals never reach this side.
    if (std::optional<Json> ev = sim::eventosPara(p, slot))
        controlador_.emitir(std::move(*ev));
}

QCoro::Task<> FonteReplay::fechar()
{
    fechado = true;
    // Makes a seek that is waiting between batches find itself outdated and leave.
    ++tokenBusca;
    timer_.cancelar();
    co_return;
}

void FonteReplay::pausar(bool p)
{
    if (fechado)
        return;
    pausado = p;
    notificar();
}

void FonteReplay::acelerar(double v)
{
    // NaN fails all four comparisons and is refused as well.
    if (fechado || !(v == 0.5 || v == 1 || v == 2 || v == 4))
        return;
    velocidade = v;
    notificar();
}

QCoro::Task<> FonteReplay::pular(double segundos)
{
    if (fechado)
        co_return;
    const int token = ++tokenBusca;
    const bool pausadoAntes = pausado;
    buscando = true;
    notificar();
    const auto atual = [this, token] { return !fechado && token == tokenBusca; };
    std::exception_ptr erro;
    try {
        const int total = r_->totalTicks();
        // NaN would pass through the clamp, and converting it to int is undefined, so it seeks to
        // the start. At 15 ticks a second, 12.34 s gives 185.1, hence tick 185.
        const double t = std::isnan(segundos) ? 0.0 : segundos;
        const int alvo = int(std::clamp(std::round(15 * t), 0.0, double(total)));
        std::unique_ptr<sim::ReprodutorReplay> novo = r_->aPartirDe(alvo);
        const auto chegou = [&] { return novo->partida().estado().tick >= alvo || novo->partida().estado().vencedor || novo->terminou(); };
        while (!chegou()) {
            for (int i = 0; i < 250 && !chegou(); ++i)
                novo->avancar();
            co_await QCoro::sleepFor(std::chrono::milliseconds(0)); // let the screen draw
            // Anything may have happened during the wait, so ownership is checked again before the
            // state is touched.
            if (!atual())
                co_return; // a newer seek or the close owns the source now
        }
        if (alvo == total && !novo->terminou())
            novo->avancar(); // the inputs recorded at the last tick
        r_ = std::move(novo);
        // The leftover fraction belonged to the old position.
        acumulado = 0;
        ++geracao;
    } catch (...) {
        // The error is held until the flags are restored and the current picture is sent again;
        // `r_` is replaced only after success, so a failure keeps the old player.
        erro = std::current_exception();
    }
    if (!atual())
        co_return;
    buscando = false;
    pausado = pausadoAntes;
    notificar();
    emitir(true);
    if (erro)
        std::rethrow_exception(erro);
}

void FonteReplay::focar(int novoSlot)
{
    if (fechado || !r_->partida().heroiDoSlot(novoSlot))
        return;
    slot = novoSlot;
    ++geracao;
    notificar();
    emitir(true);
}

bool FonteReplay::terminou() const { return r_->terminou(); }
double FonteReplay::duracao() const { return r_->totalTicks() / 15.0; }
double FonteReplay::segundos() const { return r_->partida().estado().tempo; }
