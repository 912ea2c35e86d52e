#!/usr/bin/env bash
# Build the fuzz targets with clang and libFuzzer, then fuzz each for a fixed
# time (seconds, default 60) from its committed corpus. Every target runs even
# after another one crashed; the inputs that crash stay in
# build/fuzz/crashes/TARGET/, and the run fails when any target crashed.
#   fuzz/run.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build="$root/build/fuzz"
command -v clang++ >/dev/null || { echo "fuzz/run.sh: clang++ is needed" >&2; exit 1; }
if [ ! -f "$build/build.ninja" ]; then
  # Line tables are enough for the reports' stacks and cost far less to build than full debug information.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_FLAGS="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZV_FUZZ=ON -DZV_SANITIZE=ON -DZV_BUILD_TESTS=OFF >/dev/null
fi
# clang warns of things g++ lets pass: a new warning fails this build as it
# fails test.sh's (set every time, so that a folder made before takes it too).
cmake "$build" -DZV_WARNINGS_AS_ERRORS=ON >/dev/null

# libFuzzer tries inputs of at most 4,096 bytes unless told otherwise (or
# the corpus's largest); these readers take far longer files, and their
# nesting limits lie beyond that, so each may grow up to one byte past its
# reader's own cap (the save's 4 MiB, the stage table's 1 MiB) or well past
# the depth at which a property list is refused. -max_len is only a ceiling:
# libFuzzer's length control keeps new inputs near the longest one it holds,
# and it drops at start a seed that adds no coverage (the deep ones), so
# these targets turn it off and keep every seed.
declare -A max_len=(
  [SaveDataFuzz]=$((4 * 1024 * 1024 + 1))
  [StageTableFuzz]=$((1024 * 1024 + 1))
  [PlistFuzz]=$((64 * 1024))
  [SpriteFrameFuzz]=$((64 * 1024))
)

names=()
for source in "$root"/fuzz/*Fuzz.cpp; do
  names+=("$(basename "$source" .cpp)")
done
# The targets and the libraries they link, nothing else: no tools, assets or tests.
cmake --build "$build" --target "${names[@]/#/fuzz_}"

# The sound target decodes only with a device: OpenAL Soft's null one.
export ALSOFT_DRIVERS=null
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$root/fuzz/lsan.supp"
crashed=()
for name in "${names[@]}"; do
  work="$build/corpus/$name"
  crashes="$build/crashes/$name"
  mkdir -p "$work" "$crashes"
  echo "== $name (${seconds} s${max_len[$name]:+, inputs up to ${max_len[$name]} bytes})"
  # New inputs go to the first folder; the committed corpus is only read.
  # The targets' own log lines are dropped; libFuzzer's and the sanitizers' reports are not.
  if ! "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -close_fd_mask=3 \
      ${max_len[$name]:+-max_len=${max_len[$name]} -len_control=0 -keep_seed=1} -artifact_prefix="$crashes/" "$work" "$root/fuzz/corpus/$name"; then
    crashed+=("$name")
  fi
done

if [ ${#crashed[@]} -gt 0 ]; then
  echo "fuzz/run.sh: ${#crashed[@]} of ${#names[@]} targets crashed: ${crashed[*]} (inputs in $build/crashes/)" >&2
  exit 1
fi
echo "fuzz/run.sh: none of the ${#names[@]} targets crashed"
