#!/usr/bin/env sh
# ctest's entry to the browser test: skips (77) where Node.js or Chromium is
# not installed, else runs gallery_test.js.
#   tests/browser/run.sh DUVIVU WORKDIR
command -v node >/dev/null 2>&1 || { echo "SKIP: Node.js is not installed (apt-get install nodejs npm)"; exit 77; }
exec node "$(dirname "$0")/gallery_test.js" "$@"
