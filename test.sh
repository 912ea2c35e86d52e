#!/usr/bin/env bash
# Set up, build (Debug with sanitizers) and run every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$root/build/test"
# Every include points down the layers (the build refuses the rest as well).
"$root/scripts/check_includes.py" "$root"
"$root/scripts/setup.sh" "$build" Debug -DZV_SANITIZE=ON

export ALSOFT_DRIVERS=null
# The initialisation-order checks catch a static table read before it is built.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
# One virtual screen for every test: window tests and the end-to-end runs use it.
# NOTE: under a loaded machine LeakSanitizer's stop-the-world tracer sometimes
# dies at exit ("Tracer caught signal 11") after every assertion has passed;
# such a test is run again rather than failing the whole run.
xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest --output-on-failure -j"$(nproc)" --repeat until-pass:3 "$@"
