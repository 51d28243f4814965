#!/usr/bin/env bash
# The staff guide and its pictures agree: every picture the guide shows is there, and every
# picture that docs/make-screenshots.sh makes is shown in the guide.
#   guide_test.sh SOURCE_DIR
set -euo pipefail
docs=$1/docs
failures=0
shown=$(grep -o '](pictures/[a-z-]*\.png)' "$docs/guide.md" | sed 's/^](pictures\///; s/\.png)$//' | sort -u)
made=$(grep -o '^picture [a-z-]*' "$docs/make-screenshots.sh" | cut -d' ' -f2 | sort -u)
for name in $shown; do
  [ -f "$docs/pictures/$name.png" ] || { echo "FAILED: guide.md shows pictures/$name.png, which is not there"; failures=$((failures + 1)); }
  grep -qx "$name" <<<"$made" || { echo "FAILED: pictures/$name.png is not made by make-screenshots.sh"; failures=$((failures + 1)); }
done
for name in $made; do
  grep -qx "$name" <<<"$shown" || { echo "FAILED: make-screenshots.sh makes $name.png, which guide.md does not show"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] || exit 1
echo "$(wc -w <<<"$shown") pictures, each made by the script and shown in the guide"
