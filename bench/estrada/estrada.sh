#!/bin/sh
# The road's costs, measured on the real program against the local service on a display of its
# own (1280 x 720 window, keyboard focus given as a window manager would):
#   ocioso   - CPU time of the whole process over 20 s (from /proc/<pid>/stat, all threads), in
#              percent of one core: the sign-in screen, the lobby and a training match standing
#              still, each left alone;
#   memoria  - resident memory (VmRSS) in the lobby after each of 10 short training matches
#              played through the real route (training lobby, hero select, loading, match, the
#              in-match menu's leave, back to the lobby).
# Usage: estrada.sh ocioso|memoria <Tarvix> <tarvix-servico-local> [seconds per CPU reading]
set -u
if [ "${1:-}" != "--dentro" ]; then
  exec dbus-run-session -- sh "$0" --dentro "$@"
fi
shift
MODO=$1 TARVIX=$2 SERVICO=$3 SEGUNDOS=${4:-20}
TMP=$(mktemp -d)
SAIDA=$TMP
DIRIGIR_FONTE="$(dirname "$0")/../../tests/e2e/dirigir.sh"
. "$DIRIGIR_FONTE"
export HOME="$TMP/casa" XDG_DATA_HOME="$TMP/casa/dados" XDG_CONFIG_HOME="$TMP/casa/config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
tela_propria
iniciar_servico "$TMP/servico.log"
LOG="$TMP/cliente.log"
"$TARVIX" >"$LOG" 2>&1 &
CLIENTE=$!
esperar "$LOG" "tarvix.raiz: base TelaEntrada" 60 || falhar "no sign-in screen"
focar
sleep 3
if [ "$MODO" = ocioso ]; then
  echo "sign-in screen: $(cpu_de "$CLIENTE" "$SEGUNDOS") % of a core"
fi
tecla Return
esperar "$LOG" "tarvix.raiz: base Lobby" 30 || falhar "no lobby"
sleep 5
if [ "$MODO" = ocioso ]; then
  focar
  echo "lobby:          $(cpu_de "$CLIENTE" "$SEGUNDOS") % of a core"
  entrar_no_treino "$LOG" 1
  sleep 3
  echo "training match: $(cpu_de "$CLIENTE" "$SEGUNDOS") % of a core (standing still)"
else
  echo "lobby before any match: $(rss_de "$CLIENTE") MB"
  for i in 1 2 3 4 5 6 7 8 9 10; do
    entrar_no_treino "$LOG" "$i"
    sleep 3
    sair_pelo_menu "$LOG" "$i"
    tecla Escape
    esperar_n "$LOG" "tarvix.nav: sai TelaTreino" "$i" 10 || falhar "no way back to the lobby"
    sleep 4
    echo "lobby after match $i: $(rss_de "$CLIENTE") MB"
  done
fi
terminar
rm -rf "$TMP"
