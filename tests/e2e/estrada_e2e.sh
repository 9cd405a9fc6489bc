#!/bin/sh
# The road a newcomer walks, on a display of its own, in a D-Bus session of its own with no
# keyring unlocked: the Secret Service is started on demand and, with no display of its own for
# its prompt, refuses (the 3-s limit for one that never answers is the unit tests' part):
#   1. sign in as a guest: the lobby comes at once, the session held in memory (logged); a
#      training match, Escape opens the in-match menu, leave, Escape back to the lobby; closing
#      the window (WM_DELETE_WINDOW, as a window manager does) ends the client with status 0;
#   2. the next start shows the sign-in screen; guest, lobby, a training match, and closing the
#      window from the match: status 0;
#   3. nothing the client started (D-Bus activated daemons included) is left running.
# Usage: estrada_e2e.sh <Tarvix> <tarvix-servico-local> <screenshot folder>
set -u
if [ "${1:-}" = "--dentro" ]; then
  shift
  TARVIX=$1 SERVICO=$2 SAIDA=$3 TMP=$4
  DIRIGIR_FONTE=$0
  . "$(dirname "$0")/dirigir.sh"
  export HOME="$TMP/casa" XDG_DATA_HOME="$TMP/casa/dados" XDG_CONFIG_HOME="$TMP/casa/config"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
  tela_propria
  iniciar_servico "$TMP/servico.log"

  # 1. Guest sign-in with no keyring: the lobby within the keychain's limit.
  "$TARVIX" >"$TMP/cliente1.log" 2>&1 &
  CLIENTE=$!
  esperar "$TMP/cliente1.log" "tarvix.raiz: base TelaEntrada" 60 || falhar "no sign-in screen"
  foto 01_entrada
  passar_aviso_entrada "$TMP/cliente1.log"
  tecla Return
  esperar "$TMP/cliente1.log" "tarvix.raiz: base Lobby" 12 || falhar "sign-in waited on the keychain"
  passar_avisos "$TMP/cliente1.log"
  pular_guia "$TMP/cliente1.log"
  grep -q "tarvix.chaveiro: .*for this run only" "$TMP/cliente1.log" || falhar "no log line about the session kept in memory"
  foto 02_lobby
  entrar_no_treino "$TMP/cliente1.log" 1
  foto 03_partida
  FOTO_MENU=04_menu sair_pelo_menu "$TMP/cliente1.log" 1
  foto 05_de_volta_ao_treino
  tecla Escape
  esperar "$TMP/cliente1.log" "tarvix.nav: sai TelaTreino" 10 || falhar "Escape did not return to the lobby"
  foto 06_lobby
  fechar
  s=$?
  [ "$s" -eq 0 ] || falhar "closing the window from the lobby ended with status $s"

  # 2. Next start: the sign-in screen; then close the window in a training match.
  "$TARVIX" >"$TMP/cliente2.log" 2>&1 &
  CLIENTE=$!
  esperar "$TMP/cliente2.log" "tarvix.raiz: base TelaEntrada" 60 || falhar "the next start did not show the sign-in screen"
  grep -q "tarvix.raiz: base Lobby" "$TMP/cliente2.log" && falhar "a session outlived the run without a keychain"
  passar_aviso_entrada "$TMP/cliente2.log"
  tecla Return
  esperar "$TMP/cliente2.log" "tarvix.raiz: base Lobby" 12 || falhar "the second sign-in waited on the keychain"
  passar_avisos "$TMP/cliente2.log"
  pular_guia "$TMP/cliente2.log"
  entrar_no_treino "$TMP/cliente2.log" 1
  foto 07_partida_antes_de_fechar
  fechar
  s=$?
  [ "$s" -eq 0 ] || falhar "closing the window from a match ended with status $s"
  terminar
  exit 0
fi

TARVIX=$1
SERVICO=$2
SAIDA=$3
mkdir -p "$SAIDA"
TMP=$(mktemp -d)
LOG=$(mktemp)
MARCA="tarvix-e2e-$$-$(date +%s)"
# Everything started from here on carries the mark, D-Bus activated daemons included.
TARVIX_E2E_MARCA=$MARCA dbus-run-session -- sh "$0" --dentro "$TARVIX" "$SERVICO" "$SAIDA" "$TMP" >"$LOG" 2>&1
s=$?
cat "$LOG"
rm -f "$LOG"
# What the session bus started goes with it, a moment after: looked for until none is left (at
# most 5 s).
sobras_da_marca() {
  sobras=""
  for p in /proc/[0-9]*; do
    [ -r "$p/environ" ] || continue
    if (tr '\0' '\n' <"$p/environ") 2>/dev/null | grep -qx "TARVIX_E2E_MARCA=$MARCA"; then
      estado=$(awk '{print $3}' "$p/stat" 2>/dev/null)
      [ "$estado" = "Z" ] || sobras="$sobras $(cat "$p/comm" 2>/dev/null)(${p#/proc/})"
    fi
  done
}
n=0
sobras_da_marca
while [ -n "$sobras" ] && [ $n -lt 50 ]; do
  sleep 0.1
  n=$((n + 1))
  sobras_da_marca
done
rm -rf "$TMP"
[ "$s" -eq 0 ] || exit "$s"
[ -z "$sobras" ] || { echo "FAILED: left running after the client:$sobras"; exit 1; }
echo "e2e: the road passed; nothing left running"
exit 0
