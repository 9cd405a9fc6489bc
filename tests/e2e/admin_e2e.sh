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
iniciar_cliente "$TMP/cliente1.log"
ate_o_lobby "$TMP/cliente1.log"
curl -sf -X POST -H 'content-type: application/json' -d '{"conta":"convidado-1","papel":"gm","pode":{"servidor":true,"jogadores":true}}' \
  "$TARVIX_API_BASE/_local/admin" >/dev/null || falhar "the service did not take the staff role"
reiniciar_cliente "$TMP/cliente2.log"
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
