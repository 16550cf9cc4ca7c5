#!/usr/bin/env bash
# Installs the Debian packages the build, the tool and the tests need, when any is missing
# (python3: the test that redraws the skin assets with tools/skingen, and the fixture scripts;
# trayer and xdotool: the gallery's tray test on Xvfb, with trayer as the notification area and
# xdotool's pointer clicks; weston and qt6-wayland: the skinned form as a Wayland client of weston
# run inside Xvfb).
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev zlib1g-dev
  libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils firebird3.0-server
  fonts-arphic-uming fonts-liberation2 xvfb xauth trayer xdotool
  weston qt6-wayland
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
