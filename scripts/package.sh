#!/usr/bin/env bash
# Builds Kelmarin's Debian package with CPack and takes it once round the
# package manager: install, start the installed game on a virtual X server,
# give up through its own button, remove, and check nothing is left behind.
#
#   scripts/package.sh [BUILD_DIR]           round trip on this machine
#   scripts/package.sh --chroot [BUILD_DIR]  round trip in a clean root of the
#                                            Debian release the package is
#                                            built on, which shows that the
#                                            package's dependencies suffice
#   scripts/package.sh --check [BUILD_DIR]   only build the .deb and check its
#                                            files and dependencies, and run
#                                            lintian on it
#
# --prebuilt (before BUILD_DIR) takes the build folder as it is, without
# configuring or building; the checks run by ctest use it, and --check implies it.
#
# The round trips need root (or sudo).  BUILD_DIR defaults to ./build,
# configured here if it is not yet; the package ends up in BUILD_DIR/package/.
# --chroot builds the clean root once with debootstrap (a few minutes) into
# BUILD_DIR/debianN-base (N the release, 12 or 13) and runs each trip in a
# fresh copy of it.
#
# The dependencies always come from dpkg-shlibdeps, from the libraries the
# game really links; CPack refuses to build the package without it.
set -euo pipefail

say() { printf '== %s\n' "$*"; }
fail() {
  printf 'package.sh: %s\n' "$*" >&2
  exit 1
}

mode=machine
prebuilt=0
while [ $# -gt 0 ]; do
  case "$1" in
    --check) mode=check prebuilt=1 ;;
    --chroot) mode=chroot ;;
    --prebuilt) prebuilt=1 ;;
    -*) fail "unknown option $1" ;;
    *) break ;;
  esac
  shift
done
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
app_id=de.kelmarin.Kelmarin

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
apt_get() { DEBIAN_FRONTEND=noninteractive $sudo apt-get "$@"; }

# ---- What this run needs ----
if [ "$mode" = check ]; then
  # Run by ctest, which installs nothing: say what is missing instead.
  "$root/scripts/install-deps.sh" --check package || fail "cannot build the package"
else
  purposes=(package)
  ((prebuilt)) || purposes+=(play)
  if [ "$mode" = chroot ]; then purposes+=(clean-root); else purposes+=(round-trip); fi
  "$root/scripts/install-deps.sh" "${purposes[@]}"
fi

# ---- Build the package ----
if ((!prebuilt)); then
  "$root/scripts/configure.sh" package "$build"
  cmake --build "$build"
fi
[ -f "$build/CPackConfig.cmake" ] || fail "$build is not a configured build folder"

say "building the package"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null) || fail "cpack failed"
debs=("$build"/package/kelmarin_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one kelmarin_*.deb in $build/package"
deb="${debs[0]}"
say "$(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"

# ---- Check what is in it ----
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kelmarin ] || fail "package name is $(field Package)"
[ "$(field Maintainer)" = "Kelmarin-Team <kelmarin@example.org>" ] || fail "maintainer is $(field Maintainer)"
depends="$(field Depends)"
echo "Depends: $depends"
# Qt's German catalogue first, which the game loads at run time; then what
# dpkg-shlibdeps gives: exactly the libraries the game links, each with the
# lowest version that has every symbol it uses.  So on each release the field
# is always one line, which docs/package.md quotes.  Debian 13 renamed Qt's
# core library for its 64-bit time (t64), and its Qt 6.8 puts newer symbols
# into the game.  Anything else means the package was built another
# way, or the game links other libraries or newer symbols than
# docs/package.md says.
release=$(. /etc/os-release && echo "${VERSION_ID:-}")
case "$release" in
  12) expected_depends="qt6-translations-l10n, libc6 (>= 2.34), libgcc-s1 (>= 3.0), libqt6core6 (>= 6.4.0), libqt6gui6 (>= 6.1.2), libqt6widgets6 (>= 6.1.2), libstdc++6 (>= 11)" ;;
  13) expected_depends="qt6-translations-l10n, libc6 (>= 2.34), libgcc-s1 (>= 3.0), libqt6core6t64 (>= 6.8.2), libqt6gui6 (>= 6.8.2), libqt6widgets6 (>= 6.1.2), libstdc++6 (>= 11)" ;;
  *) fail "the package is checked on Debian 12 and 13; this is '${release:-an unknown release}' (Depends: $depends)" ;;
esac
[ "$depends" = "$expected_depends" ] ||
  fail "Depends is not the catalogue and what dpkg-shlibdeps gives on Debian $release, as docs/package.md says: $expected_depends"

expected="$(sort <<EOF
./usr/games/kelmarin
./usr/share/applications/$app_id.desktop
./usr/share/doc/kelmarin/changelog.gz
./usr/share/doc/kelmarin/copyright
./usr/share/icons/hicolor/128x128/apps/$app_id.png
./usr/share/icons/hicolor/32x32/apps/$app_id.png
./usr/share/icons/hicolor/48x48/apps/$app_id.png
./usr/share/icons/hicolor/64x64/apps/$app_id.png
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/man/man6/kelmarin.6.gz
./usr/share/metainfo/$app_id.metainfo.xml
EOF
)"
# Regular files only (the listing's first column starts with "-").
actual="$(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ {print $6}' | sort)"
if [ "$actual" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  fail "the package holds other files than expected (< expected, > found)"
fi
# The menu entry as a desktop's menu reads it: the game's full path, an
# icon the package holds, no terminal.
menu_problems="$("$root/scripts/check-menu-entry.sh" "$deb")" || fail "$menu_problems"
say "package files and dependencies are as expected"

# Debian's policy checks, as for a package in Debian itself: lintian shows
# errors and warnings, and any of them fails.  Its info tags (-I) are left
# out: the two it gives are about how the game is linked and stripped
# (hardening-no-bindnow, binary-has-unneeded-section), as for many packages
# in Debian.  Its notice that it runs as root is dropped.
#
# Debian 13's lintian reports a metainfo file AppStream 1.0's validator finds
# anything against as a whole, and it finds two things: no homepage (the game
# has none) and <developer_name>, which Debian 12's software centres need.
# So the package's own tree is validated here with exactly these two allowed
# (scripts/validate-metainfo.sh, as strictly as the validator goes), and
# lintian's tag, which would let anything else through too, is left out.
say "lintian"
lintian_options=()
if ! appstreamcli --version | grep -q 'version: 0\.'; then
  tree=$(mktemp -d)
  dpkg-deb -x "$deb" "$tree"
  "$root/scripts/validate-metainfo.sh" --tree "$tree" >/dev/null || {
    "$root/scripts/validate-metainfo.sh" --tree "$tree" >&2 || true
    rm -rf "$tree"
    fail "the package's metainfo file is not valid"
  }
  rm -rf "$tree"
  lintian_options=(--suppress-tags appstream-metadata-validation-failed)
fi
lintian_status=0
lintian_output="$(lintian --fail-on error,warning "${lintian_options[@]}" "$deb" 2>&1)" || lintian_status=$?
lintian_output="$(grep -vx 'running with root privileges is not recommended!' <<<"$lintian_output" || true)"
[ -z "$lintian_output" ] || printf '%s\n' "$lintian_output" >&2
((lintian_status == 0)) || fail "lintian finds errors or warnings in the package (status $lintian_status)"
say "lintian finds no error and no warning"
[ "$mode" != check ] || exit 0

# ---- Round trip through the package manager ----
# The session runs on the virtual display: it waits for the window, presses
# "Aufgeben", answers the message box from the keyboard, and expects the game
# to end by itself with status 0.
read -r -d '' session <<'SESSION' || true
set -u
QT_QPA_PLATFORM=xcb /usr/games/kelmarin &
pid=$!
window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Kelmarinspiel$' | head -n1)"
if [ -z "$window" ]; then
  echo "no window Kelmarinspiel came up" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi
xdotool getwindowgeometry "$window"
# The middle of "Aufgeben", in the window's own pixels.
xdotool mousemove --window "$window" 648 461 click 1
box="$(timeout 15 xdotool search --sync --onlyvisible --name '^Na ja, macht ja nix!$' | head -n1)"
if [ -z "$box" ]; then
  echo "the give-up box did not come up" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi
# Through the display's keyboard, as a player would: a key event sent to the
# box itself would outlive the box, which closes on the key press.
xdotool windowfocus "$box"
sleep 0.2
xdotool key Return
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the game did not end after giving up" >&2
  kill "$pid"
  exit 1
fi
wait "$pid"
SESSION

# How the trip reaches the system it installs into: this machine, or the
# clean root through chroot.
inside=()
if [ "$mode" = chroot ]; then
  # shellcheck source=clean-root.sh
  . "$root/scripts/clean-root.sh"
  # The release the package was built on, whose libraries it names.
  base="$build/debian$release-base"
  target="$build/debian$release-root"
  clean_root_base "$base" "$release"
  clean_root_enter "$base" "$target" "$release"
  inside=($sudo chroot "$target")
  $sudo cp "$deb" "$target/tmp/kelmarin.deb"
  deb_inside=/tmp/kelmarin.deb
else
  if dpkg-query -W -f='${Status}' kelmarin 2>/dev/null | grep -q 'install ok installed'; then
    fail "kelmarin is installed already; remove it first (apt-get purge kelmarin), this script removes what it installs"
  fi
  inside=(${sudo:+"$sudo"})
  deb_inside="$deb"
fi
run() { "${inside[@]}" env DEBIAN_FRONTEND=noninteractive "$@"; }

installed=0
cleanup() {
  if ((installed)) && [ "$mode" = machine ]; then
    say "removing kelmarin after a failure"
    apt_get purge -y -qq kelmarin >/dev/null || true
  fi
  if [ "$mode" = chroot ]; then
    clean_root_leave "$target"
  fi
}
trap cleanup EXIT

say "installing the package${inside:+ into the clean root}"
if [ "$mode" = chroot ]; then
  # Only what the package asks for, plus the virtual X server to start it on.
  run apt-get update -qq
  mapfile -t trip_tools < <("$root/scripts/install-deps.sh" --list round-trip)
  run apt-get install -y -qq --no-install-recommends "$deb_inside" "${trip_tools[@]}" >/dev/null 2>&1 ||
    fail "apt-get could not install the package into the clean root"
else
  run apt-get install -y -qq "$deb_inside" >/dev/null
fi
installed=1
mapfile -t files < <(run dpkg -L kelmarin | while read -r f; do run test -f "$f" && echo "$f"; done)
run test -x /usr/games/kelmarin || fail "/usr/games/kelmarin is not installed as a program"
run desktop-file-validate "/usr/share/applications/$app_id.desktop" || fail "the installed .desktop file is not valid"
say "installed ${#files[@]} files"

say "starting the installed game under Xvfb"
status=0
run xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$session" || status=$?
((status == 0)) || fail "the installed game did not come up and end cleanly (status $status)"
say "the game came up, gave up and ended with status 0"

say "removing the package"
run apt-get purge -y -qq kelmarin >/dev/null 2>&1
installed=0
if run dpkg-query -W -f='${Status}' kelmarin 2>/dev/null | grep -q 'installed'; then
  fail "kelmarin is still known to dpkg after purging"
fi
for f in "${files[@]}"; do
  ! run test -e "$f" || fail "$f is left behind"
done
say "round trip done: built, installed, started, removed; nothing left behind"
