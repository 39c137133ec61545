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
