#!/bin/sh
# A guest opens the own profile from the lobby's tab with the mouse, goes through its five tabs
# (each loads what it shows from the local service) and opens a history row's match detail.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"

iniciar_servico "$TMP/servico.log"
iniciar_cliente "$TMP/cliente1.log"
ate_o_lobby "$TMP/cliente1.log"
abrir_perfil "$TMP/cliente1.log"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/perfil/resumo -> 200" 20 || falhar "the overview did not load the summary"
sleep 2
foto 01_visao
clicar "${ABA_HISTORICO_X:-492}" "${ABA_Y:-154}"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/perfil/historico?filtro=todos&limite=20 -> 200" 20 || falhar "the history tab did not load its first page"
sleep 2
foto 02_historico
# aba_do_resumo <x> <n> <picture>: a tab over the summary loads it anew (the n-th load).
aba_do_resumo() {
  clicar "$1" "${ABA_Y:-154}"
  esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/perfil/resumo -> 200" "$2" 20 || falhar "the tab of $3 did not load the summary"
  sleep 1.5
  foto "$3"
}
aba_do_resumo "${ABA_MAIS_X:-630}" 2 03_mais_jogados
aba_do_resumo "${ABA_EST_X:-733}" 3 04_estatisticas
clicar "${ABA_CONQ_X:-842}" "${ABA_Y:-154}"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/conquistas -> 200" 20 || falhar "the achievements tab did not load"
sleep 1.5
foto 05_conquistas
# Back to the history, and a tap on the first row opens that match's detail.
clicar "${ABA_HISTORICO_X:-492}" "${ABA_Y:-154}"
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/perfil/historico?filtro=todos&limite=20 -> 200" 2 20 || falhar "the history did not load again"
sleep 2
paineis=$(contar "$TMP/cliente1.log" "tarvix.nav: entra painel")
clicar "${LINHA_X:-600}" "${LINHA_Y:-262}"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/partidas/h1/detalhe" 20 || falhar "the row did not ask for its match's detail"
esperar_n "$TMP/cliente1.log" "tarvix.nav: entra painel" $((paineis + 1)) 20 || falhar "the match detail panel did not open"
sleep 2
foto 06_detalhe

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
