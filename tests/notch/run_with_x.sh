#!/usr/bin/env bash
# Runs a command against a private X server: Xvfb on the first free display of
# :36-:39 (the notch end-to-end tests hold :30-:35), optionally with a window
# manager, torn down afterwards.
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

# Xvfb refuses a display whose lock file exists, so a lost race just moves on.
display=""
for n in 36 37 38 39; do
  [ -e "/tmp/.X$n-lock" ] && continue
  # -noreset: otherwise the server resets whenever its last client leaves, and
  # turns away whoever connects meanwhile.
  Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    if [ -S "/tmp/.X11-unix/X$n" ] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
      display=":$n"
      break
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$display" ] && break
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
if [ -z "$display" ]; then
  echo "run_with_x: no free X display in :36-:39" >&2
  exit 1
fi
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
