#!/usr/bin/env bash
# Runs a command in a PID namespace of its own (with its own /proc) where the system
# allows it, so that the processes a test starts and looks for by name ("Music",
# "Spotify") are seen by that test alone, not by another test run on the same machine.
# Elsewhere (no privilege for namespaces) the command runs as it is.
if unshare --pid --fork --mount-proc true 2>/dev/null; then
  exec unshare --pid --fork --mount-proc --kill-child "$@"
fi
exec "$@"
