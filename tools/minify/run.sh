#!/usr/bin/env bash
# Shrinks a JavaScript file in place with terser (see minify.mjs):
#   tools/minify/run.sh FILE
# Installs terser from the lock file when it is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ ! -f "$here/node_modules/terser/package.json" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi
exec node "$here/minify.mjs" "$@"
