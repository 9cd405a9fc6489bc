#!/bin/sh
# A linked player opens the wiki from the lobby's menu, goes to its conduct section and opens
# their conduct page (score, rules, recent records from the service), then closes it.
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
# The conduct page is for linked accounts: the guest is linked at the service, then the client
# restarts into the same session.
curl -sf -X POST -H 'content-type: application/json' -d '{"conta":"convidado-1","vinculada":true}' \
  "$TARVIX_API_BASE/_local/social" >/dev/null || falhar "the service did not link the guest"
L="$TMP/cliente2.log"
reiniciar_cliente "$L"
foto 01_lobby
clicar 1243 34
sleep 1.5
foto 02_menu
clicar 1155 174
esperar "$L" "tarvix.nav: entra TelaWiki" 10 || falhar "the menu did not open the wiki"
sleep 2
foto 03_wiki
clicar 100 328
sleep 1.5
foto 04_wiki_conduta
abertos=$(contar "$L" "tarvix.nav: entra painel")
fechados=$(contar "$L" "tarvix.nav: sai painel")
clicar 1148 125
esperar_n "$L" "tarvix.nav: entra painel" $((abertos + 1)) 10 || falhar "my conduct did not open the conduct page"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/conduta -> 200" 10 || falhar "the conduct page did not load"
sleep 2
foto 05_conduta
clicar 910 112
esperar_n "$L" "tarvix.nav: sai painel" $((fechados + 1)) 10 || falhar "the close button did not close the conduct page"
sleep 1
foto 06_wiki_de_volta

fechar
s=$?
[ "$s" -eq 0 ] || falhar "closing the window ended with status $s"
terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
