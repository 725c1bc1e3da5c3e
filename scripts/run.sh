#!/usr/bin/env bash
# Installs what the program needs, builds it and runs build/vellumbar. With no display
# it starts a virtual one (Xvfb :19, with a session bus and a compositor for the
# transparent window) and says so.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

if [ -n "${DISPLAY:-}" ]; then
  exec build/vellumbar
fi

display=:19
echo "run: no display found; starting a virtual X display ${display} (Xvfb) with a session bus and xcompmgr."
echo "run: the program runs there, invisible; take a look with: import -display ${display} -window root shot.png"
Xvfb "${display}" -screen 0 1512x982x24 -nolisten tcp &
xvfb_pid=$!
helpers=("${xvfb_pid}")
cleanup() { kill "${helpers[@]}" 2>/dev/null || true; }
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="${display}"
hsetroot -solid white >/dev/null  # xcompmgr paints the root picture, which xsetroot does not set
xcompmgr &
helpers+=("$!")
exec_status=0
dbus-run-session -- build/vellumbar || exec_status=$?
exit "${exec_status}"
