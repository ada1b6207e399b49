#!/usr/bin/env bash
# Installs the Debian packages kelvo needs that are missing (root: apt-get,
# otherwise sudo). Sourced by the other scripts.
set -euo pipefail

KELVO_PACKAGES=(
    g++ cmake make pkg-config
    libgtest-dev libbenchmark-dev
    qt6-base-dev qt6-svg-dev libgl-dev libgmp-dev
    fonts-wqy-microhei locales-all libc-l10n qt6-translations-l10n
)

kelvo_install_missing() {
    local missing=()
    for p in "${KELVO_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}
