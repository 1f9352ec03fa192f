#!/usr/bin/env bash
# Builds qva and the sample CD, then starts qva on that CD. Extra arguments go to qva (--cd DIR
# starts it on another CD).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)" --target qva sample_cd
exec build/release/apps/qva "$@"
