#!/bin/sh
# A guest opens the profile from the lobby's tab with the mouse, signs out from the account card,
# chooses to leave anyway in the guest sign-out panel, and the service keeps the guest's ticket
# (the keychain holds it) before the client is back at the sign-in screen.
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
clicar 451 34
esperar "$TMP/cliente1.log" "tarvix.nav: entra TelaPerfil" 20 || falhar "the profile tab did not open the profile"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/conta -> 200" 20 || falhar "the account card did not read the account"
sleep 3
foto 01_perfil
# The card's sign-out, then "sign out anyway" in the guest panel.
clicar "${SAIR_X:-615}" "${SAIR_Y:-334}"
sleep 2
foto 02_painel_sair
clicar "${MESMO_X:-745}" "${MESMO_Y:-404}"
esperar "$TMP/servico.log" "POST /tarvix/api/v1/auth/convidado/guardar -> 200" 20 || falhar "the guest's ticket was not asked for"
esperar "$TMP/cliente1.log" "tarvix.raiz: base TelaEntrada" 30 || falhar "the guest was not signed out"
esperar "$TMP/servico.log" "POST /tarvix/api/v1/session/logout -> 200" 20 || falhar "no sign-out request"
sleep 2
foto 03_entrada

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
