#!/bin/sh
# A player opens the tactics arena from the lobby's mode selection with the mouse, taps "Jogar"
# and, once the local service has formed the match, plays on the board: buys from the shop and
# places the piece.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"

# Short phases, so that a player's first moves fit in the first preparation.
SERVICO_OPCOES=--tatica-curta iniciar_servico "$TMP/servico.log"

iniciar_cliente "$TMP/cliente.log"
ate_o_lobby "$TMP/cliente.log"
foto 01_lobby
# The lobby's play control opens the mode selection.
clicar_em jogar
if ! esperar "$TMP/cliente.log" "tarvix.nav: entra TelaSelecionarModo" 8; then
  clicar_em jogar
  esperar "$TMP/cliente.log" "tarvix.nav: entra TelaSelecionarModo" 20 || falhar "the lobby's play control did not open the modes"
fi
esperar "$TMP/servico.log" "GET /tarvix/api/v1/modos -> 200" 20 || falhar "the modes did not load"
foto 02_modos
# The tactics card is the last of the normal modes: the strip's arrow brings it into view, a
# tap selects it and the confirm button goes on.
for i in 1 2 3 4; do
  esperar_widget modo_tatica 1 1 && break
  clicar_em modos-proximo
done
foto 03_cartas
clicar_em modo_tatica
clicar_em confirmar_modo
esperar "$TMP/cliente.log" "tarvix.nav: entra ArenaTatica" 20 || falhar "the tactics card did not open the arena"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/arena-tatica/fila -> 200" 20 || falhar "the arena did not poll its queue"
foto 04_arena
clicar_em tatica-botao-fila
esperar "$TMP/servico.log" "POST /tarvix/api/v1/arena-tatica/fila -> 200" 20 || falhar "Jogar did not join the queue"
foto 05_fila
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/arena-tatica/fila -> 200" 2 20 || falhar "the queue was not polled again"
foto 06_tabuleiro
# The board's first shop offer.
clicar_em tatica-loja-0
foto 07_comprou
# The bought piece from the bench onto a cell of the own half.
clicar_em 'tatica-banco-*'
clicar_em tatica-casa-1-3
foto 08_colocou

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
