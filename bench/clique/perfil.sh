#!/bin/sh
# Instructions from the click to the painted content, per screen, on the real program under
# callgrind: clique.sh's walk, with instrumentation on only from just before each click until
# the screen's content has painted, one profile dump per screen and visit (callgrind_annotate
# reads them). Counting instructions instead of timing: wall time is noisy on a shared machine.
# Usage: perfil.sh <Tarvix> <tarvix-servico-local> [visits] [profiles folder]
set -u
if [ "${1:-}" != "--dentro" ]; then
  exec dbus-run-session -- sh "$0" --dentro "$@"
fi
shift
TARVIX=$1 SERVICO=$2 VISITAS=${3:-2} PERFIS=${4:-$(mktemp -d)}
. "$(dirname "$0")/../estrada/apoio.sh"
preparar_bench ""
mkdir -p "$PERFIS"
LOG="$TMP/cliente.log"

pedir() { "$PY" -c 'import socket, sys
s = socket.socket(socket.AF_UNIX); s.settimeout(20); s.connect(sys.argv[1]); s.sendall((sys.argv[2] + "\n").encode())
print(b"".join(iter(lambda: s.recv(4096), b"")).decode().strip())' "$TARVIX_E2E_SONDA" "$1"; }
# perfilar <button> <route> <content widget> <visit>: one dump from the click to the content.
perfilar() {
  quieto 60
  callgrind_control -i on "$CLIENTE" >/dev/null
  clicar_em "$1" 1 60
  esperar_n "$LOG" "tarvix.nav: entra $2\$" "$4" 120 || falhar "$1 did not open $2"
  esperar_widget "$3" 1 120 || falhar "$2 did not show $3"
  callgrind_control -d "$2-$4" "$CLIENTE" >/dev/null
  callgrind_control -i off "$CLIENTE" >/dev/null
  echo "$2 visit $4: first paint $(pedir "pintura $2") ms, content $(pedir "pintura $2 $3") ms (under callgrind)"
}
voltar() { # voltar <route> <visit>
  clicar_em tela-voltar 1 60
  esperar_n "$LOG" "tarvix.nav: sai $1\$" "$2" 120 || falhar "the back button did not leave $1"
}

tela_propria
iniciar_servico "$TMP/servico.log"
valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$PERFIS/callgrind.%p" "$TARVIX" >"$LOG" 2>&1 &
CLIENTE=$!
ate_o_lobby "$LOG"
v=1
while [ "$v" -le "$VISITAS" ]; do
  perfilar guia_herois TelaHerois heroi-astrel "$v"; voltar TelaHerois "$v"
  perfilar aba-3 TelaLoja oferta-comprar "$v"; voltar TelaLoja "$v"
  perfilar aba-1 TelaPerfil visao-recentes "$v"; voltar TelaPerfil "$v"
  perfilar lobby-atalho-treinamento TelaTreino comecar_treino "$v"
  perfilar comecar_treino treino-tela confirmar-escolha "$v"
  clicar_em sair-escolha 1 60
  esperar_n "$LOG" "tarvix.nav: sai treino-tela" "$v" 120 || falhar "the back button did not leave hero select"
  tecla Escape
  esperar_n "$LOG" "tarvix.nav: sai TelaTreino" "$v" 120 || falhar "Escape did not leave the training lobby"
  v=$((v + 1))
done
terminar
rm -rf "$TMP"
echo "profiles: $PERFIS"
