/*
 * Fills the shared set of entry steps with two coroutines that obtain an account flow from the
 * game at each call, and hands the profile screen a factory for its account block.
 */
#include "src/app/registro_conta.h"

#include "src/conta_jogo/lembrete_vincular.h"
#include "src/conta_jogo/tarvix/ponte_tarvix.h"
#include "src/telas/conta/conta_perfil.h"
#include "src/telas/lobby/lobby.h"
#include "src/telas/social/tela_perfil.h"

void registrarTelasConta()
{
    PassosEntrada& passos = passosEntrada();
    passos.lembreteVincular = [](QWidget* contexto, Jogo& jogo) -> QCoro::Task<std::optional<QString>> {
        // The flow is a local of the coroutine, so it is held until the awaited reminder has given
        // its answer.
        auto fluxo = fluxoContaTarvix(jogo);
        auto t = mostrarLembreteVincular(contexto, fluxo->ponte().resumoLocal(), fluxo->provedores());
        co_return co_await std::move(t);
    };
    passos.vincular = [](QWidget* contexto, Jogo& jogo, QString provedor) -> QCoro::Task<> {
        auto fluxo = fluxoContaTarvix(jogo);
        auto t = fluxo->vincular(contexto, provedor);
        co_await std::move(t);
    };
    // The profile's account block belongs to the account screens, which sit above the social ones.
    registrarTelaPerfil([](Jogo& jogo) -> QWidget* { return new ContaPerfil(jogo); });
}
