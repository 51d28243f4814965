#!/usr/bin/env bash
# Makes the three Debian packages, checks them with lintian, and installs, runs and purges them
# in a fresh Debian 12 root as an administrator and new staff accounts would: calyxen-cli and
# calyxen-data first (no Qt may come with them), then calyxen.
#   package_test.sh BUILD_DIR SOURCE_DIR
# The root is made once with debootstrap and kept in BUILD_DIR/debian12-root, and the packages
# apt downloads into it are kept in BUILD_DIR/debian12-apt-cache, so later runs only copy the
# root and refresh apt's lists. Skipped (exit status 77, and a line saying why) when not run as
# root or when Debian's archive cannot be reached; lintian's findings are reported either way.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
mirror=http://deb.debian.org/debian
skip() { echo "SKIPPED: $*"; exit 77; }
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
begun=$SECONDS
took() { echo "$1: $((SECONDS - begun)) s"; begun=$SECONDS; }

[ "$(id -u)" -eq 0 ] || skip "the package test needs root (a chroot and its /proc)"
scratch=$(mktemp -d)
work=$build/debian12-work
# The copy of the root is removed whole, its /proc unmounted first; a run that was killed leaves
# one behind, which the next run removes.
remove_work() {
  if mountpoint -q "$work/proc" 2>/dev/null; then umount "$work/proc"; fi
  rm -rf --one-file-system "$work"
}
trap 'remove_work; rm -rf "$scratch"' EXIT

# ---- The packages ----------------------------------------------------------------------------
CALYXEN_DEB_BUILD_DIR="$build/deb" "$source_dir/scripts/make-deb.sh" >"$scratch/make-deb.log" 2>&1 || {
  tail -n 40 "$scratch/make-deb.log"
  echo "FAILED: scripts/make-deb.sh"
  exit 1
}
mapfile -t debs < <(tail -n 3 "$scratch/make-deb.log")
took "packages made"
version=$("$build/calyxen-cli" --version | sed -n 's/^calyxen //p')
declare -A deb
for d in "${debs[@]}"; do deb[$(dpkg-deb -f "$d" Package)]=$d; done
for p in calyxen calyxen-cli calyxen-data; do
  [ -n "${deb[$p]:-}" ] || { echo "FAILED: make-deb.sh made no $p package: ${debs[*]}"; exit 1; }
  [ "$(dpkg-deb -f "${deb[$p]}" Version)" = "$version" ] || fail "$p is not version $version"
done
[ "$(dpkg-deb -f "${deb[calyxen-data]}" Architecture)" = all ] || fail "calyxen-data is not Architecture: all"
for p in calyxen calyxen-cli; do
  grep -qF "calyxen-data (= $version)" <<<"$(dpkg-deb -f "${deb[$p]}" Depends)" || fail "$p does not depend on calyxen-data $version"
done
if dpkg-deb -f "${deb[calyxen-cli]}" Depends | grep -i qt; then fail "calyxen-cli depends on Qt"; fi
dpkg-deb -c "${deb[calyxen-data]}" >"$scratch/data-files"
grep -q ' ./usr/share/calyxen/sound/English/Inst0.wav$' "$scratch/data-files" ||
  echo "NOTE: calyxen-data holds no sounds (espeak-ng could not make them)"
if grep -q 'sound/CXTest' "$scratch/data-files"; then fail "calyxen-data holds sound/CXTest/"; fi
for p in calyxen calyxen-cli; do
  page=$(dpkg-deb --fsys-tarfile "${deb[$p]}" | tar -xO "./usr/share/man/man1/$p.1.gz" | zcat)
  grep -q '/usr/share/calyxen' <<<"$page" || fail "the manual page of $p does not name /usr/share/calyxen"
done

# Lintian with its informational tags: nothing may be left but the pieces of longer texts that
# the compiler stores apart (spelling-error-in-binary "Databas" for "Database").
lintian -I "${debs[@]}" >"$scratch/lintian" 2>&1 || true
while read -r line; do
  case $line in
    [EWI]:\ *)
      read -r _ _ tag word right _ <<<"$line"
      if [ "$tag" = spelling-error-in-binary ] && [ "${right#"$word"}" != "$right" ]; then
        echo "lintian, a piece of a longer text: $line"
      else
        fail "lintian: $line"
      fi ;;
    *:\ *) fail "lintian: $line" ;;
  esac
done < <(grep -v 'running with root privileges' "$scratch/lintian")
took "lintian"

# ---- A fresh Debian 12 root --------------------------------------------------------------------
root=$build/debian12-root
if [ ! -x "$root/usr/bin/apt-get" ]; then
  wget -q --spider --timeout=20 "$mirror/dists/bookworm/Release" ||
    { [ "$failures" -eq 0 ] || exit 1; skip "Debian's archive ($mirror) cannot be reached to make a Debian 12 root"; }
  rm -rf --one-file-system "$root.new"
  debootstrap --variant=minbase bookworm "$root.new" "$mirror" >"$scratch/debootstrap.log" 2>&1 ||
    { tail -n 20 "$scratch/debootstrap.log"; echo "FAILED: debootstrap"; exit 1; }
  # Without the base system's own packages the root is copied in half the time.
  chroot "$root.new" apt-get clean
  mv "$root.new" "$root"
  took "Debian 12 root made with debootstrap"
fi
remove_work
cp -a "$root" "$work"
cp -L /etc/resolv.conf "$work/etc/resolv.conf"
mount -t proc proc "$work/proc"
mkdir -p "$work/tmp/debs" "$build/debian12-apt-cache"
cp "${debs[@]}" "$work/tmp/debs/"
find "$build/debian12-apt-cache" -name '*.deb' -exec cp -ln -t "$work/var/cache/apt/archives" {} +
in_root() { chroot "$work" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
apt_get() {
  in_root env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Use-Pty=0 -o Dpkg::Options::=--force-unsafe-io --no-install-recommends "$@" \
    >>"$scratch/apt.log" 2>&1 || { tail -n 20 "$scratch/apt.log"; echo "FAILED: apt-get $*"; exit 1; }
}
# as ACCOUNT COMMAND: runs COMMAND in a login shell of ACCOUNT; its output in $scratch/out, err.
as() { in_root runuser -l "$1" -c "$2" >"$scratch/out" 2>"$scratch/err"; }
in_root apt-get -q update >"$scratch/apt.log" 2>&1 ||
  { [ "$failures" -eq 0 ] || exit 1; skip "apt cannot reach Debian's archive ($mirror) from the Debian 12 root"; }
took "Debian 12 root copied, apt's lists refreshed"

# The headless tool alone: no Qt, and a new account's first start makes its program folder.
apt_get install /tmp/debs/"$(basename "${deb[calyxen-data]}")" /tmp/debs/"$(basename "${deb[calyxen-cli]}")"
if in_root dpkg-query -W -f '${Package}\n' | grep -i qt; then fail "installing calyxen-cli brought in Qt"; fi
in_root useradd -m office
home=/home/office/.local/share/calyxen
as office 'calyxen-cli --version' && [ "$(cat "$scratch/out")" = "calyxen $version" ] ||
  fail "calyxen-cli --version: $(cat "$scratch/out" "$scratch/err")"
as office 'calyxen-cli list' || fail "calyxen-cli list as a new account: $(cat "$scratch/err")"
[ "$(cat "$scratch/err")" = "Calyxen made its program folder $home from the sample site in /usr/share/calyxen." ] ||
  fail "the first start said: $(cat "$scratch/err")"
"$build/calyxen-cli" --program-dir "$build" --data-dir "$build/site-demo-disk-template" list >"$scratch/expected"
cmp -s "$scratch/out" "$scratch/expected" || fail "calyxen-cli list differs from the demo clients: $(cat "$scratch/out")"
as office 'calyxen-cli report 4' && [ -s "$work$home/REPORT.PRN" ] || fail "calyxen-cli report 4: $(cat "$scratch/err")"
as office 'calyxen-cli settings get Path SndPath' && [ "$(cat "$scratch/out")" = /usr/share/calyxen/sound ] ||
  fail "the new program folder's sound folder is $(cat "$scratch/out" "$scratch/err")"
took "calyxen-data and calyxen-cli installed and used"

# The program: it answers without a display, and with one (offscreen) it starts and runs.
apt_get install /tmp/debs/"$(basename "${deb[calyxen]}")"
in_root useradd -m clerk
as clerk 'calyxen --version' && [ "$(cat "$scratch/out")" = "calyxen $version" ] ||
  fail "calyxen --version: $(cat "$scratch/out" "$scratch/err")"
as clerk 'calyxen --help' && grep -q '^usage: calyxen ' "$scratch/out" || fail "calyxen --help: $(cat "$scratch/err")"
status=0
as clerk 'XDG_RUNTIME_DIR=$(mktemp -d) QT_QPA_PLATFORM=offscreen timeout 10 calyxen' || status=$?
[ "$status" = 124 ] || fail "calyxen ended after less than 10 s (status $status): $(cat "$scratch/err")"
grep -qF "Calyxen made its program folder /home/clerk/.local/share/calyxen from the sample site" "$scratch/err" ||
  fail "calyxen's first start said: $(cat "$scratch/err")"
took "calyxen installed and started"

# Purged, nothing of the packages is left; what the accounts made stays theirs.
apt_get purge calyxen calyxen-cli calyxen-data
if in_root dpkg -l 'calyxen*' >/dev/null 2>&1; then fail "dpkg still knows: $(in_root dpkg -l 'calyxen*' | tail -n 3)"; fi
for path in usr/bin/calyxen usr/bin/calyxen-cli usr/share/calyxen usr/share/doc/calyxen usr/share/doc/calyxen-cli \
            usr/share/doc/calyxen-data usr/share/applications/org.calyxen.calyxen.desktop; do
  [ ! -e "$work/$path" ] || fail "/$path is left after the purge"
done
[ -f "$work$home/CX.ini" ] || fail "the purge removed the account's program folder"
took "purged"

# apt's downloads are kept for the next run: the set this run used.
rm -rf "$build/debian12-apt-cache"
mkdir -p "$build/debian12-apt-cache"
find "$work/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec cp -l -t "$build/debian12-apt-cache" {} +

[ "$failures" -eq 0 ] || exit 1
echo "the three packages of calyxen $version pass lintian and install, run and purge in Debian 12"
