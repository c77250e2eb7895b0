#!/usr/bin/env bash
# Builds the Debian package (cpack -G DEB) from a release build and, as root,
# installs it with apt into a brand-new Debian 12 chroot (debootstrap, nothing
# else installed) and runs the installed game headless there. Not part of CI:
# it needs root and takes minutes. Prints what it did; docs/packaging.md holds
# a recorded run.
# Usage: tools/package_deb.sh [--no-chroot]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
./build.sh release >/dev/null
(cd build/release && cpack -G DEB >/dev/null)
deb="$(ls -t build/release/steelshift_*.deb | head -n 1)"
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends Recommends
[ "${1:-}" = "--no-chroot" ] && exit 0
[ "$(id -u)" -eq 0 ] || { echo "installing into a fresh Debian 12 needs root"; exit 1; }

tarball="${FRESH_TAR:-/tmp/fresh-debian12.tar}"
if [ ! -s "$tarball" ]; then
  command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y debootstrap >/dev/null
  tmp="$(mktemp -d)"
  mirror="$(grep -h -o -E '^(URIs:|deb) +[^ ]+' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null \
           | awk '{print $2}' | grep -v -- '-security' | head -n 1)"
  debootstrap --variant=minbase bookworm "$tmp" "$mirror" >/dev/null
  tar -C "$tmp" -cf "$tarball" . && rm -rf "$tmp"
fi
root="$(mktemp -d /tmp/deb-check-XXXX)"
tar -C "$root" -xf "$tarball"
cp /etc/resolv.conf "$root/etc/resolv.conf"
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/" && rm -f "$root/etc/apt/sources.list"
fi
mount -t proc proc "$root/proc"; mount --rbind /dev "$root/dev"
cleanup() { umount -R "$root/dev" 2>/dev/null || true; umount "$root/proc" 2>/dev/null || true; rm -rf "$root"; }
trap cleanup EXIT
cp "$deb" "$root/tmp/steelshift.deb"
chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive /bin/bash -c '
  set -e
  apt-get update -q >/dev/null
  apt-get install -y -q --no-install-recommends /tmp/steelshift.deb >/tmp/apt.log 2>&1 || { tail -n 30 /tmp/apt.log; exit 1; }
  echo "installed: $(dpkg-query -W -f "\${Package} \${Version}" steelshift), $(grep -c "^Setting up" /tmp/apt.log) packages set up"
  cd /tmp
  steelshift --version
  SDL_AUDIODRIVER=dummy steelshift --headless --scene levels --level 1 --frames 120 --fixed-dt 0.02 --data-dir /tmp/data
  echo "headless run of level 1 from the installed files: exit $?"
  ls /usr/share/steelshift /usr/share/applications/com.steelshift.game.desktop /usr/share/metainfo
'
