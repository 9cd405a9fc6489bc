#!/bin/sh
# The lobby and a training match as a player walks them, with the keyboard:
#   1. a guest taps the lobby's chat entry: a notice says chat needs a linked account;
#   2. linked, the player opens the chat, types a draft, and the panel with its draft outlives
#      three state notices (live events) and the periodic event refresh; then the message goes;
#   3. a training match: the shop opens with P and closes with its ×, the scoreboard with C, the
#      settings with Escape; after each, P, C and Escape reach the match again.
# Every wait is bounded and reads the client's or the service's log; no step sleeps blindly.
set -u
. "$(dirname "$0")/dirigir.sh"
preparar_e2e "$@"
export QT_LOGGING_RULES="$QT_LOGGING_RULES;tarvix.toast.info=true;tarvix.partida.info=true"
# The periodic event refresh every 3 s instead of 180 s: its wait below takes seconds.
export TARVIX_E2E_EVENTOS_MS=3000
CLI1="$TMP/cliente1.log"
CLI2="$TMP/cliente2.log"
SLOG="$TMP/servico.log"

iniciar_servico "$SLOG"
iniciar_cliente "$CLI1"
ate_o_lobby "$CLI1"
foto 01_lobby_convidado

# 1. The guest's tap gets the link notice, never silence.
clicar_em entrada-chat-social
esperar "$CLI1" "tarvix.toast: erro" 10 || falhar "the guest's tap on the chat entry showed nothing"
foto 02_convidado_toca_o_chat
grep -q "tarvix.nav: entra chat-slim" "$CLI1" && falhar "the chat opened for a guest"

# 2. Linked: the chat opens and keeps its draft across notices and the event refresh.
vincular_e_reiniciar "$CLI2"
clicar_em entrada-chat-social
esperar "$CLI2" "tarvix.nav: entra chat-slim" 20 || falhar "the chat entry did not open the panel"
esperar "$SLOG" "GET /tarvix/api/v1/chat-social/mensagens" 20 || falhar "the panel did not fetch the channel"
clicar_em chat-slim-campo
xdotool type --delay 40 "Oi, pessoal!"
foto 03_rascunho
estados=$(contar "$SLOG" "GET /tarvix/api/v1/estado")
for i in 1 2 3; do
  curl -sf -X POST -H 'content-type: application/json' -d "{\"tipo\":\"aviso\",\"dados\":{\"titulo\":\"Aviso $i\"}}" \
    "$TARVIX_API_BASE/_local/aovivo" >/dev/null || falhar "the service did not publish live event $i"
  esperar_n "$SLOG" "GET /tarvix/api/v1/estado" $((estados + i)) 20 || falhar "live event $i brought no state refresh"
done
# The event refresh runs every few seconds here: wait for the next one (bounded).
eventos=$(contar "$SLOG" "GET /tarvix/api/v1/evento-atual")
esperar_n "$SLOG" "GET /tarvix/api/v1/evento-atual" $((eventos + 1)) 20 || falhar "no event refresh within 20 s"
# The refresh's reply reaches the client and is applied before the next look.
esperar_n "$SLOG" "GET /tarvix/api/v1/evento-atual -> 200" $((eventos + 1)) 10 || falhar "the event refresh was not answered"
# The panel closing would show within moments of the reply: a bounded look for it.
ausente "$CLI2" "tarvix.nav: sai chat-slim" 3 || falhar "the chat panel closed by itself after the event refresh"
foto 04_depois_do_evento
paineis=$(contar "$CLI2" "tarvix.nav: entra painel")
tecla Return
esperar "$SLOG" "POST /tarvix/api/v1/chat-social/mensagens -> 403" 20 || falhar "the draft was not sent"
esperar_n "$CLI2" "tarvix.nav: entra painel" $((paineis + 1)) 20 || falhar "the rules were not asked for"
foto 05_regras
clicar_em confirmar-sim
esperar "$SLOG" "POST /tarvix/api/v1/chat-social/regras -> 200" 20 || falhar "accepting the rules did not reach the service"
esperar "$SLOG" "POST /tarvix/api/v1/chat-social/mensagens -> 200" 20 || falhar "the accepted message was not sent"
grep -q "tarvix.nav: sai chat-slim" "$CLI2" && falhar "the chat panel closed during the rules"
foto 06_mensagem_enviada
tecla Escape
esperar "$CLI2" "tarvix.nav: sai chat-slim" 10 || falhar "Escape did not close the chat panel"

# 3. A training match: panels open and close, and the keys reach the match after each.
entrar_no_treino "$CLI2" 1
foto 07_partida
abre() { esperar_n "$CLI2" "tarvix.partida: painel $1 abre" "$2" 10; }
fecha() { esperar_n "$CLI2" "tarvix.partida: painel $1 fecha" "$2" 10; }
tecla p
abre loja 1 || falhar "P did not open the shop"
foto 08_loja
# The shop's painted × at the panel's top right.
clicar_em loja-partida#fechar
fecha loja 1 || falhar "the shop's × did not close it"
tecla c
abre placar 1 || falhar "C did nothing after the shop closed with its ×"
foto 09_placar
tecla c
fecha placar 1 || falhar "C did not close the scoreboard"
tecla Escape
esperar_n "$CLI2" "tarvix.nav: entra config-partida" 1 10 || falhar "Escape did not open the match settings"
foto 10_configuracoes
tecla Escape
esperar_n "$CLI2" "tarvix.nav: sai config-partida" 1 10 || falhar "Escape did not close the match settings"
fecha menu 1 || falhar "the match did not resume after its settings closed"
tecla p
abre loja 2 || falhar "P did nothing after the settings closed with Escape"
foto 11_loja_depois_das_configuracoes
tecla Escape
fecha loja 2 || falhar "Escape did not close the shop"
tecla Escape
esperar_n "$CLI2" "tarvix.nav: entra config-partida" 2 10 || falhar "Escape did nothing after the shop closed"
foto 12_configuracoes_de_novo
clicar_em cp_abandonar
esperar_n "$CLI2" "tarvix.nav: sai treino-tela" 1 10 || falhar "leave did not end the match"

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
