#!/bin/sh
# Cold start to the first painted frame: the client (its first frame that shows the root screen)
# against a bare Qt window of the same size, run alternately, each pinned to the same core, on a
# display of its own with the local service up. A run's time is from just before the program is
# started to the moment its first frame is done (the program prints the wall clock then). Prints
# each pair, the medians, their ratio, a reference loop timed before and after and the load, and
# keeps a picture of each program's first frame.
# Usage: inicio.sh <Tarvix> <bench_janela_nua> <tarvix-servico-local> [pairs] [core] [picture folder]
set -u
if [ "${1:-}" != "--dentro" ]; then
  exec dbus-run-session -- sh "$0" --dentro "$@"
fi
shift
TARVIX=$1 NUA=$2 SERVICO=$3 PARES=${4:-12} NUCLEO=${5:-0}
. "$(dirname "$0")/../estrada/apoio.sh"
preparar_bench "${6:-}"
unset TARVIX_E2E_SONDA

# rodar <program> [picture]: milliseconds from launch to its first frame.
rodar() {
  inicio=$(date +%s%N)
  fim=$(TARVIX_PRIMEIRO_QUADRO=vinheta-da-casa TARVIX_PRIMEIRO_QUADRO_FOTO="${2:-}" timeout 30 taskset -c "$NUCLEO" "$1" 2>/dev/null \
    | awk '/^primeiro-quadro / { print $2 }')
  [ -n "$fim" ] || { echo "no first frame from $1" >&2; echo 0; return; }
  awk -v a="$inicio" -v b="$fim" 'BEGIN { printf "%.1f", (b - a) / 1e6 }'
}
mediana() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

tela_propria
unset TARVIX_E2E_SONDA
iniciar_servico "$TMP/servico.log"
# A first run of each, not counted: the home's files are made and the libraries are read once,
# as on any start after the first.
rodar "$TARVIX" "$SAIDA/inicio_tarvix.png" >/dev/null
rodar "$NUA" "$SAIDA/inicio_janela_nua.png" >/dev/null
r1=$(referencia)
: >"$TMP/cliente" ; : >"$TMP/nua"
i=1
while [ "$i" -le "$PARES" ]; do
  c=$(rodar "$TARVIX"); n=$(rodar "$NUA")
  echo "$c" >>"$TMP/cliente"; echo "$n" >>"$TMP/nua"
  printf 'pair %2d: client %7s ms, bare window %7s ms\n' "$i" "$c" "$n"
  i=$((i + 1))
done
r2=$(referencia)
mc=$(mediana <"$TMP/cliente"); mn=$(mediana <"$TMP/nua")
printf 'median: client %s ms, bare window %s ms, ratio %s\n' "$mc" "$mn" "$(awk -v a="$mc" -v b="$mn" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
echo "$r1; after: ${r2#reference loop } | load $(cut -d' ' -f1 /proc/loadavg) | core $NUCLEO"
terminar
rm -rf "$TMP"
echo "pictures: $SAIDA"
