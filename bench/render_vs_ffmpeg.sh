#!/usr/bin/env bash
# duvivu against ffmpeg's xfade filter for the same jobs, 2 s at 60 fps at
# 1920x1080 from two PNGs, each figure from one run of each side unless said:
#   raw BGRA frames: CPU seconds, for a wipe (2000 / wipeleft), a dissolve
#     (12005 / dissolve), a push (5000 / slideleft) and a fade (24000 / fade);
#   an animated lossless WebP of the dissolve: wall seconds with one, with two
#     encoder threads and with the default, and of an older duvivu given as BEFORE;
#   an MP4 of the wipe through libx264 (veryfast, CRF 18, yuv420p): wall seconds,
#     the best of three runs of each side;
#   peak RSS of every duvivu run, and of a 4K raw dissolve.
# ffmpeg decodes each picture once and repeats it (the loop filter), as a
# fair producer of the same frames; `-loop 1` would decode it every frame.
#   bench/render_vs_ffmpeg.sh [path/to/duvivu]      BEFORE=path/to/old/duvivu for the WebP "before"
set -euo pipefail
duvivu=${1:-build/duvivu}
[[ -x $duvivu ]] || { echo "no duvivu at $duvivu (give its path)" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is not on PATH" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "GNU time (/usr/bin/time) is not installed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The two built-in pictures: the first frame and the last of a dissolve.
for size in 1920x1080 3840x2160; do
    "$duvivu" render -q --size "$size" --fps 2 --duration 1 --frame 0 -o "$work/from-$size.png"
    "$duvivu" render -q --size "$size" --fps 2 --duration 1 -o "$work/to-$size.png"
done
from=$work/from-1920x1080.png to=$work/to-1920x1080.png

# "wall cpu rss_mb" of one command, its output thrown away.
measure() {
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
    awk '{ printf "%.3f %.3f %.0f\n", $1, $2 + $3, $4 / 1024 }' "$work/time"
}
# The same, best of three runs by wall time: for the runs whose wall time
# swings with what the machine's memory was doing just before.
best3() {
    local i
    for i in 1 2 3; do measure "$@"; done | sort -n | head -n 1
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# ffmpeg's frames of one transition (xfade KIND PIXEL_FORMAT OUTPUT_ARGS...):
# both pictures decoded once, 120 frames each.
xfade() {
    local kind=$1 format=$2
    shift 2
    local loop="loop=loop=119:size=1:start=0,setpts=N/60/TB"
    measure ffmpeg -hide_banner -loglevel error -nostdin -y -framerate 60 -i "$from" -framerate 60 -i "$to" \
        -filter_complex "[0]$loop[a];[1]$loop[b];[a][b]xfade=transition=$kind:duration=2:offset=0,format=$format" "$@"
}

echo "raw frames (CPU seconds)"
printf '%-16s %10s %10s %8s %8s\n' effect duvivu_s ffmpeg_s ratio rss_MB
for pair in "2000 wipeleft" "12005 dissolve" "5000 slideleft" "24000 fade"; do
    set -- $pair
    read -r _ ours rss < <(measure "$duvivu" render -q "$from" "$to" --effect "$1" --fps 60 --duration 2 -o -)
    read -r _ theirs _ < <(xfade "$2" bgra -f rawvideo -pix_fmt bgra -)
    printf '%-16s %10s %10s %7sx %8s\n' "$1/$2" "$ours" "$theirs" "$(ratio "$theirs" "$ours")" "$rss"
done
echo "(ratio: ffmpeg CPU / duvivu CPU; goals: 5x or more; the fade 24000 at most 0.2 s)"

echo
echo "animated lossless WebP of 12005 (wall seconds)"
printf '%-16s %10s %8s %8s\n' run wall_s speedup rss_MB
read -r one _ rss1 < <(measure "$duvivu" render -q -y "$from" "$to" --effect 12005 --fps 60 --duration 2 --threads 1 -o "$work/a.webp")
read -r two _ rss2 < <(measure "$duvivu" render -q -y "$from" "$to" --effect 12005 --fps 60 --duration 2 --threads 2 -o "$work/d.webp")
read -r all _ rssN < <(measure "$duvivu" render -q -y "$from" "$to" --effect 12005 --fps 60 --duration 2 -o "$work/b.webp")
if [[ -n ${BEFORE:-} ]]; then
    read -r before _ rssB < <(measure "$BEFORE" render -q -y "$from" "$to" --effect 12005 --fps 60 --duration 2 -o "$work/c.webp")
    printf '%-16s %10s %7sx %8s\n' before "$before" 1.00 "$rssB"
else
    before=$one
fi
printf '%-16s %10s %7sx %8s\n' "1 thread" "$one" "$(ratio "$before" "$one")" "$rss1"
printf '%-16s %10s %7sx %8s\n' "2 threads" "$two" "$(ratio "$before" "$two")" "$rss2"
printf '%-16s %10s %7sx %8s\n' default "$all" "$(ratio "$before" "$all")" "$rssN"
for other in b d; do
    cmp -s "$work/a.webp" "$work/$other.webp" || { echo "the WebP differs with the number of threads" >&2; exit 1; }
done
read -r theirs _ _ < <(xfade dissolve bgra -c:v libwebp_anim -lossless 1 -loop 0 "$work/ff.webp")
printf '%-16s %10s\n' "ffmpeg libwebp" "$theirs"
echo "(speedup: against BEFORE when given, else against one thread; goals: 4x or more against the old"
echo " single-threaded encoder, under 150 MB)"

echo
echo "MP4 of 2000 through libx264 veryfast CRF 18 (wall seconds)"
printf '%-16s %10s %10s %8s %8s\n' effect duvivu_s ffmpeg_s ratio rss_MB
read -r ours _ rss < <(best3 "$duvivu" render -q -y "$from" "$to" --effect 2000 --fps 60 --duration 2 -o "$work/a.mp4")
read -r theirs _ _ < <(for i in 1 2 3; do xfade wipeleft yuv420p -c:v libx264 -preset veryfast -crf 18 "$work/ff.mp4"; done | sort -n | head -n 1)
printf '%-16s %10s %10s %7sx %8s\n' 2000/wipeleft "$ours" "$theirs" "$(ratio "$ours" "$theirs")" "$rss"
echo "(best of three runs each; ratio: duvivu wall / ffmpeg wall; the goal is 0.7x or less)"

echo
echo "4K raw dissolve"
read -r wall cpu rss < <(measure "$duvivu" render -q "$work/from-3840x2160.png" "$work/to-3840x2160.png" \
    --effect 12005 --fps 60 --duration 2 -o -)
printf 'wall %s s, CPU %s s, peak RSS %s MB (the goal is under 200 MB)\n' "$wall" "$cpu" "$rss"
