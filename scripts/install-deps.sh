#!/usr/bin/env bash
# Installs every system package the build, the program and the tests need.
# Safe to run again: apt skips what is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config git ca-certificates
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev
  libx11-dev libxtst-dev libxi-dev libnotify-dev
  nlohmann-json3-dev libbrotli-dev brotli libsoup-3.0-dev
  libgtest-dev libgmock-dev
  nodejs npm
  # running without a display, and the desktop pieces a session has
  xvfb xauth dbus-x11 dbus-daemon dbus-bin xcompmgr x11-xserver-utils at-spi2-core
  # end-to-end tests
  xdotool x11-utils imagemagick dunst python3 python3-gi python3-dbus gir1.2-gtk-3.0
  openbox wmctrl hsetroot
  chromium
)

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: run as root (or through sudo) to install system packages" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
# node/npm may already come from elsewhere (a newer Node.js); only ask apt for them when missing.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  packages=("${packages[@]/nodejs}")
  packages=("${packages[@]/npm}")
fi
apt-get install -y --no-install-recommends ${packages[@]}
