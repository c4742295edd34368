#!/usr/bin/env bash
# Installs the package `make deb` built on a clean Debian 12 made with debootstrap and plays level 1
# from it as an ordinary user. Needs root, debootstrap and a reachable Debian mirror; the system is
# kept in build/deb-check/bookworm for the next run.
# Usage: tools/check_deb.sh [path/to/gunsight_<version>_<arch>.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls build/release/gunsight_*.deb | head -n 1)}
root=build/deb-check/bookworm
if [ ! -x "$root/bin/sh" ]; then
  mkdir -p "$(dirname "$root")"
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi
cp "$deb" "$root/tmp/gunsight.deb"
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
chroot "$root" sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/gunsight.deb'
chroot "$root" sh -c 'id player >/dev/null 2>&1 || useradd -m player'
chroot "$root" su player -c 'cd && gunsight --headless --level 1 --bot --seed 1 --max-seconds 60 --report json'
