#!/usr/bin/env bash
# Installs the build into a scratch prefix and uses it there as a new user would: the layout,
# the first start that makes the user's program folder, the version, the manual pages, the
# desktop entry and the AppStream metadata.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

id=org.calyxen.calyxen
for f in bin/calyxen bin/calyxen-cli \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/256x256/apps/$id.png \
         share/man/man1/calyxen.1.gz share/man/man1/calyxen-cli.1.gz \
         share/doc/calyxen/guide.md share/doc/calyxen/admin.md share/doc/calyxen/pictures/main-menu.png \
         share/doc/{calyxen,calyxen-cli,calyxen-data}/{copyright,changelog.gz} \
         share/calyxen/CX_32.mdb share/calyxen/CXB.TXT share/calyxen/CXRPT.TXT share/calyxen/review.TXT \
         share/calyxen/demo-disk/DATA401.CX share/calyxen/demo-disk/RUN share/calyxen/demo-disk/TID; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
# The developers' README stays in the source.
[ ! -e "$prefix/share/doc/calyxen/README.md" ] || fail "the developers' README is installed"
# The build folder's own settings and last report are not part of the sample site.
for f in CX.ini REPORT.PRN; do [ ! -e "$prefix/share/calyxen/$f" ] || fail "share/calyxen/$f is installed"; done
size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' \
       "$prefix/share/icons/hicolor/256x256/apps/$id.png")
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
# The headless tool needs no Qt.
if ldd "$prefix/bin/calyxen-cli" | grep -i qt; then fail "calyxen-cli is linked with Qt"; fi

# One version everywhere: the programs, the changelog's newest entry, the AppStream release with
# the changelog's date, and the manual pages.
version=$("$build/calyxen-cli" --version | sed -n 's/^calyxen //p')
for program in calyxen calyxen-cli; do
  [ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/$program" --version)" = "calyxen $version" ] ||
    fail "$program --version does not print calyxen $version"
done
changelog=$(zcat "$prefix/share/doc/calyxen/changelog.gz")
[ "$(sed -n '1s/^calyxen (\([^)]*\)).*/\1/p' <<<"$changelog")" = "$version" ] ||
  fail "the changelog's newest entry is not $version"
date=$(date -u -d "$(grep -m1 '^ -- ' <<<"$changelog" | sed 's/.*>  //')" +%F)
metainfo=$prefix/share/metainfo/$id.metainfo.xml
grep -q "<release version=\"$version\" date=\"$date\"/>" "$metainfo" || fail "$id.metainfo.xml has no release $version of $date"
for picture in $(grep -o 'screenshots/[a-z-]*\.png' "$metainfo" | sed 's|screenshots/||'); do
  [ -f "$source_dir/docs/pictures/$picture" ] || fail "the screenshot $picture is not a picture of the guide"
done

for page in calyxen calyxen-cli; do
  zcat "$prefix/share/man/man1/$page.1.gz" >"$scratch/$page.1"
  # Gzip's header says "best compression", as Debian asks of manual pages.
  [ "$(od -An -tu1 -j8 -N1 "$prefix/share/man/man1/$page.1.gz" | tr -d ' ')" = 2 ] || fail "$page.1.gz is not compressed at -9"
  grep -q "^\.TH .* \"$date\" \"Calyxen $version\"" "$scratch/$page.1" || fail "$page.1 does not carry $version of $date"
  # The page names the folders of the prefix it was installed to.
  grep -q "$prefix/share/calyxen" "$scratch/$page.1" || fail "$page.1 does not name $prefix/share/calyxen"
  if grep -q "/usr/local" "$scratch/$page.1"; then fail "$page.1 names /usr/local"; fi
  if command -v groff >/dev/null; then
    warnings=$(groff -man -ww -z "$scratch/$page.1" 2>&1) || true
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  fi
  if command -v man >/dev/null; then
    MANWIDTH=80 man -M "$prefix/share/man" "$page" 2>/dev/null | grep -q "PROGRAM FOLDER" || fail "man $page"
  fi
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate --no-hints "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$metainfo" >"$scratch/as" || fail "appstreamcli validate: $(cat "$scratch/as")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed layout in order"
