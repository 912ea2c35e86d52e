#!/usr/bin/env bash
# After a failed ctest run, decide whether it may run again.
#   scripts/tracer-crashes.sh [TESTING_TEMPORARY_DIR]
# Prints one ctest -R pattern matching the failed tests when every one of them
# failed only because LeakSanitizer's tracer crashed at exit: its own output
# holds "Tracer caught signal" and no failed assertion ("[  FAILED  ]"), no
# undefined behaviour ("runtime error:") and no sanitizer report ("ERROR:").
# Exits 1 when any failed test shows anything else, or when no failed test is
# recorded.
set -euo pipefail
dir=${1:-Testing/Temporary}
[ -s "$dir/LastTestsFailed.log" ] || exit 1

# Names of the tests whose output block in the log holds the tracer's crash and
# nothing else that fails a test: a real failure before the crash must not pass
# on a second, lucky run.
crashed=$(awk '
  function finish() { if (name != "" && tracer && !other) print name; name = "" }
  /^[0-9]+\/[0-9]+ Testing: / { finish(); name = substr($0, index($0, "Testing: ") + 9); tracer = other = 0; next }
  /^".*" end time:/ { finish(); next }
  /Tracer caught signal/ { tracer = 1 }
  /\[  FAILED  \]|runtime error:|==[0-9]+==ERROR:/ { other = 1 }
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
