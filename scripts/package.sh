#!/usr/bin/env bash
# Builds the program and its Debian package (CPack) into build/packages/, and prints the
# package's path. Install it with: apt install ./build/packages/vellumbar_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh build
source scripts/lib/node.sh
use_build_node build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target vellumbar
cpack --config build/CPackConfig.cmake -B build/packages >&2
ls build/packages/vellumbar_*.deb
