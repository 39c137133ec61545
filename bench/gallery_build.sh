#!/usr/bin/env bash
# The time of a full `duvivu gallery` build (every listed code's preview and
# every still) on 4 threads, and its CPU time; the 4-core figure is also
# extrapolated from the CPU time (CPU seconds / 4, the pool's ideal), for a
# machine whose other work slows the wall clock.  The goal is under 3 minutes
# on 4 cores.
#   bench/gallery_build.sh [path/to/duvivu]
set -euo pipefail
duvivu=${1:-build/duvivu}
[[ -x $duvivu ]] || { echo "no duvivu at $duvivu (give its path)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

TIMEFORMAT='%3R %3U %3S'
{ time "$duvivu" gallery "$work/site" -q -j 4 >"$work/out" 2>"$work/err"; } 2>"$work/time" || { cat "$work/err" >&2; exit 1; }
read -r wall user sys <"$work/time"
pictures=$(find "$work/site" -name '*.webp' -o -name '*.png' | wc -l)
size=$(du -sm "$work/site" | cut -f1)
cat "$work/out"
awk -v w="$wall" -v u="$user" -v s="$sys" -v n="$pictures" -v mb="$size" 'BEGIN {
    cpu = u + s
    printf "%-34s %10s\n", "pictures", n
    printf "%-34s %10.1f\n", "site size (MB)", mb
    printf "%-34s %10.2f\n", "wall seconds, 4 threads", w
    printf "%-34s %10.2f\n", "CPU seconds", cpu
    printf "%-34s %10.2f\n", "4 cores, from the CPU time (s)", cpu / 4
    printf "%-34s %10.1fx\n", "goal 180 s / measured 4-thread", 180 / w
}'
