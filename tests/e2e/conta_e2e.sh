#!/bin/sh
# A guest opens the profile from the lobby's tab with the mouse (its overview loads the summary),
# scrolls the header down to the name and changes it with the icon beside it, scrolls back up, signs out from the account card, chooses to leave anyway in the guest sign-out panel, and the service keeps the guest's ticket
# (the keychain holds it) before the client is back at the sign-in screen.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"

iniciar_servico "$TMP/servico.log"
iniciar_cliente "$TMP/cliente1.log"
ate_o_lobby "$TMP/cliente1.log"
abrir_perfil "$TMP/cliente1.log"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/conta -> 200" 20 || falhar "the account card did not read the account"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/perfil/resumo -> 200" 20 || falhar "the profile did not load its summary"
sleep 3
foto 01_perfil
# rolar <x> <y> <clicks> <button>: the mouse wheel (4 up, 5 down) over a point of the window.
rolar() {
  w=$(janela)
  focar
  xdotool mousemove --window "$w" "$1" "$2" sleep 0.2 click --repeat "$3" --delay 80 "$4"
}
rolar 120 450 10 5
sleep 1
foto 01a_cabecalho
# The rename icon beside the name: a new name, sent with Enter (the first change is free).
paineis=$(contar "$TMP/cliente1.log" "tarvix.nav: entra painel")
clicar "${NOME_X:-198}" "${NOME_Y:-451}"
esperar_n "$TMP/cliente1.log" "tarvix.nav: entra painel" $((paineis + 1)) 20 || falhar "the rename panel did not open"
sleep 1
tecla ctrl+a
xdotool type --delay 60 "Renomeado"
foto 01b_trocar_nome
tecla Return
esperar "$TMP/servico.log" "POST /tarvix/api/v1/perfil/nome -> 200" 20 || falhar "the new name was not sent"
sleep 2
foto 01c_nome_trocado
rolar 120 450 20 4
sleep 1
# The card's sign-out, then "sign out anyway" in the guest panel.
clicar "${SAIR_X:-187}" "${SAIR_Y:-491}"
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
