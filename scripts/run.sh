#!/usr/bin/env bash
# Sets everything up, builds kelvo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
kelvo_install_missing
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
exec ./build/bin/kelvo "$@"
