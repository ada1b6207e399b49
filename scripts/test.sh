#!/usr/bin/env bash
# Sets everything up and runs every test: the whole suite (the package checks
# included), then the Qt-free core again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
kelvo_install_missing "${KELVO_TEST_PACKAGES[@]}"

jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Paths relative to the checkout: a fresh clone elsewhere hits the same cache.
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_TESTS=ON -DKELVO_BENCH=ON \
    "${launcher[@]}" >/dev/null
cmake --build build -j "$jobs"
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir build --output-on-failure -j "$jobs" -LE widgets || status=1
# Widget tests share the clipboard and the focus: one at a time.
ctest --test-dir build --output-on-failure -L widgets -j 1 || status=1

echo "== core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DKELVO_CORE_ONLY=ON -DKELVO_TESTS=ON -DKELVO_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug \
    "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="-O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DCMAKE_C_FLAGS="-O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    >/dev/null
cmake --build build-asan -j "$jobs"
KELVO_ORACLE_SCALE=0.25 ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE slow ||
    status=1
exit $status
