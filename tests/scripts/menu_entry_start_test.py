#!/usr/bin/python3
"""Starts the installed game from its menu entry as a desktop's menu does,
from a prefix with a blank in its path.

    tests/support/a11y_session.sh /usr/bin/python3 menu_entry_start_test.py BUILD_DIR

Installs the build folder under "<BUILD_DIR>/menu-entry-check/Meine Spiele"
(cmake --install), as a player installs it into a folder of that name in
their home, and launches the installed .desktop file through GLib's
GDesktopAppInfo: what GNOME's menu and every other GLib-based launcher use,
which read the Exec line by the desktop entry format's rules of quoting.
The game's window must come up on the X server of a11y_session.sh; then the
game is ended.  desktop-file-validate accepts an Exec line whose path is
split at the blank; only starting it shows that the game does not come.
"""

import os
import shutil
import signal
import subprocess
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

TIMEOUT = 60  # seconds for the game's window, on a loaded machine
APP_ID = "de.kelmarin.Kelmarin"


def log(message):
    print(message, flush=True)


def main():
    if len(sys.argv) != 2:
        log(f"usage: tests/support/a11y_session.sh /usr/bin/python3 {sys.argv[0]} BUILD_DIR")
        return 2
    build = os.path.abspath(sys.argv[1])
    prefix = os.path.join(build, "menu-entry-check", "Meine Spiele")
    shutil.rmtree(os.path.dirname(prefix), ignore_errors=True)
    installed = subprocess.run(["cmake", "--install", build, "--prefix", prefix], capture_output=True, text=True,
                               timeout=120)
    if installed.returncode != 0:
        log(f"FAIL: cmake --install under {prefix!r}: {installed.stdout}{installed.stderr}")
        return 1
    entry = os.path.join(prefix, "share", "applications", f"{APP_ID}.desktop")
    with open(entry) as text:
        exec_line = next((line.strip() for line in text if line.startswith("Exec=")), "<none>")
    log(f"the installed entry says {exec_line}")

    # Started as from a desktop's menu: no platform named for Qt.
    for name in ("QT_QPA_PLATFORM", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
        os.environ.pop(name, None)
    # GLib leaves out an entry whose Exec line names no program it finds,
    # as a menu does.
    try:
        info = Gio.DesktopAppInfo.new_from_filename(entry)
    except TypeError:
        info = None
    if info is None:
        log(f"FAIL: GLib's launcher leaves out the menu entry: its Exec line {exec_line!r} names no program")
        return 1
    started = []
    try:
        info.launch_uris_as_manager([], None, GLib.SpawnFlags.DEFAULT, None, None,
                                    lambda _info, pid, *_: started.append(pid), None)
    except GLib.Error as error:
        log(f"FAIL: the menu entry's Exec line {exec_line!r} does not start the game: {error.message}")
        return 1
    if not started:
        log("FAIL: GLib started nothing for the menu entry")
        return 1
    pid = started[0]
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(pid), "--name", "^Kelmarinspiel$"],
                                capture_output=True, text=True, timeout=TIMEOUT)
        if window.returncode != 0 or not window.stdout.strip():
            log(f"FAIL: no window 'Kelmarinspiel' of process {pid} came up")
            return 1
        log(f"PASS: the menu entry started the game under {prefix!r}; its window is up")
        return 0
    except subprocess.TimeoutExpired:
        log(f"FAIL: no window 'Kelmarinspiel' of process {pid} within {TIMEOUT} s")
        return 1
    finally:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                if os.waitpid(pid, os.WNOHANG) != (0, 0):
                    break
            except ChildProcessError:
                break
            time.sleep(0.1)
        else:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)


if __name__ == "__main__":
    sys.exit(main())
