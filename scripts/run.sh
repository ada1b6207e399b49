#!/usr/bin/env bash
# Sets up what the program needs, builds the program alone and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
# A window needs a desktop: say so now, not after minutes of building.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); kelvo opens a window," >&2
    echo "so start it from a desktop session (or build only: cmake -S . -B build-run)." >&2
    exit 1
fi
source scripts/deps.sh
kelvo_install_missing
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_TESTS=OFF -DKELVO_BENCH=OFF \
    >/dev/null
cmake --build build-run -j "$(nproc)" --target kelvo
exec ./build-run/bin/kelvo "$@"
