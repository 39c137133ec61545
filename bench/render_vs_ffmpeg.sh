#!/usr/bin/env bash
# CPU seconds of duvivu and of ffmpeg's xfade filter for the same job: 2 s at
# 60 fps at 1920x1080 from two PNGs to raw BGRA frames, for a wipe (2000 /
# wipeleft), a dissolve (12005 / dissolve) and a push (5000 / slideleft).
# Prints each and the ratio.
#   bench/render_vs_ffmpeg.sh [path/to/duvivu]
set -euo pipefail
duvivu=${1:-build/duvivu}
[[ -x $duvivu ]] || { echo "no duvivu at $duvivu (give its path)" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is not on PATH" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The two built-in pictures at 1080p: the first frame and the last of a dissolve.
"$duvivu" render -q --size 1920x1080 --fps 2 --duration 1 --frame 0 -o "$work/from.png"
"$duvivu" render -q --size 1920x1080 --fps 2 --duration 1 -o "$work/to.png"

# CPU seconds (user + system, children included) of one command.
cpu() {
    local TIMEFORMAT='%3U %3S'
    { time "$@" >/dev/null 2>"$work/err" ; } 2>"$work/time" || { cat "$work/err" >&2; exit 1; }
    awk '{ printf "%.3f", $1 + $2 }' "$work/time"
}

printf '%-10s %12s %12s %8s\n' effect duvivu_cpu_s ffmpeg_cpu_s ratio
for pair in "2000 wipeleft" "12005 dissolve" "5000 slideleft"; do
    set -- $pair
    ours=$(cpu "$duvivu" render -q "$work/from.png" "$work/to.png" --effect "$1" --fps 60 --duration 2 -o -)
    theirs=$(cpu ffmpeg -hide_banner -loglevel error -nostdin \
        -loop 1 -framerate 60 -t 2 -i "$work/from.png" -loop 1 -framerate 60 -t 2 -i "$work/to.png" \
        -filter_complex "[0][1]xfade=transition=$2:duration=2:offset=0,format=bgra" \
        -f rawvideo -pix_fmt bgra -)
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.1fx", (a > 0 ? b / a : 0) }')
    printf '%-10s %12s %12s %8s\n' "$1/$2" "$ours" "$theirs" "$ratio"
done
echo "(ratio: ffmpeg CPU / duvivu CPU; the goal is 5x or more)"
