#!/usr/bin/env bash
# Builds optimised and runs every benchmark; each prints its figures and ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DDUVIVU_TESTS=OFF
cmake --build build-bench -j"$(nproc)"
for b in build-bench/bench_*; do
  echo "== ${b##*/}"
  "$b"
done
echo "== clips_vs_ffmpeg"
bench/clips_vs_ffmpeg.sh build-bench/duvivu
echo "== gallery_build"
bench/gallery_build.sh build-bench/duvivu
# The renderer against ffmpeg: raw frames, WebP, MP4, peak memory.
echo "== render_vs_ffmpeg"
bench/render_vs_ffmpeg.sh build-bench/duvivu
# Text against Wine's GDI, where Wine and mingw-w64 are installed.
if command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 && { command -v wine64 || [[ -x /usr/lib/wine/wine64 ]]; } >/dev/null 2>&1; then
  echo "== text_vs_wine"
  TEXT_BENCH_DIR=build-bench bench/text_vs_wine.sh
fi
