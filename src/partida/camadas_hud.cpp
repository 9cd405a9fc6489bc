/*
 * Maps a layer's name to a newly allocated object bound to the match screen, and each call with a
 * known name builds another one.
 */
#include "src/partida/camadas_hud.h"

#include "src/partida/avisos_partida.h"
#include "src/partida/barra_topo.h"
#include "src/partida/hud_taticas.h"
#include "src/partida/jogo_tela.h"
#include "src/partida/menu_partida.h"
#include "src/partida/momentos_combate.h"

namespace {

template <class T>
CamadaCriada camadaDe(T* c)
{
    // Fills both members with the same object, each converted from its concrete type.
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
        return camadaDe(new CamadaFaixasAbate(tela.estado(), &tela));
    if (nome == QLatin1String("camada-moldura-abate"))
        return camadaDe(new CamadaMolduraAbate(tela.estado(), &tela));
    // The menu is the one layer whose second pointer stays null, so users of the result must allow
    // for that.
    if (nome == QLatin1String("camada-menu"))
        return { new MenuPartida(tela), nullptr };
    // An unknown name is not an error: the result is an empty CamadaCriada.
    return {};
}
