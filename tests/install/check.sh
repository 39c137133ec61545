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
"$prefix/check/media_check" "$prefix/api.mp4" >/dev/null
# pkg-config: the same example, linked with a run path to the prefix only.
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
c++ -std=c++20 -o "$prefix/api_example_pc" "$prefix/check/api_example.cpp" \
    $(pkg-config --cflags --libs duvivu_render) -Wl,-rpath,"$prefix/lib"
"$prefix/api_example_pc" >/dev/null
# The tool runs from its prefix and finds its libraries by its own run path.
"$prefix/bin/duvivu" list --family waves >/dev/null
"$prefix/bin/duvivu" render -q --size 64x48 --fps 5 --duration 1 -o "$prefix/out.webp"
test -s "$prefix/out.webp"
"$prefix/bin/duvivu" render -q --size 64x48 --fps 5 --duration 1 -o "$prefix/out.mp4"
test -s "$prefix/out.mp4"
# FFmpeg's libraries are loaded with the media module only, never at start.
for binary in bin/duvivu lib/libduvivu_render.so lib/frei0r-1/duvivu.so; do
  [[ -e "$prefix/$binary" ]] || continue
  if ldd "$prefix/$binary" | grep -q libavcodec; then
    echo "$binary links FFmpeg's libraries itself" >&2
    exit 1
  fi
done
# Its man page and its bash completion.
grep -q -- 'stretch\\-mode' "$prefix/share/man/man1/duvivu.1"
grep -q '^complete .* duvivu$' "$prefix/share/bash-completion/completions/duvivu"
# The frei0r plugin, where MLT and GStreamer look under a prefix: melt loads it
# from there (its libraries found by its run path) and lists its parameters.
if [[ -e "$build/frei0r-1/duvivu.so" ]]; then
  query=$(FREI0R_PATH="$prefix/lib/frei0r-1" melt -query transition=frei0r.duvivu 2>/dev/null)
  grep -q "title: effect" <<<"$query"
fi
# Without its media module the package still makes pictures, and a video
# is refused with the module named.
module=$(find "$prefix" -name duvivu_media.so)
test -n "$module"
mv "$module" "$module.gone"
"$prefix/bin/duvivu" render -q -y --size 64x48 --fps 5 --duration 1 -o "$prefix/out.webp"
if "$prefix/bin/duvivu" render -q --size 64x48 --fps 5 --duration 1 -o "$prefix/gone.mp4" 2>"$prefix/err"; then
  echo "a video was written without the media module" >&2
  exit 1
fi
grep -q "media module .* cannot be loaded: .*/duvivu15r/duvivu_media.so" "$prefix/err" || { cat "$prefix/err" >&2; exit 1; }
test ! -e "$prefix/gone.mp4"
echo "installed package: the C library, the C++ API (CMake and pkg-config), the media module and duvivu run from $prefix"
