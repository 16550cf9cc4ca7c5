#!/usr/bin/env bash
# Builds everything and runs every test: unit and window tests headless, database tests on an
# embedded database file and on the Firebird server over loopback, after a short run of
# every fuzz target.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${POINTZERO_BUILD:-$root/build}"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
"$root/scripts/fbserver.sh"
export POINTZERO_FB_SERVER=localhost
export QT_QPA_PLATFORM=offscreen
if [ -x "$root/tests/fuzz/run.sh" ]; then
  "$root/tests/fuzz/run.sh" "${POINTZERO_FUZZ_SECONDS:-20}" "$build-fuzz"
fi
ctest --test-dir "$build" --output-on-failure -j"${POINTZERO_JOBS:-2}" --timeout 600
