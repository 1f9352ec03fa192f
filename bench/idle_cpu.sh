#!/usr/bin/env bash
# Idle CPU of qva's desktop backend: runs qva in a window on a virtual X server and reads its CPU
# time (user + system, from /proc) over a 10 s stretch of doing nothing, after start-up has
# settled (the CD's entry video plays for its 3 s and slides away first: the stretch begins once a
# whole second has passed with at most one clock tick of CPU, on the start topic), then prints it
# as a share of the wall time. The target is < 1%.
# qva runs with user folders of its own, so that no setting, drive or running instance of the
# user's changes what is measured.
# With a form file, qva shows that form (--show-form) and the measure is of a shown form with no
# timers.
# Usage: bench/idle_cpu.sh [path/to/qva] [seconds] [form file]
set -euo pipefail
cd "$(dirname "$0")/.."
qva=$(realpath "${1:-build/release/apps/qva}")
seconds=${2:-10}
form_args=""
if [ -n "${3:-}" ]; then
    form_args="--show-form '$(realpath "$3")'"
fi
# How long start-up may take to settle at most (a loaded machine stretches it).
settle_max=40
if ! command -v xvfb-run >/dev/null; then
    echo "idle_cpu: xvfb-run is not installed" >&2
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/config" "$work/data" "$work/cache" "$work/run"
chmod 700 "$work/run"
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run" \
xvfb-run -a -s '-screen 0 1280x1024x24' sh -c \
    "'$qva' --window $form_args --quit-after $(((settle_max + seconds + 2) * 1000)) & echo \$! >'$work/pid'; wait \$!; echo \$? >'$work/rc'" &
runner=$!

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
for _ in $(seq 50); do [ -s "$work/pid" ] && break; sleep 0.1; done
pid=$(cat "$work/pid")
sleep 3
settled=3
prev=$(cpu_ticks "$pid")
while [ "$settled" -lt "$settle_max" ]; do
    sleep 1
    settled=$((settled + 1))
    cur=$(cpu_ticks "$pid")
    [ $((cur - prev)) -le 1 ] && break
    prev=$cur
done
t0=$(date +%s.%N); c0=$(cpu_ticks "$pid")
sleep "$seconds"
t1=$(date +%s.%N); c1=$(cpu_ticks "$pid")
# Closed as the desktop closes a program (--quit-after is only the safety net).
kill -TERM "$pid"
wait "$runner"
hz=$(getconf CLK_TCK)
awk -v settled="$settled" -v t0="$t0" -v t1="$t1" -v c0="$c0" -v c1="$c1" -v hz="$hz" -v rc="$(cat "$work/rc")" 'BEGIN {
    wall = t1 - t0; cpu = (c1 - c0) / hz
    printf "idle_cpu: settled after %d s; %.2f s idle, cpu %.2f s: %.2f%% of wall time (qva exit status %d)\n", settled, wall, cpu, 100 * cpu / wall, rc
    exit (rc == 0 && 100 * cpu / wall < 1.0) ? 0 : 1
}'
