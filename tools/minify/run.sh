#!/usr/bin/env bash
# Shrinks a JavaScript file in place with terser (see minify.mjs):
#   tools/minify/run.sh FILE
# terser comes from Debian's node-terser (scripts/setup installs it).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
exec node "$here/minify.mjs" "$@"
