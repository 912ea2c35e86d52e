#!/usr/bin/env bash
# Build the fuzz targets with clang and libFuzzer, then fuzz each for a fixed
# time (seconds, default 60), starting from a copy of its committed corpus.
#   fuzz/run.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build="$root/build/fuzz"
command -v clang++ >/dev/null || { echo "fuzz/run.sh: clang++ is needed" >&2; exit 1; }
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DZV_FUZZ=ON -DZV_SANITIZE=ON -DZV_BUILD_TESTS=OFF >/dev/null
fi
for source in "$root"/fuzz/*Fuzz.cpp; do
  name=$(basename "$source" .cpp)
  cmake --build "$build" --target "fuzz_$name"
  work="$build/corpus/$name"
  mkdir -p "$work"
  cp -n "$root/fuzz/corpus/$name"/* "$work/" 2>/dev/null || true
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 "$work"
done
