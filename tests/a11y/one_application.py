#!/usr/bin/python3
"""Starts the game as on a GNOME desktop and checks that its process is one
application on the accessibility bus.

    tests/support/a11y_session.sh /usr/bin/python3 one_application.py GAME_BINARY

Runs inside the private desktop of a11y_session.sh.  On a GNOME desktop (X11
or Wayland alike) Qt loads its GTK platform theme, which initialises GTK, and
GTK's accessibility bridge can register the process as an application of
its own: an empty "kelmarin" beside Qt's "Kelmarin", which a screen reader
looking the game up by its process id may take.  The check holds only where
GTK is really loaded, so the test fails, naming the package, when Qt's GTK
theme is missing.
"""

import os
import signal
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TIMEOUT = 30  # seconds for the game's window to appear, under load
WINDOW = "Kelmarinspiel"


def log(message):
    print(message, flush=True)


def applications(pid):
    """(name, toolkit, child names) of each application the process owns."""
    found = []
    desktop = Atspi.get_desktop(0)
    try:
        count = desktop.get_child_count()
    except GLib.Error:
        return found  # the registry is not up yet; the caller asks again
    for index in range(count):
        try:
            app = desktop.get_child_at_index(index)
            if app is None or app.get_process_id() != pid:
                continue
            children = [app.get_child_at_index(i) for i in range(app.get_child_count())]
            found.append((app.get_name(), app.get_toolkit_name(), [c.get_name() for c in children if c]))
        except GLib.Error:
            continue  # an application leaving the bus meanwhile
    return found


def gtk_loaded(pid):
    with open(f"/proc/{pid}/maps") as maps:
        return "/libgtk-3.so" in maps.read()


def main():
    if len(sys.argv) != 2:
        log(f"usage: tests/support/a11y_session.sh /usr/bin/python3 {sys.argv[0]} GAME_BINARY")
        return 2
    Atspi.set_timeout(10000, 15000)
    # The desktop whose settings make Qt choose its GTK theme.
    env = dict(os.environ, XDG_CURRENT_DESKTOP="GNOME")
    env.pop("QT_QPA_PLATFORMTHEME", None)
    env.pop("NO_AT_BRIDGE", None)
    game = subprocess.Popen([sys.argv[1]], env=env)
    try:
        deadline = time.monotonic() + TIMEOUT
        while not any(WINDOW in children for _, _, children in applications(game.pid)):
            if game.poll() is not None:
                log(f"FAIL: the game ended with status {game.returncode} before its window appeared")
                return 1
            if time.monotonic() > deadline:
                log(f"FAIL: no application of the game with the window {WINDOW!r} within {TIMEOUT} s; "
                    f"seen: {applications(game.pid)}")
                return 1
            time.sleep(0.1)
        if not gtk_loaded(game.pid):
            log("FAIL: GTK is not loaded, so nothing is checked: install the Debian package "
                "qt6-gtk-platformtheme (Qt's GTK theme, which GNOME desktops load)")
            return 1
        # GTK registers while the QApplication is made, long before the
        # window exists, so an application of its own is on the bus by now.
        apps = applications(game.pid)
        for name, toolkit, children in apps:
            log(f"application {name!r} ({toolkit}), children {children}")
        if len(apps) != 1:
            log(f"FAIL: the game's process is {len(apps)} applications on the accessibility bus, not one")
            return 1
        log("PASS: the game is one application on the accessibility bus, with GTK loaded")
        return 0
    finally:
        game.send_signal(signal.SIGTERM)
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()


if __name__ == "__main__":
    sys.exit(main())
