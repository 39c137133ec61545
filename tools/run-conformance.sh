#!/usr/bin/env bash
# The conformance comparison: the effects library and the platform libraries
# built twice from the same source, once on our software GDI and once with
# mingw-w64 on the system's GDI, which Wine provides.  Every scenario family
# runs twice under Wine (records that do not reproduce are no reference),
# once natively, and conformance-compare prints the differences.  Exits
# non-zero on any difference not explained by conformance/known-differences.md.
#
#   tools/run-conformance.sh [--all] [FAMILY ...]
#   tools/run-conformance.sh random [FIRST-LAST]   # the random programs of those seeds
#
# "random" (one of the families) runs the seeded random programs, by default
# the range CI compares (0-1999), cut into slices that run side by side.
# Without families, every family runs and then the random programs.
#
# Work goes to $CONFORMANCE_DIR (default build-conformance/ in the repository).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
work=${CONFORMANCE_DIR:-$repo/build-conformance}
jobs=$(nproc)
compare_args=()
families=()
random_range=
for a in "$@"; do
  if [[ $a == --all ]]; then compare_args+=(--all)
  elif [[ $a =~ ^[0-9]+(-[0-9]+)?$ && ${families[-1]:-} == random ]]; then random_range=$a
  else families+=("$a"); fi
done

# ---- tools ----------------------------------------------------------------------
need=()
command -v wine >/dev/null 2>&1 || [[ -x /usr/lib/wine/wine64 ]] || need+=(wine wine64)
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || need+=(g++-mingw-w64-x86-64)
command -v cmake >/dev/null 2>&1 || need+=(cmake)
# The faces both sides resolve text to: Wine's own set and the system's.
for p in fonts-wine fonts-liberation fonts-dejavu-core fonts-dejavu-extra; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if ((${#need[@]})); then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${need[@]}"
fi

# ---- the two builds ------------------------------------------------------------
mkdir -p "$work"
cmake -S conformance -B "$work/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/native-cmake.log" 2>&1 ||
  { cat "$work/native-cmake.log"; exit 1; }
cmake -S conformance -B "$work/win32" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$repo/conformance/mingw-toolchain.cmake" >"$work/win32-cmake.log" 2>&1 ||
  { cat "$work/win32-cmake.log"; exit 1; }
cmake --build "$work/native" -j"$jobs"
cmake --build "$work/win32" -j"$jobs"

native="$work/native/conformance-runner"
windows="$work/win32/conformance-runner.exe"
# By default every family, then the random programs of the range CI compares.
if ! ((${#families[@]})); then
  mapfile -t families < <("$native" list)
  families+=(random)
fi

# ---- the runs ------------------------------------------------------------------
wine=$(command -v wine || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/conformance-wine.XXXXXX")
export WINEPREFIX
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
trap '"$wineserver" -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
# The prefix is made by the first start; the runner's output is not needed.
"$wine" "$windows" list >/dev/null 2>&1 || true

rm -rf "$work/reference-a" "$work/reference-b" "$work/ours"
mkdir -p "$work/reference-a" "$work/reference-b" "$work/ours"
# The random programs: the range in slices, one per core, each slice run
# twice under Wine and once natively.
run_random() {
  local range=${random_range:-$("$native" random-range)} first last n size i lo hi pids=()
  first=${range%-*} last=${range#*-}
  n=$((last - first + 1)) size=$(((last - first + jobs) / jobs))
  for ((i = 0, lo = first; lo <= last; i++, lo += size)); do
    hi=$((lo + size - 1 < last ? lo + size - 1 : last))
    (
      for run in a b; do
        timeout 1200 "$wine" "$windows" random "$work/reference-$run/random.$i.bin" "$lo-$hi" >/dev/null ||
          echo "reference run $run of random $lo-$hi failed (exit $?)"
      done
      timeout 1200 "$native" random "$work/ours/random.$i.bin" "$lo-$hi" >/dev/null ||
        echo "our run of random $lo-$hi failed (exit $?)"
    ) &
    pids+=($!)
  done
  wait "${pids[@]}"
  echo "random programs: seeds $first-$last ($n)"
}

for f in "${families[@]}"; do
  if [[ $f == random ]]; then run_random; continue; fi
  for run in a b; do
    timeout 600 "$wine" "$windows" "$f" "$work/reference-$run/$f.bin" >/dev/null ||
      echo "reference run $run of $f failed (exit $?)"
  done
  # A crash of ours is a finding, not the end of the comparison.
  timeout 600 "$native" "$f" "$work/ours/$f.bin" >/dev/null || echo "our run of $f failed (exit $?)"
done

"$work/native/conformance-compare" "${compare_args[@]}" conformance/known-differences.md \
  "$work/reference-a" "$work/reference-b" "$work/ours" | tee "$work/report.txt"
