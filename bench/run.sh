#!/usr/bin/env bash
# Builds the program and prints the bridge and start-up figures (see bridge_bench.mjs),
# the notch's idle cost and hover delay (notch_idle_and_hover.mjs), and the memory of the
# program with its three windows against Chromium showing the same pages (memory.mjs), and
# what following the player costs at rest on each media backend (media_idle.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target vellumbar
source scripts/lib/node.sh
use_build_node build
node --experimental-websocket bench/bridge_bench.mjs "$@"
node --experimental-websocket bench/notch_idle_and_hover.mjs
node --experimental-websocket bench/memory.mjs
node --experimental-websocket bench/media_idle.mjs
