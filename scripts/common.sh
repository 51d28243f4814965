# Shared by test.sh and run.sh: install what is missing, configure once, build incrementally.
# shellcheck shell=bash

CALYXEN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${CALYXEN_BUILD_DIR:-$CALYXEN_ROOT/build}"

# Debian 12 packages: build, run, test, screenshots, printing, sample audio, install checks, and
# making, checking and trying the Debian packages.
CALYXEN_PACKAGES=(
  cmake g++ ninja-build ccache pkg-config python3
  qt6-base-dev qt6-multimedia-dev libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good fonts-liberation
  xvfb xauth xdotool imagemagick poppler-utils
  espeak-ng sox
  groff-base man-db desktop-file-utils appstream
  dpkg-dev lintian debootstrap
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${CALYXEN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {
  export CCACHE_BASEDIR="$CALYXEN_ROOT" CCACHE_NOHASHDIR=1
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$CALYXEN_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCALYXEN_WERROR="${CALYXEN_WERROR:-OFF}" \
      -DCALYXEN_SANITIZE="${CALYXEN_SANITIZE:-OFF}"
  fi
  cmake --build "$BUILD_DIR" -j "$(nproc)"
}
