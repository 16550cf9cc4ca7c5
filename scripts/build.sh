#!/usr/bin/env bash
# Configures and builds everything in build/ (or $POINTZERO_BUILD).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${POINTZERO_BUILD:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
ninja -C "$build" -j"${POINTZERO_JOBS:-$(nproc)}"
