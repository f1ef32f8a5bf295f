#!/usr/bin/env bash
# Plays the game through the real accessibility bus, as a screen reader hears it.
#
#   tests/support/a11y_session.sh run_bus_test.sh GAME_BINARY CLIENT_SCRIPT
#
# It runs inside the private desktop that a11y_session.sh makes (an X
# server, a session bus carrying the accessibility bus, Qt's accessibility
# switched on) and starts there
#   1. the client, which plays the game over AT-SPI and checks what it
#      hears, and registers what it listens for first;
#   2. the game, as if a screen reader ran, once the client listens.
# The game must end by itself with status 0 once the client has won.
# Whatever happens, both are ended on exit.
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: tests/support/a11y_session.sh $0 GAME_BINARY CLIENT_SCRIPT" >&2
  exit 2
fi
game=$1
client=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -n "${DISPLAY:-}" ] ||
  fail "run it through tests/support/a11y_session.sh, which makes the desktop it needs"

# A missing tool fails the test with the package to install: a test that
# skips itself on a machine without them would hide a broken build.
need() {
  command -v "$1" >/dev/null 2>&1 || fail "'$1' not found; install the Debian package $2"
}
need xdotool xdotool
need timeout coreutils
# Debian's own Python: a Python of its own on PATH (pyenv, venv) does not see
# the distribution's pyatspi and GObject bindings.
python=/usr/bin/python3
[ -x "$python" ] || fail "$python not found; install the Debian package python3"
"$python" -c 'import gi; gi.require_version("Atspi", "2.0"); import pyatspi' 2>/dev/null ||
  fail "pyatspi cannot be imported by $python; install the Debian packages python3-pyatspi python3-gi gir1.2-atspi-2.0"
[ -x "$game" ] || fail "game binary '$game' not found or not executable"
[ -f "$client" ] || fail "client script '$client' not found"

work=$(mktemp -d "${TMPDIR:-/tmp}/kelmarin-bus-test.XXXXXX") || fail "cannot make a temporary folder"
game_pid="" client_pid=""

# Whether a process still runs (a zombie waiting for its parent does not).
running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# Ends one process started here, and reaps it; a process that ignores TERM
# for five seconds is killed.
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

cleanup() {
  local status=$?
  trap - EXIT INT TERM HUP
  stop "$client_pid"
  stop "$game_pid"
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

# 1. The client, which registers what it listens for and says so.  Qt's
# bridge reads the registered listeners once as the game starts and hears
# of later ones only after that: one registered in between would never be
# sent anything, so the game starts only once the client listens.  Its own
# time limit stays well below ctest's, so that a stuck run still ends here
# and is reported with everything it heard.
timeout -k 5 150 "$python" "$client" --pid-file "$work/game.pid" --ready-file "$work/listening" &
client_pid=$!
client_listens() { [ -e "$work/listening" ] || ! running "$client_pid"; }
wait_until 60 client_listens
[ -e "$work/listening" ] || fail "the client did not register its listeners (it ended, or took over 60 s)"

# 2. The game, as if a screen reader ran; the client learns its process id.
"$game" >"$work/game.log" 2>&1 &
game_pid=$!
echo "game started (pid $game_pid) on $DISPLAY"
echo "$game_pid" >"$work/game.pid.new" && mv "$work/game.pid.new" "$work/game.pid"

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
