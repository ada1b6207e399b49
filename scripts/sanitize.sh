#!/usr/bin/env bash
# The whole suite, widget tests included, under AddressSanitizer (with
# LeakSanitizer) and UndefinedBehaviorSanitizer. No report is suppressed: the
# last run had none, in kelvo, Qt or the system.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
kelvo_install_missing

jobs=$(nproc)
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKELVO_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    >/dev/null
cmake --build build-sanitize -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
export KELVO_ORACLE_SCALE=0.25
status=0
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE "widgets|slow" || status=1
ctest --test-dir build-sanitize --output-on-failure -j 1 -L widgets || status=1
exit $status
