#!/bin/sh
# A source's verdict from the batch of the clang check that ran its unit (scripts/sintaxe_clang.py).
# Plain shell: a source's test costs a file read, not an interpreter's start.
# Usage: veredito.sh <verdict file> <source>
r=$1
f=$2
[ -f "$r" ] || { echo "no batch has checked $f"; exit 1; }
[ "$r" -nt "$f" ] || { echo "$f changed after its batch checked it"; exit 1; }
cat "$r"
[ "$(head -n 1 "$r")" = accepted ]
