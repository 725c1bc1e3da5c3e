#!/usr/bin/env bash
# Installs what building and running the program need (not the tests' tools), builds the
# program alone (not the test programs) and runs build/vellumbar. With no display
# it starts a virtual one (Xvfb on a free display number, with a session bus and a
# compositor for the transparent window) and says so.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --run build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMBAR_TESTS=OFF
cmake --build build -j "$(nproc)" --target vellumbar

if [ -n "${DISPLAY:-}" ]; then
  exec build/vellumbar
fi

source scripts/lib/xvfb.sh
start_xvfb 1512x982x24
helpers=("${XVFB_PID}")
cleanup() { kill "${helpers[@]}" 2>/dev/null || true; }
trap cleanup EXIT
export DISPLAY="${XVFB_DISPLAY}"
echo "run: no display found; started a virtual X display ${DISPLAY} (Xvfb) with a session bus and xcompmgr."
echo "run: the program runs there, invisible; take a look with: import -display ${DISPLAY} -window root shot.png"
echo "run: (the first start shows the setup wizard; README.md, \"The first start\", says how to pass it there)"
hsetroot -solid white >/dev/null  # xcompmgr paints the root picture, which xsetroot does not set
xcompmgr &
helpers+=("$!")
exec_status=0
dbus-run-session -- build/vellumbar || exec_status=$?
exit "${exec_status}"
