#!/usr/bin/env bash
# Build the test programs whose tests start threads with ThreadSanitizer, in a
# build folder of their own, and run those tests under it. Not part of test.sh:
# it rebuilds the engine once more, so it runs only when asked.
#   scripts/tsan.sh [extra gtest arguments...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/tsan"
# Each program with the tests of it that start threads.
declare -A filters=(
  [test_engine_render]="TextureCacheAsyncTest.*"
  [test_engine_platform]="*Console*:FileUtilsTest.Concurrent*"
  [test_engine_core]="ConsoleCommandsTest.*"
  [test_game_screens]="SplashSceneTest.*"
)

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZV_TSAN=ON >/dev/null
fi
cmake --build "$build" --target "${!filters[@]}" -- -j"$(nproc)"

# halt_on_error: the first report fails the run. LP_NUM_THREADS=0 keeps Mesa's
# (uninstrumented) rasteriser threads out of the picture.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export LP_NUM_THREADS=0 ALSOFT_DRIVERS=null
# NOTE: ThreadSanitizer's shadow memory does not fit the address layout the
# kernel gives with full randomisation; setarch -R turns it off for this run only.
cd "$build/tests"
for program in "${!filters[@]}"; do
  "$root/scripts/with-display.sh" \
    setarch "$(uname -m)" -R "./$program" --gtest_filter="${filters[$program]}" "$@"
done
