#!/bin/sh
# A staff member opens the staff panel from the lobby's menu: a guest signs in, the local
# service makes that account staff, a restart reads the new profile, and the menu's last entry
# opens the panel on the summary, which the service answers. Then the accounts tab finds the
# starter account, its sheet removes the account's photo and applies a one-day chat mute, and the
# audit tab lists it. Last, the
# agenda tab schedules an event: the editor's preview is validated by the service, then applied.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"

iniciar_servico "$TMP/servico.log"
iniciar_cliente "$TMP/cliente1.log"
ate_o_lobby "$TMP/cliente1.log"
curl -sf -X POST -H 'content-type: application/json' -d '{"conta":"convidado-1","papel":"gm","pode":{"servidor":true,"jogadores":true,"liveops_sancoes":true,"eventos":true,"eventos_encerrar":true,"fotos_reverter":true}}' \
  "$TARVIX_API_BASE/_local/admin" >/dev/null || falhar "the service did not take the staff role"
# The starter account sends a profile photo, which the staff will remove from its sheet.
token=$(curl -sf -X POST -H 'content-type: application/json' -d '{"email":"piloto@tarvix.local","senha":"tarvix-local"}' "$TARVIX_API_BASE/auth/login" |
  python3 -c 'import json, sys; print(json.load(sys.stdin)["token"])') || falhar "the starter account did not sign in"
convert -size 200x200 xc:teal "$TMP/foto.jpg"
printf '{"imagem":"%s"}' "$(base64 -w0 "$TMP/foto.jpg")" > "$TMP/foto.json"
curl -sf -X POST -H 'content-type: application/json' -H "authorization: Bearer $token" --data @"$TMP/foto.json" \
  "$TARVIX_API_BASE/perfil/foto" >/dev/null || falhar "the starter account's photo was not stored"
reiniciar_cliente "$TMP/cliente2.log"
foto 01_lobby
clicar_em lobby-menu-mais
foto 02_menu
clicar_em menu-mais-admin
esperar "$TMP/cliente2.log" "tarvix.nav: entra TelaAdmin" 20 || falhar "the menu's last entry did not open the staff panel"
esperar "$TMP/servico.log" "GET /tarvix/api/v1/admin/resumo -> 200" 20 || falhar "the panel did not load the summary"
grep -q "GET /tarvix/api/v1/admin/eu -> 200" "$TMP/servico.log" || falhar "the panel did not ask who the staff member is"
foto 03_painel

clicar_em adm-aba-contas
esperar "$TMP/servico.log" "GET /tarvix/api/v1/admin/jogadores?q=&limite=60 -> 200" 20 || falhar "the accounts tab did not search"
clicar_em adm-contas-busca
xdotool type --delay 60 "Piloto"
tecla Return
esperar "$TMP/servico.log" "GET /tarvix/api/v1/admin/jogadores?q=Piloto&limite=60 -> 200" 20 || falhar "the typed search was not sent"
foto 04_contas
clicar_em adm-conta-jogador-1
esperar "$TMP/servico.log" "GET /tarvix/api/v1/admin/jogador/jogador-1 -> 200" 20 || falhar "the row did not open the account sheet"
foto 05_ficha
# The sheet offers "Remove photo" (the account has one); a reason, and the photo goes.
clicar_em adm-foto-remover
quieto
xdotool type --delay 60 "foto imprópria"
foto 05b_motivo_foto
tecla Tab
tecla Return
esperar "$TMP/servico.log" "POST /tarvix/api/v1/admin/jogador/jogador-1/foto/remover -> 200" 20 || falhar "the photo removal was not sent"
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/admin/jogador/jogador-1 -> 200" 2 20 || falhar "the account sheet did not reload after the removal"
foto 05c_sem_foto
clicar_em adm-sancoes
esperar "$TMP/servico.log" "GET /tarvix/api/v1/admin/jogador/jogador-1/sancoes -> 200" 20 || falhar "the sanctions button did not open the sanction sheet"
foto 06_sancao
clicar_em adm-sancao-motivo
xdotool type --delay 60 "spam no chat"
clicar_em adm-sancao-confirmar
foto 07_confirmacao
clicar_em confirmar-sim
esperar "$TMP/servico.log" "POST /tarvix/api/v1/admin/jogador/jogador-1/sancoes -> 200" 20 || falhar "the confirmed sanction was not sent"
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/admin/jogador/jogador-1 -> 200" 3 20 || falhar "the account sheet did not reload after the sanction"
foto 08_aplicada
clicar_em adm-ficha/cabecalho-fechar
clicar_em adm-aba-auditoria
esperar "$TMP/servico.log" "GET /tarvix/api/v1/admin/auditoria -> 200" 20 || falhar "the audit tab did not load"
foto 09_auditoria

clicar_em adm-aba-agenda_liveops
esperar "$TMP/servico.log" "GET /tarvix/api/v1/admin/liveops/agenda -> 200" 20 || falhar "the agenda tab did not load"
foto 10_agenda
clicar_em adm-agenda-novo
foto 11_editor
# The six titles and messages, one field after the other; the dates start valid.
clicar_em adm-agenda-titulo-pt
for texto in "Fim de semana" "XP em dobro" "Weekend" "Double XP" "Shuumatsu" "Nibai"; do
  xdotool type --delay 40 "$texto"
  tecla Tab
done
clicar_em adm-agenda-previa
esperar "$TMP/servico.log" "POST /tarvix/api/v1/admin/liveops/agenda -> 200" 20 || falhar "the preview was not validated"
# Down to the reason, under the audience.
p=$(sonda onde adm-agenda-editor) || falhar "no event editor to scroll"
xdotool mousemove $p click --repeat 12 --delay 50 5
foto 12_previa
clicar_em adm-agenda-motivo
xdotool type --delay 40 "evento de teste"
foto 13_validada
clicar_em adm-agenda-aplicar
esperar_n "$TMP/servico.log" "POST /tarvix/api/v1/admin/liveops/agenda -> 200" 2 20 || falhar "the validated event was not applied"
esperar_n "$TMP/servico.log" "GET /tarvix/api/v1/admin/liveops/agenda -> 200" 2 20 || falhar "the agenda did not reload after the change"
foto 14_agendado

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
