#!/usr/bin/env bash
# The one list of Debian packages the project needs to build, test and run.
# Idempotent: installs only what is missing; refreshes the package index only then.
set -euo pipefail

PACOTES=(
  # toolchain
  g++ lld cmake ninja-build ccache make pkgconf git
  # Qt 6 and friends
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-websockets-dev qt6-httpserver-dev
  qt6-image-formats-plugins libqt6opengl6-dev
  qcoro-qt6-dev qtkeychain-qt6-dev
  # audio, controllers
  libsdl2-dev libsdl2-mixer-dev
  # data, crypto
  nlohmann-json3-dev libssl-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libboost-graph-dev
  # a real Secret Service and an X server for tests and `make run` without a display
  dbus dbus-x11 gnome-keyring libsecret-1-0 xvfb xauth
  # driving the real program in the end-to-end tests
  xdotool imagemagick
  # fonts
  fonts-inter fonts-ipafont-gothic fonts-noto-color-emoji
)

# `make fuzz` alone needs clang and its libFuzzer runtime; `make test` does not.
if [ "${1:-}" = "fuzz" ]; then
  PACOTES+=(clang libclang-rt-14-dev)
fi

faltam=()
for p in "${PACOTES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltam+=("$p")
done

if [ ${#faltam[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${faltam[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${faltam[@]}" >/dev/null
