#!/bin/sh
# Runs the given command inside a private D-Bus session with an unlocked gnome-keyring
# Secret Service, so keychain tests talk to a real one and leave no trace behind.
if [ -z "$TARVIX_DENTRO_DBUS" ]; then
  TARVIX_DENTRO_DBUS=1 exec dbus-run-session -- sh "$0" "$@"
fi
HOME=$(mktemp -d)
export HOME XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$XDG_DATA_HOME/keyrings"
eval "$(printf 'tarvix-testes' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)"
export GNOME_KEYRING_CONTROL
"$@"
estado=$?
rm -rf "$HOME"
exit $estado
