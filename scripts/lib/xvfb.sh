# Sourced by scripts that need a private X server. start_xvfb SCREEN starts Xvfb on a
# display number it picks itself (-displayfd), so it never collides with another test,
# benchmark or running program, and sets XVFB_PID and XVFB_DISPLAY (":N") once the
# server answers. -noreset keeps it up when its last client leaves (otherwise a client
# connecting during the reset is turned away).
start_xvfb() {
  local screen="$1" announce
  announce=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$announce" >/dev/null 2>&1 &
  XVFB_PID=$!
  XVFB_DISPLAY=""
  for _ in $(seq 200); do
    if [ -s "$announce" ] && [ "$(tail -c 1 "$announce" | od -An -c | tr -d ' ')" = '\n' ]; then
      XVFB_DISPLAY=":$(tr -d '\n' <"$announce")"
      break
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$announce"
  if [ -z "$XVFB_DISPLAY" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  for _ in $(seq 200); do
    xdpyinfo -display "$XVFB_DISPLAY" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "Xvfb on $XVFB_DISPLAY does not answer" >&2
  return 1
}
