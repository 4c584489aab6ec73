#!/usr/bin/env bash
# Runs the browser game's end-to-end tests in Debian's Chromium:
#   tests/e2e/run.sh [--site DIR] [--server BIN] [--artifacts DIR]
# Installs playwright-core from the lock file when it is missing (no browser
# download: the tests drive /usr/bin/chromium).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ ! -d "$here/node_modules/playwright-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi
exec node "$here/run.mjs" "$@"
