#!/usr/bin/env bash
# Builds the library and runs every test twice: an optimised build, then a
# build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
# The installed package: headers, libraries, CMake config and pkg-config file.
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build --prefix "$prefix" >/dev/null
cmake -S tests/install -B "$prefix/check" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$prefix/check" >/dev/null
LD_LIBRARY_PATH="$prefix/lib" "$prefix/check/install_check"
PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --exists duvivu15r
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUVIVU_SANITIZE=ON -DDUVIVU_BENCH=OFF
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0" UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
