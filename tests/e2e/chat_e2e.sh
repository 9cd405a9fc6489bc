#!/bin/sh
# A linked player chats from the lobby: the chat entry opens the panel, a message is written and
# sent, the community rules are accepted when the service asks for them, and the message shows.
set -u
TARVIX=$1
SERVICO=$2
SAIDA=$3
mkdir -p "$SAIDA"
TMP=$(mktemp -d)
. "$(dirname "$0")/dirigir.sh"
tela_propria

iniciar_servico "$TMP/servico.log"
"$TARVIX" >"$TMP/cliente1.log" 2>&1 &
CLIENTE=$!
esperar "$TMP/cliente1.log" "tarvix.raiz: base TelaEntrada" 60 || falhar "no sign-in screen"
sleep 1
tecla Return
esperar "$TMP/cliente1.log" "tarvix.raiz: base Lobby" 30 || falhar "Return did not reach the lobby"
passar_avisos "$TMP/cliente1.log"
pular_guia "$TMP/cliente1.log"
curl -sf -X POST -H 'content-type: application/json' -d '{"conta":"convidado-1","vinculada":true}' \
  "$TARVIX_API_BASE/_local/social" >/dev/null || falhar "the service did not link the account"
kill "$CLIENTE"; wait "$CLIENTE" 2>/dev/null; CLIENTE=""

"$TARVIX" >"$TMP/cliente2.log" 2>&1 &
CLIENTE=$!
esperar "$TMP/cliente2.log" "tarvix.raiz: base Lobby" 60 || falhar "the restart did not reach the lobby"
passar_avisos "$TMP/cliente2.log"
pular_guia "$TMP/cliente2.log"
sleep 2
foto 01_lobby
clicar 1189 150
esperar "$TMP/cliente2.log" "tarvix.nav: entra chat-slim" 20 || falhar "the chat entry did not open the panel"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/chat-social/mensagens" 20 || falhar "the panel did not fetch the channel"
sleep 2
foto 02_painel
# The compose field sits at the panel's foot; the panel is 540 wide, centred at the bottom.
clicar 600 695
sleep 0.5
xdotool type --delay 40 "Oi, pessoal!"
tecla Return
esperar "$TMP/servico.log" "POST /tarvix/api/v1/chat-social/mensagens -> 403" 20 || falhar "the send did not reach the service"
esperar "$TMP/cliente2.log" "tarvix.nav: entra painel" 20 || falhar "the rules were not asked for"
sleep 1.5
foto 03_regras
clicar 742 460
esperar "$TMP/servico.log" "POST /tarvix/api/v1/chat-social/regras -> 200" 20 || falhar "accepting the rules did not reach the service"
esperar "$TMP/servico.log" "POST /tarvix/api/v1/chat-social/mensagens -> 200" 20 || falhar "the message was not sent again"
[ "$(contar "$TMP/servico.log" "POST /tarvix/api/v1/chat-social/regras")" -eq 1 ] || falhar "the rules were accepted more than once"
sleep 2
foto 04_mensagem

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
