#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demo site and starts Calyxen on it.
# The program folder is the build folder; the demo data location is build/demo-disk
# (made from the sample once, so clients you add there are kept between runs).
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
install_packages
build

PROGRAM_DIR="$BUILD_DIR"
DEMO_DISK="$BUILD_DIR/demo-disk"
if [ ! -f "$DEMO_DISK/DATA401.CX" ]; then
  mkdir -p "$DEMO_DISK"
  cp "$BUILD_DIR/site-demo-disk-template/"* "$DEMO_DISK/"
fi
SOUND_DIR="$BUILD_DIR/sound"
if command -v espeak-ng >/dev/null && [ -x "$CALYXEN_ROOT/site/make-audio.sh" ]; then
  "$CALYXEN_ROOT/site/make-audio.sh" "$SOUND_DIR" "$BUILD_DIR/calyxen-cli" || echo "Sample audio could not be made; the test runs without sound."
fi
# CX.ini keeps at most 49 characters of a folder path; from a deep checkout the demo folders are
# reached through short links in the home folder instead.
short_path() {  # short_path FOLDER LINK-NAME
  if [ ${#1} -le 49 ]; then echo "$1"; return; fi
  ln -sfn "$1" "$HOME/$2"
  echo "$HOME/$2"
}
"$BUILD_DIR/calyxen-cli" --program-dir "$PROGRAM_DIR" settings set Path FilePath "$(short_path "$DEMO_DISK" .calyxen-demo-disk)"
"$BUILD_DIR/calyxen-cli" --program-dir "$PROGRAM_DIR" settings set Path SndPath "$(short_path "$SOUND_DIR" .calyxen-sound)"
# A desktop machine seldom has a raw printer port: the demo prints through the system printer
# unless the option was already chosen from the menu.
if [ -z "$("$BUILD_DIR/calyxen-cli" --program-dir "$PROGRAM_DIR" settings get Settings PrintDOS)" ]; then
  "$BUILD_DIR/calyxen-cli" --program-dir "$PROGRAM_DIR" settings set Settings PrintDOS False
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (DISPLAY and WAYLAND_DISPLAY are unset), so the program window cannot open."
  echo "Here is what the headless tool shows of the demo site instead:"
  echo
  echo "\$ calyxen-cli --data-dir $DEMO_DISK list"
  "$BUILD_DIR/calyxen-cli" --program-dir "$PROGRAM_DIR" --data-dir "$DEMO_DISK" list
  echo
  echo "\$ calyxen-cli --data-dir $DEMO_DISK score 4"
  "$BUILD_DIR/calyxen-cli" --program-dir "$PROGRAM_DIR" --data-dir "$DEMO_DISK" score 4
  echo
  echo "\$ calyxen-cli --data-dir $DEMO_DISK report 4    (first page of REPORT.PRN)"
  report="$("$BUILD_DIR/calyxen-cli" --program-dir "$PROGRAM_DIR" --data-dir "$DEMO_DISK" report 4)"
  iconv -f WINDOWS-1252 -t UTF-8 "$PROGRAM_DIR/REPORT.PRN" | tr -d '\r' | sed '/\f/q' | grep -v $'\f'
  [ -n "$report" ] && echo "$report"
  echo
  echo "Run ./run.sh from a desktop session (or under xvfb-run) to open the program."
  exit 0
fi
exec "$BUILD_DIR/calyxen" --program-dir "$PROGRAM_DIR"
