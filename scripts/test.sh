#!/usr/bin/env bash
# Builds and runs the whole test suite twice: an optimised build, then a Debug build under
# AddressSanitizer and UndefinedBehaviorSanitizer that halts on the first error.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQVA_SANITIZE=ON -DQVA_BENCH=OFF
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs"
