#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given seconds:
#   scripts/fuzz.sh 60
# New inputs go to build-fuzz/corpus/<target>; the seeds in fuzz/corpus stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
source scripts/deps.sh
kelvo_install_missing "${KELVO_TEST_PACKAGES[@]}" clang-14 libclang-rt-14-dev

cmake -S . -B build-fuzz -DKELVO_CORE_ONLY=ON -DKELVO_BENCH=OFF -DKELVO_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all" >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_cell fuzz_intfield fuzz_clipboard fuzz_export

status=0
for target in cell intfield clipboard export; do
    work=build-fuzz/corpus/$target
    mkdir -p "$work"
    echo "== fuzz_$target for ${seconds}s"
    ./build-fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=65536 \
        -print_final_stats=1 -artifact_prefix=build-fuzz/crash-$target- \
        "$work" fuzz/corpus/$target 2>&1 | grep -E "stat::number_of_executed_units|ERROR|SUMMARY|Done" || true
    if ls build-fuzz/crash-$target-* >/dev/null 2>&1; then
        echo "fuzz_$target found a failing input: $(ls build-fuzz/crash-$target-*)"
        status=1
    fi
done
exit $status
