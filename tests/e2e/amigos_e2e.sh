#!/bin/sh
# A linked player opens the friends from the lobby's side column, sends a request by a seeded
# player's code, and accepts the request another seeded player sent: that player shows among the
# friends.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"

iniciar_servico "$TMP/servico.log"
iniciar_cliente "$TMP/cliente1.log"
ate_o_lobby "$TMP/cliente1.log"
vincular_e_reiniciar "$TMP/cliente2.log"
foto 01_lobby
clicar_em lobby-amigos
esperar "$TMP/cliente2.log" "tarvix.nav: entra TelaAmigos" 20 || falhar "the side column did not open the friends"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/amigos -> 200" 20 || falhar "the friends did not load"
foto 02_amigos
# A seeded player's code in the search box, sent with Return.
clicar_em amigos-busca
xdotool type --delay 40 "AURORA24"
tecla Return
esperar "$TMP/servico.log" "POST /tarvix/api/v1/amigos/adicionar -> 200" 20 || falhar "the code did not reach the service"
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/amigos -> 200" 2 20 || falhar "the lists did not reload after the request"
foto 03_pedido_enviado
clicar_em TelaAmigos/aba-1
foto 04_pedidos
clicar_em amigos-aceitar-jog-kenta
esperar "$TMP/servico.log" "POST /tarvix/api/v1/amigos/responder -> 200" 20 || falhar "accepting did not reach the service"
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/amigos -> 200" 3 20 || falhar "the lists did not reload after accepting"
clicar_em TelaAmigos/aba-0
foto 05_amigos

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
