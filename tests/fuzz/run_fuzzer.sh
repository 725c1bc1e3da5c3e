#!/usr/bin/env bash
# Usage: run_fuzzer.sh FUZZER CORPUS SECONDS
# Runs the large inputs that are made here rather than stored (10 MB strings, deep
# nesting), then fuzzes for SECONDS from the stored corpus. A crash, a leak, a
# sanitizer report, a fuzzed input slower than 10 s or a large one slower than 120 s
# fails; new inputs stay in a temporary folder, so the stored corpus only changes by hand.
set -euo pipefail
fuzzer="$1" corpus="$2" seconds="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/large" "$work/found" "$work/artifacts"

python3 - "$work/large" <<'PY'
import sys, os
out = sys.argv[1]
big = 10 * 1000 * 1000
def put(name, data):
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
put('string_10mb', b'{"id":1,"cmd":"set_music_app","args":{"app":"' + b'a' * big + b'"},"music_app":"' + b'b' * 10 + b'"}')
put('invalid_utf8_10mb', b'{"id":2,"cmd":"play","x":"' + b'\xff' * big + b'"}')
put('surrogates_10mb', b'{"id":3,"cmd":"play","x":"' + b'\\ud800' * (big // 6) + b'"}')
put('nesting_1m', b'[' * 1000000 + b']' * 1000000)
put('object_nesting', b'{"a":' * 200000 + b'1' + b'}' * 200000)
put('bars_10mb', b'|' * big)
put('number_10mb', b'{"id":' + b'9' * big + b',"cmd":"play"}')
PY

echo "$(basename "$fuzzer"): the large inputs"
# Each is read, checked and (by the bridge) answered and read back whole under the
# sanitizers' instrumentation: a 10 MB string has taken 40 s on a loaded 2-core machine,
# so the bound is generous; it is there to catch a hang, not to time the reader.
"$fuzzer" -rss_limit_mb=4096 -timeout=120 "$work"/large/*
echo "$(basename "$fuzzer"): fuzzing for ${seconds} s"
"$fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/found" "$corpus"
