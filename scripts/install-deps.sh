#!/usr/bin/env bash
# Installs the system packages the build and the program need and, unless --run is given, what
# the tests and the package add; and a Node.js that fits the front-end's tools when the system's
# does not (scripts/lib/node.sh).
# Safe to run again: it asks apt only for what is missing, and refreshes apt's lists only then.
#
#   bash scripts/install-deps.sh [--run] [BUILD]   # BUILD: the build folder that gets its own
#                                                  # Node if one is needed (default: build)
#   bash scripts/install-deps.sh --node-choice   # prints "system" or "pinned" and changes nothing
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib/node.sh"

if [ "${1:-}" = "--node-choice" ]; then
  node_choice
  exit 0
fi
only_run=0
if [ "${1:-}" = "--run" ]; then
  only_run=1
  shift
fi
build_dir="${1:-build}"

# What building the program and running it (scripts/run.sh, on a virtual display when there is
# no display) need.
run_packages=(
  # build
  build-essential cmake pkg-config git ca-certificates
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev
  libx11-dev libxtst-dev libxi-dev libxss-dev
  # Wayland: the overlay as a layer surface, and the test client's protocol code
  libgtk-layer-shell-dev libwayland-dev wayland-protocols libwayland-bin
  nlohmann-json3-dev libbrotli-dev brotli libsoup-3.0-dev
  # the volume's live activity: the sound server's client library and its GLib main-loop glue
  libpulse-dev libpulse-mainloop-glib0
  # WebP covers: gdk-pixbuf reads their size and scales them like the other kinds
  webp-pixbuf-loader
  # npm fetches the front-end's packages (and the pinned Node when the system's is too old)
  nodejs npm
  # running without a display (scripts/lib/xvfb.sh, run.sh): the X server, a session bus, a
  # compositor for the transparent window and the root picture it paints (hsetroot), and the
  # desktop pieces a session has; `import` and xdotool to look at and click the virtual display
  xvfb xauth dbus-x11 dbus-daemon dbus-bin xcompmgr hsetroot x11-xserver-utils at-spi2-core
  imagemagick xdotool
  # the camera (mirror, setup): WebKitGTK captures through GStreamer; V4L2 cameras (plugins-good),
  # PipeWire cameras (the portal's camera on sandboxed desktops), and the elements WebKit draws
  # video with (gl, bad); gst-inspect-1.0 checks they are there (tests/install)
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pipewire gstreamer1.0-gl
  gstreamer1.0-plugins-bad gstreamer1.0-tools
)

# What the tests (scripts/test.sh) and the package (scripts/package.sh) add.
test_packages=(
  libgtest-dev libgmock-dev
  # end-to-end tests
  x11-utils dunst python3 python3-gi python3-dbus gir1.2-gtk-3.0
  openbox wmctrl
  # a real sound server with a null output for the volume's end-to-end test (pactl drives it)
  pulseaudio pulseaudio-utils
  # Wayland sessions for the end-to-end tests: headless sway (wlroots) with grim to read its
  # screen and swaybg for its background, XWayland, and GNOME's compositor
  sway swaybg grim xwayland mutter
  # a second, compositing window manager for the full-screen tests
  xfwm4
  # an X server whose monitors change at run time (Xvfb's cannot), for the monitor test
  xserver-xorg-core xserver-xorg-video-dummy
  chromium
  # the desktops' interface fonts the page's browser tests lay text out in (tests/browser/desktop-fonts.ts)
  fonts-dejavu-core fonts-cantarell fonts-noto-core
  # the package (CPack's Debian generator reads the program's type with `file`) and its checks
  # (tests/packaging): dpkg-shlibdeps, the desktop's validators
  file dpkg-dev desktop-file-utils appstream
  # the sanitizer builds and the fuzzers (scripts/test-hardening.sh): a compiler whose library
  # support has std::expected, its sanitizer and libFuzzer runtimes, and llvm-symbolizer, which
  # turns a report's addresses into files and lines
  clang-16 libclang-rt-16-dev llvm-16
)

packages=("${run_packages[@]}")
[ "$only_run" = 1 ] || packages+=("${test_packages[@]}")

# node/npm may already come from elsewhere (a newer Node.js); only ask apt for them when missing.
have_node_and_npm=0
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  have_node_and_npm=1
fi
missing=()
for package in "${packages[@]}"; do
  if [ "$have_node_and_npm" = 1 ] && { [ "$package" = nodejs ] || [ "$package" = npm ]; }; then
    continue
  fi
  if [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" != installed ]; then
    missing+=("$package")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages: ${missing[*]}; run as root (or through sudo) to install them" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "$(node_choice)" = pinned ]; then
  install_pinned_node "$build_dir/node"
fi
