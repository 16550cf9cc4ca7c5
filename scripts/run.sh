#!/usr/bin/env bash
# Builds the tool and starts it on its embedded demo database (made when missing).
# Arguments go to the tool (for example --screenshot window.png).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${POINTZERO_BUILD:-$root/build}"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" -j"${POINTZERO_JOBS:-$(nproc)}" pointzero mkdemodb
mkdir -p "$build/bin/demo"
"$build/bin/mkdemodb" --if-missing "$build/bin/demo/POSDATA_600.FDB"
cd "$build/bin"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "No display here: running the tool in a virtual X display (Xvfb)."
  if [ "$#" -eq 0 ]; then
    echo "Its window is saved to $build/pointzero-window.png."
    set -- --screenshot "$build/pointzero-window.png"
  fi
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./pointzero "$@"
fi
exec ./pointzero "$@"
