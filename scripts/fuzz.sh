#!/usr/bin/env bash
# Runs every libFuzzer target of <build> for <seconds> each, starting from its seed corpus,
# <parallel> targets at a time (1 by default). A crash is kept in fuzz/achados/<target>/
# (replayed by `make test` from then on) and makes the run fail. Prints a table of target,
# executions and coverage. A target's own libFuzzer flags, one a line ('#' starts a comment),
# come from fuzz/opcoes/<target>.
set -uo pipefail
build=$1
segundos=${2:-60}
paralelos=${3:-1}
raiz=$(cd "$(dirname "$0")/.." && pwd)

rodar() {
  local exe=$1 nome=$2
  local trabalho="$build/fuzz-corpus/$nome"
  local achados="$raiz/fuzz/achados/$nome"
  mkdir -p "$trabalho" "$achados"
  local dic=()
  [ -f "$raiz/fuzz/dicionarios/$nome.dict" ] && dic=(-dict="$raiz/fuzz/dicionarios/$nome.dict")
  local opcoes=()
  [ -f "$raiz/fuzz/opcoes/$nome" ] && mapfile -t opcoes < <(sed -e 's/#.*//' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' -e '/^$/d' "$raiz/fuzz/opcoes/$nome")
  local log="$build/fuzz-$nome.log"
  QT_QPA_PLATFORM=offscreen "$exe" "${dic[@]}" -max_total_time="$segundos" -print_final_stats=1 \
    -artifact_prefix="$achados/" -timeout=10 -rss_limit_mb=2048 \
    "${opcoes[@]}" "$trabalho" "$raiz/fuzz/corpus/$nome" >"$log" 2>&1
  local rc=$?
  local execucoes linha cov ft resultado
  execucoes=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  linha=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' <<<"$linha" | grep -o '[0-9]*')
  ft=$(grep -o 'ft: [0-9]*' <<<"$linha" | grep -o '[0-9]*')
  if [ $rc -eq 0 ]; then resultado=ok; else resultado="ACHADO (veja $log)"; fi
  printf '%-20s %12s %8s %8s  %s\n' "$nome" "${execucoes:-?}" "${cov:-?}" "${ft:-?}" "$resultado" >"$build/fuzz-$nome.linha"
}

nomes=()
for exe in "$build"/fuzz/fuzz_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  nome=$(basename "$exe"); nome=${nome#fuzz_}
  nomes+=("$nome")
  rm -f "$build/fuzz-$nome.linha"
  while [ "$(jobs -rp | wc -l)" -ge "$paralelos" ]; do wait -n; done
  rodar "$exe" "$nome" &
done
wait

falhas=0
printf '%-20s %12s %8s %8s  %s\n' alvo execucoes cov ft resultado
for nome in "${nomes[@]}"; do
  cat "$build/fuzz-$nome.linha"
  grep -q ' ok$' "$build/fuzz-$nome.linha" || falhas=1
done
exit $falhas
