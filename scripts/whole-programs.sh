#!/usr/bin/env bash
# Run every test program whole, as one process. CTest starts one process per
# test, so a test that relies on state an earlier test left behind, or leaves
# some that breaks a later one, only fails here.
#   scripts/whole-programs.sh [BUILD_DIR]   (default: build/test, made by ./test.sh)
# Takes a few minutes: the window tests dominate.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build/test}" && pwd)

export ALSOFT_DRIVERS=null LP_NUM_THREADS=0 ZV_BINARY_DIR="$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
output=$(mktemp)
trap 'rm -f "$output"' EXIT

status=0
for program in "$build"/tests/test_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  start=$SECONDS
  if (cd "$build/tests" && "$root/scripts/with-display.sh" "$program") >"$output" 2>&1; then
    echo "passed  $(basename "$program") ($((SECONDS - start)) s)"
  else
    echo "FAILED  $(basename "$program") ($((SECONDS - start)) s)"
    grep -E '^\[  FAILED  \]|Sanitizer|Tracer caught' "$output" || tail -n 40 "$output"
    status=1
  fi
done
exit "$status"
