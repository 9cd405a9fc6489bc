#!/bin/sh
# Runs a command on a virtual display inside a D-Bus session of its own, with the Secret Service
# unlocked up front: nobody can answer a keyring prompt on a display nobody sees. The keyring
# lives in <folder>, so a session stored by one run opens the next. When the command exits the
# session bus goes, and with it the keyring daemon and whatever else the session started.
# Usage: tela_virtual.sh <folder> <command> [arguments...]
set -u
if [ -z "${TARVIX_SESSAO_PROPRIA:-}" ]; then
  TARVIX_SESSAO_PROPRIA=1 exec dbus-run-session -- sh "$0" "$@"
fi
PASTA=$1
shift
mkdir -p "$PASTA/keyrings"
eval "$(printf 'tarvix-local' | XDG_DATA_HOME="$PASTA" gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
export GNOME_KEYRING_CONTROL
xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
