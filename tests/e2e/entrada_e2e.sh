#!/bin/sh
# A newcomer starts the client against the local service, passes the vignette and the splash,
# presses Return on the sign-in screen and reaches the lobby. Then, client closed and service
# stopped, a restart reaches the offline lobby; with a fresh service (which does not know the old
# token) a mouse click on "try again" (over the animated backdrop) leads back to the sign-in screen.
# Last, with the service full, the guest sign-in opens the server's line, and a mouse click on
# "leave the line" (over the same backdrop) leaves it.
# Steps are read from the client's "tarvix.raiz" lines and the service's request log.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"

# 1. First start: vignette, splash, sign-in; Return plays as a guest.
iniciar_servico "$TMP/servico1.log"
export "$(cat "$TMP/env")"
export TARVIX_SITE_BASE="${TARVIX_API_BASE%/tarvix/api/v1}"
PORTA=$(echo "$TARVIX_API_BASE" | sed 's#.*:\([0-9]*\)/.*#\1#')
"$TARVIX" >"$TMP/cliente1.log" 2>&1 &
CLIENTE=$!
esperar "$TMP/cliente1.log" "tarvix.raiz: base Abertura" 30 || falhar "no splash"
foto 01_vinheta
esperar "$TMP/cliente1.log" "tarvix.raiz: base TelaEntrada" 60 || falhar "no sign-in screen"
foto 02_entrada
passar_aviso_entrada "$TMP/cliente1.log"
tecla Return
esperar "$TMP/cliente1.log" "tarvix.raiz: base Lobby" 30 || falhar "Return did not reach the lobby"
passar_avisos "$TMP/cliente1.log"
pular_guia "$TMP/cliente1.log"
grep -q "POST /tarvix/api/v1/auth/convidado -> 200" "$TMP/servico1.log" || falhar "no guest sign-in in the service log"
grep -q "GET /tarvix/api/v1/estado -> 200" "$TMP/servico1.log" || falhar "no state read in the service log"
foto 03_lobby

# 2. Client closed, service stopped: the stored session opens the offline lobby.
kill "$CLIENTE"; wait "$CLIENTE" 2>/dev/null; CLIENTE=""
kill "$SERV"; wait "$SERV" 2>/dev/null; SERV=""
"$TARVIX" >"$TMP/cliente2.log" 2>&1 &
CLIENTE=$!
esperar "$TMP/cliente2.log" "tarvix.raiz: base LobbyOffline" 60 || falhar "no offline lobby without the service"
grep -q "tarvix.raiz: base TelaEntrada" "$TMP/cliente2.log" && falhar "the sign-in screen showed instead of the offline lobby"
foto 04_lobby_offline

# 3. A fresh service on the same port does not know the old token: a click on "try again" leads
# to sign-in.
iniciar_servico "$TMP/servico2.log" "$PORTA"
clicar_em sem-rede-tentar
esperar "$TMP/cliente2.log" "tarvix.raiz: base TelaEntrada" 30 || falhar "a click on try again did not lead to the sign-in screen"
grep -q "GET /tarvix/api/v1/estado -> 401" "$TMP/servico2.log" || falhar "the retry did not ask the fresh service"
foto 05_entrada_de_novo

# 4. A full service puts the sign-in in its line; a click on "leave the line" tells it so.
curl -sf -X POST -H 'content-type: application/json' -d '{"servidor_cheio":50}' \
  "$TARVIX_API_BASE/_local/opcoes" >/dev/null || falhar "the service did not fill up"
passar_aviso_entrada "$TMP/cliente2.log"
tecla Return
esperar "$TMP/servico2.log" "POST /tarvix/api/v1/auth/convidado -> 503" 30 || falhar "the full service did not refuse the sign-in"
foto 06_fila_servidor
clicar_em sair_da_fila
esperar "$TMP/servico2.log" "POST /tarvix/api/v1/fila-servidor/sair -> 200" 15 || falhar "a click on leave the line did not leave it"

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
