#!/usr/bin/env bash
# Builds every fuzz target (tests/fuzz/*.cpp) with clang and libFuzzer, then runs each for the given
# number of seconds (default 60). Exits nonzero when a target finds a crash, a leak or a timeout.
#   tests/fuzz/run.sh [seconds] [build folder]
set -euo pipefail
seconds="${1:-60}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${2:-$root/build-sfuzz}"
jobs="${FUZZ_BUILD_JOBS:-2}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPOINTZERO_FUZZ=ON -DPOINTZERO_BENCH=OFF >/dev/null

targets=()
for src in "$here"/*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
if [ "${#targets[@]}" -eq 0 ]; then
  echo "no fuzz targets"
  exit 0
fi
ninja -C "$build" -j"$jobs" "${targets[@]}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
for t in "${targets[@]}"; do
  corpus="$work/$t"
  mkdir -p "$corpus"
  # Seeds: tests/fixtures/fuzz/<target>/ or tests/fixtures/skin/fuzz/<target>/ when present.
  for seeds in "$root/tests/fixtures/fuzz/$t" "$root/tests/fixtures/skin/fuzz/$t"; do
    if [ -d "$seeds" ]; then cp "$seeds"/* "$corpus"/ 2>/dev/null || true; fi
  done
  log="$work/$t.log"
  echo "== $t: ${seconds}s"
  if ( cd "$work" && TMPDIR="$work" QT_QPA_PLATFORM=offscreen \
         "$build/bin/$t" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
         -print_final_stats=1 >"$log" 2>&1 ); then
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$log" | sed "s/^/   /"
  else
    failed=1
    echo "   FINDING in $t:"
    grep -E "ERROR|SUMMARY|Test unit written" "$log" | head -20 | sed "s/^/   /"
    mkdir -p "$root/build-sfuzz-findings"
    cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$root/build-sfuzz-findings/" 2>/dev/null || true
  fi
done
exit "$failed"
