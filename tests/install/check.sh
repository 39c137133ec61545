#!/usr/bin/env bash
# The package as installed: BUILD is installed into a fresh prefix that the
# loader does not search, then, with no LD_LIBRARY_PATH, an application of
# the C library, the README's C++ API example (through the CMake package and
# through pkg-config) and the installed duvivu must build and run.
set -euo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
unset LD_LIBRARY_PATH
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake -S "$here" -B "$prefix/check" -DCMAKE_PREFIX_PATH="$prefix" -DDUVIVU_README="$source_dir/README.md" >/dev/null
cmake --build "$prefix/check" >/dev/null
"$prefix/check/install_check"
"$prefix/check/api_example" >/dev/null
# pkg-config: the same example, linked with a run path to the prefix only.
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
c++ -std=c++20 -o "$prefix/api_example_pc" "$prefix/check/api_example.cpp" \
    $(pkg-config --cflags --libs duvivu_render) -Wl,-rpath,"$prefix/lib"
"$prefix/api_example_pc" >/dev/null
# The tool runs from its prefix and finds its libraries by its own run path.
"$prefix/bin/duvivu" list --family waves >/dev/null
"$prefix/bin/duvivu" render -q --size 64x48 --fps 5 --duration 1 -o "$prefix/out.webp"
test -s "$prefix/out.webp"
# Its man page and its bash completion.
grep -q -- 'stretch\\-mode' "$prefix/share/man/man1/duvivu.1"
grep -q '^complete .* duvivu$' "$prefix/share/bash-completion/completions/duvivu"
# The frei0r plugin, where MLT and GStreamer look under a prefix: melt loads it
# from there (its libraries found by its run path) and lists its parameters.
if [[ -e "$build/frei0r-1/duvivu.so" ]]; then
  query=$(FREI0R_PATH="$prefix/lib/frei0r-1" melt -query transition=frei0r.duvivu 2>/dev/null)
  grep -q "title: effect" <<<"$query"
fi
echo "installed package: the C library, the C++ API (CMake and pkg-config) and duvivu run from $prefix"
