#!/usr/bin/env bash
# bench/startup.sh [BUILD_DIR] [REPEATS]: whole-process start-up of the program, each
# command timed in turn in every round so that a busy machine slows all alike: /bin/true,
# `mirevo --help`, a headless start with a picture, and the same writing a screenshot.
# Prints min and median in milliseconds, and the screenshot's cost over the plain start.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
repeats=${2:-21}
mirevo="$build/mirevo"
[ -x "$mirevo" ] || { echo "startup: $mirevo is missing" >&2; exit 1; }
shot=$(mktemp --suffix=.png)
trap 'rm -f "$shot"' EXIT
cd "$root"
names=(true help picture screenshot)
run() {
    case $1 in
        true) /bin/true ;;
        help) "$mirevo" --help >/dev/null ;;
        picture) "$mirevo" --headless samples/DEMO.BMP ;;
        screenshot) "$mirevo" --headless --screenshot "$shot" samples/DEMO.BMP ;;
    esac
}
declare -A times
for ((i = 0; i < repeats; ++i)); do
    for n in "${names[@]}"; do
        t0=$(date +%s%N)
        run "$n"
        t1=$(date +%s%N)
        times[$n]+="$(( (t1 - t0) / 1000 )) "
    done
done
stats() {  # min and median of microsecond figures, in ms
    tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{a[NR]=$1} END {printf "%.1f %.1f", a[1]/1000, a[int((NR+1)/2)]/1000}'
}
declare -A mins medians
for n in "${names[@]}"; do
    read -r min median <<<"$(stats "${times[$n]}")"
    mins[$n]=$min
    medians[$n]=$median
    printf '%-11s min %6.1f ms  median %6.1f ms\n' "$n" "$min" "$median"
done
# The screenshot's own cost: the two runs' difference.
awk -v a="${mins[screenshot]}" -v b="${mins[picture]}" -v c="${medians[screenshot]}" \
    -v d="${medians[picture]}" \
    'BEGIN {printf "screenshot cost: min %.1f ms  median %.1f ms\n", a - b, c - d}'
