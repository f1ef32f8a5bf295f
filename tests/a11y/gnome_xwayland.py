#!/usr/bin/python3
"""Starts the game as GNOME's Wayland session starts a program from its menu
and checks that it runs through XWayland, with its boxes over its window.

    tests/support/a11y_session.sh /usr/bin/python3 gnome_xwayland.py GAME_BINARY [--all-boxes | --orca]

Runs inside the private desktop of a11y_session.sh: GNOME's compositor
mutter, nested in its X server as a Wayland compositor with XWayland, and
the game with the environment a GNOME session gives its programs
(WAYLAND_DISPLAY, DISPLAY and XAUTHORITY of mutter's XWayland,
XDG_SESSION_TYPE=wayland, XDG_CURRENT_DESKTOP=GNOME) and no QT_QPA_PLATFORM.
Its window must be an X11 window of XWayland's display, and "Hilfe" and
"Wörter verstecken" must each open a box whose middle lies within 40 pixels
of the window's across and which lies wholly inside the window.

With --all-boxes it measures every box of the game instead, and prints each
one's place against the window's (the check then only reports).  With --orca
Debian's Orca listens (see orca_player.py) while the game starts and the two
boxes open, and what it would say is printed.  Everything it starts ends
with it.
"""

import glob
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

TIMEOUT = 60  # seconds for anything mutter or the game should do, under load
ACROSS = 40   # pixels a box's middle may lie beside the window's
WINDOW = "Kelmarinspiel"
failures = []

# Where the layout puts the buttons and the first word box, in the window's
# pixels (at scale 1).
HIDE = (648, 429)
GIVE_UP = (648, 461)
HELP = (648, 493)
FIRST_WORD = (700, 56)


def log(message):
    print(message, flush=True)


def check(condition, message):
    log(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)
    return condition


class Session:
    """mutter with XWayland, and the environment it gives a program."""

    def __init__(self, work):
        self.runtime = os.environ["XDG_RUNTIME_DIR"]
        self.log_path = os.path.join(work, "mutter.log")
        env = dict(os.environ, GSETTINGS_BACKEND="memory", MUTTER_DEBUG_DUMMY_MODE_SPECS="1200x900")
        self.process = subprocess.Popen(
            ["mutter", "--nested", "--wayland", "--wayland-display=wayland-kelmarin"],
            env=env, stdout=open(self.log_path, "w"), stderr=subprocess.STDOUT, start_new_session=True)
        self.display = self.authority = None

    def wait_ready(self):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline and self.process.poll() is None:
            with open(self.log_path, errors="replace") as text:
                found = re.search(r"Using public X11 display (:\d+)", text.read())
            authorities = glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*"))
            if found and authorities and os.path.exists(os.path.join(self.runtime, "wayland-kelmarin")):
                self.display, self.authority = found.group(1), authorities[0]
                return True
            time.sleep(0.2)
        with open(self.log_path, errors="replace") as text:
            log(text.read())
        return False

    def program_env(self):
        """What GNOME's Wayland session hands a program it starts."""
        env = dict(os.environ, WAYLAND_DISPLAY="wayland-kelmarin", DISPLAY=self.display,
                   XAUTHORITY=self.authority, XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME")
        env.pop("QT_QPA_PLATFORM", None)
        return env

    def x11(self, *args):
        """A command against XWayland's display; its output."""
        return subprocess.run(list(args), env=self.program_env(), capture_output=True, text=True,
                              timeout=TIMEOUT).stdout

    def stop(self):
        if self.process.poll() is not None:
            return
        # XWayland first, so that mutter reaps it; then mutter.
        children = [int(p.split("/")[2]) for p in glob.glob("/proc/[0-9]*/stat") if parent_of(p) == self.process.pid]
        for pid in children:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 10
        while any(alive(pid) for pid in children) and time.monotonic() < deadline:
            time.sleep(0.1)
        try:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        except ProcessLookupError:
            pass


def parent_of(stat_path):
    try:
        with open(stat_path) as stat:
            return int(stat.read().rsplit(")", 1)[1].split()[1])
    except (OSError, IndexError, ValueError):
        return None


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def geometry(session, window):
    """(x, y, width, height) of an X window on its screen, or None."""
    text = session.x11("xwininfo", "-id", window)
    values = {}
    for key, pattern in (("x", r"Absolute upper-left X:\s+(-?\d+)"), ("y", r"Absolute upper-left Y:\s+(-?\d+)"),
                         ("w", r"Width:\s+(\d+)"), ("h", r"Height:\s+(\d+)")):
        match = re.search(pattern, text)
        if not match:
            return None
        values[key] = int(match.group(1))
    return values["x"], values["y"], values["w"], values["h"]


def settled(session, window):
    """The window's place once mutter has put it: two reads apart agree."""
    deadline = time.monotonic() + TIMEOUT
    last = geometry(session, window)
    while time.monotonic() < deadline:
        time.sleep(0.3)
        now = geometry(session, window)
        if now == last and now is not None:
            return now
        last = now
    return last


def find_window(session, pid, title, timeout=TIMEOUT):
    """The shown X window of the game with this title, waited for."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = session.x11("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", f"^{title}$")
        if found.split():
            return found.split()[0]
        time.sleep(0.2)
    return None


def gone(session, pid, title):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        if not session.x11("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name",
                           f"^{title}$").split():
            return True
        time.sleep(0.2)
    return False


def wait_active(session, window):
    """Waits until mutter has given the window the keyboard."""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        if session.x11("xdotool", "getactivewindow").strip() == window:
            return True
        time.sleep(0.1)
    return check(False, f"mutter gave window {window} the keyboard within {TIMEOUT} s")


def click(session, window, point):
    session.x11("xdotool", "mousemove", "--window", window, str(point[0]), str(point[1]), "click", "1")


def keys(session, *names):
    session.x11("xdotool", "key", "--delay", "60", *names)


def box_place(session, pid, window_rect, title, required=True):
    """Waits for the box, prints its place against the window's and checks
    it when required.  Returns the box's window id."""
    box = find_window(session, pid, title)
    if not check(box is not None, f"the box \"{title}\" came up"):
        return None
    x, y, width, height = settled(session, box)
    wx, wy, ww, wh = window_rect
    off = (x + width / 2) - (wx + ww / 2)
    inside = x >= wx and y >= wy and x + width <= wx + ww and y + height <= wy + wh
    log(f"     {title!r}: {width} x {height} at ({x}, {y}); middle {off:+.1f} px across, "
        f"{(y + height / 2) - (wy + wh / 2):+.1f} px down from the window's; {'inside' if inside else 'NOT inside'}")
    if required:
        check(abs(off) <= ACROSS, f"\"{title}\" lies within {ACROSS} px of the window's middle across")
        check(inside, f"\"{title}\" lies inside the window")
    return box


def start_game(session, game, work, words=None):
    game_log = open(os.path.join(work, "game.log"), "a")
    process = subprocess.Popen([game], env=session.program_env(), stdout=game_log, stderr=subprocess.STDOUT)
    window = find_window(session, process.pid, WINDOW)
    if not check(window is not None, f"the game's window is an X11 window of XWayland's display {session.display}"):
        return process, None, None
    rect = settled(session, window)
    log(f"     the window: {rect[2]} x {rect[3]} at ({rect[0]}, {rect[1]})")
    if words is not None:
        # Replaces the sample words: the first box, then one box per word.
        wait_active(session, window)
        click(session, window, FIRST_WORD)
        for index in range(20):
            keys(session, "ctrl+a", "BackSpace")
            if index < len(words):
                session.x11("xdotool", "type", "--delay", "20", words[index])
            keys(session, "Tab")
    return process, window, rect


def end(process):
    if process is not None and process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def the_two_boxes(session, game, work):
    process, window, rect = start_game(session, game, work)
    try:
        if window is None:
            return
        click(session, window, HELP)
        box = box_place(session, process.pid, rect, "Kelmarin V1.0")
        if box and wait_active(session, box):
            keys(session, "Return")
        if not check(gone(session, process.pid, "Kelmarin V1.0"), "Return closed the help box"):
            return
        click(session, window, HIDE)
        box_place(session, process.pid, rect, "Spaltenanzahl")
    finally:
        end(process)


def all_boxes(session, game, work):
    """Every box of the game, each measured as it opens."""
    error = "Schwerer Ausnahmefehler !"

    def game_with(words, steps):
        process, window, rect = start_game(session, game, work, words)
        try:
            if window is not None:
                steps(process, window, rect)
        finally:
            end(process)

    def rejected(label):
        def steps(process, window, rect):
            click(session, window, HIDE)
            log(f"  {label}:")
            box = box_place(session, process.pid, rect, error, required=False)
            if box and wait_active(session, box):
                keys(session, "Return")
        return steps

    game_with(["HAUS", "MA1S"], rejected("not letters only (box 2)"))
    game_with([], rejected("the first box empty"))
    game_with(["HAUS", "M"], rejected("too short (box 2)"))
    log("  too long: a word box takes no more than 20 characters, so this box cannot come up")

    def prompts_and_win(process, window, rect):
        click(session, window, HIDE)
        for title in ("Spaltenanzahl", "Zeilenanzahl"):
            box = box_place(session, process.pid, rect, title, required=False)
            if box and wait_active(session, box):
                keys(session, "Return")
                gone(session, process.pid, title)
        # One word is found from the start: the win box comes at once.
        box_place(session, process.pid, rect, "Endlich!", required=False)
    game_with(["HAUS"], prompts_and_win)

    def retry_cancel(process, window, rect):
        click(session, window, HIDE)
        for title in ("Spaltenanzahl", "Zeilenanzahl"):
            prompt = find_window(session, process.pid, title)
            if prompt and wait_active(session, prompt):
                keys(session, "ctrl+a", "3", "Return")
                gone(session, process.pid, title)
        log("  Retry/Cancel (three words of two letters in 3 x 3, where two fit):")
        box_place(session, process.pid, rect, error, required=False)
    game_with(["AB", "CD", "EF"], retry_cancel)

    def help_and_give_up(process, window, rect):
        click(session, window, HELP)
        box = box_place(session, process.pid, rect, "Kelmarin V1.0", required=False)
        if box and wait_active(session, box):
            keys(session, "Return")
            gone(session, process.pid, "Kelmarin V1.0")
        click(session, window, GIVE_UP)
        box_place(session, process.pid, rect, "Na ja, macht ja nix!", required=False)
    game_with(None, help_and_give_up)


def orca_hears(session, game, work):
    """What Orca says from the game's start through the two boxes."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import orca_player  # noqa: E402  (it starts pyatspi, which only this mode needs)

    orca = orca_player.Orca(work)
    try:
        if orca.wait_for("its first words", lambda line: True, 0, timeout=TIMEOUT) is None:
            check(False, "Orca started")
            return
        orca.quiet()
        start = orca.mark()
        process, window, rect = start_game(session, game, work)
        try:
            if window is None:
                return
            orca.quiet(seconds=2)
            click(session, window, HELP)
            box = box_place(session, process.pid, rect, "Kelmarin V1.0")
            orca.quiet(seconds=2)
            if box and wait_active(session, box):
                keys(session, "Return")
            gone(session, process.pid, "Kelmarin V1.0")
            orca.quiet(seconds=2)
            click(session, window, HIDE)
            box_place(session, process.pid, rect, "Spaltenanzahl")
            orca.quiet(seconds=2)
        finally:
            end(process)
        log("---- what Orca said from the game's start (seconds since Orca started) ----")
        for at, text in orca.lines[start:]:
            log(f"{at:7.2f}  {text}")
    finally:
        orca.stop()


def main():
    if len(sys.argv) < 2:
        log(f"usage: tests/support/a11y_session.sh /usr/bin/python3 {sys.argv[0]} GAME_BINARY [--all-boxes | --orca]")
        return 2
    for tool, package in (("mutter", "mutter"), ("Xwayland", "xwayland"), ("xdotool", "xdotool"),
                          ("xwininfo", "x11-utils")):
        if subprocess.run(["sh", "-c", f"command -v {tool}"], capture_output=True).returncode != 0:
            log(f"FAIL: '{tool}' not found; install the Debian package {package}")
            return 1
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: stopped from outside"))
    work = tempfile.mkdtemp(prefix="kelmarin-gnome.")
    session = Session(work)
    try:
        if not check(session.wait_ready(), f"mutter offers Wayland and XWayland within {TIMEOUT} s"):
            return 1
        log(f"     XWayland's display {session.display}, its authority {os.path.basename(session.authority)}")
        if "--all-boxes" in sys.argv:
            all_boxes(session, sys.argv[1], work)
        elif "--orca" in sys.argv:
            orca_hears(session, sys.argv[1], work)
        else:
            the_two_boxes(session, sys.argv[1], work)
    finally:
        session.stop()
        if failures:
            for name in ("game.log", "mutter.log"):
                path = os.path.join(work, name)
                if os.path.exists(path):
                    log(f"---- {name} ----")
                    with open(path, errors="replace") as text:
                        log(text.read()[-4000:])
        subprocess.run(["rm", "-rf", work])
    if failures:
        log(f"FAIL: {len(failures)} check(s) failed")
        return 1
    log("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
