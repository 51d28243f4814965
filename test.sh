#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero on any failure.
#   ./test.sh             the suite, then each fuzz target briefly on its corpus
#   ./test.sh --sanitize  the whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer
#                         in its own build folder (build-sanitize)
set -euo pipefail
SANITIZE=OFF
for arg in "$@"; do
  case "$arg" in
    --sanitize) SANITIZE=ON ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
  esac
done
if [ "$SANITIZE" = ON ]; then
  export CALYXEN_SANITIZE=ON
  export CALYXEN_BUILD_DIR="${CALYXEN_SANITIZE_BUILD_DIR:-$(cd "$(dirname "$0")" && pwd)/build-sanitize}"
  # Leaks are reported for the program's own code; the system's font and media libraries keep
  # caches for the life of the process on purpose.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}"
  export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")" && pwd)/scripts/lsan.supp:print_suppressions=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
fi
source "$(dirname "$0")/scripts/common.sh"
install_packages
build
# The FHIR R4 schema validator the export tests use, at pinned versions, into the build folder.
"$CALYXEN_ROOT/tests/fhir/install-validator.sh" "$BUILD_DIR"

export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 300
if [ "$SANITIZE" = OFF ] && [ -x "$CALYXEN_ROOT/fuzz/smoke.sh" ]; then
  "$CALYXEN_ROOT/fuzz/smoke.sh" "$BUILD_DIR"
fi
