#!/usr/bin/env bash
# Makes the staff guide's pictures (docs/pictures/NAME.png) from the demo site, so they can be
# made again whenever a screen changes. For each picture the program is started afresh under
# Xvfb on a scratch copy of the demo site, driven by key presses to its screen as a user would
# drive it, and the screen's window is captured and reduced to a small palette.
#
#   docs/make-screenshots.sh [BUILD_DIR] [NAME...]
#     BUILD_DIR   the build folder holding calyxen, calyxen-cli and the sample site (default: build)
#     NAME        make only these pictures (default: all)
#   DISPLAY_NUM   the Xvfb display number to use (default 98)
#
# A road that no longer leads to its screen (a window that does not appear) is reported, its old
# picture is kept, and the script ends with status 1.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=$(cd "${1:-$root/build}" && pwd)
[ $# -gt 0 ] && shift
only=("$@")
pictures=$here/pictures
display=:${DISPLAY_NUM:-98}
screen_size=1024x768x24

for tool in Xvfb xdotool convert; do
  command -v "$tool" >/dev/null || { echo "make-screenshots.sh: $tool is not installed" >&2; exit 1; }
done
[ -x "$build/calyxen" ] || { echo "make-screenshots.sh: no program at $build/calyxen; build first" >&2; exit 1; }

scratch=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 "$screen_size" -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR=$scratch/runtime
unset CALYXEN_PROGRAM_DIR

# A fresh copy of the demo site for each picture: its own program folder and data location.
fresh_site() {
  rm -rf "$scratch/program" "$scratch/disk"
  mkdir -p "$scratch/program" "$scratch/disk"
  cp "$build"/site-demo-disk-template/* "$scratch/disk/"
  for f in "$build"/CX_32.mdb "$build"/*.TXT "$build"/*.txt; do cp "$f" "$scratch/program/"; done
  local cli=("$build/calyxen-cli" --program-dir "$scratch/program")
  "${cli[@]}" settings set Path FilePath "$scratch/disk" >/dev/null
  "${cli[@]}" settings set Settings PrintDOS False >/dev/null
  "${cli[@]}" settings set Settings NumLock False >/dev/null
}

# The newest visible window whose title is exactly $1, waited for up to $2 seconds (default 10).
window_named() {
  local id
  for _ in $(seq $((${2:-10} * 10))); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

failed=()
made=()

# picture NAME "CAPTION|CAPTION..." STEP...
#   CAPTIONs: the screens on the road, for the reader.
#   STEP: wait:TITLE (wait for that window, give it the keyboard; the picture shows this window),
#         over:TITLE (the same for a window standing over it, which the picture shows on it),
#         type:TEXT, sleep:SECONDS, or an xdotool key name (Tab, Return, Down, alt+o, ...).
picture() {
  local name=$1  # $2, the road, only tells the reader
  shift 2
  if [ ${#only[@]} -gt 0 ] && [[ " ${only[*]} " != *" $name "* ]]; then return 0; fi
  fresh_site
  "$build/calyxen" --program-dir "$scratch/program" >"$scratch/program.log" 2>&1 &
  program_pid=$!
  local step id target= ok=1 program_said=
  for step in wait:Calyxen sleep:1 "$@"; do
    case "$step" in
      wait:* | over:*)
        # The program's start (splash, data disk check) may take a while on a busy machine.
        if ! id=$(window_named "${step#*:}" "$([ "$step" = wait:Calyxen ] && echo 40 || echo 10)"); then
          program_said=$(tr '\n' ' ' <"$scratch/program.log" | cut -c1-300)
          failed+=("$name: the window \"${step#*:}\" did not appear${program_said:+; the program said: }$program_said")
          ok=0
          break
        fi
        [[ "$step" == wait:* ]] && target=$id
        xdotool windowfocus --sync "$id" 2>/dev/null || true
        sleep 0.3;;
      type:*) xdotool type --delay 30 "${step#type:}";;
      sleep:*) sleep "${step#sleep:}";;
      *) xdotool key --delay 60 "$step";;
    esac
    sleep 0.25
  done
  if [ "$ok" = 1 ]; then
    sleep 0.8
    # The screen's own window, with whatever stands over it (the program has no window frames).
    local geometry
    geometry=$(xdotool getwindowgeometry --shell "$target" | awk -F= '
      $1 == "X" { x = $2 } $1 == "Y" { y = $2 } $1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 }
      END { printf "%dx%d+%d+%d", w, h, x, y }')
    import -window root "$scratch/shot.png"
    convert "$scratch/shot.png" -crop "$geometry" +repage -strip +dither -colors 48 \
      -define png:compression-level=9 "PNG8:$scratch/$name.png"
    mkdir -p "$pictures"
    mv "$scratch/$name.png" "$pictures/$name.png"
    made+=("$name")
  fi
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}

# The client typed into the client form by the pictures of a new client.
new_client=(type:"Jordan Avery" Return type:34 Return type:04121991 Return
            type:F Return type:1 Return type:4 Return type:1 Return)
add_client=(Tab Return wait:"Entry Method" Return wait:"Client Information" "${new_client[@]}" Return)
start_test=("${add_client[@]}" wait:"Select Presentation Language" Return over:"Presentation Note" Return
            wait:"Question Presentation")
# Client 4 chosen in the main menu's list, then Supervisor Options.
supervisor=(Down Down Down Down Tab Tab Tab Return wait:"Supervisor Options")

picture main-menu "" wait:Calyxen Down Down Down
picture select-drive "" alt+o d wait:"Select Drive"
picture entry-method "Entry Method" Tab Return wait:"Entry Method"
picture client-form "Entry Method|Client Information" Tab Return wait:"Entry Method" Return \
  wait:"Client Information" "${new_client[@]}"
picture language "Entry Method|Client Information|Select Presentation Language" "${add_client[@]}" \
  wait:"Select Presentation Language"
picture test-instructions "Entry Method|Client Information|Select Presentation Language|Question Presentation" \
  "${start_test[@]}"
picture question "Entry Method|Client Information|Select Presentation Language|Question Presentation" \
  "${start_test[@]}" Return sleep:0.5 Return sleep:0.5 Down
picture answer-sheet "Entry Method|Client Information|Offender Responses" Tab Return wait:"Entry Method" \
  Tab Return wait:"Client Information" "${new_client[@]}" Return wait:"Offender Responses" type:1212211221
picture supervisor-options "Supervisor Options" "${supervisor[@]}"
picture print-all "Supervisor Options" "${supervisor[@]}" Tab Down Down
picture access-code "Supervisor Options" "${supervisor[@]}" Tab Tab Return over:"Secret Code" type:K
picture report-viewer "Supervisor Options|Client Report" "${supervisor[@]}" Tab Tab Return over:"Secret Code" \
  type:K Return Return wait:"Client Report"
picture print-selected "Supervisor Options|Print Selected Reports" "${supervisor[@]}" Tab Down Tab Return \
  over:"Secret Code" type:K Return Return wait:"Print Selected Reports" Down Down space
picture verification "Supervisor Options|Test Data Input Verification" "${supervisor[@]}" alt+v Tab Return \
  wait:"Test Data Input Verification" type:12122
picture delete-names "Supervisor Options" "${supervisor[@]}" alt+d

echo "made: ${made[*]:-none}"
if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}" >&2
  exit 1
fi
