#!/bin/sh
# A staff member opens the staff panel from the lobby's menu: a guest signs in, the local
# service makes that account staff, a restart reads the new profile, and the menu's last entry
# opens the panel on the summary, which the service answers.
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
passar_aviso_entrada "$TMP/cliente1.log"
tecla Return
esperar "$TMP/cliente1.log" "tarvix.raiz: base Lobby" 30 || falhar "Return did not reach the lobby"
passar_avisos "$TMP/cliente1.log"
pular_guia "$TMP/cliente1.log"
curl -sf -X POST -H 'content-type: application/json' -d '{"conta":"convidado-1","papel":"gm","pode":{"servidor":true,"jogadores":true}}' \
  "$TARVIX_API_BASE/_local/admin" >/dev/null || falhar "the service did not take the staff role"
kill "$CLIENTE"; wait "$CLIENTE" 2>/dev/null; CLIENTE=""

"$TARVIX" >"$TMP/cliente2.log" 2>&1 &
CLIENTE=$!
esperar "$TMP/cliente2.log" "tarvix.raiz: base Lobby" 60 || falhar "the restart did not reach the lobby"
passar_avisos "$TMP/cliente2.log"
pular_guia "$TMP/cliente2.log"
sleep 2
foto 01_lobby
clicar 1243 34
sleep 1.5
foto 02_menu
clicar 1150 614
esperar "$TMP/cliente2.log" "tarvix.nav: entra TelaAdmin" 20 || falhar "the menu's last entry did not open the staff panel"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/admin/resumo -> 200" 20 || falhar "the panel did not load the summary"
grep -q "GET /tarvix/api/v1/admin/eu -> 200" "$TMP/servico.log" || falhar "the panel did not ask who the staff member is"
sleep 5 # the page route's fade, slow on a busy machine
foto 03_painel

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
