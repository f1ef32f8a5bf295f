#!/usr/bin/env bash
# Runs a command as on a desktop where a screen reader listens: on a private
# X server, in a private D-Bus session that carries the accessibility bus
# (org.a11y.Bus), with Qt's accessibility switched on.  Qt finds the
# accessibility bus only through the session bus, so both are started here.
#
#   tests/support/a11y_session.sh COMMAND [ARGS...]
#
# The command's exit status is the script's.  Everything started here ends
# with it, also what left its parent (a daemon, a service a bus started),
# found by a marker in its environment; so runs side by side (ctest -j2)
# never see each other, and none outlives the test.
#
# The clients of the machine's services are pinned to private ones or none:
# a screen reader's speech goes to no speech server (speech-dispatcher
# would spawn the machine's own, which hangs at the first utterance where
# it cannot play sound, and outlives the run).  What a screen reader
# decides to say is in its debug output either way.
set -euo pipefail

launcher=/usr/libexec/at-spi-bus-launcher
if [ "${1:-}" != --inside ]; then
  for tool in Xvfb:xvfb dbus-run-session:dbus dbus-send:dbus "$launcher":at-spi2-core; do
    if ! command -v "${tool%%:*}" >/dev/null 2>&1; then
      echo "a11y_session.sh: ${tool%%:*} is missing (package ${tool##*:})" >&2
      exit 1
    fi
  done

  # A runtime folder of its own, so the sockets of this run touch nobody
  # else's; and no screen-reader settings of a real session leak in.
  XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kelmarin-a11y.XXXXXX")
  export XDG_RUNTIME_DIR
  unset AT_SPI_BUS_ADDRESS
  # Nor the desktop the run was started from: on GNOME, Qt would load its
  # GTK theme, and GTK brings windows of its own (an unmapped leader window
  # with the game's process id) that a test's window search can meet.  A
  # test that wants a desktop's theme names the desktop itself.
  unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION QT_QPA_PLATFORMTHEME
  export KELMARIN_A11Y_SESSION="$XDG_RUNTIME_DIR"
  # Speech clients connect to a socket nobody serves, and the command they
  # would start a server with does not exist.
  export SPEECHD_ADDRESS="unix_socket:$XDG_RUNTIME_DIR/speech-dispatcher/none.sock"
  export SPEECHD_CMD="$XDG_RUNTIME_DIR/no-speech-server"
  xvfb_pid=""
  finish() {
    trap - EXIT INT TERM HUP
    set +e
    "$(dirname "$0")/leftovers.sh" "KELMARIN_A11Y_SESSION=$KELMARIN_A11Y_SESSION" >/dev/null 2>&1
    [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
    rm -rf "$XDG_RUNTIME_DIR"
  }
  trap finish EXIT
  # Stopped from outside (ctest's time limit): end everything all the same.
  trap 'exit 124' INT TERM HUP

  # Xvfb picks a free display itself and says which (-displayfd), so two
  # runs starting at the same moment never race for one.
  exec {displayfd}<> <(:)
  Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$XDG_RUNTIME_DIR/xvfb.log" 2>&1 &
  xvfb_pid=$!
  display=""
  read -r -t 30 -u "$displayfd" display || true
  exec {displayfd}>&-
  if [ -z "$display" ]; then
    cat "$XDG_RUNTIME_DIR/xvfb.log" >&2
    echo "a11y_session.sh: Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$display"

  # In the background, so that a signal is handled at once, not after it.
  status=0
  dbus-run-session -- "$0" --inside "$@" &
  wait $! || status=$?
  exit "$status"
fi
shift

"$launcher" --launch-immediately &
launcher_pid=$!
trap 'kill "$launcher_pid" 2>/dev/null || true; wait "$launcher_pid" 2>/dev/null || true' EXIT

# The launcher registers org.a11y.Bus on the session bus once it is up.
# Asking whether the name has an owner never starts a service; calling
# org.a11y.Bus itself would let the session bus start a second launcher.
registered=0
for _ in $(seq 1 300); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
       string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'; then
    registered=1
    break
  fi
  sleep 0.1
done
if ((!registered)); then
  echo "a11y_session.sh: at-spi-bus-launcher did not register org.a11y.Bus" >&2
  exit 1
fi

# In a sanitizer build: libxkbcommon-x11, which Qt's xcb platform calls at
# start-up, copies X atom names that are not NUL-terminated (which is valid)
# with strndup and a length; strict_string_checks calls that an overflow.
# Every other check stays on.  And libdbus holds the messages of calls a
# busy screen reader answered late or never until the process ends:
# reported as leaks of the library's own (lsan.supp).
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0"
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit "$status"
