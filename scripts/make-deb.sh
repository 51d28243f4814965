#!/usr/bin/env bash
# Makes the three Debian packages of Calyxen from one build:
#   calyxen_<version>_<arch>.deb       the desktop program (Qt)
#   calyxen-cli_<version>_<arch>.deb   the headless tool (no Qt)
#   calyxen-data_<version>_all.deb     the sample site and its sounds
# The build is a build of its own (installed under /usr, no tests) with Debian's build flags,
# every hardening feature on. Each package is the install component of its name, stripped as
# Debian strips binaries; dpkg-shlibdeps finds its library dependencies and dpkg-gencontrol
# writes its control file from dist/debian/ (the version is the changelog's, which the build
# has checked against the project's); dpkg-deb builds it with root as owner of every file.
#   scripts/make-deb.sh     the packages are left in build-deb/ (or $CALYXEN_DEB_BUILD_DIR)
#                           and their paths printed, one a line
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_packages
umask 022

DEB_BUILD="${CALYXEN_DEB_BUILD_DIR:-$CALYXEN_ROOT/build-deb}"
PACKAGES=(calyxen calyxen-cli calyxen-data)

export CCACHE_BASEDIR="$CALYXEN_ROOT" CCACHE_NOHASHDIR=1
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Asked from the source folder, so that the flag mapping build paths away names it.
flags() { (cd "$CALYXEN_ROOT" && dpkg-buildflags --get "$1"); }
# Build type None: Debian's flags alone decide optimisation and debugging information.
cmake -S "$CALYXEN_ROOT" -B "$DEB_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCALYXEN_BUILD_TESTS=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCALYXEN_WERROR="${CALYXEN_WERROR:-OFF}" >/dev/null
cmake --build "$DEB_BUILD" -j "$(nproc)"
if ! cmake --build "$DEB_BUILD" --target site_audio >/dev/null; then
  echo "make-deb.sh: the sample sounds could not be made; calyxen-data has none and the test runs silent" >&2
fi

stage="$DEB_BUILD/packages"
rm -rf "$stage"
for pkg in "${PACKAGES[@]}"; do
  DESTDIR="$stage/$pkg" cmake --install "$DEB_BUILD" --component "$pkg" >/dev/null
  # Stripped as dh_strip does: no symbols, no compiler identification, no empty note.
  for program in "$stage/$pkg"/usr/bin/*; do
    if [ -f "$program" ]; then strip --remove-section=.comment --remove-section=.note "$program"; fi
  done
  overrides="$CALYXEN_ROOT/dist/debian/$pkg.lintian-overrides"
  if [ -f "$overrides" ]; then install -D -m 644 "$overrides" "$stage/$pkg/usr/share/lintian/overrides/$pkg"; fi
  mkdir -p "$stage/$pkg/DEBIAN"
done

# dpkg's tools read debian/control and debian/changelog of the folder they run in.
cd "$DEB_BUILD"
dpkg-shlibdeps -Tdebian/calyxen.substvars "$stage/calyxen/usr/bin/calyxen"
dpkg-shlibdeps -Tdebian/calyxen-cli.substvars "$stage/calyxen-cli/usr/bin/calyxen-cli"
: >debian/calyxen-data.substvars
for pkg in "${PACKAGES[@]}"; do
  (cd "$stage/$pkg" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$stage/$pkg/DEBIAN/md5sums"
  dpkg-gencontrol -p"$pkg" -P"$stage/$pkg" -Tdebian/"$pkg".substvars -fdebian/files
  # Compressing the sounds takes most of a minute: a package whose control file and contents are
  # those of the package made last time is kept as it is.
  made="$(cat "$stage/$pkg/DEBIAN/control" "$stage/$pkg/DEBIAN/md5sums" | md5sum)"
  deb=("$DEB_BUILD/${pkg}_"*.deb)
  if [ ${#deb[@]} -eq 1 ] && [ -f "${deb[0]}" ] && [ "$(cat "$DEB_BUILD/$pkg.made" 2>/dev/null)" = "$made" ]; then
    continue
  fi
  rm -f "$DEB_BUILD/$pkg.made" "${deb[@]}"
  dpkg-deb --root-owner-group -Zxz --build "$stage/$pkg" "$DEB_BUILD" >/dev/null
  echo "$made" >"$DEB_BUILD/$pkg.made"
done
for pkg in "${PACKAGES[@]}"; do ls "$DEB_BUILD/${pkg}_"*.deb; done
