#!/usr/bin/env bash
# The C++ tests again under AddressSanitizer with UndefinedBehaviorSanitizer and under
# ThreadSanitizer, and the fuzzers for a bounded time, each in a build folder of its own
# (build-asan, build-tsan, build-fuzz), all compiled with clang 16. Any sanitizer report
# fails its step; every step runs even when an earlier one failed, and the script fails
# if any did.
#
# Only the test programs are built, not the program: the sanitized runs are the core's
# unit tests (tests/core's core_tests: real child processes and files, the now-playing
# poller, the stoppable tasks) and tests/platform.
#
# VELLUMBAR_FUZZ_SECONDS sets each fuzzer's time (default 60). A compiler launcher such
# as ccache is used when CMAKE_CXX_COMPILER_LAUNCHER is set in the environment.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/node.sh
use_build_node build

jobs="$(nproc)"
clang16=(-DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16)
sanitized_tests=(core_tests platform_tests)
status=0
timed() {  # timed LABEL COMMAND...: runs the command, prints how long it took, records a failure
  local label="$1" start=$SECONDS result=0
  shift
  "$@" || result=$?
  echo "== ${label}: $((SECONDS - start)) s$([ "$result" = 0 ] || echo ", FAILED ($result)")"
  [ "$result" = 0 ] || status=1
  return "$result"
}
build_sanitized() {  # build_sanitized FOLDER FLAGS
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${clang16[@]}" \
    "-DCMAKE_CXX_FLAGS=$2 -fno-omit-frame-pointer" "-DCMAKE_EXE_LINKER_FLAGS=$2" >/dev/null &&
    cmake --build "$1" -j "$jobs" --target "${sanitized_tests[@]}" preferences_saver
}
# A hang fails the step rather than the whole CI run's time.
bounded() { timeout --kill-after=10 900 "$@"; }
run_sanitized() {  # run_sanitized FOLDER: the C++ unit and core tests of the folder; all run
  local folder="$1" result=0
  # Tests that look for processes by name see only their own (as under CTest).
  bounded tests/in_own_process_list.sh "$folder/tests/core/core_tests" --gtest_brief=1 || result=1
  bounded "$folder/tests/platform/platform_tests" --gtest_brief=1 || result=1
  return "$result"
}

# Every report ends the process with a failing status: ASan and LSan abort, UBSan's
# checks are built not to recover, TSan exits with 66 at its first report.
symbolizer=external_symbolizer_path=/usr/lib/llvm-16/bin/llvm-symbolizer
export ASAN_OPTIONS="abort_on_error=1:halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:$symbolizer"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:$symbolizer"
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:$symbolizer:suppressions=$PWD/tests/tsan.supp"
timed "ASan+UBSan build" build_sanitized build-asan "-fsanitize=address,undefined -fno-sanitize-recover=all" &&
  timed "ASan+UBSan tests" run_sanitized build-asan
timed "TSan build" build_sanitized build-tsan "-fsanitize=thread" &&
  timed "TSan tests" run_sanitized build-tsan

fuzz_build() {
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo "${clang16[@]}" \
    -DVELLUMBAR_FUZZERS=ON "-DVELLUMBAR_FUZZ_SECONDS=${VELLUMBAR_FUZZ_SECONDS:-60}" \
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
    >/dev/null &&
    cmake --build build-fuzz -j "$jobs" --target bridge_call_fuzzer preferences_fuzzer now_playing_fuzzer
}
timed "fuzzer build" fuzz_build &&
  timed "fuzzers" ctest --test-dir build-fuzz -L fuzz --output-on-failure
exit "$status"
