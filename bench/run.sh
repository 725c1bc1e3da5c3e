#!/usr/bin/env bash
# The one benchmark command. Builds the program (the `build` folder, RelWithDebInfo: -O2)
# and prints the bridge and start-up figures (bridge_bench.mjs), the notch's idle cost and
# hover delay (notch_idle_and_hover.mjs; on Wayland and through XWayland, wayland_idle_and_hover.mjs), the memory of the program with its three windows
# against Chromium showing the same pages (memory.mjs), what following the player costs at
# rest on each media backend (media_idle.mjs), what the notch costs while music plays and
# while the pomodoro timer runs against Chromium (playing_idle.mjs) and the stored page's
# size (page_size.mjs);
# then one table of them all, also written to bench/results.md.
#
#   bash bench/run.sh [--quick] [runs] [calls]
#   --quick (or BENCH_QUICK=1): shorter windows for the slow figures, a few minutes in all.
#   runs, calls: program starts for the bridge and start figures (at least 5) and calls
#   per command in each.
#   BENCH_RESULTS=FILE writes the table elsewhere; BENCH_NOTE adds a sentence to it.
#
# Every program and browser runs on a display and ports picked free at run time, so this
# runs beside a running program and the tests (which lowers the figures' precision, not
# their validity: the ratios to Chromium are what count on a shared machine).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--quick" ]; then
  export BENCH_QUICK=1
  shift
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target vellumbar
source scripts/lib/node.sh
use_build_node build

figures="$(mktemp --tmpdir vellumbar-bench-figures.XXXXXX)"
trap 'rm -f "$figures"' EXIT
export BENCH_FIGURES="$figures"
failed=()
run() {
  echo
  if ! node --experimental-websocket "$@"; then
    failed+=("$1")
  fi
}
run bench/bridge_bench.mjs "$@"
run bench/notch_idle_and_hover.mjs
run bench/wayland_idle_and_hover.mjs
run bench/memory.mjs
run bench/media_idle.mjs
run bench/playing_idle.mjs
run bench/page_size.mjs

if [ "${#failed[@]}" -gt 0 ]; then
  BENCH_NOTE="${BENCH_NOTE:+$BENCH_NOTE }Failed, so missing from the table: ${failed[*]}."
  export BENCH_NOTE
fi
node bench/table.mjs "$figures" "${BENCH_RESULTS:-bench/results.md}"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "benchmarks that failed: ${failed[*]}" >&2
  exit 1
fi
