# shellcheck shell=bash
# Shared by package.sh --chroot and newcomer.sh (sourced, not run): a clean
# Debian 12 root made once with debootstrap and kept, and fresh copies of it
# to work in, with the kernel's file systems mounted the way a booted system
# has them.  The caller defines fail() and may set sudo.

# clean_root_base BASE: makes the minimal Debian 12 root in BASE unless it is
# there already (a few minutes; the log goes next to it).
clean_root_base() {
  local base=$1
  [ -f "$base/etc/debian_version" ] && return 0
  printf '== building a clean Debian 12 root with debootstrap in %s (once, a few minutes)\n' "$base"
  ${sudo:-} rm -rf "$base"
  ${sudo:-} debootstrap --variant=minbase bookworm "$base" >"$base.log" 2>&1 ||
    fail "debootstrap failed, see $base.log"
}

# clean_root_enter BASE TARGET: a fresh copy of BASE in TARGET with /proc,
# /sys, /dev/pts and /dev/shm mounted.  /dev itself is the copy's own (the
# nodes debootstrap made), so nothing of the host's /dev is reachable there.
clean_root_enter() {
  local base=$1 target=$2
  clean_root_leave "$target"
  ${sudo:-} cp -a "$base" "$target"
  ${sudo:-} mount -t proc proc "$target/proc"
  ${sudo:-} mount -t sysfs -o ro sysfs "$target/sys"
  ${sudo:-} mkdir -p "$target/dev/pts" "$target/dev/shm"
  ${sudo:-} mount -t devpts -o newinstance,ptmxmode=0666 devpts "$target/dev/pts"
  ${sudo:-} ln -sf pts/ptmx "$target/dev/ptmx"
  ${sudo:-} mount -t tmpfs -o mode=1777 shm "$target/dev/shm"
  # Name resolution for apt, as on the host, and the updates an installed
  # Debian 12 gets (debootstrap only writes the release itself).
  ${sudo:-} cp /etc/resolv.conf "$target/etc/resolv.conf" 2>/dev/null || true
  ${sudo:-} tee "$target/etc/apt/sources.list" >/dev/null <<'SOURCES'
deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES
}

# clean_root_leave TARGET: unmounts everything below TARGET and removes it.
# It refuses to remove anything while a mount is left, and never crosses
# into another file system.
clean_root_leave() {
  local target mounts
  target=$(realpath -m "$1")
  [ -e "$target" ] || return 0
  mapfile -t mounts < <(awk -v t="$target" '$2 == t || index($2, t "/") == 1 { print $2 }' /proc/mounts | sort -r)
  for m in "${mounts[@]}"; do
    ${sudo:-} umount "$m" 2>/dev/null || ${sudo:-} umount -l "$m"
  done
  if awk -v t="$target" '$2 == t || index($2, t "/") == 1 { found = 1 } END { exit !found }' /proc/mounts; then
    fail "could not unmount everything below $target; not removing it"
  fi
  ${sudo:-} rm -rf --one-file-system "$target"
}
