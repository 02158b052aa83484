#!/usr/bin/env bash
# Installs what the build needs (when missing), then configures and builds into build/ (or
# BUILD_DIR). Arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential cmake ninja-build ccache pkg-config
          qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libpq-dev libgl-dev
          libsqlite3-dev libxlsxwriter-dev zlib1g-dev libgtest-dev
          qt6-speech-dev qt6-speech-flite-plugin libxss-dev libxcb1-dev libxfixes-dev libxtst-dev
          qt6-declarative-dev
          xvfb xauth fonts-dejavu-core fonts-dejavu-extra
          postgresql)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Debug info off by default: the build is mostly compiled to be tested, and a lean build keeps CI fast.
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Debug}" -DCMAKE_CXX_FLAGS_DEBUG="${DEBUG_FLAGS:--O0 -g0}" "$@" >/dev/null
cmake --build "$BUILD_DIR" -j"${BUILD_JOBS:-$(nproc)}"
