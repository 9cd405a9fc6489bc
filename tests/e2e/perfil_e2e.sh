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
foto 01_visao
clicar_em TelaPerfil/aba-1
esperar "$TMP/servico.log" "GET /tarvix/api/v1/perfil/historico?filtro=todos&limite=20 -> 200" 20 || falhar "the history tab did not load its first page"
foto 02_historico
# aba_do_resumo <tab> <n> <picture>: a tab over the summary loads it anew (the n-th load).
aba_do_resumo() {
  clicar_em "TelaPerfil/aba-$1"
  esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/perfil/resumo -> 200" "$2" 20 || falhar "the tab of $3 did not load the summary"
  foto "$3"
}
aba_do_resumo 2 2 03_mais_jogados
aba_do_resumo 3 3 04_estatisticas
clicar_em TelaPerfil/aba-4
esperar "$TMP/servico.log" "GET /tarvix/api/v1/conquistas -> 200" 20 || falhar "the achievements tab did not load"
foto 05_conquistas
# Back to the history, and a tap on the first row opens that match's detail.
clicar_em TelaPerfil/aba-1
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/perfil/historico?filtro=todos&limite=20 -> 200" 2 20 || falhar "the history did not load again"
paineis=$(contar "$TMP/cliente1.log" "tarvix.nav: entra painel")
clicar_em historico-linha
esperar "$TMP/servico.log" "GET /tarvix/api/v1/partidas/h1/detalhe" 20 || falhar "the row did not ask for its match's detail"
esperar_n "$TMP/cliente1.log" "tarvix.nav: entra painel" $((paineis + 1)) 20 || falhar "the match detail panel did not open"
foto 06_detalhe

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
