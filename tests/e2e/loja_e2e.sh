#!/bin/sh
# A player opens the store from the lobby's top bar with the mouse and collects the free lumens
# offer: no confirmation, the celebration, and the lumens chip shows the new balance. Then the
# lobby's pass command opens the battle pass, where a reached cell is collected.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"

iniciar_servico "$TMP/servico.log"
iniciar_cliente "$TMP/cliente.log"
ate_o_lobby "$TMP/cliente.log"
foto 01_lobby
# The top bar's store tab (one more try while the lobby still settles).
clicar_em aba-3
if ! esperar "$TMP/cliente.log" "tarvix.nav: entra TelaLoja" 8; then
  clicar_em aba-3
  esperar "$TMP/cliente.log" "tarvix.nav: entra TelaLoja" 20 || falhar "the top bar's store tab did not open the store"
fi
esperar "$TMP/servico.log" "GET /tarvix/api/v1/ofertas -> 200" 20 || falhar "the store did not load its offers"
foto 02_loja
import -window root -crop 80x32+862+78 "$TMP/chip_antes.png"
# The free offer leads the row: its button collects without any confirmation.
clicar_em oferta-comprar
esperar "$TMP/servico.log" "POST /tarvix/api/v1/ofertas/comprar -> 200" 20 || falhar "the free offer was not bought"
foto 03_festa
clicar_em festa-oba
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/ofertas -> 200" 2 20 || falhar "the offers did not reload after the purchase"
foto 04_lumens
import -window root -crop 80x32+862+78 "$TMP/chip_depois.png"
if [ "$(compare -metric AE "$TMP/chip_antes.png" "$TMP/chip_depois.png" null: 2>&1)" = "0" ]; then
  falhar "the lumens chip did not change"
fi
[ "$(contar "$TMP/servico.log" "POST /tarvix/api/v1/ofertas/comprar")" = "1" ] || falhar "the purchase was sent more than once"

# Back to the lobby; its "pass" command opens the battle pass at the player's level, where a
# reached free cell is collected.
clicar_em tela-voltar
clicar_em lobby-passe
esperar "$TMP/cliente.log" "tarvix.nav: entra TelaPasse" 20 || falhar "the lobby's pass command did not open the pass"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/passe -> 200" 20 || falhar "the pass did not load"
foto 05_passe
clicar_em passe-celula-alvo
esperar "$TMP/servico.log" "POST /tarvix/api/v1/passe/coletar -> 200" 20 || falhar "the reached cell was not collected"
foto 06_passe_festa

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
