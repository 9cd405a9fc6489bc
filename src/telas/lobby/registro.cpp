/*
 * Ties screen names to factories, so navigation can build a lobby screen from a `PedidoTela`
 * without knowing its class. Registering builds no widget; each factory runs later, once per
 * request, and needs `p.jogo` to be non-null because it dereferences it unchecked.
 */
#include "src/telas/lobby/registro.h"

#include "src/navegacao/navegacao.h"
#include "src/telas/lobby/grupo.h"
#include "src/telas/lobby/lobby.h"
#include "src/telas/lobby/sala_partida.h"
#include "src/telas/lobby/selecionar_modo.h"
#include "src/telas/lobby/treino_lobby.h"

void registrarTelasLobby()
{
    registroTelas::registrar(QStringLiteral("Lobby"), [](const PedidoTela& p) -> QWidget* {
        // The opener carried by the request wins; the `Nav` one is read when the screen is built,
        // not at registration.
        AbrirPartidaOnline abrir = p.abrirPartida ? p.abrirPartida : Nav::abrirPartidaOnline;
        return new Lobby(*p.jogo, std::move(abrir));
    });
    registroTelas::registrar(QStringLiteral("LobbyOffline"), [](const PedidoTela& p) -> QWidget* { return new LobbyOffline(*p.jogo); });
    registroTelas::registrar(QStringLiteral("TelaSelecionarModo"), [](const PedidoTela& p) -> QWidget* {
        // Without an "escolher" argument the empty variant converts to false.
        return new TelaSelecionarModo(*p.jogo, p.argumentos.value(QStringLiteral("escolher")).toBool());
    });
    registroTelas::registrar(QStringLiteral("TelaSalaPartida"), [](const PedidoTela& p) -> QWidget* {
        return new TelaSalaPartida(*p.jogo, p.argumentos.value(QStringLiteral("modo")).toString());
    });
    registroTelas::registrar(QStringLiteral("TelaTreino"), [](const PedidoTela& p) -> QWidget* { return new TelaTreino(*p.jogo); });
    registroTelas::registrar(QStringLiteral("TelaGrupo"), [](const PedidoTela& p) -> QWidget* {
        AbrirPartidaOnline abrir = p.abrirPartida ? p.abrirPartida : Nav::abrirPartidaOnline;
        return new TelaGrupo(*p.jogo, std::move(abrir));
    });
}
