# What the benches that drive the real program share; source it from a script in bench/<x>/.
# preparar_bench [pictures folder]: a temporary folder (TMP), the pictures folder (SAIDA, a new
# one when none is given), the e2e helpers and a fresh home (no settings or session from before).
preparar_bench() {
  TMP=$(mktemp -d)
  SAIDA=${1:-$(mktemp -d)}
  mkdir -p "$SAIDA"
  DIRIGIR_FONTE="$(dirname "$0")/../../tests/e2e/dirigir.sh"
  . "$DIRIGIR_FONTE"
  export HOME="$TMP/casa" XDG_DATA_HOME="$TMP/casa/dados" XDG_CONFIG_HOME="$TMP/casa/config"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
}
# The reference the benches read their figures against: a fixed amount of integer work in awk,
# about a second on an idle core, pinned to core $NUCLEO when that is set. Prints its CPU seconds
# and how much of one core it got while it ran (100 % on an idle machine).
referencia() {
  inicio=$(date +%s.%N)
  cpu=$( { /usr/bin/time -f "%U %S" ${NUCLEO:+taskset -c "$NUCLEO"} awk 'BEGIN { x = 1; for (i = 0; i < 20000000; i++) x = (x * 7 + i) % 1000003; print x > "/dev/null" }'; } 2>&1 | tail -1)
  fim=$(date +%s.%N)
  echo "$cpu" | awk -v a="$inicio" -v b="$fim" '{ c = $1 + $2; printf "reference loop %.2f s CPU, %.0f %% of a core", c, c * 100 / (b - a) }'
}
