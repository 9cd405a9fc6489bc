#!/bin/sh
# A newcomer starts the client against the local service, passes the vignette and the splash,
# presses Return on the sign-in screen and reaches the lobby. Then, client closed and service
# stopped, a restart reaches the offline lobby; with a fresh service (which does not know the old
# token) Return on "retry" leads back to the sign-in screen.
# Steps are read from the client's "tarvix.raiz" lines and the service's request log.
set -u
TARVIX=$1
SERVICO=$2
SAIDA=$3
mkdir -p "$SAIDA"
TMP=$(mktemp -d)
CLIENTE=""
SERV=""
XPID=""

terminar() {
  [ -n "$CLIENTE" ] && kill "$CLIENTE" 2>/dev/null
  [ -n "$SERV" ] && kill "$SERV" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  wait 2>/dev/null
}
falhar() {
  echo "FAILED: $1"
  echo "--- client"; cat "$TMP"/cliente*.log 2>/dev/null | tail -40
  echo "--- service"; cat "$TMP"/servico*.log 2>/dev/null | tail -40
  import -window root "$SAIDA/falha.png" 2>/dev/null
  terminar
  rm -rf "$TMP"
  exit 1
}
# esperar <file> <text> [seconds]: waits until the file holds the text.
esperar() {
  n=0
  limite=$(( ${3:-60} * 10 ))
  while ! grep -q "$2" "$1" 2>/dev/null; do
    n=$((n + 1))
    [ $n -gt $limite ] && return 1
    sleep 0.1
  done
  return 0
}
# A display of its own.
for d in $(seq 90 130); do
  if [ ! -e /tmp/.X11-unix/X$d ] && [ ! -e /tmp/.X$d-lock ]; then TELA=":$d"; break; fi
done
Xvfb "$TELA" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
XPID=$!
export DISPLAY="$TELA"
sleep 1
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy QT_LOGGING_RULES="tarvix.raiz.info=true"

iniciar_servico() { # iniciar_servico <log> [port]
  rm -f "$TMP/env"
  if [ -n "${2:-}" ]; then
    "$SERVICO" --base-em "$TMP/env" --porta "$2" --espera-max-ms 300 2>"$1" &
  else
    "$SERVICO" --base-em "$TMP/env" --espera-max-ms 300 2>"$1" &
  fi
  SERV=$!
  esperar "$TMP/env" TARVIX_API_BASE 20 || falhar "the local service did not start"
}
janela() { xdotool search --sync --onlyvisible --name Tarvix 2>/dev/null | head -1; }
# No window manager runs here: the keyboard focus is given to the window directly.
tecla() {
  w=$(janela)
  [ -n "$w" ] && xdotool windowfocus --sync "$w" 2>/dev/null
  sleep 0.3
  xdotool key --clearmodifiers "$1"
}
foto() {
  w=$(janela)
  import -window "${w:-root}" "$SAIDA/$1.png" 2>/dev/null
}

# 1. First start: vignette, splash, sign-in; Return plays as a guest.
iniciar_servico "$TMP/servico1.log"
export "$(cat "$TMP/env")"
export TARVIX_SITE_BASE="${TARVIX_API_BASE%/tarvix/api/v1}"
PORTA=$(echo "$TARVIX_API_BASE" | sed 's#.*:\([0-9]*\)/.*#\1#')
"$TARVIX" >"$TMP/cliente1.log" 2>&1 &
CLIENTE=$!
esperar "$TMP/cliente1.log" "tarvix.raiz: base Abertura" 30 || falhar "no splash"
sleep 1.5
foto 01_vinheta
esperar "$TMP/cliente1.log" "tarvix.raiz: base TelaEntrada" 60 || falhar "no sign-in screen"
sleep 1
foto 02_entrada
tecla Return
esperar "$TMP/cliente1.log" "tarvix.raiz: base Lobby" 30 || falhar "Return did not reach the lobby"
grep -q "POST /tarvix/api/v1/auth/convidado -> 200" "$TMP/servico1.log" || falhar "no guest sign-in in the service log"
grep -q "GET /tarvix/api/v1/estado -> 200" "$TMP/servico1.log" || falhar "no state read in the service log"
sleep 1
foto 03_lobby

# 2. Client closed, service stopped: the stored session opens the offline lobby.
kill "$CLIENTE"; wait "$CLIENTE" 2>/dev/null; CLIENTE=""
kill "$SERV"; wait "$SERV" 2>/dev/null; SERV=""
"$TARVIX" >"$TMP/cliente2.log" 2>&1 &
CLIENTE=$!
esperar "$TMP/cliente2.log" "tarvix.raiz: base LobbyOffline" 60 || falhar "no offline lobby without the service"
grep -q "tarvix.raiz: base TelaEntrada" "$TMP/cliente2.log" && falhar "the sign-in screen showed instead of the offline lobby"
sleep 1
foto 04_lobby_offline

# 3. A fresh service on the same port does not know the old token: retry leads to sign-in.
iniciar_servico "$TMP/servico2.log" "$PORTA"
tecla Return
esperar "$TMP/cliente2.log" "tarvix.raiz: base TelaEntrada" 30 || falhar "retry did not lead to the sign-in screen"
grep -q "GET /tarvix/api/v1/estado -> 401" "$TMP/servico2.log" || falhar "the retry did not ask the fresh service"
sleep 1
foto 05_entrada_de_novo

terminar
rm -rf "$TMP"
echo "e2e: all steps passed"
exit 0
