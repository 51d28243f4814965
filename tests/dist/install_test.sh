#!/usr/bin/env bash
# Installs the build into a scratch prefix and uses it there as a new user would: the layout,
# the first start that makes the user's program folder, the manual pages, the desktop entry and
# the AppStream metadata.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/calyxen bin/calyxen-cli \
         share/applications/calyxen.desktop share/metainfo/org.example.calyxen.metainfo.xml \
         share/icons/hicolor/scalable/apps/calyxen.svg share/icons/hicolor/256x256/apps/calyxen.png \
         share/man/man1/calyxen.1 share/man/man1/calyxen-cli.1 share/doc/calyxen/README.md \
         share/doc/calyxen/guide.md share/doc/calyxen/pictures/main-menu.png \
         share/calyxen/CX_32.mdb share/calyxen/CXB.TXT share/calyxen/CXRPT.TXT share/calyxen/review.TXT \
         share/calyxen/demo-disk/DATA401.CX share/calyxen/demo-disk/RUN share/calyxen/demo-disk/TID; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
# The build folder's own settings and last report are not part of the sample site.
for f in CX.ini REPORT.PRN; do [ ! -e "$prefix/share/calyxen/$f" ] || fail "share/calyxen/$f is installed"; done
size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' \
       "$prefix/share/icons/hicolor/256x256/apps/calyxen.png")
[ "$size" = "256 256" ] || fail "the PNG icon is $size, not 256 256"

# First start of a user: the program folder is made from the sample site and told in one line.
home=$scratch/home
mkdir -p "$home"
run_cli() { env -u CALYXEN_PROGRAM_DIR -u XDG_DATA_HOME HOME="$home" "$prefix/bin/calyxen-cli" "$@"; }
run_cli list >"$scratch/out" 2>"$scratch/err" || fail "list on the first start: $(cat "$scratch/err")"
user=$home/.local/share/calyxen
[ "$(cat "$scratch/err")" = "Calyxen made its program folder $user from the sample site in $prefix/share/calyxen." ] ||
  fail "first start said: $(cat "$scratch/err")"
"$build/calyxen-cli" --program-dir "$build" --data-dir "$build/site-demo-disk-template" list >"$scratch/expected"
cmp -s "$scratch/out" "$scratch/expected" || fail "list on the first start differs from the demo clients"
run_cli list >/dev/null 2>"$scratch/err"
[ ! -s "$scratch/err" ] || fail "second start said: $(cat "$scratch/err")"
run_cli check-site >/dev/null || fail "check-site on the user's program folder"
run_cli report 4 >/dev/null && [ -s "$user/REPORT.PRN" ] || fail "report 4 wrote no REPORT.PRN in $user"
[ ! -e "$prefix/share/calyxen/REPORT.PRN" ] || fail "a report was written into the installed sample site"

# The build folder still works on its own site, whatever the user's data folder holds.
mkdir -p "$scratch/home2"
env -u CALYXEN_PROGRAM_DIR -u XDG_DATA_HOME HOME="$scratch/home2" "$build/calyxen-cli" check-site >"$scratch/out" 2>&1 ||
  fail "check-site from the build folder: $(cat "$scratch/out")"
grep -qF "$build" "$scratch/out" || fail "check-site from the build folder did not use it: $(cat "$scratch/out")"
[ ! -e "$scratch/home2/.local" ] || fail "the build folder's program made a folder in the user's home"

"$prefix/bin/calyxen-cli" --help | grep -q "^usage: calyxen-cli" || fail "calyxen-cli --help"
for page in calyxen calyxen-cli; do
  if command -v groff >/dev/null; then
    warnings=$(groff -man -ww -z "$prefix/share/man/man1/$page.1" 2>&1) || true
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  fi
  if command -v man >/dev/null; then
    MANWIDTH=80 man -M "$prefix/share/man" "$page" 2>/dev/null | grep -q "PROGRAM FOLDER" || fail "man $page"
  fi
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate --no-hints "$prefix/share/applications/calyxen.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.example.calyxen.metainfo.xml" >"$scratch/as" ||
    fail "appstreamcli validate: $(cat "$scratch/as")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed layout in order"
