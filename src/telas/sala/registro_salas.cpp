/*
 * Registers the room screen's factory, which prefers the request's own match opener and falls back
 * to Nav::abrirPartidaOnline when none is set.
 */
#include "src/telas/sala/registro_salas.h"

#include "src/estado/estado.h"
#include "src/navegacao/navegacao.h"
#include "src/telas/sala/tela_sala.h"

void registrarTelasSalas()
{
    registroTelas::registrar(QStringLiteral("TelaSala"), [](const PedidoTela& p) -> QWidget* {
        AbrirPartidaOnline abrir = p.abrirPartida ? p.abrirPartida : Nav::abrirPartidaOnline;
        return new TelaSala(*p.jogo, std::move(abrir));
    });
}
