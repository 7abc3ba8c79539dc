#!/usr/bin/env bash
# bench/sdl-idle.sh [BUILD_DIR]: the SDL back end's idle cost and timer accuracy under
# Xvfb (one window with a one-second timer for ten seconds, then a 50 ms timer).
# Reports cpu_percent (of one core), mean_interval_ms and worst_deviation_ms.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/debug}
bench="$build/bench/bench_sdl_idle"
if [ ! -x "$bench" ]; then
    echo "sdl-idle: $bench is missing; run ./test first" >&2
    exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
    exec 3< <(:)
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$fifo" 2>/dev/null &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null; rm -f "$fifo"' EXIT
    read -r -t 10 number <"$fifo" || { echo "sdl-idle: Xvfb cannot start" >&2; exit 1; }
    export DISPLAY=":$number"
fi
export SDL_AUDIODRIVER=dummy
# The display server's share too, where this script started it: it does the copying.
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
if [ -n "${xvfb:-}" ]; then before=$(cpu_of "$xvfb"); start=$(date +%s%N); fi
"$bench" --benchmark_counters_tabular=true
if [ -n "${xvfb:-}" ]; then
    ticks=$(getconf CLK_TCK)
    awk -v a="$before" -v b="$(cpu_of "$xvfb")" -v t="$ticks" -v s="$start" -v e="$(date +%s%N)" \
        'BEGIN {printf "Xvfb over the whole run: %.1f %% of a core\n", (b - a) / t / ((e - s) / 1e9) * 100}'
fi
