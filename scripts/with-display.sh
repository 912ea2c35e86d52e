#!/usr/bin/env bash
# Run one command on an X server of its own:
#   scripts/with-display.sh COMMAND [ARGUMENT...]
# Every test gets a display nobody else draws on, so no other test's window
# takes its focus or its pointer and window tests run side by side. Xvfb
# (1280 × 800, 24 bits, no TCP) picks a free display number itself and tells
# it once it takes connections: two runs started together never race for one.
# The command runs with DISPLAY naming it; the server ends with the run, when
# the command ends or this script is stopped (TERM, INT: passed on to the
# command), and the kernel ends both should this script be killed outright.
# The exit code is the command's; 125 when no server came up.
set -uo pipefail

# What a loaded machine may take to bring a server up.
readonly START_SECONDS=120

folder=$(mktemp -d "${TMPDIR:-/tmp}/zv-display.XXXXXX") || exit 125
server=""
command=""

finish() {
  rm -rf "$folder"
  if [ -n "$server" ]; then
    kill -TERM "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
}
trap finish EXIT
# An interrupt reaches a command started in the background as a TERM: such a
# command ignores INT.
trap '[ -z "$command" ] || kill -TERM "$command" 2>/dev/null' TERM INT

mkfifo "$folder/ready" || exit 125
setpriv --pdeathsig TERM -- Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp \
  3>"$folder/ready" >"$folder/server.log" 2>&1 </dev/null &
server=$!
number=""
read -r -t "$START_SECONDS" number <"$folder/ready"
if [ -z "$number" ]; then
  echo "with-display.sh: Xvfb did not start; its log:" >&2
  cat "$folder/server.log" >&2
  exit 125
fi

# Nothing is left to clean up should this script be killed outright.
rm -rf "$folder"
export DISPLAY=":$number"
# The server takes any local client: a cookie of another display has no use here.
unset XAUTHORITY
setpriv --pdeathsig TERM -- "$@" <&0 &
command=$!
# A trapped signal ends a wait early; the shell keeps the command's status
# for the last one.
while kill -0 "$command" 2>/dev/null; do
  wait "$command"
done
wait "$command"
