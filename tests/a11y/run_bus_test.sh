#!/usr/bin/env bash
# Plays the game through the real accessibility bus, as a screen reader hears it.
#
#   run_bus_test.sh GAME_BINARY CLIENT_SCRIPT
#
# Everything runs on private servers of its own, so that the test can run
# beside other tests (ctest -j2) and never touches a desktop session:
#   1. an X server (Xvfb) on a display it picks itself (-displayfd: no race
#      with another Xvfb starting at the same moment);
#   2. a D-Bus session bus;
#   3. at-spi2-core's bus launcher on that session bus, which owns the name
#      org.a11y.Bus there and starts the accessibility bus.  Qt looks the
#      accessibility bus up through that name, so it must be owned before the
#      game starts;
#   4. the game, with accessibility switched on as if a screen reader ran;
#   5. the client, which plays the game over AT-SPI and checks what it hears.
# The game must end by itself with status 0 once the client has won.
# Whatever happens, everything started here is ended on exit.
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 GAME_BINARY CLIENT_SCRIPT" >&2
  exit 2
fi
game=$1
client=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A missing tool fails the test with the package to install: a test that
# skips itself on a machine without them would hide a broken build.
need() {
  command -v "$1" >/dev/null 2>&1 || fail "'$1' not found; install the Debian package $2"
}
need Xvfb xvfb
need dbus-daemon dbus
need dbus-send dbus
need xdotool xdotool
need timeout coreutils
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "$launcher not found; install the Debian package at-spi2-core"
# Debian's own Python: a Python of its own on PATH (pyenv, venv) does not see
# the distribution's pyatspi and GObject bindings.
python=/usr/bin/python3
[ -x "$python" ] || fail "$python not found; install the Debian package python3"
"$python" -c 'import gi; gi.require_version("Atspi", "2.0"); import pyatspi' 2>/dev/null ||
  fail "pyatspi cannot be imported by $python; install the Debian packages python3-pyatspi python3-gi gir1.2-atspi-2.0"
[ -x "$game" ] || fail "game binary '$game' not found or not executable"
[ -f "$client" ] || fail "client script '$client' not found"

work=$(mktemp -d "${TMPDIR:-/tmp}/kelmarin-a11y.XXXXXX") || fail "cannot make a temporary folder"
xvfb_pid="" bus_pid="" launcher_pid="" game_pid="" client_pid=""

# Whether a process still runs (a zombie waiting for its parent does not).
running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# Ends one process started here, and reaps it when it is our child; a
# process that ignores TERM for five seconds is killed.
stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  if running "$pid"; then
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 50); do
      running "$pid" || break
      sleep 0.1
    done
    running "$pid" && kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  return 0
}

# The processes whose parent is $1.
children_of() {
  local file stat rest
  for file in /proc/[0-9]*/stat; do
    stat=$(cat "$file" 2>/dev/null) || continue
    rest=${stat##*) }
    rest=${rest#* }
    [ "${rest%% *}" = "$1" ] && echo "${stat%% *}"
  done
  return 0
}

# The registry daemon that the accessibility bus started for the client and
# the game: the bus knows its process id.
registry_pid() {
  local a11y_address
  a11y_address=$(dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus \
    org.a11y.Bus.GetAddress 2>/dev/null | sed -n 's/^ *string "\(.*\)"$/\1/p')
  [ -n "$a11y_address" ] || return 0
  dbus-send --bus="$a11y_address" --dest=org.freedesktop.DBus --print-reply /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.atspi.Registry 2>/dev/null |
    sed -n 's/^ *uint32 \([0-9]*\)$/\1/p'
}

cleanup() {
  local status=$? pid
  trap - EXIT INT TERM HUP
  # The client and the game first; then what the accessibility bus started
  # (the registry daemon, which is no child of ours), the bus itself and its
  # launcher; then the session bus and the X server.
  stop "$client_pid"
  stop "$game_pid"
  if [ -n "$launcher_pid" ]; then
    stop "$(registry_pid)"
    for pid in $(children_of "$launcher_pid"); do stop "$pid"; done
  fi
  stop "$launcher_pid"
  stop "$bus_pid"
  stop "$xvfb_pid"
  if [ -s "$work/game.log" ]; then
    echo "---- the game's output ----"
    cat "$work/game.log"
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'echo "FAIL: interrupted" >&2; exit 1' INT TERM HUP

# Polls `cond` every 0.1 s until it holds or `seconds` have passed.
wait_until() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# 1. The X server.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_number=""
read -r -t 30 -u "$displayfd" display_number || true
exec {displayfd}>&-
[ -n "$display_number" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=":$display_number"
echo "X server on $DISPLAY"

# A runtime folder of its own, so the sockets and caches of this run touch
# nobody else's.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Screen-reader settings of a real session must not leak in.
unset AT_SPI_BUS_ADDRESS

# 2. The session bus.  Without --fork it stays our child, so we can end it by
# its id.
exec {addressfd}<> <(:)
dbus-daemon --session --nofork --nopidfile --print-address="$addressfd" >"$work/bus.log" 2>&1 &
bus_pid=$!
address=""
read -r -t 30 -u "$addressfd" address || true
exec {addressfd}>&-
[ -n "$address" ] || { cat "$work/bus.log" >&2; fail "the D-Bus session bus did not start"; }
export DBUS_SESSION_BUS_ADDRESS=$address

# 3. The accessibility bus.  Asking the bus whether the name has an owner
# never starts a service; calling org.a11y.Bus itself would let the session
# bus start a second launcher of its own.
"$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
launcher_pid=$!
a11y_bus_registered() {
  dbus-send --session --dest=org.freedesktop.DBus --print-reply /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
wait_until 30 a11y_bus_registered || { cat "$work/launcher.log" >&2; fail "at-spi-bus-launcher did not register org.a11y.Bus"; }
echo "accessibility bus launcher registered on the session bus"

# 4. The game, with accessibility on as if a screen reader ran.
#
# In a sanitizer build: libxkbcommon-x11, which Qt's xcb platform calls at
# start-up, copies X atom names with strndup and a length; the names are not
# NUL-terminated, which is valid, but strict_string_checks reports it as an
# overflow and stops the game before it shows a window.  The game's own code
# keeps every other check, and leak checking too.
game_asan_options=${ASAN_OPTIONS:-}
if [ -n "$game_asan_options" ]; then
  game_asan_options="$game_asan_options:strict_string_checks=0"
fi
ASAN_OPTIONS=$game_asan_options QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb \
  "$game" >"$work/game.log" 2>&1 &
game_pid=$!
echo "game started (pid $game_pid)"

# 5. The client.  Its own time limit stays well below ctest's, so that a
# stuck run still ends here and is reported with everything it heard.
timeout -k 5 150 "$python" "$client" --pid "$game_pid" &
client_pid=$!
wait "$client_pid"
client_status=$?
client_pid=""
if [ "$client_status" -eq 124 ]; then
  fail "the client did not finish within 150 s"
elif [ "$client_status" -ne 0 ]; then
  fail "the client failed (status $client_status)"
fi

# The client has won and closed the box; the game ends by itself.
game_gone() { ! running "$game_pid"; }
wait_until 30 game_gone || fail "the game did not end within 30 s after the winning box was closed"
wait "$game_pid"
game_status=$?
game_pid=""
[ "$game_status" -eq 0 ] || fail "the game ended with status $game_status"
echo "PASS: the game ended with status 0"
exit 0
