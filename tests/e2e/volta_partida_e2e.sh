#!/bin/sh
# A player's client dies mid-match and is started again: the match keeps running on the service,
# entering the queue answers "em_partida" with it, and the client joins that same match again.
TARVIX=$1
SERVICO=$2
SAIDA=$3
DURACAO=120
. "$(dirname "$0")/estrada_apoio.sh"

iniciar_servico
iniciar_cliente "$TMP/cliente1.log"
ate_o_lobby "$TMP/cliente1.log"
procurar_partida ""
esperar "$TMP/servico.log" "POST /tarvix/api/v1/fila/entrar -> 200" 10 || falhar "FIND MATCH did not enter the queue"
esperar "$TMP/servico.log" "aceite-1 aberto para convidado-1" 10 || falhar "no match found"
clicar_em aceitar_partida
esperar "$TMP/servico.log" "conectou slot 0 na fase escolha" 15 || falhar "the client did not join hero select"
clicar_em retrato-kiro
clicar_em confirmar-escolha  # LOCK IN
esperar "$TMP/servico.log" "fase escolha (loadout)" 20 || falhar "no loadout phase"
clicar_em pronto_loadout     # READY
esperar "$TMP/servico.log" "fase jogo" 60 || falhar "the match did not start"
# The match screen pings the server once it shows.
esperar "$TMP/servico.log" "recebeu ping do slot 0" 30 || falhar "the match screen did not open"
mover
esperar "$TMP/servico.log" "recebeu in do slot 0" 5 || { mover; esperar "$TMP/servico.log" "recebeu in do slot 0" 5; } || falhar "moving sent no input"
foto_ja 21_antes_de_cair

# The client dies; the match goes on without it.
kill -9 "$CLIENTE"; wait "$CLIENTE" 2>/dev/null; CLIENTE=""
servico_tem "fase fim" && falhar "the match ended when its player left"

# The stored session opens the lobby at once.
iniciar_cliente "$TMP/cliente2.log"
de_volta_ao_lobby "$TMP/cliente2.log"
foto 22_lobby_de_novo
procurar_partida ""
esperar "$TMP/servico.log" "POST /tarvix/api/v1/fila/entrar -> 409" 10 || falhar "entering again was not answered with the running match"
esperar "$TMP/servico.log" "conectou slot 0 na fase jogo" 20 || falhar "the client did not go back into the match"
foto 23_de_volta_na_partida
servico_tem "partida local-2" && falhar "a second match was made"
[ "$(grep -c "conectou slot 0" "$TMP/servico.log")" -eq 2 ] || falhar "expected exactly two connections to local-1"
terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
