#!/usr/bin/env bash
# What a newcomer's `make test` costs: a clean clone of this checkout's HEAD in a temporary
# folder, an empty compiler cache of its own, each stage of `make test` under /usr/bin/time.
# Prints wall time and CPU-minutes (user + system, children included) per stage, the number of
# tests CTest lists, and the dearest compile units from .ninja_log. The machine should be quiet:
# other builds inflate both figures (the load average is printed before and after).
# SEM_CLANG=1 leaves out the clang syntax check, as on a machine with only what
# scripts/dependencias.sh installs (clang is not among it).
# Usage: [SEM_CLANG=1] scripts/medir_make_test.sh [JOBS] [folder to keep the clone in]
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${1:-$(nproc)}
RAIZ=${2:-$(mktemp -d)}
CLONE=$RAIZ/clone
export CCACHE_DIR=$RAIZ/ccache
mkdir -p "$CCACHE_DIR"
# One `make test` on an empty cache compiles every stage in depend mode (see the Makefile); the
# stages run here one by one would see a filled cache from the second on.
export CCACHE_DEPEND=true
[ -d "$CLONE" ] || git clone -q --no-local . "$CLONE"
cd "$CLONE"
echo "commit $(git rev-parse --short HEAD), $JOBS jobs, $(nproc) cores${SEM_CLANG:+, no clang check}; load before: $(cut -d' ' -f1-3 /proc/loadavg)"

TABELA=$RAIZ/tempos.tsv
: >"$TABELA"
falhou=0
etapa() { # etapa <name> <command...>
  local nome=$1
  shift
  local saida=$RAIZ/$nome.log
  echo "== $nome"
  if ! /usr/bin/time -f "%e %U %S" -o "$RAIZ/$nome.tempo" "$@" >"$saida" 2>&1; then
    echo "   failed (see $saida)"
    falhou=1
  fi
  tail -1 "$RAIZ/$nome.tempo" | awk -v n="$nome" '{ printf "%s\t%.1f\t%.1f\n", n, $1, ($2 + $3) / 60 }' >>"$TABELA"
}

etapa dependencias make deps
etapa configurar make configure ${SEM_CLANG:+CMAKE_OPCOES=-DTARVIX_CLANGXX=}
etapa compilar make build JOBS="$JOBS"
etapa suites make teste-suites JOBS="$JOBS"
etapa sanitizadores make teste-sanitizadores JOBS="$JOBS"

echo
printf "%-14s %9s %9s\n" stage "wall (s)" "CPU-min"
awk -F'\t' '{ printf "%-14s %9.1f %9.1f\n", $1, $2, $3; w += $2; c += $3 } END { printf "%-14s %9.1f %9.1f\n", "total", w, c }' "$TABELA"
echo "tests: $(ctest --test-dir build -N | sed -n 's/^Total Tests: //p') + $(ctest --test-dir build-san -N | sed -n 's/^Total Tests: //p') (sanitizers)"
echo "e2e wall: $(grep -h 'e2e\.' "$RAIZ/suites.log" | sed -n 's/.* \([0-9.]*\) sec$/\1/p' | sort -n | tail -1) s for the slowest"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "compile minutes by part (.ninja_log):"
awk 'NR > 1 { d = ($2 - $1) / 60000; p = $4; sub(/^CMakeFiles\//, "", p); split(p, a, "/"); s[a[1]] += d; t += d }
  END { for (k in s) printf "  %-28s %6.1f\n", k, s[k]; printf "  %-28s %6.1f\n", "all", t }' build/.ninja_log | sort -k2 -rn | sed -n 1,16p
echo "dearest units:"
awk 'NR > 1 { printf "  %6.1f s  %s\n", ($2 - $1) / 1000, $4 }' build/.ninja_log | sort -rn | sed -n 1,10p
echo "(clone and logs in $RAIZ)"
exit $falhou
