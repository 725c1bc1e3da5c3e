#!/usr/bin/env bash
# The long soak of the real program (tests/soak/soak.mjs), not part of scripts/test.sh:
#   bash tests/soak/run.sh [minutes]      default 10; a short run (2) while working on it
# SOAK_BACKEND=script drives a fake osascript instead of a fake MPRIS player; SOAK_COVERS=flood,
# SOAK_PLAYER=slow and SOAK_PAGE_CRASH=1 add bursts of large covers and cover bombs, a player slow
# to answer its controls, and killed web processes (see soak.mjs and README.md). Builds
# build/vellumbar first; prints the figures at the start and the end, and exits non-zero when
# memory, descriptors, threads or child processes grew beyond its margins or a zombie is left.
set -euo pipefail
cd "$(dirname "$0")/../.."
minutes="${1:-10}"
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j2 --target vellumbar >/dev/null
node=build/node/bin/node
[ -x "$node" ] || node=node
VELLUMBAR_BINARY="${VELLUMBAR_BINARY:-$PWD/build/vellumbar}" \
  exec "$node" --experimental-websocket tests/soak/soak.mjs "$minutes"
