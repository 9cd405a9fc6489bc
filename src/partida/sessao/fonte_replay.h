#pragma once
// A recorded match played back as a match source: the replay player steps the match at 15
// ticks a second (times 0.5 to 4) and every tick goes out as the server's messages would.
#include "plataforma/relogio.h"
#include "src/partida/sessao/fonte_partida.h"

#include <QFuture>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>

namespace sim {
class ReprodutorReplay;
struct ReplayLido;
}

class FonteReplay : public Notificador, public FontePartida {
public:
    // Builds the replay player (throws its typed error for a bad replay), emits a clean
    // picture as soon as the current work is done, and starts the playback clock.
    FonteReplay(Json replay, int slot, std::map<int, std::string> nomes, QObject* pai = nullptr);
    // The same over a player already built.
    FonteReplay(std::unique_ptr<sim::ReprodutorReplay> r, int slot, std::map<int, std::string> nomes, QObject* pai = nullptr);
    ~FonteReplay() override;

    // Builds the replay player, and the copies of the match its seeks start from (one pass over
    // the whole replay), on a worker thread. The result holds the player, or the error that
    // refused the replay; the caller then opens the source over the player.
    struct Carga {
        std::shared_ptr<sim::ReprodutorReplay> reprodutor;
        std::exception_ptr erro;
    };
    static QFuture<Carga> construir(sim::ReplayLido replay, std::map<int, std::string> nomes);

    const std::map<int, std::string> nomes;
    int slot;
    bool pausado = false;
    bool buscando = false;
    bool fechado = false;
    double velocidade = 1;
    double acumulado = 0;
    int geracao = 0;
    int tokenBusca = 0;

    Fluxo<Json>& mensagens() override { return controlador_; }
    Observavel<bool>& conectado() override { return conectado_; }
    void enviar(const Json&) override { } // a replay takes no input
    QCoro::Task<> fechar() override;

    void pausar(bool p);
    // 0.5, 1, 2 or 4 while open.
    void acelerar(double v);
    // Jumps to `segundos` by re-simulating from the nearest kept copy of the match at or before
    // it, in batches, yielding between them; a newer seek or `fechar` makes an older one drop
    // out silently. A failing seek leaves the
    // playback as it was and passes the error on.
    QCoro::Task<> pular(double segundos);
    // Follows the hero of `slot`; a slot without a hero is ignored.
    void focar(int novoSlot);
    bool terminou() const;
    double duracao() const;
    double segundos() const;

private:
    void iniciar();
    void tick();
    void emitir(bool limparEfeitos = false);
    void agendar();

    std::unique_ptr<sim::ReprodutorReplay> r_;
    Fluxo<Json> controlador_;
    Observavel<bool> conectado_ { true };
    Temporizador timer_;
    std::int64_t inicioMs_ = 0;
    std::int64_t ticksRelogio_ = 0;
};
