#!/bin/sh
# A player opens the mail from the lobby with the mouse, opens the welcome letter and claims it
# (the wallet grows), then opens the ranking from the lobby and switches to the hero board.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"

iniciar_servico "$TMP/servico.log"
iniciar_cliente "$TMP/cliente1.log"
ate_o_lobby "$TMP/cliente1.log"
foto 01_lobby
clicar_em lobby-correio
esperar "$TMP/cliente1.log" "tarvix.nav: entra TelaCorreio" 20 || falhar "the lobby did not open the mail"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/correio -> 200" 20 || falhar "the mail did not load"
foto 02_correio
# The first letter is new: opening it marks it read, and the badge follows.
clicar_em correio-carta-1
esperar "$TMP/servico.log" "POST /tarvix/api/v1/correio/1/ler -> 200" 20 || falhar "opening the new letter did not mark it read"
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/correio -> 200" 2 20 || falhar "the mail did not reload after reading"
foto 03_carta
clicar_em correio-resgatar-1
esperar "$TMP/servico.log" "POST /tarvix/api/v1/correio/1/resgatar -> 200" 20 || falhar "the claim was not sent"
foto 04_festa
tecla Escape
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/correio -> 200" 3 20 || falhar "the mail did not reload after the claim"
foto 05_resgatada
clicar_em tela-voltar
esperar "$TMP/cliente1.log" "tarvix.nav: sai TelaCorreio" 20 || falhar "back did not leave the mail"
clicar_em lobby-menu-mais
foto 06_menu
clicar_em menu-mais-ranking
esperar "$TMP/cliente1.log" "tarvix.nav: entra TelaRanking" 20 || falhar "the menu did not open the ranking"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/ranking?tipo=liga&escopo=global&periodo=temporada -> 200" 20 || falhar "the league board did not load"
foto 07_ranking
clicar_em ranking_tipo
foto 08_tipos
clicar_em opcao-1 # Hero
esperar "$TMP/servico.log" "GET /tarvix/api/v1/ranking?tipo=heroi&escopo=global&periodo=temporada&heroi=aegis -> 200" 20 || falhar "the hero board did not load"
foto 09_heroi

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
