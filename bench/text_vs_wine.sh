#!/usr/bin/env bash
# Glyphs per second of one text workload (bench/text_wine_workload.cpp) on
# our software GDI and on Wine's GDI: a 40-character line at 24 px drawn
# 10,000 times with the glyphs cached, and the twelve three-dimensional
# styles, straight and turned, on a 400 x 100 rectangle.  The Windows side
# is the same source with the same library sources built with mingw-w64
# against the system's GDI, run under wine64.  Prints both and
# the ratio ours / Wine, of the best and of the median of several runs
# (TEXT_BENCH_RUNS, default 7); the goal is 2x or more.
#
#   bench/text_vs_wine.sh [LINE_DRAWS [STYLE_ROUNDS]]
#
# Builds go to $TEXT_BENCH_DIR (default build-bench/ in the repository,
# shared with tools/run-benchmarks.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
work=${TEXT_BENCH_DIR:-$repo/build-bench}
args=("${1:-10000}" "${2:-100}")
jobs=$(nproc)

mingw=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++ || true)
wine=$(command -v wine64 || { [[ -x /usr/lib/wine/wine64 ]] && echo /usr/lib/wine/wine64; } || command -v wine || true)
[[ -n $mingw && -n $wine ]] || { echo "text_vs_wine: needs mingw-w64 (g++-mingw-w64-x86-64) and wine64" >&2; exit 2; }

# ---- ours ------------------------------------------------------------------------
mkdir -p "$work"
cmake -S . -B "$work" -DCMAKE_BUILD_TYPE=Release -DDUVIVU_TESTS=OFF >"$work/text-vs-wine-cmake.log" 2>&1 ||
  { cat "$work/text-vs-wine-cmake.log"; exit 1; }
cmake --build "$work" -j"$jobs" --target bench_text_wine_workload >/dev/null

# ---- Wine's ----------------------------------------------------------------------
# Only what the workload reaches: the text functions, the masked copy, the
# kernel and display libraries, on the system's GDI.
exe="$work/text_wine_workload.exe"
"$mingw" -std=c++20 -O2 -static -I platform/gdi/win32 -I include -I . -I platform \
  bench/text_wine_workload.cpp text3d/*.cpp common/effect/composition.cpp platform/kernel/*.cpp \
  platform/display/*.cpp -lgdi32 -luser32 -lmsimg32 -o "$exe"

# ---- the runs --------------------------------------------------------------------
export WINEDEBUG=-all
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/text-vs-wine.XXXXXX")
export WINEPREFIX
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
trap '"$wineserver" -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
"$wine" "$exe" 1 1 >/dev/null 2>&1 || true  # the first start makes the prefix

# Both sides run several times, in turn, so that a slow spell on the machine
# falls on both; each figure is the best of its side's runs (the least
# disturbed), and the median is printed beside it.
runs=${TEXT_BENCH_RUNS:-7}
results="$work/text-vs-wine-results"
: >"$results"
for ((run = 0; run < runs; ++run)); do
  "$work/bench_text_wine_workload" "${args[@]}" | sed 's/^/ours /' >>"$results"
  "$wine" "$exe" "${args[@]}" 2>/dev/null | tr -d '\r' | sed 's/^/wine /' >>"$results"
done

printf '%-32s %12s %12s %8s %12s %12s %8s\n' figure ours-best wine-best ratio ours-median wine-median ratio
sort -k2,2 -k3,3g "$results" |
  awk -v order="$(awk '!seen[$2]++ { print $2 }' "$results" | paste -sd' ')" '
    { v[$1, $2, ++n[$1, $2]] = $3 }
    function best(side, f) { return v[side, f, n[side, f]] }
    function median(side, f,   m) {
      m = n[side, f]
      return m % 2 ? v[side, f, (m + 1) / 2] : (v[side, f, m / 2] + v[side, f, m / 2 + 1]) / 2
    }
    END {
      k = split(order, names, " ")
      for (i = 1; i <= k; ++i) {
        f = names[i]
        if (!n["ours", f] || !n["wine", f]) continue
        bo = best("ours", f); bw = best("wine", f); mo = median("ours", f); mw = median("wine", f)
        printf "%-32s %12.0f %12.0f %7.2fx %12.0f %12.0f %7.2fx\n", f, bo, bw, (bw > 0 ? bo / bw : 0),
               mo, mw, (mw > 0 ? mo / mw : 0)
      }
    }'
echo "(glyphs per second over $runs runs a side; ratio: ours / Wine, the goal is 2x or more)"
