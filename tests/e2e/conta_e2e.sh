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
foto 01_perfil
# rolar <x> <y> <clicks> <button>: the mouse wheel (4 up, 5 down) over a point of the window.
rolar() {
  w=$(janela)
  focar
  xdotool mousemove --window "$w" "$1" "$2" click --repeat "$3" --delay 80 "$4"
}
rolar 120 450 10 5
foto 01a_cabecalho
# The rename icon beside the name: a new name, sent with Enter (the first change is free).
paineis=$(contar "$TMP/cliente1.log" "tarvix.nav: entra painel")
clicar_em perfil-trocar-nome
esperar_n "$TMP/cliente1.log" "tarvix.nav: entra painel" $((paineis + 1)) 20 || falhar "the rename panel did not open"
tecla ctrl+a
xdotool type --delay 60 "Renomeado"
foto 01b_trocar_nome
tecla Return
esperar "$TMP/servico.log" "POST /tarvix/api/v1/perfil/nome -> 200" 20 || falhar "the new name was not sent"
foto 01c_nome_trocado
rolar 120 450 20 4
# The card's sign-out, then "sign out anyway" in the guest panel.
clicar_em conta-sair
foto 02_painel_sair
clicar_em conta-sair-mesmo
esperar "$TMP/servico.log" "POST /tarvix/api/v1/auth/convidado/guardar -> 200" 20 || falhar "the guest's ticket was not asked for"
esperar "$TMP/cliente1.log" "tarvix.raiz: base TelaEntrada" 30 || falhar "the guest was not signed out"
esperar "$TMP/servico.log" "POST /tarvix/api/v1/session/logout -> 200" 20 || falhar "no sign-out request"
foto 03_entrada

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
