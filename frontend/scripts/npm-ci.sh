#!/usr/bin/env bash
# Installs the front-end's npm packages from the lock file, unless node_modules already holds that
# lock file's packages. Every build folder shares node_modules, so this runs under a lock on the
# front-end's folder: a second build folder waits, then finds the install done instead of
# removing node_modules under the first one's page build.
set -euo pipefail
cd "$(dirname "$0")/.."
exec 9<.
flock 9
wanted="$(sha256sum package-lock.json | cut -d' ' -f1)"
marker=node_modules/.vellumbar-installed-lock
if [ "$(cat "$marker" 2>/dev/null || true)" != "$wanted" ]; then
  npm ci --no-audit --no-fund
  echo "$wanted" >"$marker"
fi
