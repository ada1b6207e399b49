#!/usr/bin/env bash
# Installs the Debian packages that are missing (as root with apt-get, or
# through sudo). Sourced by the other scripts:
#   kelvo_install_missing               what building and running kelvo needs
#   kelvo_install_missing "${KELVO_TEST_PACKAGES[@]}"   and what the tests need
# Where neither root nor sudo works, or there is no apt, it lists the
# packages to install by hand and exits with 1.
set -euo pipefail

KELVO_PACKAGES=(
    g++ cmake make pkg-config
    qt6-base-dev qt6-svg-dev libgl-dev libgmp-dev libxcb1-dev
    libflint-dev libflint-arb-dev libmpfr-dev libcalcium-dev libantic-dev
    fonts-wqy-microhei qt6-translations-l10n
)
KELVO_TEST_PACKAGES=(
    libgtest-dev libbenchmark-dev locales-all libc-l10n
    desktop-file-utils appstream dpkg-dev man-db file ccache
    qt6ct qt6-gtk-platformtheme xvfb xauth lintian openbox xdotool
)

kelvo_install_missing() {
    local missing=()
    for p in "${KELVO_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
            sudo=(sudo)
        elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
            sudo=(sudo) # it will ask for the password
        else
            sudo=(none)
        fi
    fi
    if ! command -v apt-get >/dev/null 2>&1 || [ "${sudo[*]}" = none ]; then
        echo "kelvo needs these packages; please install them (Debian names):" >&2
        printf '    %s\n' "${missing[@]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends "${missing[@]}"
}
