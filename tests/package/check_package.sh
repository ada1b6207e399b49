#!/usr/bin/env bash
# The delivery checked as a user's system would see it: the desktop file and
# the AppStream metainfo validate with no warning, the Debian package holds
# every file, installs into a scratch root, its program answers --version
# there without a display, and the man page renders.
# lintian finds no error and no warning in the package, and the program, the
# package, the metainfo and the man page give one version.
#   check_package.sh <build folder> <source folder> <version>
set -euo pipefail
build=$1
src=$2
want=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(desktop-file-validate "$src/res/org.kelvo.Kelvo.desktop" 2>&1) || fail "desktop file: $out"
[ -z "$out" ] || fail "desktop file: $out"
out=$(appstreamcli validate --no-net "$build/res/org.kelvo.Kelvo.metainfo.xml" 2>&1) ||
    fail "metainfo: $out"
! grep -qE '^(W|E):' <<<"$out" || fail "metainfo: $out"

(cd "$build" && rm -f kelvo_*.deb && cpack -G DEB >/dev/null) || fail "cpack"
deb=$(ls "$build"/kelvo_*_*.deb)
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in usr/bin/kelvo usr/share/applications/org.kelvo.Kelvo.desktop \
    usr/share/metainfo/org.kelvo.Kelvo.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/org.kelvo.Kelvo.svg \
    usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/org.kelvo.Kelvo.png \
    usr/share/man/man1/kelvo.1.gz usr/share/kelvo/guide/index.html usr/share/kelvo/guide/screenshot.png \
    usr/share/doc/kelvo/copyright usr/share/doc/kelvo/changelog.gz; do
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
[ "$version" = "kelvo $want" ] || fail "installed kelvo --version said: $version, not $want"
[ "$(dpkg-deb -f "$deb" Version)" = "$want" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
grep -q "<release version=\"$want\"" "$root/usr/share/metainfo/org.kelvo.Kelvo.metainfo.xml" ||
    fail "the metainfo's release is not $want"
man=$root/usr/share/man/man1/kelvo.1.gz
errors=$(MANWIDTH=80 man -l "$man" 2>&1 >/dev/null)
[ -z "$errors" ] || fail "man page: $errors"
MANWIDTH=80 man -l "$man" | grep -q "kelvo - a calculator" || fail "man page does not render"
MANWIDTH=80 man -l "$man" | grep -q "kelvo $want" || fail "the man page's version is not $want"
desc=$(dpkg-deb -f "$deb" Description)
! grep -q ';' <<<"$desc" || fail "a stray ; in the description: $desc"

# Errors and warnings fail; pedantic notes and infos are listed in the README.
lint=$(lintian --no-tag-display-limit "$deb" 2>&1 | grep -E '^(E|W): ' || true)
[ -z "$lint" ] || fail "lintian: $lint"
echo "package checks passed: $(basename "$deb")"
