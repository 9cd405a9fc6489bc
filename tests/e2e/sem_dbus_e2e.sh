#!/bin/sh
# Started with no D-Bus session, a guest signs in and reaches the lobby (the keychain is simply
# absent, the session stays in memory), opens the support assistant from the reports banner and
# is told at once that it cannot be done (no keychain for the guest's capability), and closes the
# window: no process the client started (a bus, a keyring) is left behind on its display.
set -u
. "$(dirname "$0")/dirigir.sh"
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL
# No user bus of the runner's either: the case is a machine with no session bus at all.
export XDG_RUNTIME_DIR="$(mktemp -d)"
preparar_e2e "$@"
export QT_LOGGING_RULES="$QT_LOGGING_RULES;tarvix.toast.info=true"

# What the client started, and what that started in turn: they carry the mark given to the client
# alone.
MARCA="TARVIX_MARCA_SEM_DBUS=$$-$(date +%s%N)"
do_cliente() {
  for d in /proc/[0-9]*; do
    tr '\0' '\n' < "$d/environ" 2>/dev/null | grep -qx "$MARCA" || continue
    echo "${d#/proc/} $(tr '\0' ' ' < "$d/cmdline" 2>/dev/null)"
  done
}

iniciar_servico "$TMP/servico.log"
export TARVIX_ZYR_BASE="${TARVIX_API_BASE%/tarvix/api/v1}"
inicio=$(date +%s)
export "$MARCA"
iniciar_cliente "$TMP/cliente.log"
unset "${MARCA%%=*}"
ate_o_lobby "$TMP/cliente.log"
foto 01_lobby
# The reports banner opens the assistant; the guest's capability cannot be kept: the error notice.
tocar_faixa "$TMP/cliente.log" "tarvix.toast: erro" || falhar "the assistant's tap showed no notice"
foto_ja 02_assistente_sem_chaveiro
grep -q "tarvix.nav: entra zyr" "$TMP/cliente.log" && falhar "the assistant opened without a capability"
echo "from start to the lobby and the notice: $(( $(date +%s) - inicio )) s"

fechar "$TMP/cliente.log"
s=$?
[ "$s" -eq 0 ] || falhar "the client exited with $s"
# Children may take a moment to go after the client: a bounded look, then the verdict.
n=0
do_cliente > "$TMP/restos.txt"
while [ -s "$TMP/restos.txt" ] && [ $n -lt 50 ]; do
  sleep 0.1
  n=$((n + 1))
  do_cliente > "$TMP/restos.txt"
done
if [ -s "$TMP/restos.txt" ]; then
  cat "$TMP/restos.txt"
  # Leave nothing running for the next test.
  while read -r p _; do kill "$p" 2>/dev/null; done < "$TMP/restos.txt"
  falhar "processes started by the client outlived it"
fi
terminar
rm -rf "$TMP" "$XDG_RUNTIME_DIR"
echo "e2e: all steps passed"
exit 0
