/*
 * Turns a layer name into a new HUD widget and returns it with the interface the screen refreshes
 * it through. Each call builds another instance, and an unknown name gives two null pointers.
 */
#include "src/telas/partida/camadas/camadas_hud.h"

#include "src/partida/hud/momentos_combate.h"
#include "src/telas/partida/camadas/avisos_partida.h"
#include "src/telas/partida/camadas/barra_topo.h"
#include "src/telas/partida/camadas/hud_taticas.h"
#include "src/telas/partida/camadas/menu_partida.h"
#include "src/telas/partida/jogo_tela.h"

namespace {

// One object fills both fields, so `T` must derive from both QWidget and CamadaHud.
template <class T>
CamadaCriada camadaDe(T* c)
{
    return { c, c };
}

} // namespace

CamadaCriada criarCamadaHud(const QString& nome, JogoTela& tela)
{
    if (nome == QLatin1String("camada-vinheta-morte"))
        return camadaDe(new CamadaVinhetaMorte(&tela));
    if (nome == QLatin1String("camada-hud-taticas"))
        return camadaDe(new CamadaHudTaticas(tela));
    if (nome == QLatin1String("camada-barra-topo"))
        return camadaDe(new CamadaBarraTopo(tela));
    if (nome == QLatin1String("camada-avisos"))
        return camadaDe(new CamadaAvisos(tela));
    if (nome == QLatin1String("camada-faixas-abate"))
        return camadaDe(new CamadaFaixasAbate(tela.estado(), tela.tp(), &tela));
    if (nome == QLatin1String("camada-moldura-abate"))
        return camadaDe(new CamadaMolduraAbate(tela.estado(), &tela));
    // `hud` stays null here, so a caller must check it before refreshing.
    if (nome == QLatin1String("camada-menu"))
        return { new MenuPartida(tela), nullptr };
    return {};
}
