"""Plays the game by ear: Debian's Orca listening on a private desktop, the
keys sent through the X server as a player's would be, and a solver that
knows only its word list and what Orca says.

Shared by the Orca test (tests/a11y/orca_test.py), which checks what Orca
says and that the solver wins, and by the by-ear benchmark (bench/by_ear.py),
which counts what a player has to listen to.  Both run inside the private
desktop of tests/support/a11y_session.sh.

Orca runs through orca_line_buffered.py (which also keeps its launcher from
quitting when another Orca of the same user runs, such as a real
session's), with a private HOME and settings kept in memory, and writes what
it would speak to its debug file (lines "SPEECH OUTPUT"); a11y_session.sh
gives it no speech server, so a run is alike with or without sound.
"""

import ctypes
import json
import os
import re
import signal
import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TIMEOUT = 30          # seconds for any one thing Orca should say, under load
CELL = re.compile(r"(\S), Spalte (\d+), Zeile (\d+)")
LETTER = re.compile(r"^[A-Z]$")
# "SPEECH OUTPUT: 'text'", then the voice when one is set.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(?:\{.*\})?\s*$")

failures = []


def log(message):
    print(message, flush=True)


def check(condition, message):
    log(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)
    return condition


class Orca:
    """Orca in a process group of its own, and what it has said so far."""

    def __init__(self, work, quick=False):
        """With quick, Orca keeps the README's preferences for the game
        ("Quicker to hear with Orca"): no whole rows in tables, no echo of
        letters, digits and Space."""
        # What Orca says and lets through differs between Debian 12's Orca
        # 43 and Debian 13's Orca 48.  Orca 43 prints "43.1", Orca 48 "Orca
        # version 48.1, AT-SPI2 version: 2.56.2".
        said = subprocess.run(["orca", "--version"], capture_output=True, text=True, timeout=TIMEOUT).stdout
        self.version_text = re.search(r"\d+(?:\.\d+)*", said).group(0)
        self.version = tuple(int(part) for part in self.version_text.split("."))
        self.debug_file = os.path.join(work, "orca-debug.out")
        home = os.path.join(work, "home")
        os.makedirs(home)
        env = dict(os.environ, HOME=home, GSETTINGS_BACKEND="memory",
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   LANG="de_DE.UTF-8", LANGUAGE="de", LC_ALL="de_DE.UTF-8")
        if quick:
            # Where Orca's preferences dialog keeps what is set for one
            # application (Orca+Ctrl+Space).
            folder = os.path.join(env["XDG_DATA_HOME"], "orca", "app-settings")
            os.makedirs(folder)
            general = {"readFullRowInGUITable": False, "enableAlphabeticKeys": False, "enableNumericKeys": False,
                       "enableSpace": False}
            with open(os.path.join(folder, "Kelmarin.conf"), "w") as conf:
                json.dump({"profiles": {"default": {"general": general, "pronunciations": {}, "keybindings": {}}}},
                          conf)
        self.process = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(HERE, "orca_line_buffered.py"), "--debug-file", self.debug_file],
            env=env, stdout=open(os.path.join(work, "orca.log"), "w"), stderr=subprocess.STDOUT,
            start_new_session=True)
        self.lines = []      # (seconds since start, text)
        self.start = time.monotonic()
        self._file = None
        self._partial = ""
        self._open_speech = None  # an utterance whose first line has come

    def poll(self):
        if self._file is None:
            if not os.path.exists(self.debug_file):
                return
            self._file = open(self.debug_file, encoding="utf-8", errors="replace")
        chunk = self._file.read()
        if not chunk:
            return
        now = time.monotonic() - self.start
        text = self._partial + chunk
        *complete, self._partial = text.split("\n")
        for line in complete:
            # Orca 48 writes an utterance with line breaks in it (a box's
            # two-line question) over as many lines of its file, the later
            # ones indented.
            if self._open_speech is not None:
                line = self._open_speech + " " + line.strip()
                self._open_speech = None
            start = line.find("SPEECH OUTPUT: '")
            if start >= 0 and "'" not in line[start + len("SPEECH OUTPUT: '"):]:
                self._open_speech = line
                continue
            match = SPEECH.search(line)
            if match and match.group(1).strip():
                self.lines.append((now, match.group(1)))

    def mark(self):
        self.poll()
        return len(self.lines)

    def wait_for(self, what, predicate, since, timeout=TIMEOUT, required=True):
        """The first line from `since` on that satisfies predicate, or None
        (a failure when it is required)."""
        deadline = time.monotonic() + timeout
        while True:
            self.poll()
            for index in range(since, len(self.lines)):
                if predicate(self.lines[index][1]):
                    return index
            if time.monotonic() > deadline or self.process.poll() is not None:
                if required:
                    check(False, f"Orca said {what} within {timeout} s")
                return None
            time.sleep(0.02)

    def said(self, since, text):
        return self.wait_for(repr(text), lambda line: text in line, since)

    def quiet(self, seconds=0.5, timeout=TIMEOUT):
        """Waits until Orca has said nothing for `seconds`."""
        deadline = time.monotonic() + timeout
        count, last_change = self.mark(), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.05)
            if self.mark() != count:
                count, last_change = self.mark(), time.monotonic()
            elif time.monotonic() - last_change >= seconds:
                return

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "40", *names], check=True, timeout=TIMEOUT)


def key_closing_box(name, app, title):
    """A key that closes the box `title`: pressed, and released only once the
    box is gone.  Qt's accessibility bridge holds each key event until the
    screen reader's registry has answered for it; a release sent with the
    press reaches the bridge while the press is still held, and is held for
    the box, which the press then closes and destroys.  The bridge never
    frees a held event whose window is gone (LeakSanitizer reports it at
    exit).  Released after the box, the key's release goes elsewhere."""
    subprocess.run(["xdotool", "keydown", name], check=True, timeout=TIMEOUT)
    deadline = time.monotonic() + TIMEOUT
    while any(safe_name(window) == title for window in children(app)) and time.monotonic() < deadline:
        time.sleep(0.02)
    subprocess.run(["xdotool", "keyup", name], check=True, timeout=TIMEOUT)


def no_key_repeat():
    """Switches the X server's key repeat off: a key held down while a box
    closes would otherwise repeat into whatever comes next."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if display:
        x11.XAutoRepeatOff(display)
        x11.XCloseDisplay(display)


def safe_name(obj):
    try:
        return obj.name
    except Exception:
        return None


def children(obj):
    try:
        return [obj.getChildAtIndex(i) for i in range(obj.childCount)]
    except Exception:
        return []


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True, timeout=TIMEOUT)


def focus_window(game_pid):
    """Gives the game's window the keyboard, as a window manager would."""
    subprocess.run(["xdotool", "search", "--sync", "--pid", str(game_pid), "--name", "^Kelmarinspiel$",
                    "windowfocus", "--sync"], capture_output=True, timeout=TIMEOUT)


def win_box_ok(app):
    """The win box's OK button, once it is on the bus: Orca 48 may speak the
    box before its button is there."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        ok = find(app, "push button", "OK") or find(app, "push button", "&OK")
        if ok is not None or time.monotonic() > deadline:
            return ok
        time.sleep(0.1)


def role_name(obj):
    """The role's name as at-spi2-core 2.46 (Debian 12) gives it, for the
    same role on every release: 2.56 (Debian 13) renamed the push button
    role to "button", its name and its nick alike."""
    name = obj.getRole().value_nick.replace("-", " ")
    return "push button" if name == "button" else name


def find(obj, role, name, depth=8):
    if obj is None or depth < 0:
        return None
    try:
        if role_name(obj) == role and (name is None or obj.name == name):
            return obj
        for i in range(obj.childCount):
            found = find(obj.getChildAtIndex(i), role, name, depth - 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def game_app(pid, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.1)
    return None


def read_grid(board):
    """{(column, row): letter} of the shown cells: each cell's name is its
    letter, and its place is the table's, as a screen reader's table
    commands take it."""
    grid = {}
    try:
        table = board.queryTable()
        for i in range(board.childCount):
            name = board.getChildAtIndex(i).name
            if LETTER.match(name):
                grid[(table.getColumnAtIndex(i) + 1, table.getRowAtIndex(i) + 1)] = name
    except Exception:
        return {}
    return grid


class Player:
    def __init__(self, orca, board):
        self.orca, self.board, self.cursor = orca, board, (1, 1)
        self.numlock = False  # as the X server starts

    def go_to(self, target, expect=True):
        """Moves the cursor with arrows and waits until Orca names the cell."""
        since = self.orca.mark()
        moves = []
        column, row = self.cursor
        moves += ["Right" if target[0] > column else "Left"] * abs(target[0] - column)
        moves += ["Down" if target[1] > row else "Up"] * abs(target[1] - row)
        if not moves:
            return
        keys(*moves)
        self.cursor = target
        if expect:
            # The cell's name is its letter, and its state ends Orca's
            # reading of it (or of its row).  Orca 48 leaves the state out
            # where the cell it leaves has the same (see orca_test.py).
            if self.orca.version < (44,):
                self.orca.wait_for(f"the cell at {target}", lambda line: STATE.match(line.strip()), since)
            else:
                self.orca.wait_for(f"the cell at {target}", lambda line: CELL_LINE.match(line.strip()), since)
                self.orca.wait_for("its state", lambda line: STATE.match(line.strip()), since, timeout=3,
                                   required=False)


# What the board tells: "rechts A, unten Q, schräg Rand" for a letter jump,
# the same and ", Spalte 5, Zeile 3" for Enter, "rechts: A, R, T" for 1, 2
# and 3, the same for each direction that goes on with a pair's second
# letter ("rechts: A, R; schräg: A, M"), and "Noch 2 Wörter: MOND, BROT"
# for F5.  A cell's name is its letter: "A.".
NEXT_LETTERS = re.compile(r"rechts (\w+), unten (\w+), schräg (\w+)(?:, Spalte (\d+), Zeile (\d+))?")
LINE = re.compile(r"^(rechts|unten|schräg): ((?:[A-Z], )*[A-Z]|Rand|leer)$")
# A pair's answer ends with the cell's state where the frame stood on it.
PAIR = re.compile(r"^(?:rechts|unten|schräg): (?:[A-Z], )*[A-Z](?:; (?:rechts|unten|schräg): (?:[A-Z], )*[A-Z])*"
                  r"(?:; (?:nicht )?markiert)?$")
NO_PAIR = re.compile(r"^Kein [A-Z], dem ein [A-Z] folgt")
CELL_LINE = re.compile(r"^[A-Z]\.$")
STATE = re.compile(r"^(nicht )?markiert\.?$")
MARKING = re.compile(r"^(nicht )?ausgewählt\.?$")
# The win box's text: with Orca 48 it is all the last Space is heard as.
WON = "Gratuliere, du hast es geschafft"
FOUND = re.compile(r"\b([A-Z]+) gefunden\b")
FOUND_LEFT = re.compile(r"gefunden, noch ((?:[A-Z]+, )*[A-Z]+)")
WORDS_LEFT = re.compile(r"^(?:Noch \d+ (?:Wort|Wörter): ((?:[A-Z]+, )*[A-Z]+)|Alle Wörter gefunden)\.?$")
DIRECTIONS = ("rechts", "unten", "schräg")
# For each direction: the key that reads it, the arrows of one step along
# it, the arrows of one step back, and its way in columns and rows.
READ_KEY = {"rechts": "1", "unten": "2", "schräg": "3"}
STEPS = {"rechts": (["Right"], (1, 0)), "unten": (["Down"], (0, 1)), "schräg": (["Right", "Down"], (1, 1))}
BACK = {"rechts": ["Left"], "unten": ["Up"], "schräg": ["Left", "Up"]}


class Key:
    """One key the solver pressed, everything Orca said after it until the
    next key, and the part of that a player has to hear before pressing the
    next one: Orca stops speaking at every key, so the rest is cut off."""

    def __init__(self, kind, name, since):
        self.kind, self.name, self.since = kind, name, since
        self.heard = []    # every line, filled in when the next key comes
        self.needed = []   # the texts the player must hear, in order


class Solver:
    """Finds the words on the board knowing only what Orca says.  Before
    each word F5 tells the words still to find, and the solver takes the
    first.  It types the word's first two letters as one, which goes to the
    next cell with the first letter that goes on with the second and tells
    each direction that does, as far as the longest word left reaches; where
    a direction spells the word, the solver walks along it and presses
    Space on each letter, and again where Orca says it is no longer marked,
    until Orca says the word is found.  Otherwise it types the two letters
    again.  A word whose first two letters are the same (the same letter
    twice goes to the next one, as in a list) is looked for with jumps to
    its first letter, which tell the next letter each way, and the
    direction's key (1, 2 or 3) where that is the word's second letter.

    Every key is kept with what the player had to hear of its answer: the
    key's own echo (of a pair, the second letter's: the first one's answer
    is cut off by the second key), then after a pair the directions up to
    the letter that decides (the word's last, or the first that does not
    fit), after a jump or Enter the next letters up to the direction that
    decides, after a direction key the readout up to the letter that
    decides, after an arrow its first line (the cell's letter, or the
    first of its row), after Space the state word or the word found (with
    the first of the words left, which the news names), after F5 the words
    left up to the first."""

    def __init__(self, orca):
        self.orca = orca
        self.pressed = []         # Key, in order
        self.since = orca.mark()  # everything Orca said while solving
        self.left_told = None     # the words left, as the last word found named them

    # ---- keys and what was heard ----

    def press(self, kind, *names):
        """Presses keys one by one (a diagonal step is two) and returns the
        first line's index after them."""
        for name in names:
            self._close_last()
            since = self.orca.mark()
            self.pressed.append(Key(kind, name, since))
            keys(name)
        return self.pressed[-1].since

    def press_together(self, kind, *names):
        """Keys typed as one (a pair of letters): one xdotool call, 40 ms
        apart, well within the desktop's type-ahead interval."""
        self._close_last()
        since = self.orca.mark()
        self.pressed.append(Key(kind, "+".join(names), since))
        keys(*names)
        return since

    def _close_last(self):
        if self.pressed:
            last = self.pressed[-1]
            self.orca.poll()
            last.heard = [text for _, text in self.orca.lines[last.since:]]

    def finish(self):
        self._close_last()

    def heard_after(self, since):
        self.orca.poll()
        return [text.strip() for _, text in self.orca.lines[since:]]

    def need(self, key, text):
        if text:
            key.needed.append(text)

    @staticmethod
    def is_echo(text):
        """Orca's echo of a key (letters, digits, Space, F5): no answer of
        the game's and no cell."""
        return not any(p.search(text) for p in (NEXT_LETTERS, LINE, PAIR, NO_PAIR, CELL_LINE, CELL, STATE, MARKING,
                                                FOUND, WORDS_LEFT)) and "Kein" not in text and len(text) <= 12

    def echo(self, key, since):
        """Orca's echo of a key it speaks: the first line after it that is
        no answer of the game's."""
        lines = self.heard_after(since)
        if lines and self.is_echo(lines[0]):
            self.need(key, lines[0])
            return 1
        return 0

    def found(self, word):
        self.orca.poll()
        return any(word in FOUND.findall(text) or WON in text for _, text in self.orca.lines[self.since:])

    # ---- what the keys tell ----

    def step(self, names, what):
        """The arrows that take the cursor one cell along a direction (or
        back).  The player counts on the cell's first line (its letter, or
        the first of its row) to be sure of the board; Space then says
        whether the cell was marked.  Here they wait until Orca has read
        the cell's state, so that its lines stay with them."""
        # Each arrow's reading ends with the cell's state, and the next key
        # waits for it: Orca passes over a focus that moved on before it
        # read it, and a Space pressed before Orca has read the cell
        # changes its reading instead of being heard as "ausgewählt".
        for name in names:
            since = self.press("arrow", name)
            self.orca.wait_for(what, lambda line: STATE.match(line.strip()), since, required=False,
                               timeout=TIMEOUT if self.orca.version < (44,) else 3)
            if self.orca.version >= (44,):
                # Orca 48 leaves a state out where the cell it left has
                # the same (see orca_test.py): its letter is all there is.
                self.orca.wait_for(what, lambda line: CELL_LINE.match(line.strip()), since)
            elif not any(STATE.match(text.strip()) for _, text in self.orca.lines[since:]):
                check(False, f"Orca said {what} within {TIMEOUT} s")
            lines = [text.strip() for _, text in self.orca.lines[since:]]
            self.need(self.pressed[-1], next((text for text in lines if CELL_LINE.match(text)), ""))

    def space(self, word, what, last=True):
        """Space; whether Orca says the cell is marked now.  The word's last
        letter is the one that finds it (`last`), unless the walk comes upon
        letters marked already; the news comes right after the marking, so
        a middle letter's is waited for only briefly."""
        since = self.press("space", "space")
        key = self.pressed[-1]
        marking = self.orca.wait_for(what, lambda line: MARKING.match(line.strip()) or WON in line, since,
                                     timeout=10)
        if marking is not None and WON in self.orca.lines[marking][1]:
            # The last letter: with Orca 48 the win box's text comes first,
            # and the game's news of the Space gives way to it.
            self.echo(key, since)
            self.need(key, self.orca.lines[marking][1].strip())
            return True
        # The found word comes right after the marking that found it.
        found = self.orca.wait_for("a found word", lambda line: word in FOUND.findall(line), since,
                                   timeout=1.0 if last else 0.3, required=False)
        lines = self.heard_after(since)
        skip = self.echo(key, since)
        if found is not None:
            # "MAUS gefunden, noch MOND, BROT": the player listens
            # on to the next word, and needs no F5 for it.
            line = self.orca.lines[found][1].strip()
            named = FOUND_LEFT.search(line)
            if named:
                self.left_told = named.group(1).split(", ")
                self.need(key, line[:named.start(1) + len(self.left_told[0])])
            else:
                self.left_told = [] if "alle Wörter gefunden" in line else None
                self.need(key, line[:line.index("gefunden") + len("gefunden")])
        else:
            self.need(key, next((text for text in lines[skip:] if MARKING.match(text)), ""))
        return marking is not None and not self.orca.lines[marking][1].strip().startswith("nicht")

    def words_left(self):
        """F5: the words still to find, in the list's order (None when Orca
        did not tell them).  The player listens up to the first."""
        since = self.press("words", "F5")
        key = self.pressed[-1]
        index = self.orca.wait_for("the words left", lambda line: WORDS_LEFT.match(line.strip()), since)
        if index is None:
            return None
        self.echo(key, since)
        told = self.orca.lines[index][1].strip()
        words = WORDS_LEFT.match(told).group(1)
        if not words:
            self.need(key, told)
            return []
        words = words.split(", ")
        self.need(key, told[:told.index(words[0]) + len(words[0])])
        return words

    def pair(self, first, second):
        """The word's first two letters typed as one: {direction: letters
        after the cell's} for each direction that goes on with the second
        letter, and the key; None when Orca says there is no such cell."""
        since = self.press_together("pair", first.lower(), second.lower())
        key = self.pressed[-1]
        index = self.orca.wait_for(f"the pair {first}{second}",
                                   lambda line: PAIR.match(line.strip(" .")) or NO_PAIR.match(line.strip()), since)
        if index is None:
            return None
        # The second letter's echo is the last echo before the answer.
        before = [text.strip() for _, text in self.orca.lines[since:index]]
        self.need(key, next((text for text in reversed(before) if self.is_echo(text)), ""))
        told = self.orca.lines[index][1].strip(" .")
        if NO_PAIR.match(told):
            self.need(key, told)
            check(False, f"Orca finds {first}{second} on the board: {told}")
            return None
        lines = {}
        for part in told.split("; "):
            if ": " not in part:
                continue  # the state of the cell the frame stood on
            direction, letters = part.split(": ", 1)
            lines[direction] = letters.split(", ")
        # Orca goes on with the cell (or its row) and its state, which a
        # player cuts off with the next key; waited for, that reading stays
        # with this key's lines.
        self.orca.wait_for("the cell's state", lambda line: STATE.match(line.strip()), since, timeout=5,
                           required=False)
        return key, lines

    def jump(self, letter):
        """The letter key alone: the next letter each way for the cell it
        lands on, and the key; None when Orca says the cursor is on the
        only such letter."""
        since = self.press("jump", letter.lower())
        key = self.pressed[-1]
        index = self.orca.wait_for(f"the jump to {letter}",
                                   lambda line: NEXT_LETTERS.search(line) or "Kein" in line, since)
        if index is None:
            return None
        self.echo(key, since)
        told = self.orca.lines[index][1].strip()
        if "Kein" in told:
            self.need(key, told)
            check(f"Kein weiteres {letter}" in told, f"Orca finds {letter} on the board: {told}")
            return None
        match = NEXT_LETTERS.search(told)
        self.orca.wait_for("the cell's state", lambda line: STATE.match(line.strip()), since, timeout=5,
                           required=False)
        return key, dict(zip(DIRECTIONS, match.group(1, 2, 3)))

    def next_letters(self):
        """Enter: the next letter in each direction and the place."""
        since = self.press("enter", "Return")
        key = self.pressed[-1]
        index = self.orca.wait_for("the next letters", NEXT_LETTERS.search, since)
        if index is None:
            return None
        self.echo(key, since)
        match = NEXT_LETTERS.search(self.orca.lines[index][1])
        return key, dict(zip(DIRECTIONS, match.group(1, 2, 3)))

    def read(self, direction, word):
        """The direction's key: the letters after the cursor's.  What the
        player hears of it ends at the letter that decides: the word's last,
        or the first that does not fit."""
        since = self.press("read", READ_KEY[direction])
        key = self.pressed[-1]
        # Orca ends the sentence with a full stop.
        index = self.orca.wait_for(f"the letters {direction}",
                                   lambda line: LINE.match(line.strip(" .")) and line.startswith(direction), since)
        if index is None:
            return []
        self.echo(key, since)
        told = self.orca.lines[index][1].strip(" .")
        rest = told.split(": ", 1)[1]
        letters = [] if rest in ("Rand", "leer") else rest.split(", ")
        self.need(key, heard_of(direction, letters, word, told))
        return letters

    # ---- the search ----

    def find(self, word, left=()):
        """Searches until Orca says the word is found.  The words of `left`
        (as F5 named them) that start the same are looked for on the way,
        as a player who heard the list keeps them in mind."""
        if len(word) < 2 or word[0] == word[1]:
            return self.find_by_jumps(word, left)
        # Round the board at most this often: the pair comes back to the
        # first cell it found after every such cell, and a word that is not
        # there would go round for ever.
        for _ in range(60):
            if self.found(word) or failures:
                break
            told = self.pair(word[0], word[1])
            if told is None:
                break
            key, lines = told
            wanted = [word] + [w for w in left if w != word and w[:2] == word[:2] and not self.found(w)]
            heard = []
            walked = None
            for direction, letters in lines.items():
                for w in wanted:
                    if not self.found(w) and letters[:len(w) - 1] == list(w[1:]) and self.walk(w, direction):
                        walked = w
                        break
                # The player hears each direction up to the letter that
                # decides it, and no further once one held a word.
                heard.append(heard_of(direction, letters, walked or word))
                if walked:
                    break
            self.need(key, "; ".join(heard))
        return self.found(word)

    def find_by_jumps(self, word, left=()):
        """Jumps to the word's first letter until one goes on with its
        second, then reads on with that direction's key."""
        for _ in range(120):
            if self.found(word) or failures:
                break
            told = self.jump(word[0])
            if told is None and not failures:
                # The cursor stays on the board's only such letter.
                told = self.next_letters()
            if told is None:
                break
            key, nexts = told
            heard_up_to = len(DIRECTIONS) - 1
            for d, direction in enumerate(DIRECTIONS):
                if nexts[direction] != word[1]:
                    continue
                read = self.read(direction, word)
                if read[:len(word) - 1] == list(word[1:]) and self.walk(word, direction):
                    heard_up_to = d
                    break
            self.need(key, ", ".join(f"{d} {nexts[d]}" for d in DIRECTIONS[:heard_up_to + 1]))
        return self.found(word)

    def walk(self, word, direction):
        """Marks the word along the direction from the cursor; whether Orca
        said it was found.  Where the letters spell the word by chance, what
        was marked for it is unmarked again on the way back to its start."""
        keys_of_step, _ = STEPS[direction]
        marked_here = []
        since = self.orca.mark()
        for index in range(len(word)):
            if index:
                self.step(keys_of_step, f"the step to {word[index]}")
            # Space says whether the cell was marked ("nicht ausgewählt"),
            # sooner than Orca's reading of it (the state comes after the
            # cell, and after a whole row when a step down changed rows); a
            # second Space puts back a mark it took.
            last = index == len(word) - 1
            if self.space(word, f"marking {word[index]} of {word}", last):
                marked_here.append(index)
            elif not self.found(word):
                self.space(word, f"marking {word[index]} of {word} again", last)
            if self.found(word):
                return True
        if self.orca.wait_for(f"{word} found", lambda line: word in FOUND.findall(line), since,
                              timeout=2.0, required=False) is not None:
            return True
        log(f"{word} is not {direction} of where it starts; searching on")
        for index in range(len(word) - 1, -1, -1):
            if index in marked_here:
                self.space(word, f"unmarking {word[index]}")
            if index:
                self.step(BACK[direction], "the way back")
        return False


def heard_of(direction, letters, word, told=None):
    """What a player hears of one direction's letters looking for word:
    up to the letter that decides, the word's last or the first that does
    not fit; a line that ends before it decides, to its end."""
    heard = []
    for letter, expected in zip(letters, word[1:]):
        heard.append(letter)
        if letter != expected:
            break
    decided = heard and (heard[-1] != word[len(heard)] or len(heard) == len(word) - 1)
    if decided:
        return f"{direction}: " + ", ".join(heard)
    return told if told is not None else f"{direction}: " + (", ".join(letters) if letters else "Rand")
