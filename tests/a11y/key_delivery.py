#!/usr/bin/python3
"""Measures what becomes of a player's keys while a screen reader listens:
how many reach the game, how late, and whether any arrives twice.

    tests/support/a11y_session.sh /usr/bin/python3 tests/a11y/key_delivery.py GAME_BINARY \\
        [--no-orca] [--pace SECONDS] [--keys N]

A measurement, not a test: it prints figures and fails only when it cannot
measure.  Runs inside the private desktop of a11y_session.sh, with Orca
listening as in orca_test.py (or without it, for the figures to compare).
The keys go to the X server through XTest, one press and release at a time
at a steady pace (0.1 s: a brisk typist), as a keyboard would send them;
when each reached the game is told by the accessibility events the game
sends for it, heard by a listener of its own:

  1. N letters typed into the empty word box "Wort 5", in runs of 20 (the box's
     length), the box emptied between runs over AT-SPI: a letter is
     delivered when the box reports it inserted;
  2. N keys on the board of a 14 x 14 puzzle, arrows, letters and Space
     drawn at random (seeded) among those that change something: an arrow
     or a letter is delivered when the cell it leads to gets the focus,
     Space when the cursor's cell changes its checked state.

The effects are matched with the keys in order (a letter by the box's text
aligned with the letters sent).  A key is lost when its effect never came
(within 10 s of the last key), late by the time from its release to its
effect, and twice when an effect came that no key asked for (an extra
insert of its letter, the cursor a step further, a cell checked again).
A Space's event carries the cell's state when the event left, which two
quick Spaces may both have passed, so only its cell is matched.  The
game's own complaints of Qt's bridge (keyEventError, "no queued key") are
counted from its output.
"""

import argparse
import ctypes
import difflib
import os
import random
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orca_player import Orca, focus_window  # noqa: E402
from screen_reader_client import children, described, find, safe  # noqa: E402

WORDS = ["HAUS", "MAUS", "MOND", "BROT"]
SIZE = 14
RUN = 20        # letters a word box takes
GRACE = 10.0    # seconds to wait for effects after the last key
CELL = re.compile(r"(\S), Spalte (\d+), Zeile (\d+)")


def log(message):
    print(message, flush=True)



def placements(grid, word):
    """Every reading of the word along a row, a column or the diagonal."""
    found = []
    for (column, row) in grid:
        for dc, dr in ((1, 0), (0, 1), (1, 1)):
            cells = [(column + dc * i, row + dr * i) for i in range(len(word))]
            if all(grid.get(cell) == letter for cell, letter in zip(cells, word)):
                found.append(cells)
    return found

class Keyboard:
    """Presses keys through XTest, as the X server's own keyboard would."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("FAIL: cannot open the X display")
        self.codes = {}

    def code(self, name):
        if name not in self.codes:
            keysym = self.x11.XStringToKeysym(name.encode())
            self.codes[name] = self.x11.XKeysymToKeycode(self.display, keysym)
            if not self.codes[name]:
                raise SystemExit(f"FAIL: no key for {name!r}")
        return self.codes[name]

    def press(self, name):
        """Presses and releases the key; when the X server had both."""
        code = self.code(name)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XSync(self.display, 0)
        return time.monotonic()


class Listener:
    """The game's events that tell a key's effect, with the time each was
    heard; heard while the GLib main loop runs (pump)."""

    TYPES = ["object:text-changed:insert", "object:state-changed:focused", "object:state-changed:checked"]

    def __init__(self, pid):
        self.pid = pid
        self.events = []   # (time, type, source name, detail1, data)
        self.context = GLib.MainContext.default()
        pyatspi.Registry.registerEventListener(self._heard, *self.TYPES)

    def _heard(self, raw):
        now = time.monotonic()
        if safe(lambda: raw.source.get_process_id()) != self.pid:
            return
        self.events.append((now, raw.type, safe(lambda: described(raw.source), "?"), raw.detail1,
                            safe(lambda: raw.any_data)))

    def pump(self, until):
        """Runs the main loop until the monotonic time `until`."""
        while True:
            while self.context.pending():
                self.context.iteration(False)
            left = until - time.monotonic()
            if left <= 0:
                return
            time.sleep(min(left, 0.002))

    def wait(self, what, condition, timeout=30):
        end = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > end:
                raise SystemExit(f"FAIL: {what} did not happen within {timeout} s")
            self.pump(time.monotonic() + 0.02)


def top_level(app, title):
    return next((window for window in children(app) if safe(lambda: window.name) == title), None)


def press_action(obj):
    action = obj.queryAction()
    action.doAction([action.getName(i).lower() for i in range(action.nActions)].index("press"))


def figures(what, sent, delays, lost, twice):
    """Prints one line of figures; delays are the delivered keys' seconds."""
    late = [d for d in delays if d > 0.5]
    if delays:
        ordered = sorted(delays)
        log(f"{what}: {sent} sent, {len(delays)} delivered, {lost} lost, {twice} twice; "
            f"delay median {statistics.median(ordered) * 1000:.0f} ms, "
            f"90% {ordered[int(0.9 * (len(ordered) - 1))] * 1000:.0f} ms, max {ordered[-1] * 1000:.0f} ms; "
            f"{sum(d > 0.1 for d in delays)} over 0.1 s, {len(late)} over 0.5 s")
    else:
        log(f"{what}: {sent} sent, none delivered")
    return {"sent": sent, "delivered": len(delays), "lost": lost, "twice": twice, "late": len(late),
            "max": max(delays, default=0)}


def type_letters(listener, keyboard, box, count, pace, rng):
    box_name = box.name
    box.queryComponent().grabFocus()
    listener.wait("the word box taking the focus",
                  lambda: safe(lambda: box.getState().contains(pyatspi.STATE_FOCUSED), False))
    delays, lost, twice, sent = [], 0, 0, 0
    while sent < count:
        box.queryEditableText().setTextContents("")
        listener.wait("the word box emptied", lambda: box.queryText().getText(0, -1) == "")
        listener.pump(time.monotonic() + 0.2)
        letters = [rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(min(RUN, count - sent))]
        mark = len(listener.events)
        times = []
        start = time.monotonic()
        for i, letter in enumerate(letters):
            listener.pump(start + i * pace)
            times.append(keyboard.press(letter))
        sent += len(letters)

        def inserts():
            return [(t, data) for t, kind, name, _, data in listener.events[mark:]
                    if kind == "object:text-changed:insert" and name == box_name]
        end = time.monotonic() + GRACE
        while len(inserts()) < len(letters) and time.monotonic() < end:
            listener.pump(time.monotonic() + 0.05)
        listener.pump(time.monotonic() + 0.3)
        heard = inserts()
        text = box.queryText().getText(0, -1).lower()
        # Which key each insert was: the box's text aligned with the letters sent.
        got = [str(data).lower() for _, data in heard]
        matcher = difflib.SequenceMatcher(a=letters, b=got, autojunk=False)
        matched = 0
        for block in matcher.get_matching_blocks():
            for k in range(block.size):
                delays.append(heard[block.b + k][0] - times[block.a + k])
                matched += 1
        lost += len(letters) - matched
        twice += len(got) - matched
        if text != "".join(letters):
            log(f"  typed {''.join(letters)!r}, the box reads {text!r}")
    return figures("letters into a word box", sent, delays, lost, twice)


def board_keys(listener, keyboard, board, grid, count, pace, rng):
    """Draws count keys that each change something on the board, and the
    effect each must have: ("focus", cell) or ("checked", cell, state)."""
    letters = sorted(set(grid.values()))
    found_cells = [cells for word in WORDS for cells in placements(grid, word)]
    marked = set()
    cursor = (1, 1)
    keys = []
    while len(keys) < count:
        kind = rng.choice(["arrow", "arrow", "letter", "space"])
        if kind == "arrow":
            name, (dc, dr) = rng.choice([("Right", (1, 0)), ("Left", (-1, 0)), ("Down", (0, 1)), ("Up", (0, -1))])
            target = (cursor[0] + dc, cursor[1] + dr)
            if not (1 <= target[0] <= SIZE and 1 <= target[1] <= SIZE):
                continue
            keys.append((name, ("focus", target)))
            cursor = target
        elif kind == "letter":
            letter = rng.choice(letters)
            order = [(c, r) for r in range(1, SIZE + 1) for c in range(1, SIZE + 1)]
            at = order.index(cursor)
            target = next((cell for cell in order[at + 1:] + order[:at] if grid[cell] == letter), None)
            if target is None:
                continue
            keys.append((letter.lower(), ("focus", target)))
            cursor = target
        else:
            # Never a mark that finds a word: the win box would end the round.
            after = marked ^ {cursor}
            if any(all(cell in after for cell in cells) for cells in found_cells):
                continue
            keys.append(("space", ("checked", cursor)))
            marked = after
    return keys


def play_board(listener, keyboard, board, count, pace, rng):
    grid = {}
    for child in children(board):
        match = CELL.match(safe(lambda: described(child), ""))
        if match:
            grid[(int(match.group(2)), int(match.group(3)))] = match.group(1)
    if len(grid) != SIZE * SIZE:
        raise SystemExit(f"FAIL: the board shows {len(grid)} letters, not {SIZE * SIZE}")
    mark = len(listener.events)
    keyboard.press("F6")
    listener.wait("the board's first cell taking the focus",
                  lambda: any(kind == "object:state-changed:focused" and detail and ", Spalte 1, Zeile 1" in name
                              for _, kind, name, detail, _ in listener.events[mark:]))
    listener.pump(time.monotonic() + 1.0)
    keys = board_keys(listener, keyboard, board, grid, count, pace, rng)
    mark = len(listener.events)
    times = []
    start = time.monotonic()
    for i, (name, _) in enumerate(keys):
        listener.pump(start + i * pace)
        times.append(keyboard.press(name))
    listener.pump(time.monotonic() + GRACE)

    # The effects heard, in order, matched with the keys in order.
    effects = []
    for t, kind, name, detail, _ in listener.events[mark:]:
        match = CELL.search(name)
        if not match:
            continue
        cell = (int(match.group(2)), int(match.group(3)))
        if kind == "object:state-changed:focused" and detail:
            effects.append((t, ("focus", cell)))
        elif kind == "object:state-changed:checked":
            # The state the event carries is the cell's when the event was
            # sent, which two quick Spaces may both have passed: so only
            # the cell counts.
            effects.append((t, ("checked", cell)))
    # In order, each key's effect among the next few effects heard after
    # it was sent: a key without one is lost, an effect without a key is
    # one key's second.
    delays, used, position, missed = [], set(), 0, []
    for i, ((name, effect), sent) in enumerate(zip(keys, times)):
        for j in range(position, min(position + 4, len(effects))):
            if effects[j][1] == effect and effects[j][0] >= sent:
                delays.append(effects[j][0] - sent)
                used.add(j)
                position = j + 1
                break
        else:
            missed.append(i)
    lost = len(keys) - len(delays)
    extra = [effects[j][1] for j in range(len(effects)) if j not in used]
    if missed or extra:
        # Every key and effect in order, from a little before the first
        # miss, for a reader to see what happened.
        first = max(0, (missed[0] if missed else 0) - 5)
        log(f"  keys from #{first} on, sent at (s), and what they asked for:")
        for i in range(first, len(keys)):
            log(f"    #{i} {times[i] - start:7.3f} {keys[i][0]:6} {keys[i][1]}{'  MISSED' if i in missed else ''}")
        log("  effects heard, at (s):")
        for j, (t, effect) in enumerate(effects):
            if t - start >= times[first] - start - 0.5:
                log(f"    {t - start:7.3f} {effect}{'' if j in used else '  UNASKED'}")
    return figures("keys on the board", len(keys), delays, lost, len(extra))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--no-orca", action="store_true")
    parser.add_argument("--pace", type=float, default=0.1)
    parser.add_argument("--keys", type=int, default=200)
    parser.add_argument("--seed", type=int, default=27)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="kelmarin-keys.")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: stopped from outside"))
    orca = None
    game = None
    try:
        if not args.no_orca:
            orca = Orca(work)
            if orca.wait_for("its first words", lambda line: True, 0, timeout=60) is None:
                return 1
            orca.quiet()
        game_log = os.path.join(work, "game.log")
        game = subprocess.Popen([args.game], stdout=open(game_log, "w"), stderr=subprocess.STDOUT)
        listener = Listener(game.pid)
        keyboard = Keyboard()

        def app():
            for candidate in children(pyatspi.Registry.getDesktop(0)):
                if safe(lambda: candidate.get_process_id()) == game.pid:
                    return candidate
            return None
        listener.wait("the game on the bus", app)
        listener.wait("the game's window", lambda: top_level(app(), "Kelmarinspiel") is not None)
        window = top_level(app(), "Kelmarinspiel")
        focus_window(game.pid)
        listener.pump(time.monotonic() + 2.0)

        # The puzzle, set up over AT-SPI alone: no key of it is counted.
        for number, word in enumerate(WORDS + [""], start=1):
            find(window, "text", f"Wort {number}").queryEditableText().setTextContents(word)
        press_action(find(window, "push button", "Wörter verstecken"))
        for title in ("Spaltenanzahl", "Zeilenanzahl"):
            listener.wait(f"the dialog {title!r}", lambda: top_level(app(), title) is not None)
            dialog = top_level(app(), title)
            listener.wait(f"the field of {title!r}", lambda: find(dialog, "text", lambda _: True) is not None)
            find(dialog, "text", lambda _: True).queryEditableText().setTextContents(str(SIZE))
            press_action(find(dialog, "push button", lambda name: name in ("OK", "&OK")))
            listener.wait(f"the dialog {title!r} closing", lambda: top_level(app(), title) is None)
        focus_window(game.pid)
        board = find(window, "table", "Buchstabenfeld")
        listener.wait("the puzzle on the board", lambda: safe(lambda: board.childCount) == SIZE * SIZE and
                      CELL.match(safe(lambda: described(board.getChildAtIndex(SIZE * SIZE - 1)), "")) is not None)
        listener.pump(time.monotonic() + 3.0)
        if orca is not None:
            orca.quiet()

        log(f"with Orca: {orca is not None}; a key every {args.pace:.2f} s; load average "
            f"{os.getloadavg()[0]:.1f}")
        # Box 5 is empty; typing there leaves the puzzle's words alone.
        type_letters(listener, keyboard, find(window, "text", "Wort 5"), args.keys, args.pace, rng)
        play_board(listener, keyboard, board, args.keys, args.pace, rng)
        game.poll()
        with open(game_log, errors="replace") as output:
            text = output.read()
        log(f"the game's output: {text.count('keyEventError')} keyEventError, "
            f"{text.count('no queued key')} 'no queued key'; load average {os.getloadavg()[0]:.1f}")
    finally:
        if game is not None and game.poll() is None:
            game.terminate()
            try:
                game.wait(10)
            except subprocess.TimeoutExpired:
                game.kill()
                game.wait()
        if orca is not None:
            orca.stop()
        subprocess.run(["rm", "-rf", work])
    return 0


if __name__ == "__main__":
    sys.exit(main())
