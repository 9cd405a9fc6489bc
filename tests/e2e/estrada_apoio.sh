# Shared by the online-road e2e scripts (sourced): a display of its own, the local service with a
# short match, the client, screenshots and mouse clicks. Expects TARVIX, SERVICO and SAIDA set.
set -u
mkdir -p "$SAIDA"
rm -f "$SAIDA"/*.png # pictures of this run only
TMP=$(mktemp -d)
. "$(dirname "$0")/dirigir.sh"
tela_propria
# The navigator's lines too: the first-steps guide is found by its route.
export QT_LOGGING_RULES="tarvix.raiz.info=true;tarvix.nav.info=true;tarvix.lobby.info=true"
# The service's log without its polls, and the window's picture, when a step fails.
falhar() {
  echo "FAILED: $1"
  echo "--- client"; cat "$TMP"/cliente*.log 2>/dev/null | tail -40
  echo "--- service"; grep -v "aovivo\|pulse\|esperar_ms" "$TMP"/servico*.log 2>/dev/null | tail -60
  import -window root -crop 1280x720+0+0 "$SAIDA/falha.png" 2>/dev/null
  terminar
  rm -rf "$TMP"
  exit 1
}

# A short match with gold to spend, so a whole match fits in a test; a found match waits a
# minute for its accept, as a busy machine may take more than the usual ten seconds to click.
iniciar_servico() {
  rm -f "$TMP/env"
  "$SERVICO" --base-em "$TMP/env" --espera-max-ms 300 --rotas-teste --estado-vazio --duracao-s "${DURACAO:-40}" --ouro-inicial 1500 \
    --escolha-ms 30000 --loadout-ms 20000 --aceite-ms 60000 2>"$TMP/servico.log" &
  SERV=$!
  esperar "$TMP/env" TARVIX_API_BASE 20 || falhar "the local service did not start"
  export "$(cat "$TMP/env")"
  export TARVIX_SITE_BASE="${TARVIX_API_BASE%/tarvix/api/v1}"
  export TARVIX_BROKER_BASE="$TARVIX_API_BASE/_broker"
}
# The hero walks toward a point on the ground while the right button is held, until the match
# server has its input (at most 5 s).
mover() {
  n=$(contar "$TMP/servico.log" "recebeu in do slot 0")
  focar
  xdotool mousemove 1000 560 mousedown 3
  esperar_n "$TMP/servico.log" "recebeu in do slot 0" $((n + 1)) 5
  xdotool mouseup 3
}
servico_tem() { grep -q "$1" "$TMP/servico.log"; }

# From the lobby through the mode list (Blind Pick) to the room, and the search.
procurar_partida() { # procurar_partida <screenshot prefix or empty>
  clicar_em jogar
  [ -n "$1" ] && foto "${1}_modos"
  clicar_em modo_classica     # Blind Pick
  clicar_em confirmar_modo
  [ -n "$1" ] && foto "${1}_sala"
  clicar_em procurar_partida
}
