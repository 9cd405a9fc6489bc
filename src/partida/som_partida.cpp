#include "src/partida/som_partida.h"

#include "plataforma/relogio.h"
#include "src/servicos/som.h"

namespace {
bool primeiroPlano_ = true;
} // namespace

void SomPartida::primeiroPlano(bool v)
{
    primeiroPlano_ = v;
    [[maybe_unused]] auto t = Som::atualizarMusica(false, v); // runs on its own
}

bool SomPartida::emPrimeiroPlano() { return primeiroPlano_; }

std::int64_t SomPartida::relogioMs()
{
    static const std::int64_t inicio = Relogio::atual().monotonoMs();
    return Relogio::atual().monotonoMs() - inicio;
}
