#!/usr/bin/env bash
# Builds everything and runs every test: the C++ unit and end-to-end tests (CTest; the
# end-to-end tests start their own virtual X displays), the front-end's tests, then the
# C++ tests again under the sanitizers and the fuzzers (scripts/test-hardening.sh).
# Works from a clean clone, as root, with no display. Ends with a summary of every suite and
# test that failed, so a failure far up the output is not missed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh build
source scripts/lib/node.sh
use_build_node build   # the Node that builds the page runs its tests too
# Warnings in our own code fail the test build (GCC; a plain build only shows them). The tests
# are built here even when scripts/run.sh configured the folder without them.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMBAR_WERROR=ON -DVELLUMBAR_TESTS=ON
cmake --build build -j "$(nproc)"

# Every suite runs even when an earlier one fails, so one run shows every failure; each
# failure is noted for the summary at the end.
logs="build/test-logs"
rm -rf "$logs"
mkdir -p "$logs"
failed=()
ctest_failures() {  # ctest_failures BUILD: the tests CTest's last run in BUILD failed, one a line
  local list="$1/Testing/Temporary/LastTestsFailed.log"
  [ -s "$list" ] && sed -E 's/^[0-9]+:/    /' "$list"
}

rm -f build/Testing/Temporary/LastTestsFailed.log
if ! ctest --test-dir build --output-on-failure -j 2; then
  failed+=("C++ unit and end-to-end tests (ctest --test-dir build):" "$(ctest_failures build || echo "    (no test list: CTest itself failed)")")
fi

# The front-end's browser tests test the page the build above made (rebuilt there if its
# sources changed). Vitest also writes its results as JSON, from which the failed tests are read.
frontend_results="$PWD/$logs/frontend.json"
if ! (cd frontend && VELLUMBAR_PAGE_BUILD_DIR="$PWD/../build/frontend" \
        npm test -- --reporter=default --reporter=json --outputFile.json="$frontend_results"); then
  failed+=("Front-end tests (cd frontend && npm test):" "$(node -e '
    const results = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    const lines = [];
    for (const file of results.testResults) {
      const tests = file.assertionResults.filter((test) => test.status === "failed");
      for (const test of tests) lines.push(`    ${file.name.replace(/.*\/frontend\//, "")}: ${test.fullName}`);
      if (tests.length === 0 && file.status === "failed") lines.push(`    ${file.name.replace(/.*\/frontend\//, "")}: ${file.message || "failed"}`);
    }
    console.log(lines.join("\n") || "    (no failed test listed: the run itself failed)");
  ' "$frontend_results" 2>/dev/null || echo "    (no results written: the run itself failed)")")
fi

# The hardening script marks each failed step with a line of its own ("== STEP: …, FAILED",
# "== TEST failed in FOLDER"); the fuzzers' failed tests are CTest's, in build-fuzz.
rm -f build-fuzz/Testing/Temporary/LastTestsFailed.log
if ! bash scripts/test-hardening.sh 2>&1 | tee "$logs/hardening.log"; then
  failed+=("Sanitizer builds and fuzzers (scripts/test-hardening.sh):"
           "$(grep -E '^== (.*FAILED|.* failed in )' "$logs/hardening.log" | sed 's/^== /    /'
              ctest_failures build-fuzz | sed 's/^    /    fuzzer test: /')")
fi

if [ "${#failed[@]}" -eq 0 ]; then
  echo "test: every suite passed"
  exit 0
fi
echo
echo "test: FAILED. What failed, suite by suite (the details are further up):"
printf '%s\n' "${failed[@]}"
exit 1
