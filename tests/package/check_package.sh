#!/usr/bin/env bash
# The delivery checked as a user's system would see it: the desktop file and
# the AppStream metainfo validate with no warning, the Debian package holds
# every file, installs into a scratch root, its program answers --version
# there without a display, and the man page renders.
#   check_package.sh <build folder> <source folder>
set -euo pipefail
build=$1
src=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(desktop-file-validate "$src/res/org.kelvo.Kelvo.desktop" 2>&1) || fail "desktop file: $out"
[ -z "$out" ] || fail "desktop file: $out"
out=$(appstreamcli validate --no-net "$src/res/org.kelvo.Kelvo.metainfo.xml" 2>&1) ||
    fail "metainfo: $out"
! grep -qE '^(W|E):' <<<"$out" || fail "metainfo: $out"

(cd "$build" && rm -f kelvo_*.deb && cpack -G DEB >/dev/null) || fail "cpack"
deb=$(ls "$build"/kelvo_*_*.deb)
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in usr/bin/kelvo usr/share/applications/org.kelvo.Kelvo.desktop \
    usr/share/metainfo/org.kelvo.Kelvo.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/org.kelvo.Kelvo.svg \
    usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/org.kelvo.Kelvo.png \
    usr/share/man/man1/kelvo.1 usr/share/kelvo/guide/index.html usr/share/kelvo/guide/screenshot.png; do
    grep -qx "./$f" <<<"$listing" || fail "package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libgmp10 libqt6svg6; do
    grep -q "$lib" <<<"$depends" || fail "package does not depend on $lib: $depends"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=none "$root/usr/bin/kelvo" --version)
[ "$version" = "kelvo 1.0" ] || fail "installed kelvo --version said: $version"
errors=$(MANWIDTH=80 man -l "$root/usr/share/man/man1/kelvo.1" 2>&1 >/dev/null)
[ -z "$errors" ] || fail "man page: $errors"
MANWIDTH=80 man -l "$root/usr/share/man/man1/kelvo.1" | grep -q "kelvo - a calculator" ||
    fail "man page does not render"
echo "package checks passed: $(basename "$deb")"
