#!/usr/bin/env bash
# Speaks the sample site's test sounds with espeak-ng.
#
#   make-audio.sh OUTDIR CLI
#
# SAMPLE DATA - synthetic speech for demonstration and testing.  A real site
# replaces these files with its own recordings.
#
# For each language (English with the en-us voice, Spanish with the es-419
# voice) it writes OUTDIR/<Language>/NAME.wav for every
# QuestionAudio and ChoiceAudio name of questions/<language>.csv, each
# distinct name once (a shared name such as True.wav is spoken with the text
# of its first use), and Inst0.wav .. Inst4.wav with the instruction texts
# that `CLI instructions --language <Language> --index K` prints.
#
# A file that exists and is newer than its source (the CSV, or CLI for the
# instructions) is left alone, so a second run changes nothing.  Each file is
# written to a temporary name and renamed, so an interrupted run never leaves
# a partial file that looks finished.  Needs bash, python3 and espeak-ng.
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 OUTDIR CLI" >&2
  exit 2
fi
outdir=$1
cli=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if ! command -v espeak-ng >/dev/null 2>&1; then
  echo "make-audio.sh: espeak-ng is not installed; no sounds made" >&2
  exit 1
fi

# speak VOICE TEXT FILE: writes FILE atomically.
speak() {
  local voice=$1 text=$2 file=$3
  local tmp="$file.tmp.wav"
  printf '%s' "$text" | espeak-ng -b 1 -v "$voice" -w "$tmp"
  mv -f "$tmp" "$file"
}

# Prints NAME NUL TEXT NUL for each distinct sound name of a question CSV.
sound_list() {
  python3 - "$1" <<'PY'
import csv, sys
path = sys.argv[1]
seen = set()
with open(path, encoding="utf-8", newline="") as f:
    rows = csv.DictReader(f)
    for row in rows:
        pairs = [(row["QuestionAudio"], row["TestQuestion"])]
        pairs += [(row["ChoiceAudio%d" % k], row["ANSWER%d" % k]) for k in range(1, 6)]
        for name, text in pairs:
            name = (name or "").strip()
            if not name or name in seen:
                continue
            if "/" in name or "\\" in name or ".." in name:
                sys.exit("%s: line %d: bad sound name %r" % (path, rows.line_num, name))
            if not (text or "").strip():
                sys.exit("%s: line %d: sound %r has no text" % (path, rows.line_num, name))
            seen.add(name)
            sys.stdout.write(name + "\0" + text + "\0")
PY
}

status=0
for lang in English Spanish; do
  case $lang in
    English) voice=en-us ;;
    Spanish) voice=es-419 ;;
  esac
  csvfile="$here/questions/${lang,,}.csv"
  dir="$outdir/$lang"
  mkdir -p "$dir"

  made=0
  while IFS= read -r -d '' name && IFS= read -r -d '' text; do
    file="$dir/$name.wav"
    if [[ -f $file && $file -nt $csvfile ]]; then
      continue
    fi
    speak "$voice" "$text" "$file"
    made=$((made + 1))
  done < <(sound_list "$csvfile")

  for k in 0 1 2 3 4; do
    file="$dir/Inst$k.wav"
    if [[ -f $file && $file -nt $cli ]]; then
      continue
    fi
    if ! text=$("$cli" instructions --language "$lang" --index "$k" 2>/dev/null) || [[ -z $text ]]; then
      echo "make-audio.sh: '$cli instructions --language $lang --index $k' gave no text; Inst$k.wav not made" >&2
      status=1
      continue
    fi
    speak "$voice" "$text" "$file"
    made=$((made + 1))
  done
  echo "make-audio.sh: $lang: $made sound files made in $dir"
done
exit $status
