#!/usr/bin/env bash
# Builds the fuzz harnesses with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer (every check fatal) and runs each for SECONDS
# (default 60), FUZZ_JOBS harnesses at a time (default: one per core).
# Each starts from its checked-in seeds (fuzz/corpus/NAME) and the inputs
# that once failed (fuzz/regressions/NAME); what it finds goes to
# build-fuzz/findings/NAME/ and makes the script fail.
#   tools/run-fuzz.sh [SECONDS] [NAME...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
jobs=${FUZZ_JOBS:-$(nproc)}
dir=${FUZZ_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUVIVU_FUZZ=ON -DDUVIVU_TESTS=OFF \
  -DDUVIVU_BENCH=OFF >/dev/null
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for src in fuzz/*.cpp; do
    name=$(basename "$src" .cpp)
    [ "$name" = replay_main ] || names+=("$name")
  done
fi
mkdir -p "$dir"
if ! cmake --build "$dir" -j"$jobs" --target "${names[@]/#/fuzz_}" >"$dir/build.log" 2>&1; then
  tail -n 40 "$dir/build.log"
  exit 1
fi

run_one() {
  local name=$1 seconds=$2 dir=$3
  local work="$dir/findings/$name"
  mkdir -p "$work/corpus"
  local seeds=(fuzz/corpus/"$name")
  [ -d fuzz/regressions/"$name" ] && seeds+=(fuzz/regressions/"$name")
  # Files keep their seeds whole; the argument harnesses read a few hundred bytes at most.
  local max_len=512
  case $name in *_reader) max_len=65536 ;; esac
  # Timeouts: no input of these small surfaces takes seconds unless the
  # work has run out of proportion to the picture.
  if ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
      LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0" \
      "$dir/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len="$max_len" \
      -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" "${seeds[@]}" >"$work/log.txt" 2>&1; then
    echo "$name: $(grep -m1 -o 'number_of_executed_units: [0-9]*' "$work/log.txt" | cut -d' ' -f2) executions, no report"
  else
    echo "$name: REPORT, see $work/log.txt and $(ls "$work" | grep -E '^(crash|timeout|oom|leak)-' | head -1)"
    return 1
  fi
}
export -f run_one
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$dir"
