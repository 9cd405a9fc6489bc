#include "src/telas/sala/registro_salas.h"

#include "src/estado/estado.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/observador/tela_observador.h"
#include "src/telas/preparo/tela_preparo.h"
#include "src/telas/replay/tela_replay.h"
#include "src/telas/sala/tela_sala.h"

void registrarTelasSalas()
{
    registroTelas::registrar(QStringLiteral("TelaPreparo"), [](const PedidoTela& p) -> QWidget* {
        // The lobby passes its current hero.
        return new TelaPreparo(*p.jogo, p.argumentos.value(QStringLiteral("modo")).toString());
    });
    registroTelas::registrar(QStringLiteral("TelaSala"), [](const PedidoTela& p) -> QWidget* {
        AbrirPartidaOnline abrir = p.abrirPartida ? p.abrirPartida : Nav::abrirPartidaOnline;
        return new TelaSala(*p.jogo, std::move(abrir));
    });
    registroTelas::registrar(QStringLiteral("TelaEspectador"), [](const PedidoTela& p) -> QWidget* {
        return new TelaEspectador(*p.jogo, p.partida.value_or(PartidaPronta {}));
    });
    registroTelas::registrar(QStringLiteral("TelaReplay"), [](const PedidoTela& p) -> QWidget* {
        return new TelaReplay(*p.jogo, p.argumentos.value(QStringLiteral("partida")).toString());
    });
}
