#!/usr/bin/env bash
# Builds the library and runs every test twice: an optimised build, then a
# build with AddressSanitizer and UndefinedBehaviorSanitizer; then the
# many-threads suite under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
# (The installed package is checked by the install_package test, tests/install/check.sh.)
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUVIVU_SANITIZE=ON -DDUVIVU_BENCH=OFF
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0" UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
# The many-threads suite once more under ThreadSanitizer (clang), every report fatal.
CC=clang CXX=clang++ cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUVIVU_TSAN=ON -DDUVIVU_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target test_threads
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build-tsan/test_threads
