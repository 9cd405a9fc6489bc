#include "src/telas/partida/camadas/camadas_hud.h"

#include "src/partida/hud/momentos_combate.h"
#include "src/telas/partida/camadas/avisos_partida.h"
#include "src/telas/partida/camadas/barra_topo.h"
#include "src/telas/partida/camadas/hud_taticas.h"
#include "src/telas/partida/camadas/menu_partida.h"
#include "src/telas/partida/jogo_tela.h"

QWidget* criarCamadaHud(const QString& nome, JogoTela& tela)
{
    if (nome == QLatin1String("camada-vinheta-morte"))
        return new CamadaVinhetaMorte(&tela);
    if (nome == QLatin1String("camada-hud-taticas"))
        return new CamadaHudTaticas(tela);
    if (nome == QLatin1String("camada-barra-topo"))
        return new CamadaBarraTopo(tela);
    if (nome == QLatin1String("camada-avisos"))
        return new CamadaAvisos(tela);
    if (nome == QLatin1String("camada-faixas-abate"))
        return new CamadaFaixasAbate(tela.estado, &tela);
    if (nome == QLatin1String("camada-moldura-abate"))
        return new CamadaMolduraAbate(tela.estado, &tela);
    if (nome == QLatin1String("camada-menu"))
        return new MenuPartida(tela);
    return nullptr;
}

void atualizarCamadaHud(QWidget* c, JogoTela& tela)
{
    if (auto* b = qobject_cast<CamadaBarraTopo*>(c))
        b->atualizar();
    else if (auto* a = qobject_cast<CamadaAvisos*>(c))
        a->atualizar();
    else if (auto* t = qobject_cast<CamadaHudTaticas*>(c))
        t->atualizar();
    else if (auto* f = qobject_cast<CamadaFaixasAbate*>(c)) {
        f->tp = &tela.tp;
        f->update();
    } else if (qobject_cast<CamadaMolduraAbate*>(c) || qobject_cast<CamadaVinhetaMorte*>(c))
        c->update();
}
