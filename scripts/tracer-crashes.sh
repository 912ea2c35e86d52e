#!/usr/bin/env bash
# After a failed ctest run, decide whether it may run again.
#   scripts/tracer-crashes.sh [TESTING_TEMPORARY_DIR]
# Prints one ctest -R pattern matching the failed tests when every one of them
# failed only because LeakSanitizer's tracer crashed at exit ("Tracer caught
# signal" in its own output). Exits 1 when any failed test shows anything
# else, or when no failed test is recorded.
set -euo pipefail
dir=${1:-Testing/Temporary}
[ -s "$dir/LastTestsFailed.log" ] || exit 1

# Names of the tests whose output block in the log holds the tracer's crash.
crashed=$(awk '
  /^[0-9]+\/[0-9]+ Testing: / { name = substr($0, index($0, "Testing: ") + 9); next }
  /Tracer caught signal/ && name != "" { print name; name = "" }
  /^".*" end time:/ { name = "" }
' "$dir/LastTest.log" | sort -u)

pattern=""
while IFS= read -r line; do
  name=${line#*:}
  if ! grep -qxF -- "$name" <<<"$crashed"; then
    echo "$name failed for a reason other than the tracer crash" >&2
    exit 1
  fi
  pattern+="${pattern:+|}^$(sed 's/[][\.^$*+?(){}|]/\\&/g' <<<"$name")\$"
done <"$dir/LastTestsFailed.log"
echo "$pattern"
