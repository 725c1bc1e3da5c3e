#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack from this build, its contents and
# metadata checked, its desktop entry and AppStream file validated by the desktop's own
# tools, and installed with dpkg into an empty root.
#   package_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check DESCRIPTION COMMAND...
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
deb="$(ls "$work"/out/vellumbar_*.deb)"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

id=com.vellumbar.dev
expected_files="./usr/bin/vellumbar
./usr/share/applications/$id.desktop
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/metainfo/$id.metainfo.xml"
# Files only (no folders), sorted: nothing the program does not need (tests, headers, fakes).
dpkg-deb -c "$deb" >"$work/listing"
awk '$1 !~ /^d/ {print $6}' "$work/listing" | sort >"$work/files"
check "the package holds exactly the program, its desktop entry, icons and metainfo" \
  diff -u <(echo "$expected_files") "$work/files"
check "the program is executable" grep -q '^-rwxr-xr-x root/root .* ./usr/bin/vellumbar$' "$work/listing"

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
# The package names of Depends, without versions or alternatives.
tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/ .*//' >"$work/depends"
for library in libwebkit2gtk-4.1-0 libgtk-3-0 libayatana-appindicator3-1 libxtst6 libgtk-layer-shell0 libwayland-client0 libbrotli1 libstdc++6; do
  check "Depends names $library" grep -qxF "$library" "$work/depends"
done
check "the version is the project's" test "$(dpkg-deb -f "$deb" Version)" = "$VELLUMBAR_VERSION"

dpkg-deb -x "$deb" "$work/tree"
check "desktop-file-validate accepts the desktop entry" \
  desktop-file-validate "$work/tree/usr/share/applications/$id.desktop"
check "appstreamcli accepts the metainfo" \
  appstreamcli validate --no-net --explain "$work/tree/usr/share/metainfo/$id.metainfo.xml"
for size in 32 128 256; do
  png="$work/tree/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  # The PNG header's width and height (bytes 16-23) must match the theme folder.
  check "the ${size}x${size} icon is ${size} pixels square" \
    test "$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')" = "${size}x${size}"
done

# Installed by dpkg itself into an empty root: its database, then the package.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
check "dpkg installs the package into an empty root" \
  dpkg --root="$root" --force-depends --force-script-chrootless --no-triggers -i "$deb"
check "dpkg lists it as installed" \
  grep -q '^ii  vellumbar ' <(dpkg --root="$root" -l vellumbar)
check "the installed program finds every library it links" \
  bash -c "! ldd '$root/usr/bin/vellumbar' | grep -q 'not found'"
check "dpkg removes it again" \
  bash -c "dpkg --root='$root' --force-script-chrootless --no-triggers -r vellumbar >/dev/null && test ! -e '$root/usr/bin/vellumbar'"

exit "$failures"
