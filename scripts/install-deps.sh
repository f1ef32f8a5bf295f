#!/usr/bin/env bash
# Installs from Debian 12 or 13 what the named purposes need and nothing when it is
# all there already.  Every script asks here for its own purposes, so this is
# the one list of what Kelmarin needs and why.
#
#   scripts/install-deps.sh PURPOSE...          install what is missing
#   scripts/install-deps.sh --check PURPOSE...  only say what is missing (exit 1)
#   scripts/install-deps.sh --list PURPOSE...   print the packages, one a line
#
# Purposes: play, test, bench, fuzz, screenshots, package, round-trip, clean-root.
# A purpose lists only its own packages: who tests also builds, so test.sh
# asks for "play test".
set -euo pipefail

packages_for() {
  case "$1" in
    # Building and starting the game: the compiler, CMake with Ninja, Qt's
    # development files (which bring moc, OpenGL and the platform plugins),
    # Qt's German texts for its own buttons and menus, and the title's font.
    play) echo cmake ninja-build g++ qt6-base-dev qt6-translations-l10n fonts-comic-neue ;;
    # The tests: GoogleTest, a text font for the offscreen window, a virtual X
    # server with a private D-Bus session and the accessibility bus with its
    # Python client (and xdotool, which gives the game's window the keyboard
    # as a window manager would), the desktop-file and metainfo validators,
    # the German locale, the package checks (dpkg-shlibdeps needs file, and
    # lintian, which ctest's package check runs: the test build installs only
    # these sets, and CI has only what they bring), and Google Benchmark, so
    # that every program of the tree builds in CI.
    # Orca, the screen reader a blind player on Debian hears the game with:
    # one test plays the game while it listens and checks what it says.
    # Desktop fonts whose shapes need a smaller window font, one for each
    # margin the window keeps: DejaVu Math TeX Gyre and DejaVu Serif
    # Condensed (fonts-dejavu-extra) and Nimbus Sans (fonts-urw-base35).
    # Qt's GTK theme, which GNOME desktops load: one test checks that the
    # GTK it brings adds no second application to the accessibility bus.
    # GNOME's compositor mutter with XWayland, and xwininfo (x11-utils):
    # one test starts the game as GNOME's Wayland session does and measures
    # where its boxes open.  GDK's introspection data (gir1.2-gtk-3.0), with
    # which a test reads the screen's pixels under the board's cursor.
    # man (man-db), with which a test reads the manual page as a player
    # sees it.  valgrind, with which the benchmarks' run of the tests
    # (bench_once) profiles the generator as ./bench.sh does.
    test)
      echo man-db libgtest-dev libgmock-dev fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35 \
        xvfb xauth dbus at-spi2-core python3-pyatspi xdotool \
        desktop-file-utils appstream locales dpkg-dev file lintian libbenchmark-dev \
        orca qt6-gtk-platformtheme mutter xwayland x11-utils gir1.2-gtk-3.0 valgrind
      ;;
    # The benchmarks run on a virtual X server with the tests' text font, so
    # that figures compare; callgrind profiles the generator and counts the
    # start-up's instructions; hyperfine and GNU time take the figures with
    # public tools.  The start-up is also measured among the thousands of
    # fonts a desktop brings: fonts-noto with the faces it recommends (CJK,
    # emoji, the extra and UI faces), as KDE Plasma installs it.  The by-ear
    # benchmark (with the test set's Orca and desktop) times each line Orca
    # says with espeak-ng, and takes its length with sox.
    bench)
      echo xvfb xauth fonts-dejavu-core libbenchmark-dev valgrind hyperfine time \
        fonts-noto fonts-noto-core fonts-noto-cjk fonts-noto-cjk-extra fonts-noto-color-emoji fonts-noto-extra \
        fonts-noto-mono fonts-noto-ui-core fonts-noto-ui-extra fonts-noto-unhinted espeak-ng sox
      ;;
    # libFuzzer comes with clang, in the runtime of the release's default
    # clang (LLVM 14 on Debian 12, 19 on Debian 13).
    fuzz) echo clang libclang-rt-dev ;;
    # A virtual X server with a window manager for the title bars, xdotool to
    # play, libxcb's header for the grabber in tools/, a text font, and
    # qt6ct, which hands the game a desktop's font and palette; mutter, nested
    # in the X server as GNOME's Wayland compositor, with XWayland, through
    # which the game runs there, and Qt's Wayland platform, which draws its
    # own title bars where a player asks for it.
    screenshots) echo xvfb xdotool openbox libxcb1-dev fonts-dejavu-core qt6ct mutter xwayland dbus qt6-wayland ;;
    # CPack's Debian generator reads the libraries the game links with
    # dpkg-shlibdeps (dpkg-dev), which it finds with file; lintian checks the
    # package against Debian's policy, and the AppStream validator its
    # metainfo file, which lintian checks with it where it is installed.
    package) echo dpkg-dev file lintian appstream ;;
    # Checking the installed .desktop file, starting the installed game on a
    # virtual X server and playing it.  In a clean root they add nothing the
    # game needs: Qt brings GLib, desktop-file-validate's one library.
    round-trip) echo desktop-file-utils xvfb xauth xdotool ;;
    # A clean Debian root.
    clean-root) echo debootstrap ;;
    *)
      echo "install-deps.sh: unknown purpose '$1'" >&2
      return 1
      ;;
  esac
}

action=install
case "${1:-}" in
  --check | --list) action=${1#--} && shift ;;
esac
(($#)) || {
  echo "usage: scripts/install-deps.sh [--check|--list] PURPOSE..." >&2
  exit 2
}

packages=()
for purpose in "$@"; do
  list=$(packages_for "$purpose") || exit 2
  read -r -a own <<<"$list"
  for p in "${own[@]}"; do
    [[ " ${packages[*]} " == *" $p "* ]] || packages+=("$p")
  done
done

if [ "$action" = list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "$action" = check ]; then
  if ((${#missing[@]})); then
    echo "missing for $*: ${missing[*]} (scripts/install-deps.sh $* installs them)" >&2
    exit 1
  fi
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

if ((${#missing[@]})); then
  echo "Installing for $*: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A German locale, so the tests can show that reading numbers ignores it.
if [[ " $* " == *" test "* ]] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "note: could not build the de_DE.UTF-8 locale"
fi
