#!/usr/bin/env bash
# Set up, build (Debug with sanitizers) and run every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$root/build/test"
# The packages come first: a bare machine has not even the include check's python3.
"$root/scripts/setup.sh"
# Every include points down the layers (the build refuses the rest as well).
"$root/scripts/check_includes.py" "$root"
# A new warning fails the run (-Werror on the project's own targets).
"$root/scripts/setup.sh" "$build" Debug -DZV_SANITIZE=ON -DZV_WARNINGS_AS_ERRORS=ON

export ALSOFT_DRIVERS=null
# The initialisation-order checks catch a static table read before it is built.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"

# Each test that draws brings up a virtual screen of its own (the test
# programs run through scripts/with-display.sh), so ctest needs none.
run_tests() {
  ctest --output-on-failure -j"$(nproc)" "$@"
}

# NOTE: under a loaded machine LeakSanitizer's stop-the-world tracer sometimes
# dies at exit ("Tracer caught signal 11") after every assertion has passed.
# Only a test whose own output shows that crash runs once more; any other
# failure fails the run at once.
if ! run_tests "$@"; then
  crashed=$("$root/scripts/tracer-crashes.sh" "$build/Testing/Temporary") || exit 1
  echo "LeakSanitizer's tracer crashed; running those tests again: $crashed"
  run_tests -R "$crashed"
fi

# ---- fuzzing ---------------------------------------------------------------
# A whole run (no ctest arguments) also builds the fuzz targets with clang and
# libFuzzer in build/fuzz and fuzzes each for a few seconds, so that they keep
# building and the readers keep standing up to new inputs: a crash fails the
# run, and its input stays in build/fuzz/crashes/.
if [ $# -eq 0 ]; then
  "$root/fuzz/run.sh" 5
fi
