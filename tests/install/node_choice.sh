#!/usr/bin/env bash
# The install script's Node check: with only a stand-in `node` on PATH reporting a version,
# `install-deps.sh --node-choice` keeps the system's Node when it fits the front-end's tools and
# chooses the pinned one otherwise (Debian 12's own Node is 18).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# check LABEL EXPECTED [NODE-SCRIPT-BODY]: no body means no `node` on PATH at all.
check() {
  local label="$1" expected="$2" body="${3:-}" bin="$work/bin-$RANDOM$RANDOM" got
  mkdir "$bin"
  ln -s "$(command -v dirname)" "$bin/dirname"
  if [ -n "$body" ]; then
    printf '#!/bin/sh\n%s\n' "$body" >"$bin/node"
    chmod +x "$bin/node"
  fi
  got=$(PATH="$bin" "$BASH" "$root/scripts/install-deps.sh" --node-choice)
  if [ "$got" = "$expected" ]; then
    echo "ok: $label -> $got"
  else
    echo "FAIL: $label: expected $expected, got '$got'"
    failures=$((failures + 1))
  fi
}

check "Debian 12's Node 18"         pinned 'echo v18.19.0'
check "20 before 20.19"             pinned 'echo v20.18.3'
check "20.19, the first 20 that fits" system 'echo v20.19.0'
check "21 (Vitest leaves it out)"   pinned 'echo v21.7.3'
check "22 before 22.12"             pinned 'echo v22.11.0'
check "22.12"                       system 'echo v22.12.0'
check "23 (Vitest leaves it out)"   pinned 'echo v23.11.1'
check "24 and later"                system 'echo v24.3.0'
check "a two-digit minor is a number, not text" pinned 'echo v20.2.0'
check "no node on PATH"             pinned
check "a node that fails"           pinned 'exit 1'
check "a version it cannot read"    pinned 'echo node-20.19'

# The pinned version itself must fit, or the choice would be pointless.
source "$root/scripts/lib/node.sh"
if node_version_fits "v$VB_NODE_PINNED_VERSION"; then
  echo "ok: the pinned Node $VB_NODE_PINNED_VERSION fits"
else
  echo "FAIL: the pinned Node $VB_NODE_PINNED_VERSION does not fit the range"
  failures=$((failures + 1))
fi
# package.json's engines field states the same range the check applies.
engines=$(sed -n 's/^ *"node": *"\(.*\)",\{0,1\}$/\1/p' "$root/frontend/package.json")
if [ "$engines" = "^20.19.0 || ^22.12.0 || >=24.0.0" ]; then
  echo "ok: package.json engines: $engines"
else
  echo "FAIL: package.json engines is '$engines', not the range the install script checks"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
