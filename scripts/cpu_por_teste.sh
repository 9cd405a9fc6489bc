#!/usr/bin/env bash
# CPU seconds (user + system, children included) of every CTest test of a built folder, each run
# on its own through CTest, PARALELOS at a time; then the sums by label and the dearest tests.
# Each figure includes about 0.1 s of CTest's own start. Nothing may configure or build the
# folder meanwhile: the suites' test lists are read at run time and would be rewritten under it.
# Usage: scripts/cpu_por_teste.sh [build folder] [PARALELOS] [output .tsv]
set -euo pipefail
BUILD=${1:-build}
PARALELOS=${2:-3}
SAIDA=${3:-$BUILD/cpu_por_teste.tsv}
# One CTest first, alone: it writes the suites' test lists the parallel ones then only read.
ctest --test-dir "$BUILD" --show-only=json-v1 >"$SAIDA.json"
python3 - "$SAIDA.json" >"$SAIDA.lista" <<'EOF'
import json, sys
testes = json.load(open(sys.argv[1]))["tests"]
def rotulo(t):
    for p in t.get("properties", []):
        if p["name"] == "LABELS" and p["value"]:
            return p["value"][0]
    return "-"
# A clang.<source> test reads the verdict of its batch: the batches go first, the readers last.
leitor = lambda n: n.startswith("clang.") and not n.startswith("clang.lote_")
for t in sorted(testes, key=lambda t: leitor(t["name"])):
    print(t["name"] + "\t" + rotulo(t))
EOF
um() { # um <name> <label>
  local o esc
  o=$(mktemp)
  esc=$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|/]/\\&/g')
  /usr/bin/time -f "%U %S" -o "$o" ctest --test-dir "$BUILD" -R "^${esc}\$" -FA '.*' --timeout 300 >/dev/null 2>&1 && r=0 || r=$?
  awk -v n="$1" -v l="$2" -v r="$r" 'END { printf "%s\t%s\t%.2f\t%s\n", n, l, $1 + $2, r }' "$o"
  rm -f "$o"
}
export -f um
export BUILD
xargs -d '\n' -n1 -P "$PARALELOS" bash -c 'um "${1%%$(printf "\t")*}" "${1##*$(printf "\t")}"' _ <"$SAIDA.lista" >"$SAIDA"
echo "label              tests  CPU-s"
awk -F'\t' '{ s[$2] += $3; c[$2]++; t += $3 } END { for (k in s) printf "%-18s %5d %7.1f\n", k, c[k], s[k]; printf "%-18s %5d %7.1f\n", "all", NR, t }' "$SAIDA" | sort -k3 -rn
echo "dearest:"
sort -t$'\t' -k3 -rn "$SAIDA" | head -25 | awk -F'\t' '{ printf "%7.1f  %s\n", $3, $1 }'
awk -F'\t' '$4 != 0 { print "failed: " $1 }' "$SAIDA"
