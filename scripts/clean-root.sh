# shellcheck shell=bash
# Shared by package.sh --chroot and newcomer.sh (sourced, not run): a clean
# Debian root of a given release made once with debootstrap and kept, and
# fresh copies of it to work in, with the kernel's file systems mounted the
# way a booted system has them.  The caller defines fail() and may set sudo.
#
# A release is given by its number: 12 (bookworm, the old stable) or 13
# (trixie, the stable).  The packages come from the mirrors this machine's
# apt already uses, so a root is made wherever the machine installs from.

# clean_root_codename RELEASE: the release's code name.
clean_root_codename() {
  case "$1" in
    12) echo bookworm ;;
    13) echo trixie ;;
    *) fail "no Debian release '$1' known here (12 or 13)" ;;
  esac
}

# clean_root_mirror [security]: the URI this machine's apt fetches its own
# release from, or with "security" its security updates; deb.debian.org's
# where apt names none.
clean_root_mirror() {
  local own suite uri
  own=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  suite=$own
  [ "${1:-}" = security ] && suite="$own-security"
  uri=$(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Created-By: Packages' 2>/dev/null |
    awk -v s="$suite" '$1 == s { print $2; exit }')
  if [ -z "$uri" ]; then
    if [ "${1:-}" = security ]; then uri=http://deb.debian.org/debian-security/; else uri=http://deb.debian.org/debian/; fi
  fi
  echo "${uri%/}"
}

# clean_root_base BASE [RELEASE]: makes the minimal root of RELEASE (default
# 12) in BASE unless it is there already (a few minutes; the log goes next
# to it).
clean_root_base() {
  local base=$1 codename
  codename=$(clean_root_codename "${2:-12}")
  [ -f "$base/etc/debian_version" ] && return 0
  printf '== building a clean Debian %s root with debootstrap in %s (once, a few minutes)\n' "${2:-12}" "$base"
  ${sudo:-} rm -rf "$base"
  ${sudo:-} debootstrap --variant=minbase "$codename" "$base" "$(clean_root_mirror)" >"$base.log" 2>&1 ||
    fail "debootstrap failed, see $base.log"
}

# clean_root_enter BASE TARGET [RELEASE]: a fresh copy of BASE in TARGET with
# /proc, /sys, /dev/pts and /dev/shm mounted.  /dev itself is the copy's
# own (the nodes debootstrap made), so nothing of the host's /dev is
# reachable there.
clean_root_enter() {
  local base=$1 target=$2 codename mirror security
  codename=$(clean_root_codename "${3:-12}")
  mirror=$(clean_root_mirror)
  security=$(clean_root_mirror security)
  clean_root_leave "$target"
  ${sudo:-} cp -a "$base" "$target"
  ${sudo:-} mount -t proc proc "$target/proc"
  ${sudo:-} mount -t sysfs -o ro sysfs "$target/sys"
  ${sudo:-} mkdir -p "$target/dev/pts" "$target/dev/shm"
  ${sudo:-} mount -t devpts -o newinstance,ptmxmode=0666 devpts "$target/dev/pts"
  ${sudo:-} ln -sf pts/ptmx "$target/dev/ptmx"
  ${sudo:-} mount -t tmpfs -o mode=1777 shm "$target/dev/shm"
  # Name resolution for apt, as on the host, and the updates an installed
  # Debian gets (debootstrap only writes the release itself).
  ${sudo:-} cp /etc/resolv.conf "$target/etc/resolv.conf" 2>/dev/null || true
  ${sudo:-} tee "$target/etc/apt/sources.list" >/dev/null <<SOURCES
deb $mirror $codename main
deb $mirror $codename-updates main
deb $security $codename-security main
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
