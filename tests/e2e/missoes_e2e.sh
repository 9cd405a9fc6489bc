#!/bin/sh
# A player opens the missions from the lobby's side panel with the mouse, collects a mission
# that is ready (the celebration opens, the lumens chip rises), then collects the daily gift
# on the calendar tab.
set -u
TARVIX=$1
SERVICO=$2
SAIDA=$3
mkdir -p "$SAIDA"
TMP=$(mktemp -d)
. "$(dirname "$0")/dirigir.sh"
tela_propria

iniciar_servico "$TMP/servico.log"
"$TARVIX" >"$TMP/cliente.log" 2>&1 &
CLIENTE=$!
esperar "$TMP/cliente.log" "tarvix.raiz: base TelaEntrada" 60 || falhar "no sign-in screen"
sleep 1
tecla Return
esperar "$TMP/cliente.log" "tarvix.raiz: base Lobby" 30 || falhar "Return did not reach the lobby"
passar_avisos "$TMP/cliente.log"
pular_guia "$TMP/cliente.log"
sleep 2
foto 01_lobby
# A busy machine may take the first click while the lobby still settles: one more try.
clicar ${MISSOES_X:-1139} ${MISSOES_Y:-150}
if ! esperar "$TMP/cliente.log" "tarvix.nav: entra TelaMissoes" 8; then
  clicar ${MISSOES_X:-1139} ${MISSOES_Y:-150}
  esperar "$TMP/cliente.log" "tarvix.nav: entra TelaMissoes" 20 || falhar "the lobby's missions command did not open the missions"
fi
esperar "$TMP/servico.log" "GET /tarvix/api/v1/missoes -> 200" 20 || falhar "the missions did not load"
# The first visit of the day plays a short scene: its skip control ends it.
if esperar "$TMP/cliente.log" "tarvix.nav: entra cena-dialogo" 10; then
  sleep 1
  foto 02_cena
  clicar ${PULAR_X:-1210} ${PULAR_Y:-26}
  esperar "$TMP/cliente.log" "tarvix.nav: sai cena-dialogo" 10 || falhar "the scene's skip control did not close it"
fi
sleep 2
foto 03_missoes
# The celebration is a panel: counted from here, past the lobby's entry notices.
PAINEIS=$(contar "$TMP/cliente.log" "tarvix.nav: entra painel")
clicar ${COLETAR_X:-1186} ${COLETAR_Y:-177}
esperar "$TMP/servico.log" "POST /tarvix/api/v1/missoes/coletar -> 200" 20 || falhar "the collect was not sent"
esperar_n "$TMP/cliente.log" "tarvix.nav: entra painel" $((PAINEIS + 1)) 20 || falhar "no celebration after the collect"
sleep 2
foto 04_festa
tecla Escape
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/missoes -> 200" 2 20 || falhar "the tab did not reload after the collect"
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/estado -> 200" 2 20 || falhar "the central state was not read again"
sleep 2
foto 05_coletada
clicar ${CALENDARIO_X:-150} ${CALENDARIO_Y:-74}
esperar "$TMP/servico.log" "GET /tarvix/api/v1/calendario -> 200" 20 || falhar "the calendar tab did not load"
sleep 2
foto 06_calendario
clicar ${DIA_X:-1170} ${DIA_Y:-132}
esperar "$TMP/servico.log" "POST /tarvix/api/v1/calendario/coletar -> 200" 20 || falhar "the daily gift was not collected"
esperar_n "$TMP/cliente.log" "tarvix.nav: entra painel" $((PAINEIS + 2)) 20 || falhar "no celebration after the daily gift"
sleep 2
foto 07_presente
tecla Escape
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/calendario -> 200" 2 20 || falhar "the calendar did not reload"
sleep 2
foto 08_volte_amanha

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
