/*
 * Opens an online match as a pushed route and hands its result back to the caller.
 * abrirPartidaOnline wraps the opening step in semDownload, so the route is pushed only after
 * downloads are held off, and they resume once it has closed.
 */
#include "src/telas/partida/fluxo_partida.h"

#include "src/telas/partida/partida_online_tela.h"

#include "plataforma/navegador.h"
#include "src/cenario/rota_cenario.h"
#include "ui/kit/feedback.h"

#include <QPointer>

QCoro::Task<std::optional<FimPartida>> FluxoPartida::online(QWidget* contexto, PartidaPronta pronta, Loadouts& loadouts, bool permitirTreinoLocal)
{
    Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
    if (!nav)
        co_return std::nullopt;
    Rota* r = rotaCenario(contexto, new PartidaOnlineTela(std::move(pronta), loadouts, permitirTreinoLocal), true);
    auto aguardar = nav->empilharEsperar(r);
    const QVariant v = co_await std::move(aguardar);
    // A route closed without a FimPartida gives a variant that fails this test, so the caller gets
    // none.
    if (!v.canConvert<FimPartida>())
        co_return std::nullopt;
    co_return v.value<FimPartida>();
}

namespace {

QCoro::Task<std::optional<FimPartida>> passoOnline(QPointer<QWidget> contexto, PartidaPronta pronta, Loadouts* loadouts, bool permitirTreinoLocal)
{
    if (!contexto)
        co_return std::nullopt;
    // Awaited as a named task: g++ 12 mishandles temporaries inside co_await.
    auto rota = FluxoPartida::online(contexto, std::move(pronta), *loadouts, permitirTreinoLocal);
    co_return co_await std::move(rota);
}

} // namespace

QCoro::Task<std::optional<FimPartida>> abrirPartidaOnline(QWidget* contexto, PartidaPronta pronta, Loadouts& loadouts, bool permitirTreinoLocal)
{
    // Holding downloads off can suspend before the step runs; if the screen is destroyed
    // meanwhile, this pointer turns null and passoOnline opens nothing.
    QPointer<QWidget> guarda(contexto);
    // Loadouts is captured by address, so it must outlive the match.
    std::function<QCoro::Task<std::optional<FimPartida>>()> passo = [guarda, pronta, l = &loadouts, permitirTreinoLocal] {
        return passoOnline(guarda, pronta, l, permitirTreinoLocal);
    };
    auto partida = semDownload<std::optional<FimPartida>>(std::move(passo));
    co_return co_await std::move(partida);
}
