#!/usr/bin/env bash
# The core's C++ tests again under AddressSanitizer with UndefinedBehaviorSanitizer and
# under ThreadSanitizer, and the fuzzers for a bounded time, each in a build folder of
# its own (build-asan, build-tsan, build-fuzz). Any sanitizer report fails.
# Not yet part of scripts/test.sh: it has not been run to its end on this project, so its
# run time and its findings are still unknown. Run it alone: bash scripts/test-hardening.sh.
# VELLUMBAR_FUZZ_SECONDS sets each fuzzer's time (default 45).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/node.sh
use_build_node build

jobs="$(nproc)"
sanitized_tests=(core_tests platform_tests)
timed() {  # timed LABEL COMMAND...: runs the command and prints how long it took
  local label="$1" start=$SECONDS
  shift
  "$@"
  echo "== ${label}: $((SECONDS - start)) s"
}
build_sanitized() {  # build_sanitized FOLDER FLAGS
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS=$2 -fno-omit-frame-pointer" "-DCMAKE_EXE_LINKER_FLAGS=$2" >/dev/null
  cmake --build "$1" -j "$jobs" --target "${sanitized_tests[@]}" preferences_saver
}
run_sanitized() {  # run_sanitized FOLDER: every C++ unit and core test of the folder
  tests/in_own_process_list.sh "$1/tests/core/core_tests" --gtest_brief=1
  "$1/tests/platform/platform_tests" --gtest_brief=1
}

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
timed "ASan+UBSan build" build_sanitized build-asan "-fsanitize=address,undefined -fno-sanitize-recover=all"
timed "ASan+UBSan tests" run_sanitized build-asan
timed "TSan build" build_sanitized build-tsan "-fsanitize=thread"
timed "TSan tests" run_sanitized build-tsan

fuzz_build() {
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
    -DVELLUMBAR_FUZZERS=ON "-DVELLUMBAR_FUZZ_SECONDS=${VELLUMBAR_FUZZ_SECONDS:-45}" \
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
  cmake --build build-fuzz -j "$jobs" --target bridge_call_fuzzer preferences_fuzzer now_playing_fuzzer
}
timed "fuzzer build" fuzz_build
timed "fuzzers" ctest --test-dir build-fuzz -L fuzz --output-on-failure
