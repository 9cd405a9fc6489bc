# The reference the road benches read their figures against: a fixed amount of integer work in
# awk, about a second on an idle core, pinned to core $NUCLEO when that is set. Prints its CPU
# seconds and how much of one core it got while it ran (100 % on an idle machine). Source it.
referencia() {
  inicio=$(date +%s.%N)
  cpu=$( { /usr/bin/time -f "%U %S" ${NUCLEO:+taskset -c "$NUCLEO"} awk 'BEGIN { x = 1; for (i = 0; i < 20000000; i++) x = (x * 7 + i) % 1000003; print x > "/dev/null" }'; } 2>&1 | tail -1)
  fim=$(date +%s.%N)
  echo "$cpu" | awk -v a="$inicio" -v b="$fim" '{ c = $1 + $2; printf "reference loop %.2f s CPU, %.0f %% of a core", c, c * 100 / (b - a) }'
}
