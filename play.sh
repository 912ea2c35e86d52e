#!/usr/bin/env bash
# Set up, build (Release) and play Zorvelle.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="$root/build/release"
# Warnings stay warnings here, whatever the folder was configured with before.
"$root/scripts/setup.sh" "$build" Release -DZV_BUILD_TESTS=OFF -DZV_WARNINGS_AS_ERRORS=OFF

# The game finds its Texture, Sound and Data folders under its working folder.
cd "$build/assets"
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec ../zorvelle
fi

# No display: show a few seconds of the game on a virtual screen and keep a picture of it.
shot="$root/build/screenshot.png"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  ../zorvelle & pid=$!
  sleep 6
  import -window root "$1" || true
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
' _ "$shot"
echo "No display found: ran the game under Xvfb and saved a screenshot to $shot"
