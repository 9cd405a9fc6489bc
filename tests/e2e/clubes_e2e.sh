#!/bin/sh
# A linked player opens the clubs from the lobby's menu and creates a club: the form is filled
# by keyboard, and the new club's card shows after the service accepted it.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"

iniciar_servico "$TMP/servico.log"
iniciar_cliente "$TMP/cliente1.log"
ate_o_lobby "$TMP/cliente1.log"
foto 01_lobby
clicar 1243 34
sleep 1.5
foto 02_menu
clicar 1122 350
esperar "$TMP/cliente1.log" "tarvix.nav: entra TelaClubes" 20 || falhar "the menu did not open the clubs"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/clubes/ranking -> 200" 20 || falhar "the clubs did not load"
sleep 3
foto 03_clubes
clicar 430 168
esperar "$TMP/cliente1.log" "tarvix.nav: entra painel" 20 || falhar "create club did not open the form"
sleep 1.5
foto 04_form
clicar 640 262
xdotool type --delay 40 "Pioneiros"
clicar 640 342
xdotool type --delay 40 "PNR"
clicar 517 414
sleep 0.5
clicar 640 525
esperar "$TMP/servico.log" "POST /tarvix/api/v1/clubes/criar -> 200" 20 || falhar "the club was not created"
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/clubes/ranking -> 200" 2 20 || falhar "the clubs did not reload after creating"
sleep 2
foto 05_clube

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
