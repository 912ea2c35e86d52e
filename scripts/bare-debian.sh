#!/usr/bin/env bash
# Run ./test.sh on a bare Debian 12 (bookworm), as on a new user's machine:
# debootstrap makes a minimal root under build/, the project (without its
# build folder) is copied in, and test.sh runs there as root from a clean
# environment, installing every package it needs. The root is removed
# afterwards, whatever the outcome. Not part of test.sh: it downloads a whole
# system and builds everything once more, so it runs only when asked.
#   scripts/bare-debian.sh [test.sh arguments...]   (default: -R include_check)
# Needs root on a Debian host. The mirror is the host's apt source for
# bookworm unless ZV_DEBIAN_MIRROR names another. The build inside uses every
# core nproc reports; `taskset -c 0-2 scripts/bare-debian.sh` gives it three.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
target="$root/build/bare-debian"
[ $# -gt 0 ] || set -- -R include_check

if [ "$(id -u)" -ne 0 ]; then
  echo "scripts/bare-debian.sh needs root (debootstrap, chroot and mounts)" >&2
  exit 1
fi

# The first bookworm archive of the host's apt sources, in either format.
host_mirror() {
  {
    sed -E 's/\[[^]]*\]//' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" && $3 == "bookworm" { print $2 }'
    awk '/^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == "bookworm") print uri }
         /^$/ { uri = "" }' /etc/apt/sources.list.d/*.sources 2>/dev/null
  } | head -n 1
}

# Unmount whatever is mounted in the root, deepest first, then delete it. The
# root must hold no mount by then: deleting through one would reach the host.
mounts_in_root() {
  findmnt -n -l -o TARGET | awk -v root="$target/" 'index($0, root) == 1' | sort -r
}
remove_root() {
  [ -d "$target" ] || return 0
  mounts_in_root | xargs -r -n 1 umount -l
  if [ -n "$(mounts_in_root)" ]; then
    echo "still mounted under $target; not removing it" >&2
    return 1
  fi
  rm -rf --one-file-system "$target"
}

if ! command -v debootstrap >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi
mirror=${ZV_DEBIAN_MIRROR:-$(host_mirror)}
mirror=${mirror:-http://deb.debian.org/debian}

mkdir -p "$root/build"
remove_root
trap remove_root EXIT
echo "Making a bare Debian 12 root in $target from $mirror"
debootstrap --variant=minbase bookworm "$target" "$mirror" >"$root/build/bare-debian.log" 2>&1 ||
  { tail -n 20 "$root/build/bare-debian.log" >&2; exit 1; }
if chroot "$target" sh -c 'command -v python3' >/dev/null; then
  echo "the fresh root already has python3: it is no test of a bare machine" >&2
  exit 1
fi

cp /etc/resolv.conf "$target/etc/resolv.conf"
# Packages that ship a service must not start it inside the root.
printf '#!/bin/sh\nexit 101\n' >"$target/usr/sbin/policy-rc.d"
chmod +x "$target/usr/sbin/policy-rc.d"
mount -t proc proc "$target/proc"
mount -t sysfs sysfs "$target/sys"
mount --rbind /dev "$target/dev"
mount --make-rslave "$target/dev"

mkdir "$target/zorvelle"
tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$target/zorvelle" -xf -

echo "Running ./test.sh $* in it"
chroot "$target" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /zorvelle && ./test.sh "$@"' _ "$@"
