#!/usr/bin/env bash
# Build time of the sample CD, two ways:
#  - the target sample_cd from a clean build tree (configure, the libraries the generator links,
#    the generator, the CD), once: what a fresh clone pays. A compiler cache, if the environment
#    sets one up, shortens it; say so when quoting the figure.
#  - the generator alone writing the whole CD, RUNS times (default 5), median and fastest: what a
#    change to the CD's sources costs. The goal for either is under a minute.
# Usage: bench/sample_cd_build_time.sh [generator] [runs]
#   generator: a built qva_sample_cd (default build/release/sample-cd-generator/qva_sample_cd); with
#   "--clean-tree" in its place only the clean build is timed.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }

if [ "${1:-}" = "--clean-tree" ] || [ ! -x "${1:-build/release/sample-cd-generator/qva_sample_cd}" ]; then
    t0=$(now)
    cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQVA_BENCH=OFF >"$work/configure.log"
    cmake --build "$work/build" -j2 --target sample_cd >"$work/build.log"
    t1=$(now)
    awk -v t0="$t0" -v t1="$t1" 'BEGIN { printf "sample_cd from a clean tree: %.1f s\n", t1 - t0 }'
    [ "${1:-}" = "--clean-tree" ] && exit 0
    generator="$work/build/sample-cd-generator/qva_sample_cd"
else
    generator=$(realpath "${1:-build/release/sample-cd-generator/qva_sample_cd}")
fi

# The generator insists on writing into a folder named sample-cd.
times=()
for _ in $(seq "$runs"); do
    rm -rf "$work/out/sample-cd"
    mkdir -p "$work/out"
    t0=$(now)
    "$generator" "$src/sample-cd" "$work/out/sample-cd" >/dev/null
    t1=$(now)
    times+=("$(awk -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.3f", t1 - t0 }')")
done
printf '%s\n' "${times[@]}" | sort -n | awk -v runs="$runs" '
    { t[NR] = $1 }
    END { printf "generator alone, %d runs: median %.2f s, fastest %.2f s\n", runs, t[int((NR + 1) / 2)], t[1] }'
