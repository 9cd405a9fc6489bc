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
# The daemon claims its bus name after it returns; on a busy machine a client that calls
# first would have the bus start a second, locked keyring. Wait for the name (at most 10 s).
i=0
while [ $i -lt 100 ] && ! dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null \
    | grep -q "boolean true"; do
  sleep 0.1
  i=$((i + 1))
done
"$@"
estado=$?
rm -rf "$HOME"
exit $estado
