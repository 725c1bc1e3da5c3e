#!/usr/bin/env bash
# Builds everything and runs every test: the C++ unit and end-to-end tests (CTest; the
# end-to-end tests start their own virtual X displays), the front-end's tests, then the
# C++ tests again under the sanitizers and the fuzzers (scripts/test-hardening.sh).
# Works from a clean clone, as root, with no display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh build
source scripts/lib/node.sh
use_build_node build   # the Node that builds the page runs its tests too
# Warnings in our own code fail the test build (GCC; a plain build only shows them).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMBAR_WERROR=ON
cmake --build build -j "$(nproc)"
# Every suite runs even when an earlier one fails, so one run shows every failure.
status=0
ctest --test-dir build --output-on-failure -j 2 || status=1
# The front-end's browser tests test the page the build above made (rebuilt there if its sources changed).
(cd frontend && VELLUMBAR_PAGE_BUILD_DIR="$PWD/../build/frontend" npm test) || status=1
bash scripts/test-hardening.sh || status=1
exit "$status"
