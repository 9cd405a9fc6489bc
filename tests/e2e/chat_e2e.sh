#!/bin/sh
# A linked player chats from the lobby: the chat entry opens the panel, a message is written and
# sent, the community rules are accepted when the service asks for them, and the message shows.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"

iniciar_servico "$TMP/servico.log"
iniciar_cliente "$TMP/cliente1.log"
ate_o_lobby "$TMP/cliente1.log"
vincular_e_reiniciar "$TMP/cliente2.log"
foto 01_lobby
clicar_em entrada-chat-social
esperar "$TMP/cliente2.log" "tarvix.nav: entra chat-slim" 20 || falhar "the chat entry did not open the panel"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/chat-social/mensagens" 20 || falhar "the panel did not fetch the channel"
foto 02_painel
# The compose field sits at the panel's foot; the panel is 540 wide, centred at the bottom.
clicar_em chat-slim-campo
xdotool type --delay 40 "Oi, pessoal!"
tecla Return
esperar "$TMP/servico.log" "POST /tarvix/api/v1/chat-social/mensagens -> 403" 20 || falhar "the send did not reach the service"
esperar "$TMP/cliente2.log" "tarvix.nav: entra painel" 20 || falhar "the rules were not asked for"
foto 03_regras
clicar_em confirmar-sim
esperar "$TMP/servico.log" "POST /tarvix/api/v1/chat-social/regras -> 200" 20 || falhar "accepting the rules did not reach the service"
esperar "$TMP/servico.log" "POST /tarvix/api/v1/chat-social/mensagens -> 200" 20 || falhar "the message was not sent again"
[ "$(contar "$TMP/servico.log" "POST /tarvix/api/v1/chat-social/regras")" -eq 1 ] || falhar "the rules were accepted more than once"
foto 04_mensagem

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
