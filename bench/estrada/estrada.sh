#!/bin/sh
# The road's costs, measured on the real program against the local service on a display of its
# own (1280 x 720 window, keyboard focus given as a window manager would), on a fresh home: the
# road is the one a newcomer walks (the sign-in screen's notice, the lobby's entry notices and the
# first-steps guide passed as the end-to-end road passes them), so each state is measured
# uncovered:
#   ocioso   - CPU time of the whole process over 20 s (from /proc/<pid>/stat, all threads), in
#              percent of one core: the sign-in screen, the lobby and a training match standing
#              still, each left alone. Beside each, a fixed reference loop is timed in the same
#              minutes (its CPU time, and its wall time against it): a figure from a busy
#              machine reads against its reference, and the load average is printed too;
#   memoria  - resident memory (VmRSS) in the lobby after each of 10 short training matches
#              played through the real route (training lobby, hero select, loading, match, the
#              in-match menu's leave, back to the lobby).
# A screenshot of each state measured is kept in the picture folder (default: a new temporary
# folder, printed at the end).
# With NUCLEO set (a core number), the client and the reference loop are pinned to that core.
# Usage: estrada.sh ocioso|memoria <Tarvix> <tarvix-servico-local> [seconds per CPU reading]
#        [picture folder]
set -u
if [ "${1:-}" != "--dentro" ]; then
  exec dbus-run-session -- sh "$0" --dentro "$@"
fi
shift
MODO=$1 TARVIX=$2 SERVICO=$3 SEGUNDOS=${4:-20}
. "$(dirname "$0")/apoio.sh"
preparar_bench "${5:-}"

# medir <name> <label>: the client's CPU over SEGUNDOS with the reference before and after, the
# load, and a screenshot of what was measured.
medir() {
  focar
  foto "$1"
  r1=$(referencia)
  c=$(cpu_de "$CLIENTE" "$SEGUNDOS")
  r2=$(referencia)
  carga=$(cut -d' ' -f1 /proc/loadavg)
  printf '%-16s %5s %% of a core | %s; after: %s | load %s\n' "$2:" "$c" "$r1" "${r2#reference loop }" "$carga"
}

tela_propria
iniciar_servico "$TMP/servico.log"
LOG="$TMP/cliente.log"
${NUCLEO:+taskset -c "$NUCLEO"} "$TARVIX" >"$LOG" 2>&1 &
CLIENTE=$!
esperar "$LOG" "tarvix.raiz: base TelaEntrada" 60 || falhar "no sign-in screen"
focar
passar_aviso_entrada "$LOG"
sleep 3
[ "$MODO" = ocioso ] && medir 01_entrada "sign-in screen"
tecla Return
esperar "$LOG" "tarvix.raiz: base Lobby" 30 || falhar "no lobby"
passar_avisos "$LOG"
pular_guia "$LOG"
sleep 5
if [ "$MODO" = ocioso ]; then
  medir 02_lobby "lobby"
  entrar_no_treino "$LOG" 1
  sleep 3
  medir 03_partida "training match"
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
  foto 04_lobby_apos_partidas
fi
terminar
rm -rf "$TMP"
echo "screenshots: $SAIDA"
