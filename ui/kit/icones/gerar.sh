#!/bin/sh
# Regenerates the kit's icon images (png/) and their resource list from desenhos.py.
set -e
aqui=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$aqui/desenhos.py" "$tmp/svg"
g++ -std=c++20 -O1 -fPIC "$aqui/renderizar.cpp" -o "$tmp/renderizar" $(pkg-config --cflags --libs Qt6Gui Qt6Svg)
rm -rf "$aqui/png" && mkdir -p "$aqui/png"
"$tmp/renderizar" "$tmp/svg" "$aqui/png"
{
  echo '<RCC>'
  echo '  <qresource prefix="/assets/art/ui/icones">'
  for f in $(cd "$aqui/png" && ls *.png); do
    echo "    <file alias=\"$f\">icones/png/$f</file>"
  done
  echo '  </qresource>'
  echo '</RCC>'
} > "$aqui/../icones_kit.qrc"
