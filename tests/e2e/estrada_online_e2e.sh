#!/bin/sh
# The whole online road as a guest plays it against the local service: lobby, mode, search, the
# accept prompt, hero select (pick, lock, loadout), loading, a short match (move, cast, buy) to
# its end, the result with its rewards, the replay of that match, and back to the lobby.
# Steps are checked in the service's log (requests, match phases, kinds of player messages).
TARVIX=$1
SERVICO=$2
SAIDA=$3
# A minute of match: time for the shop, a spell and a walk before it ends on a busy machine.
DURACAO=60
. "$(dirname "$0")/estrada_apoio.sh"

iniciar_servico
iniciar_cliente "$TMP/cliente.log"
ate_o_lobby "$TMP/cliente.log"
foto 01_lobby

procurar_partida 02
esperar "$TMP/servico.log" "POST /tarvix/api/v1/fila/entrar -> 200" 10 || falhar "FIND MATCH did not enter the queue"
foto 03_procurando
# The prompt comes after the service's 2-s search.
esperar "$TMP/servico.log" "aceite-1 aberto para convidado-1" 10 || falhar "no match found"
# The prompt counts down: its picture at once, then ACCEPT.
esperar_widget aceitar_partida 1 20 || falhar "no accept prompt: $(cat "$TMP/sonda.err")"
foto_ja 04_aceite
clicar_em aceitar_partida
esperar "$TMP/servico.log" "POST /tarvix/api/v1/fila/aceitar -> 200" 10 || falhar "ACCEPT sent nothing"
esperar "$TMP/servico.log" "conectou slot 0 na fase escolha" 15 || falhar "the client did not join hero select"
foto 05_escolha
clicar_em retrato-kiro
clicar_em confirmar-escolha  # LOCK IN
esperar "$TMP/servico.log" "recebeu travar do slot 0" 5 || falhar "LOCK IN sent nothing"
esperar "$TMP/servico.log" "fase escolha (loadout)" 20 || falhar "no loadout phase"
foto 06_loadout
clicar_em pronto_loadout     # READY
esperar "$TMP/servico.log" "recebeu pronto_loadout do slot 0" 5 || falhar "READY sent nothing"
esperar "$TMP/servico.log" "fase carregando" 10 || falhar "no loading phase"
esperar "$TMP/servico.log" "recebeu carga do slot 0" 20 || falhar "no loading progress"
foto 07_carregando
esperar "$TMP/servico.log" "fase jogo" 60 || falhar "the match did not start"
# The match screen pings the server once it shows.
esperar "$TMP/servico.log" "recebeu ping do slot 0" 30 || falhar "the match screen did not open"
foto_ja 08_partida

# Buy in the shop while at the base, cast the spell, move (right button held on the ground).
tecla p
clicar_em loja-partida#aba-1   # Movement
clicar_em loja-partida#item-0  # the first boots
foto_ja 09_loja
clicar_em loja-acao            # BUY
# A double click on the item buys it too, should the button be mid-rebuild.
servico_tem "recebeu comprar do slot 0" || { p=$(sonda onde loja-partida#item-0 1 5) && focar && xdotool mousemove $p click --repeat 2 --delay 80 1; }
esperar "$TMP/servico.log" "recebeu comprar do slot 0" 5 || falhar "the shop sent no purchase"
clicar_em loja-partida#fechar  # close the shop
tecla d
esperar "$TMP/servico.log" "recebeu cast do slot 0" 5 || falhar "the spell key sent no cast"
mover
esperar "$TMP/servico.log" "recebeu in do slot 0" 5 || { mover; esperar "$TMP/servico.log" "recebeu in do slot 0" 5; } || falhar "moving sent no input"
foto_ja 10_movendo

# The short match ends on its time limit; the result is computed, then shown with its rewards.
esperar "$TMP/servico.log" "fase fim" 90 || falhar "the match did not end"
esperar "$TMP/servico.log" "recompensa de convidado-1: .*nivel 2" 5 || falhar "no rewards applied to the account"
# The end overlay waits for the player.
foto 10_fim_da_partida
clicar_em fim-continuar 1 30 # CONTINUE
esperar "$TMP/servico.log" "GET /tarvix/api/v1/partidas/local-1/resultado -> 200" 30 || falhar "no result requested"
foto 11_resultado
clicar_em placar-abas/aba-1  # REWARDS
foto 12_recompensas
clicar_em placar-replay      # replay of this match
esperar "$TMP/servico.log" "GET /tarvix/api/v1/partidas/local-1/replay -> 200" 20 || falhar "the replay was not fetched"
foto 13_replay
clicar_em replay-fechar      # close the replay
clicar_em voltar_lobby       # BACK TO LOBBY
esperar "$TMP/servico.log" "GET /tarvix/api/v1/estado -> 200" 5 || falhar "the lobby did not refresh the account"
foto 14_lobby_nivel_2

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
