#!/usr/bin/env bash
# The camera works only when GStreamer has the elements WebKitGTK's capture uses: the
# sources of V4L2 and PipeWire cameras with their device providers, and the converters
# between a camera's formats and the page's video.
set -euo pipefail
export GST_REGISTRY="$(mktemp -d)/registry.bin"   # a registry of its own, built from what is installed
trap 'rm -rf "$(dirname "$GST_REGISTRY")"' EXIT
failures=0
for element in v4l2src pipewiresrc videoconvert videoscale videorate capsfilter appsink glupload; do
  # Not --exists: it also wants the plug-in's version to be GStreamer's, which PipeWire's is not.
  if gst-inspect-1.0 "$element" >/dev/null 2>&1; then echo "ok: $element"; else echo "MISSING: $element" >&2; failures=$((failures + 1)); fi
done
providers="$(gst-inspect-1.0 2>/dev/null | grep 'GstDeviceProviderFactory' || true)"
for provider in v4l2deviceprovider pipewiredeviceprovider; do
  if grep -q "$provider" <<<"$providers"; then echo "ok: $provider"; else echo "MISSING: $provider" >&2; failures=$((failures + 1)); fi
done
exit "$failures"
