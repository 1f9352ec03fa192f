#!/usr/bin/env bash
# Builds qva and starts it on the bundled sample CD. Extra arguments go to qva.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)" --target qva
exec build/release/apps/qva "$@"
