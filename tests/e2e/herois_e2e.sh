#!/bin/sh
# A player opens the hero roster from the lobby with the mouse, opens a hero's page from its
# card and unlocks the hero with lumens the local service granted; then the top bar opens the
# collection, whose header button opens the loadout editor.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"

iniciar_servico "$TMP/servico.log"
iniciar_cliente "$TMP/cliente.log"
ate_o_lobby "$TMP/cliente.log"
curl -sf -X POST -H 'content-type: application/json' -d '{"conta":"convidado-1","lumens":20000}' \
  "$TARVIX_API_BASE/_local/carteira" >/dev/null || falhar "the service did not set the wallet"
# A restart reads the new wallet.
reiniciar_cliente "$TMP/cliente.log"
foto 01_lobby
# A busy machine may take the first click while the lobby still settles: one more try.
clicar_em guia_herois
if ! esperar "$TMP/cliente.log" "tarvix.nav: entra TelaHerois" 8; then
  clicar_em guia_herois
  esperar "$TMP/cliente.log" "tarvix.nav: entra TelaHerois" 20 || falhar "the lobby's heroes command did not open the roster"
fi
esperar "$TMP/servico.log" "GET /tarvix/api/v1/herois -> 200" 20 || falhar "the roster did not load the heroes"
foto 02_roster
clicar_em heroi-astrel
esperar "$TMP/cliente.log" "tarvix.nav: entra TelaHeroi" 20 || falhar "the card did not open the hero page"
foto 03_heroi
clicar_em acao-lumens
foto 04_confirmar
clicar_em confirmar-sim
esperar "$TMP/servico.log" "POST /tarvix/api/v1/herois/comprar -> 200" 20 || falhar "the unlock was not sent"
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/herois -> 200" 3 20 || falhar "the page did not reload after the unlock"
foto 05_liberado
# Back from the page (the roster reloads), back from the roster.
clicar_em tela-voltar
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/herois -> 200" 4 20 || falhar "the roster did not reload when the page closed"
clicar_em tela-voltar
clicar_em aba-2
esperar "$TMP/cliente.log" "tarvix.nav: entra TelaColecao" 20 || falhar "the top bar's collection did not open the collection"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/colecao -> 200" 20 || falhar "the collection did not load"
foto 06_colecao
clicar_em colecao-loadouts
esperar "$TMP/cliente.log" "tarvix.nav: entra TelaLoadouts" 20 || falhar "the collection's loadouts button did not open the loadout editor"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/loadouts -> 200" 20 || falhar "the loadout editor did not sync"
foto 07_loadouts

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
