#!/usr/bin/env bash
# The C++ tests again under AddressSanitizer with UndefinedBehaviorSanitizer and under
# ThreadSanitizer, and the fuzzers for a bounded time, each in a build folder of its own
# (build-asan, build-tsan, build-fuzz), all compiled with clang 16. Any sanitizer report
# fails its step; every step runs even when an earlier one failed, and the script fails
# if any did.
#
# Only the test programs are built, not the program. Not run sanitized: the tests that need
# a real window or a web view (tests/e2e, tests/notch's window behaviour and pointer
# motion), whose GTK and WebKit libraries are not instrumented, and the packaging tests.
#
# VELLUMBAR_FUZZ_SECONDS sets each fuzzer's time (default 60). A compiler launcher such
# as ccache is used when CMAKE_CXX_COMPILER_LAUNCHER is set in the environment.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/node.sh
use_build_node build

jobs="$(nproc)"
clang16=(-DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16)
# The C++ tests both sanitizers run: the core's and the platform's, the hover tracker and
# hide_notch on the notch's flag (notch_unit_tests), the command table's in-order worker and
# pool (core_shell_tests, vb_shell_tests) and the main-thread queue (vb_shell_tests).
asan_tests=(core_tests platform_tests notch_unit_tests core_shell_tests vb_shell_tests)
tsan_tests=("${asan_tests[@]}")
status=0
timed() {  # timed LABEL COMMAND...: runs the command, prints how long it took, records a failure
  local label="$1" start=$SECONDS result=0
  shift
  "$@" || result=$?
  echo "== ${label}: $((SECONDS - start)) s$([ "$result" = 0 ] || echo ", FAILED ($result)")"
  [ "$result" = 0 ] || status=1
  return "$result"
}
build_sanitized() {  # build_sanitized FOLDER FLAGS TEST...
  local folder="$1" flags="$2"
  shift 2
  cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${clang16[@]}" \
    "-DCMAKE_CXX_FLAGS=$flags -fno-omit-frame-pointer" "-DCMAKE_EXE_LINKER_FLAGS=$flags" >/dev/null &&
    cmake --build "$folder" -j "$jobs" --target "$@" preferences_saver
}
# A hang fails the step rather than the whole CI run's time.
bounded() { timeout --kill-after=10 900 "$@"; }
run_sanitized() {  # run_sanitized FOLDER TEST...: every named test program runs, even after a failure
  local folder="$1" result=0 test
  shift
  for test in "$@"; do
    case "$test" in
      # Tests that look for processes by name see only their own (as under CTest).
      core_tests) bounded tests/in_own_process_list.sh "$folder/tests/core/core_tests" --gtest_brief=1 ;;
      core_shell_tests) VELLUMBAR_MEDIA_BACKEND=script bounded tests/in_own_process_list.sh \
                          "$folder/tests/core/core_shell_tests" --gtest_brief=1 ;;
      notch_unit_tests) bounded "$folder/tests/notch/notch_unit_tests" --gtest_brief=1 ;;
      vb_shell_tests) bounded "$folder/tests/shell/vb_shell_tests" --gtest_brief=1 ;;
      # Not the bounded web fetch under ThreadSanitizer: it is libsoup and GLib on their own
      # threads (and the test's server on another), whose uninstrumented hand-overs show as
      # races in glib's allocations; AddressSanitizer runs it.
      platform_tests) bounded "$folder/tests/platform/platform_tests" --gtest_brief=1 \
                        $([ "$folder" = build-tsan ] && echo '--gtest_filter=-WebFetch.*') ;;
    esac || { echo "== $test failed in $folder"; result=1; }
  done
  return "$result"
}

# Every report ends the process with a failing status: ASan and LSan abort, UBSan's
# checks are built not to recover, TSan exits with 66 at its first report.
symbolizer=external_symbolizer_path=/usr/lib/llvm-16/bin/llvm-symbolizer
export ASAN_OPTIONS="abort_on_error=1:halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:$symbolizer"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:$symbolizer"
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:$symbolizer:suppressions=$PWD/tests/tsan.supp"
timed "ASan+UBSan build" build_sanitized build-asan "-fsanitize=address,undefined -fno-sanitize-recover=all" "${asan_tests[@]}" &&
  timed "ASan+UBSan tests" run_sanitized build-asan "${asan_tests[@]}"
timed "TSan build" build_sanitized build-tsan "-fsanitize=thread" "${tsan_tests[@]}" &&
  timed "TSan tests" run_sanitized build-tsan "${tsan_tests[@]}"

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
