#!/bin/sh
# A player opens the missions from the lobby's side panel with the mouse, collects a mission
# that is ready (the celebration opens, the lumens chip rises), then collects the daily gift
# on the calendar tab.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"

iniciar_servico "$TMP/servico.log"
iniciar_cliente "$TMP/cliente.log"
ate_o_lobby "$TMP/cliente.log"
foto 01_lobby
# A busy machine may take the first click while the lobby still settles: one more try.
clicar_em guia_missoes
if ! esperar "$TMP/cliente.log" "tarvix.nav: entra TelaMissoes" 8; then
  clicar_em guia_missoes
  esperar "$TMP/cliente.log" "tarvix.nav: entra TelaMissoes" 20 || falhar "the lobby's missions command did not open the missions"
fi
esperar "$TMP/servico.log" "GET /tarvix/api/v1/missoes -> 200" 20 || falhar "the missions did not load"
# The first visit of the day plays a short scene: its skip control ends it.
if esperar "$TMP/cliente.log" "tarvix.nav: entra cena-dialogo" 10; then
  foto 02_cena
  clicar_em dlg-pular
  esperar "$TMP/cliente.log" "tarvix.nav: sai cena-dialogo" 10 || falhar "the scene's skip control did not close it"
fi
foto 03_missoes
# coletar <button> <route> <photo>: a collect by click, its celebration (a panel, counted from
# here past the lobby's entry notices) closed, and the tab read again.
coletar() {
  paineis=$(contar "$TMP/cliente.log" "tarvix.nav: entra painel")
  leituras=$(contar "$TMP/servico.log" "GET /tarvix/api/v1/$2 -> 200")
  estados=$(contar "$TMP/servico.log" "GET /tarvix/api/v1/estado -> 200")
  clicar_em "$1"
  esperar "$TMP/servico.log" "POST /tarvix/api/v1/$2/coletar -> 200" 20 || falhar "the $2 collect was not sent"
  esperar_n "$TMP/cliente.log" "tarvix.nav: entra painel" $((paineis + 1)) 20 || falhar "no celebration after the $2 collect"
  foto "$3"
  tecla Escape
  esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/$2 -> 200" $((leituras + 1)) 20 || falhar "the $2 tab did not reload after the collect"
  esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/estado -> 200" $((estados + 1)) 20 || falhar "the central state was not read again"
}
coletar meta-coletar missoes 04_festa
foto 05_coletada
clicar_em TelaMissoes/aba-1
esperar "$TMP/servico.log" "GET /tarvix/api/v1/calendario -> 200" 20 || falhar "the calendar tab did not load"
foto 06_calendario
coletar cal-coletar calendario 07_presente
foto 08_volte_amanha

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
