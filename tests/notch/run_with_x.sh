#!/usr/bin/env bash
# Runs a command against a private X server: Xvfb on a display number it picks
# itself, optionally with a window manager, torn down afterwards.
#   run_with_x.sh [--screen WxHxD] [--wm openbox|none] -- command args...
set -euo pipefail

screen=3024x1964x24
wm=none
while [ $# -gt 0 ]; do
  case "$1" in
    --screen) screen="$2"; shift 2 ;;
    --wm) wm="$2"; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done

xvfb_pid=""
wm_pid=""
home=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  [ -n "$home" ] && rm -rf "$home"
  return 0
}
trap cleanup EXIT

# shellcheck source=../../scripts/lib/xvfb.sh
source "$(dirname "$0")/../../scripts/lib/xvfb.sh"
start_xvfb "$screen" || exit 1
xvfb_pid=$XVFB_PID
display=$XVFB_DISPLAY
export DISPLAY="$display"

if [ "$wm" = openbox ]; then
  home=$(mktemp -d)
  HOME="$home" openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  # The window manager is ready once it announces itself on the root window.
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "run_with_x: openbox did not start" >&2
    exit 1
  fi
fi

"$@"
