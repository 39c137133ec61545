#!/usr/bin/env bash
# duvivu against ffmpeg's xfade + acrossfade on the same job: two 10-s
# 1920x1080 30-fps H.264 clips with sound, a 2-s transition at offset 8,
# written to MP4 with libx264 (the same preset and CRF) and AAC, for a wipe,
# a dissolve, a push and a circle.  Prints wall seconds, CPU seconds and
# peak RSS of both, the ratios (ffmpeg / duvivu: above 1 means we are
# cheaper), and the transition's own CPU (effect and composition, without
# decoding and encoding): ours as `duvivu render --stats` reports it,
# xfade's as decode + xfade into the null muxer minus decode + concat into it.
# Every figure is the least of BENCH_REPEAT runs (default 3).
#   bench/clips_vs_ffmpeg.sh [path/to/duvivu]
set -euo pipefail
duvivu=${1:-build/duvivu}
[[ -x $duvivu ]] || { echo "no duvivu at $duvivu (give its path)" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is not on PATH" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "GNU time is not installed (/usr/bin/time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
preset=veryfast crf=18

# The two clips (made by the ffmpeg program here: only the benchmark uses it).
ffmpeg -v error -nostdin -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=10 \
    -f lavfi -i sine=f=440:d=10:sample_rate=48000 -c:v libx264 -preset $preset -crf $crf -pix_fmt yuv420p \
    -c:a aac -shortest "$work/a.mp4"
ffmpeg -v error -nostdin -f lavfi -i mandelbrot=size=1920x1080:rate=30 \
    -f lavfi -i sine=f=660:d=10:sample_rate=48000 -t 10 -c:v libx264 -preset $preset -crf $crf -pix_fmt yuv420p \
    -c:a aac "$work/b.mp4"

# "wall cpu peak_mb" of one command, each the least of $repeat runs (the
# machine may be busy with other work); their standard error goes on $work/errs.
repeat=${BENCH_REPEAT:-3}
measure() {
    : >"$work/times"
    for ((r = 0; r < repeat; r++)); do
        /usr/bin/time -o "$work/time" -f '%e %U %S %M' "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
        cat "$work/time" >>"$work/times"
        cat "$work/err" >>"$work/errs"
    done
    awk 'NR == 1 || $1 < w { w = $1 } NR == 1 || $2 + $3 < c { c = $2 + $3 } NR == 1 || $4 < m { m = $4 }
         END { printf "%.2f %.2f %.0f", w, c, m / 1024 }' "$work/times"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", (b > 0 ? a / b : 0) }'; }

decode_only=$(measure ffmpeg -v error -nostdin -i "$work/a.mp4" -i "$work/b.mp4" \
    -filter_complex "[0:v][1:v]concat=n=2:v=1:a=0[v]" -map "[v]" -f null -)
read -r _ decode_cpu _ <<<"$decode_only"

printf '%-24s %9s %9s %7s %8s %8s %7s %7s %7s %9s %9s %7s\n' effect wall_ours wall_ff ratio cpu_ours cpu_ff ratio \
    rss_ours rss_ff trans_ours trans_ff ratio
# The last row gives both encoders 4 threads: x264 holds frames for each of
# its threads (at 1080p about 20 MB a thread over some 180 MB), so its
# default on a machine of many cores alone takes more than 400 MB.
for row in "2000 wipeleft 0" "12005 dissolve 0" "5000 slideleft 0" "15000 circleopen 0" "2000 wipeleft 4"; do
    set -- $row
    label="$1/$2"
    threads=()
    if [[ $3 != 0 ]]; then
        label+=" threads=$3"
        threads=(-threads "$3")
    fi
    : >"$work/errs"
    read -r ow oc om <<<"$(measure "$duvivu" render -q --stats "$work/a.mp4" "$work/b.mp4" --effect "$1" \
        --offset 8 --duration 2 --preset $preset --crf $crf --threads "$3" -y -o "$work/ours.mp4")"
    ours_trans=$(sed -n 's/.*made in \([0-9.]*\) s of CPU.*/\1/p' "$work/errs" | sort -g | head -1)
    read -r fw fc fm <<<"$(measure ffmpeg -v error -nostdin -y -i "$work/a.mp4" -i "$work/b.mp4" -filter_complex \
        "[0:v][1:v]xfade=transition=$2:duration=2:offset=8[v];[0:a][1:a]acrossfade=d=2[a]" -map "[v]" -map "[a]" \
        -c:v libx264 -preset $preset -crf $crf -pix_fmt yuv420p "${threads[@]}" -c:a aac "$work/theirs.mp4")"
    read -r _ xc _ <<<"$(measure ffmpeg -v error -nostdin -i "$work/a.mp4" -i "$work/b.mp4" -filter_complex \
        "[0:v][1:v]xfade=transition=$2:duration=2:offset=8[v]" -map "[v]" -f null -)"
    ff_trans=$(awk -v a="$xc" -v b="$decode_cpu" 'BEGIN { d = a - b; printf "%.2f", (d > 0 ? d : 0) }')
    printf '%-24s %9s %9s %7s %8s %8s %7s %7s %7s %9s %9s %7s\n' "$label" "$ow" "$fw" "$(ratio "$fw" "$ow")" \
        "$oc" "$fc" "$(ratio "$fc" "$oc")" "$om" "$fm" "$ours_trans" "$ff_trans" "$(ratio "$ff_trans" "$ours_trans")"
done
echo "(seconds and MB; ratio = ffmpeg / duvivu. Goals: wall and CPU ratios >= 1, transition ratio >= 5, duvivu RSS < 400 MB)"
