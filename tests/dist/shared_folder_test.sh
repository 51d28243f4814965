#!/usr/bin/env bash
# The administrator's page's recipe for one program folder shared by several staff accounts, run as written
# (with scratch paths, a scratch group and two scratch accounts), then the two accounts taking
# turns: each rewrites the data file whole, adds and edits clients, logs verifications, changes
# settings and writes reports after the other, and each must still read and write everything.
# Needs root (accounts are added and removed); says so and is skipped otherwise.
#   shared_folder_test.sh BUILD_DIR SOURCE_DIR SHARED_LOCATION_TOOL
set -euo pipefail
build=$1
source=$2
tool=$3
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: adding scratch staff accounts needs root"
  exit 77
fi

scratch=$(mktemp -d)
chmod 755 "$scratch"
group=cxg$$
first=cxa$$
second=cxb$$
cleanup() {
  userdel "$first" 2>/dev/null || true
  userdel "$second" 2>/dev/null || true
  groupdel "$group" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
cp "$tool" "$scratch/shared_location_tool"

# The recipe exactly as the administrator's page gives it, on scratch paths.
srv=$scratch/srv/calyxen
recipe=$(awk '/^## One program folder for several staff accounts$/ {found = 1} found && /^```$/ {n++; next}
              found && n == 1 {print} n == 2 {exit}' "$source/docs/admin.md")
[ -n "$recipe" ] || { echo "FAILED: no recipe found in docs/admin.md"; exit 1; }
recipe=$(printf '%s\n' "$recipe" | sed -e "s#/usr/share/calyxen#$prefix/share/calyxen#g" \
  -e "s#/srv/calyxen#$srv#g" -e "s#/etc/calyxen.conf#$scratch/calyxen.conf#g" \
  -e "s#calyxen-cli #$prefix/bin/calyxen-cli #g" \
  -e "s#groupadd -f calyxen #groupadd -f $group #g" -e "s#chgrp -R calyxen #chgrp -R $group #g")
mkdir -p "$scratch/srv"
(set -e; eval "$recipe") || fail "the recipe itself"
for who in "$first" "$second"; do
  useradd -M "$who"
  usermod -aG "$group" "$who"  # as the page says
done

disk=$srv/demo-disk
as() {  # as ACCOUNT COMMAND...: runs a command as a staff account, its output kept for messages
  local who=$1
  shift
  if ! runuser -u "$who" -- "$@" >"$scratch/out" 2>&1; then
    fail "$who: $* said: $(cat "$scratch/out")"
  fi
}
cli() { echo "$prefix/bin/calyxen-cli" --program-dir "$srv"; }
store() { echo "$scratch/shared_location_tool" "$disk"; }

as "$first" $(store) add "First Account"
as "$second" $(store) delete-names
as "$first" $(store) verify 1
as "$second" $(store) verify 2
as "$second" $(store) edit 1
as "$first" $(store) add "Second Account"
as "$first" $(store) delete-names
as "$second" $(store) verify 3
as "$first" $(cli) settings set Settings NumLock False
as "$second" $(cli) settings set Settings NumLock True
as "$first" $(cli) report 1
as "$second" $(cli) report 2
for who in "$first" "$second"; do
  as "$who" $(cli) list
  as "$who" $(cli) verify-log
  [ "$(grep -c ' saved' "$scratch/out")" -eq 3 ] || fail "$who: verify-log shows: $(cat "$scratch/out")"
  as "$who" $(cli) check-site
done

# Every file the two wrote is the group's, whoever wrote it last.
for file in "$disk/DATA401.CX" "$disk/VERIFY.LOG" "$srv/CX.ini" "$srv/REPORT.PRN"; do
  [ "$(stat -c '%a %G' "$file")" = "660 $group" ] || fail "$file is $(stat -c '%a %U %G' "$file")"
done
[ ! -e "$disk/DATA401.LCK" ] || fail "a lock file was left behind"
grep -q "^SndPath=$prefix/share/calyxen/sound$" "$srv/CX.ini" || fail "SndPath is not set: $(cat "$srv/CX.ini")"
grep -q "^PrintDOS=False" "$srv/CX.ini" || fail "PrintDOS is not set: $(cat "$srv/CX.ini")"

[ "$failures" -eq 0 ] || exit 1
echo "two staff accounts shared the program folder and its data location"
