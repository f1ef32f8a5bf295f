#!/usr/bin/env bash
# Runs a command as on a desktop where a screen reader listens: on a private
# X server, in a private D-Bus session that carries the accessibility bus
# (org.a11y.Bus), with Qt's accessibility switched on.  Qt finds the
# accessibility bus only through the session bus, so both are started here.
#
#   tests/ui/a11y_session.sh COMMAND [ARGS...]
set -euo pipefail

launcher=/usr/libexec/at-spi-bus-launcher
if [ "${1:-}" != --inside ]; then
  for tool in xvfb-run:xvfb dbus-run-session:dbus-bin dbus-send:dbus-bin "$launcher":at-spi2-core; do
    if ! command -v "${tool%%:*}" >/dev/null 2>&1; then
      echo "a11y_session.sh: ${tool%%:*} is missing (package ${tool##*:})" >&2
      exit 1
    fi
  done
  exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" --inside "$@"
fi
shift

"$launcher" --launch-immediately &
launcher_pid=$!
trap 'kill "$launcher_pid" 2>/dev/null || true; wait 2>/dev/null || true' EXIT

# The launcher registers org.a11y.Bus on the session bus once it is up.
for _ in $(seq 1 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
       string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'; then
    break
  fi
  sleep 0.1
done

# In a sanitizer build: libxkbcommon-x11, which Qt's xcb platform calls at
# start-up, copies X atom names that are not NUL-terminated (which is valid)
# with strndup and a length; strict_string_checks calls that an overflow.
# Every other check stays on.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
"$@"
