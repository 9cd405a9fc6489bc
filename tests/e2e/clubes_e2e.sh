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
clicar_em lobby-menu-mais
foto 02_menu
clicar_em menu-mais-clubes
esperar "$TMP/cliente1.log" "tarvix.nav: entra TelaClubes" 20 || falhar "the menu did not open the clubs"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/clubes/ranking -> 200" 20 || falhar "the clubs did not load"
foto 03_clubes
clicar_em clube-criar
esperar "$TMP/cliente1.log" "tarvix.nav: entra painel" 20 || falhar "create club did not open the form"
foto 04_form
clicar_em clube-form-nome
xdotool type --delay 40 "Pioneiros"
clicar_em clube-form-tag
xdotool type --delay 40 "PNR"
clicar_em clube-form-emblema-e03
clicar_em clube-form-confirmar
esperar "$TMP/servico.log" "POST /tarvix/api/v1/clubes/criar -> 200" 20 || falhar "the club was not created"
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/clubes/ranking -> 200" 2 20 || falhar "the clubs did not reload after creating"
foto 05_clube

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
