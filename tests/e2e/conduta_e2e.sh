#!/bin/sh
# A linked player opens the wiki from the lobby's menu, goes to its conduct section and opens
# their conduct page (score, rules, recent records from the service), then closes it.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"
iniciar_servico "$TMP/servico.log"
iniciar_cliente "$TMP/cliente1.log"
ate_o_lobby "$TMP/cliente1.log"
# The conduct page is for linked accounts.
L="$TMP/cliente2.log"
vincular_e_reiniciar "$L"
foto 01_lobby
clicar_em lobby-menu-mais
foto 02_menu
clicar_em menu-mais-conheca
esperar "$L" "tarvix.nav: entra TelaWiki" 10 || falhar "the menu did not open the wiki"
foto 03_wiki
clicar_em wiki-secao-conduta
foto 04_wiki_conduta
abertos=$(contar "$L" "tarvix.nav: entra painel")
fechados=$(contar "$L" "tarvix.nav: sai painel")
clicar_em wiki-minha-conduta
esperar_n "$L" "tarvix.nav: entra painel" $((abertos + 1)) 10 || falhar "my conduct did not open the conduct page"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/conduta -> 200" 10 || falhar "the conduct page did not load"
foto 05_conduta
clicar_em cabecalho-fechar
esperar_n "$L" "tarvix.nav: sai painel" $((fechados + 1)) 10 || falhar "the close button did not close the conduct page"
foto 06_wiki_de_volta

fechar
s=$?
[ "$s" -eq 0 ] || falhar "closing the window ended with status $s"
terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
