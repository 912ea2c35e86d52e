#!/usr/bin/env bash
# Build the render tests with ThreadSanitizer in a build folder of their own and
# run the tests that start threads under it. Not part of test.sh: it rebuilds
# the engine once more, so it runs only when asked.
#   scripts/tsan.sh [extra gtest arguments...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/tsan"
filter="TextureCacheAsyncTest.*"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZV_TSAN=ON >/dev/null
fi
cmake --build "$build" --target test_engine_render -- -j"$(nproc)"

# halt_on_error: the first report fails the run. LP_NUM_THREADS=0 keeps Mesa's
# (uninstrumented) rasteriser threads out of the picture.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export LP_NUM_THREADS=0 ALSOFT_DRIVERS=null
# NOTE: ThreadSanitizer's shadow memory does not fit the address layout the
# kernel gives with full randomisation; setarch -R turns it off for this run only.
xvfb-run -a -s "-screen 0 1280x800x24" \
  setarch "$(uname -m)" -R "$build/test_engine_render" --gtest_filter="$filter" "$@"
