#!/usr/bin/env bash
# The Debian 13 root in which the 32-bit build runs under 32-bit Wine.
#
#   win32-root.sh ensure        make the root, or repair it when it is incomplete
#                               or was made by another recipe (tools/setup.sh)
#   win32-root.sh check         exit 0 when the root is complete
#   win32-root.sh run CMD...    run CMD inside it, in the current folder
#
# The CPU here cannot run 32-bit code, and Debian 12's Wine has no way round
# that. Debian 13's Wine 10 runs 32-bit Windows programs when its 32-bit loader
# runs under qemu-i386 (user-mode emulation) while the wineserver and the
# 64-bit Wine processes run natively. Installing wine32:i386 on this machine
# would make its own `wine` pick the 32-bit loader for everything, so Wine 10
# lives in a root of its own, one per machine, outside the repository:
# $QUILL_WIN32_ROOT, by default /var/lib/unsnarler/win32-root (about 2.7 GB).
#
# CMD runs in a mount namespace of its own, chrooted into the root, with /dev,
# /proc, /sys, /tmp and the repository mounted at their own paths: build trees,
# Wine prefixes, fixture scripts, the X displays (/tmp/.X11-unix) and the test
# servers on 127.0.0.1 are the same inside and out. Nothing of it is mounted
# outside that namespace.
#
# Wine 10 keeps in a prefix's Root store only the certificates of the system it
# runs on (and Microsoft's own): one that a program adds is gone at the next
# start of a program. So the test CAs are made roots of the system instead:
# $QUILL_HOST_ROOTS, a folder of PEM files, appears in the root as
# /usr/local/share/certs, where Wine looks for them (the root has no others).
set -euo pipefail

root_dir=${QUILL_WIN32_ROOT:-/var/lib/unsnarler/win32-root}
repo=$(cd "$(dirname "$0")/.." && pwd)
marker="$root_dir/etc/unsnarler-win32-root" # written last, holds the recipe

# Everything that makes the root. A root whose marker holds other text (an
# older recipe, or none because a step did not finish) is made again from the
# step that is missing.
packages="wine wine64 wine32:i386 qemu-user xauth e2fsprogs python3 fonts-crosextra-carlito"
recipe="debootstrap --variant=minbase trixie
dpkg --add-architecture i386
apt-get install --no-install-recommends $packages
dpkg-divert --rename /usr/lib/wine/wine; /usr/lib/wine/wine: exec qemu-i386 -0 /usr/lib/wine/wine /usr/lib/wine/wine.i386 \"\$@\"
/usr/local/bin/wine, wine-stable: exec /usr/lib/wine/wine64 \"\$@\"
/etc/hosts: localhost"

run_inside() { # CMD... : in the root, in the current folder
  local here
  here=$(pwd)
  unshare --mount --propagation private -- /bin/sh -euc '
    root=$1 repo=$2 here=$3
    shift 3
    for dir in /dev /proc /sys /tmp; do
      mount --rbind "$dir" "$root$dir"
    done
    mkdir -p "$root$repo"
    mount --rbind "$repo" "$root$repo"
    if [ -n "${QUILL_HOST_ROOTS:-}" ] && [ -d "$QUILL_HOST_ROOTS" ]; then
      mkdir -p "$root/usr/local/share/certs"
      mount --bind -o ro "$QUILL_HOST_ROOTS" "$root/usr/local/share/certs"
    fi
    exec chroot "$root" /usr/bin/env --chdir="$here" "$@"
  ' sh "$root_dir" "$repo" "$here" "$@"
}

# The host's Debian mirror, as its apt sources name it (deb822 or one-line form).
host_mirror() {
  local uri
  uri=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\/debian\)\/*$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1)
  [ -n "$uri" ] || uri=$(sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]*\/debian\)\/*[[:space:]].*/\2/p' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | head -n1)
  [ -n "$uri" ] || { echo "win32-root.sh: no Debian mirror in the host's apt sources" >&2; return 1; }
  echo "$uri"
}

# Refuses to delete a root while something is mounted inside it.
remove_root() {
  if findmnt -rn -o TARGET | grep -q "^$root_dir/"; then
    echo "win32-root.sh: $root_dir has mounts inside it; not removing it" >&2
    return 1
  fi
  rm -rf "$root_dir"
}

complete() { [ -f "$marker" ] && [ "$(cat "$marker")" = "$recipe" ]; }

ensure() {
  complete && return 0
  echo "win32-root: making the 32-bit Wine root in $root_dir (once per machine)"
  local start=$SECONDS mirror
  mkdir -p "$(dirname "$root_dir")"
  exec 9>"$root_dir.lock"
  flock 9
  complete && return 0
  rm -f "$marker"

  # debootstrap leaves its work folder behind until it has finished.
  if [ ! -x "$root_dir/usr/bin/apt-get" ] || [ -d "$root_dir/debootstrap" ]; then
    remove_root
    mirror=$(host_mirror)
    command -v debootstrap >/dev/null || { echo "win32-root.sh: debootstrap is missing (tools/setup.sh installs it)" >&2; return 1; }
    debootstrap --variant=minbase trixie "$root_dir" "$mirror" >"$root_dir.log" 2>&1 ||
      { echo "win32-root.sh: debootstrap failed; see $root_dir.log" >&2; return 1; }
  fi

  printf '127.0.0.1 localhost\n::1 localhost ip6-localhost ip6-loopback\n' >"$root_dir/etc/hosts"
  (
    cd /
    run_inside /bin/sh -euc '
      export DEBIAN_FRONTEND=noninteractive
      dpkg --add-architecture i386
      apt-get update -q
      apt-get install -y -q --no-install-recommends $1
      apt-get clean
      # The 32-bit loader runs under qemu-i386; -0 keeps this wrapper as its
      # argv[0], so the 32-bit programs Wine starts come back through it.
      if [ ! -e /usr/lib/wine/wine.i386 ]; then
        dpkg-divert --local --rename --divert /usr/lib/wine/wine.i386 --add /usr/lib/wine/wine
      fi
      printf "#!/bin/sh\nexec qemu-i386 -0 /usr/lib/wine/wine /usr/lib/wine/wine.i386 \"\$@\"\n" >/usr/lib/wine/wine
      chmod 755 /usr/lib/wine/wine
      # Debian'\''s wine script would run every program under qemu (three times the
      # start-up); the native 64-bit loader hands only 32-bit programs to it.
      printf "#!/bin/sh\nexec /usr/lib/wine/wine64 \"\$@\"\n" >/usr/local/bin/wine
      chmod 755 /usr/local/bin/wine
      ln -sf wine /usr/local/bin/wine-stable # what wineboot and the other tools start
    ' sh "$packages"
  ) >>"$root_dir.log" 2>&1 || { echo "win32-root.sh: installing Wine in the root failed; see $root_dir.log" >&2; return 1; }

  printf '%s\n' "$recipe" >"$marker.tmp"
  mv "$marker.tmp" "$marker"
  echo "win32-root: ready in $((SECONDS - start)) s"
}

case "${1:-}" in
  ensure) ensure ;;
  check) complete ;;
  run)
    shift
    complete ||
      { echo "win32-root.sh: the root $root_dir is missing or incomplete; run tools/setup.sh" >&2; exit 2; }
    run_inside "$@"
    ;;
  *) echo "usage: win32-root.sh ensure | check | run CMD..." >&2; exit 2 ;;
esac
