#!/usr/bin/env bash
# The whole suite, widget tests and the program itself included, under
# AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer; then
# the Qt-free core under ThreadSanitizer (clang), which is where the engine's
# helper thread and a CMatrix shared between threads are checked. No report
# on kelvo's own code is suppressed; scripts/lsan-system.supp names the
# system libraries of the X11 runs whose process-long memory LSan reports.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
kelvo_install_missing "${KELVO_TEST_PACKAGES[@]}" clang-14 libclang-rt-14-dev

jobs=$(nproc)
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKELVO_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    -DCMAKE_C_FLAGS="-O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    >/dev/null
cmake --build build-sanitize -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-system.supp
export UBSAN_OPTIONS=print_stacktrace=1
export KELVO_ORACLE_SCALE=0.25
status=0
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE "widgets|slow" || status=1
ctest --test-dir build-sanitize --output-on-failure -j 1 -L widgets || status=1

echo "== the core under ThreadSanitizer"
cmake -S . -B build-tsan -DKELVO_CORE_ONLY=ON -DKELVO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS="-O1 -fsanitize=thread" \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_C_FLAGS="-O1 -fsanitize=thread" >/dev/null
cmake --build build-tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$jobs" -LE slow ||
    status=1
exit $status
