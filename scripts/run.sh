#!/usr/bin/env bash
# Sets up what the program needs, builds the program alone and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
kelvo_install_missing
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_TESTS=OFF -DKELVO_BENCH=OFF \
    >/dev/null
cmake --build build-run -j "$(nproc)" --target kelvo
exec ./build-run/bin/kelvo "$@"
