#!/usr/bin/env bash
# Shared set-up of play.sh and test.sh: installs the Debian packages that are
# missing, then configures and builds one build folder.
#   scripts/setup.sh BUILD_DIR BUILD_TYPE [extra cmake arguments...]
#   scripts/setup.sh                  (only the packages)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

install_missing_packages() {
  local wanted missing=()
  wanted=$(grep -v '^#' "$root/scripts/packages.txt" | sed '/^$/d')
  for pkg in $wanted; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

configure_and_build() {
  local build_dir=$1 build_type=$2
  shift 2
  # Configured every time, so that a folder made before takes the settings
  # given now (-DZV_WARNINGS_AS_ERRORS=ON from test.sh, say); it is cheap.
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@" >/dev/null
  cmake --build "$build_dir" -- -j"$(nproc)"
}

install_missing_packages
[ $# -eq 0 ] || configure_and_build "$@"
