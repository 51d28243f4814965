#!/usr/bin/env bash
# Makes the Debian package calyxen_<version>_<arch>.deb: a build of its own under build-deb
# (installed under /usr, no tests), the sample sounds spoken when espeak-ng is there, then
# `cpack -G DEB`, which finds the library dependencies with dpkg-shlibdeps.
#   scripts/make-deb.sh            the package is left in build-deb/
set -euo pipefail
source "$(dirname "$0")/common.sh"
CALYXEN_PACKAGES+=(dpkg-dev file)
install_packages

DEB_BUILD="${CALYXEN_DEB_BUILD_DIR:-$CALYXEN_ROOT/build-deb}"
export CCACHE_BASEDIR="$CALYXEN_ROOT" CCACHE_NOHASHDIR=1
cmake -S "$CALYXEN_ROOT" -B "$DEB_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCALYXEN_BUILD_TESTS=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCALYXEN_WERROR="${CALYXEN_WERROR:-OFF}" >/dev/null
cmake --build "$DEB_BUILD" -j "$(nproc)"
if ! cmake --build "$DEB_BUILD" --target site_audio; then
  echo "make-deb.sh: the sample sounds could not be made; the package has none and the test runs silent" >&2
fi
rm -f "$DEB_BUILD"/calyxen_*.deb
(cd "$DEB_BUILD" && cpack -G DEB >/dev/null)
deb=$(ls "$DEB_BUILD"/calyxen_*.deb)
echo "$deb"
