#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (and address sanitizer) in their own build folder
# and runs each briefly on its corpus. Skipped when clang is not installed.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
MAIN_BUILD="${1:-$ROOT/build}"
FUZZ_BUILD="$MAIN_BUILD-fuzz"
SECONDS_EACH="${CALYXEN_FUZZ_SECONDS:-5}"
command -v clang++ >/dev/null || { echo "fuzz smoke test skipped: clang++ not installed"; exit 0; }
if [ ! -f "$FUZZ_BUILD/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCALYXEN_BUILD_GUI=OFF -DCALYXEN_BUILD_TESTS=OFF -DCALYXEN_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined" >/dev/null
fi
cmake --build "$FUZZ_BUILD" -j "$(nproc)" --target calyxen_fuzz_targets
for target in "$FUZZ_BUILD"/fuzz/*_fuzz; do
  name="$(basename "$target")"
  work="$(mktemp -d)"
  cp "$ROOT/fuzz/corpus/$name/"* "$work/"
  echo "fuzzing $name for ${SECONDS_EACH}s"
  regressions=()
  [ -d "$ROOT/fuzz/regressions/$name" ] && regressions=("$ROOT/fuzz/regressions/$name")
  # A fixed seed, so a run that fails here fails again on the next try; an input that breaks a
  # check is left in the scratch folder (never in the source tree) and named.
  "$target" -max_total_time="$SECONDS_EACH" -seed="${CALYXEN_FUZZ_SEED:-1}" -print_final_stats=0 \
    -artifact_prefix="$work/" "$work" "${regressions[@]}" >"$work.log" 2>&1 || {
    tail -40 "$work.log"; echo "fuzz target $name failed; the input is kept in $work"; exit 1; }
  rm -rf "$work" "$work.log"
done
echo "fuzz smoke test passed"
