#!/bin/sh
# Click to first paint on the real program: from the lobby, a real click opens the hero roster,
# the store, the profile, the training lobby and (from it) hero select, VISITAS times each (the
# first visit of a run, then the later ones). Per visit the client's e2e probe tells how many
# milliseconds passed from the click to the first frame that painted the new screen, and to the
# first frame that painted a widget of its loaded content; then the screen is left as a player
# leaves it. Prints each visit, the median of the first and of the later visits per screen, a
# reference loop timed before and after and the load; keeps a picture of each screen at its first
# and last visit.
# With NUCLEO set (a core number), the client and the reference loop are pinned to that core.
# Usage: clique.sh <Tarvix> <tarvix-servico-local> [visits] [picture folder]
set -u
if [ "${1:-}" != "--dentro" ]; then
  exec dbus-run-session -- sh "$0" --dentro "$@"
fi
shift
TARVIX=$1 SERVICO=$2 VISITAS=${3:-5}
. "$(dirname "$0")/../estrada/apoio.sh"
preparar_bench "${4:-}"
LOG="$TMP/cliente.log"

pedir() { "$PY" -c 'import socket, sys
s = socket.socket(socket.AF_UNIX); s.settimeout(2); s.connect(sys.argv[1]); s.sendall((sys.argv[2] + "\n").encode())
print(b"".join(iter(lambda: s.recv(4096), b"")).decode().strip())' "$TARVIX_E2E_SONDA" "$1"; }

# medir <route> <content widget> <visit> <picture>: reads the probe once the screen settled.
medir() {
  quieto
  esperar_widget "$2" 1 20 || falhar "$1 did not show $2"
  a=$(pedir "pintura $1"); b=$(pedir "pintura $1 $2")
  printf '%-12s visit %d: first paint %6s ms, content %6s ms\n' "$1" "$3" "$a" "$b"
  echo "$1 $3 $a $b" >>"$TMP/medidas"
  if [ "$3" = 1 ] || [ "$3" = "$VISITAS" ]; then foto "$4_visita$3"; fi
}
# abrir <button> <route> <visit>: a click on the button, until the route is in.
abrir() {
  clicar_em "$1"
  esperar_n "$LOG" "tarvix.nav: entra $2\$" "$3" 20 || falhar "$1 did not open $2"
}
voltar() { # voltar <route> <visit>
  clicar_em tela-voltar
  esperar_n "$LOG" "tarvix.nav: sai $1\$" "$2" 20 || falhar "the back button did not leave $1"
}

tela_propria
iniciar_servico "$TMP/servico.log"
${NUCLEO:+taskset -c "$NUCLEO"} "$TARVIX" >"$LOG" 2>&1 &
CLIENTE=$!
ate_o_lobby "$LOG"
r1=$(referencia)
: >"$TMP/medidas"
v=1
while [ "$v" -le "$VISITAS" ]; do
  abrir guia_herois TelaHerois "$v"; medir TelaHerois heroi-astrel "$v" 01_herois; voltar TelaHerois "$v"
  abrir aba-3 TelaLoja "$v"; medir TelaLoja oferta-comprar "$v" 02_loja; voltar TelaLoja "$v"
  abrir aba-1 TelaPerfil "$v"; medir TelaPerfil visao-recentes "$v" 03_perfil; voltar TelaPerfil "$v"
  abrir lobby-atalho-treinamento TelaTreino "$v"; medir TelaTreino comecar_treino "$v" 04_treino
  abrir comecar_treino treino-tela "$v"; medir treino-tela confirmar-escolha "$v" 05_escolha
  clicar_em sair-escolha
  esperar_n "$LOG" "tarvix.nav: sai treino-tela" "$v" 20 || falhar "the back button did not leave hero select"
  tecla Escape
  esperar_n "$LOG" "tarvix.nav: sai TelaTreino" "$v" 20 || falhar "Escape did not leave the training lobby"
  v=$((v + 1))
done
r2=$(referencia)
echo "medians (ms, click to first paint / to content): first visit | later visits"
for t in TelaHerois TelaLoja TelaPerfil TelaTreino treino-tela; do
  awk -v t="$t" '$1 == t && $2 == 1 { printf "%-12s %6s / %6s |", t, $3, $4 }' "$TMP/medidas"
  for col in 3 4; do
    awk -v t="$t" -v c="$col" '$1 == t && $2 > 1 { print $c }' "$TMP/medidas" | sort -n \
      | awk '{ v[NR] = $1 } END { if (NR == 0) printf " -"; else if (NR % 2) printf " %s", v[(NR + 1) / 2]; else printf " %.1f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
    [ "$col" = 3 ] && printf ' /'
  done
  echo
done
echo "$r1; after: ${r2#reference loop } | load $(cut -d' ' -f1 /proc/loadavg)"
terminar
rm -rf "$TMP"
echo "screenshots: $SAIDA"
