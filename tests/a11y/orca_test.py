#!/usr/bin/python3
"""Plays the game with the keyboard while Debian's Orca listens, and checks
what Orca says.

    tests/support/a11y_session.sh /usr/bin/python3 orca_test.py GAME_BINARY [--report]

Runs inside the private desktop of a11y_session.sh.  Orca runs through
orca_line_buffered.py (which also keeps its launcher from quitting when
another Orca of the same user runs, such as a real session's), with a
private HOME and settings kept in memory, and writes what it would speak to
its debug file (lines "SPEECH OUTPUT"); a11y_session.sh gives it no speech
server, so the test passes alike with or without sound.  The keys go to the game
through the X server (xdotool), as a player's would, and the board's letters
are read over AT-SPI, to know where the words are.

Steps and what Orca must say:
  1. the first word box with its whole word ("Hier");
  2. three words typed, the fourth box emptied, "Wörter verstecken" pressed;
     the proposal read whole ("14"); both size prompts answered with Enter;
     Orca speaks again within MAX_SILENCE of the last Enter (the figures
     from the button to the first prompt, between the prompts and from the
     last Enter on are printed);
  3. F6 and a few arrows: the cursor cell after each move;
  4. Space on a filler cell: its new state, once;
  5. the other words found by ear alone (see Solver): a letter key, Enter
     for the letters from there on, the arrows and Space along a direction
     that spells the word, until Orca tells it found; then the win box,
     closed with Enter, and the game ends by itself.  The solver's keys and
     seconds are printed, per word and in all, as figures, not checks.
With --report it prints every speech line with its time and asserts only
that the steps can be played; with KELMARIN_ORCA_DEBUG=FILE it keeps Orca's
whole debug file there (and its output in FILE.log).
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TIMEOUT = 30          # seconds for any one thing Orca should say, under load
# From the last prompt's Enter to Orca's next speech: about 0.4 s on a quiet
# machine, up to 4.6 s seen under the sanitizers with other builds running;
# a new board sent as a thousand events kept Orca silent for 6 to 32 s.
# Only a guard: the figure itself is printed, and the events a new board
# sends are counted in the board's event tests.
MAX_SILENCE = 10.0
WORDS = ["HAUS", "MAUS", "MOND", "BROT"]
CELL = re.compile(r"(\S), Spalte (\d+), Zeile (\d+)")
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

    def __init__(self, work):
        self.debug_file = os.path.join(work, "orca-debug.out")
        home = os.path.join(work, "home")
        os.makedirs(home)
        env = dict(os.environ, HOME=home, GSETTINGS_BACKEND="memory",
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   LANG="de_DE.UTF-8", LANGUAGE="de", LC_ALL="de_DE.UTF-8")
        self.process = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(HERE, "orca_line_buffered.py"), "--debug-file", self.debug_file],
            env=env, stdout=open(os.path.join(work, "orca.log"), "w"), stderr=subprocess.STDOUT,
            start_new_session=True)
        self.lines = []      # (seconds since start, text)
        self.start = time.monotonic()
        self._file = None
        self._partial = ""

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


def find(obj, role, name, depth=8):
    if obj is None or depth < 0:
        return None
    try:
        if obj.getRoleName() == role and (name is None or obj.name == name):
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
    """{(column, row): letter} of the shown cells, from their names."""
    grid = {}
    for i in range(board.childCount):
        match = CELL.match(board.getChildAtIndex(i).name)
        if match:
            grid[(int(match.group(2)), int(match.group(3)))] = match.group(1)
    return grid


def placements(grid, word):
    """Every reading of the word along a row, a column or the diagonal."""
    found = []
    for (column, row) in grid:
        for dc, dr in ((1, 0), (0, 1), (1, 1)):
            cells = [(column + dc * i, row + dr * i) for i in range(len(word))]
            if all(grid.get(cell) == letter for cell, letter in zip(cells, word)):
                found.append(cells)
    return found


def checked(board, cell):
    index = (cell[1] - 1) * board.queryTable().nColumns + cell[0] - 1
    return board.getChildAtIndex(index).getState().contains(pyatspi.STATE_CHECKED)


class Player:
    def __init__(self, orca, board):
        self.orca, self.board, self.cursor = orca, board, (1, 1)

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
            self.orca.said(since, f"Spalte {target[0]}, Zeile {target[1]}")


def play(orca, game_pid, report):
    since = orca.mark()
    app = game_app(game_pid)
    if not check(app is not None, "the game is on the accessibility bus"):
        return
    focus_window(game_pid)
    # 1. The window opens with the focus on the first box, which says "Hier".
    first = orca.said(since, "Wort 1")
    orca.quiet()
    if first is not None and not report:
        heard = [text for _, text in orca.lines[first:]]
        check(any(re.match(r"Hier\b", text) for text in heard) and not any(re.match(r"Hie\b", text) for text in heard),
              f"the first box is read whole: {heard}")

    # 2. The words, the next box emptied, the button pressed (back through
    # the boxes above and the buttons, from the last).
    for word in WORDS:
        type_text(word)
        keys("Tab")
    keys("BackSpace")
    orca.quiet()
    since = orca.mark()
    keys(*["shift+Tab"] * (len(WORDS) + 3))
    orca.said(since, "Wörter verstecken")
    orca.quiet()
    # Each prompt is spoken as the dialog, then its field with the proposal.
    field = re.compile(r"\d+ ausgewählt\.$")
    since = orca.mark()
    pressed = time.monotonic() - orca.start
    keys("space")
    prompt = orca.said(since, "Spaltenanzahl")
    if prompt is None:
        return
    # How long the command kept Orca from the first prompt.  Only told: the
    # dialog itself comes late on a loaded machine.
    log(f"the first prompt was spoken {orca.lines[prompt][0] - pressed:.2f} s after the button")
    proposal = orca.wait_for("the proposal", field.match, prompt)
    if proposal is not None and not report:
        check(orca.lines[proposal][1] == "14 ausgewählt.",
              f"the prompt's proposal is read whole: {orca.lines[proposal][1]!r}")
    since = orca.mark()
    between = time.monotonic() - orca.start
    key_closing_box("Return", app, "Spaltenanzahl")
    prompt = orca.said(since, "Zeilenanzahl")
    if prompt is None or orca.wait_for("the proposal", field.match, prompt) is None:
        return
    # The same step without a new board, printed beside the silence after
    # the last prompt, so that the figure shows what the machine made of it.
    reference = orca.lines[prompt][0] - between
    orca.quiet()
    since = orca.mark()
    enter = time.monotonic() - orca.start
    key_closing_box("Return", app, "Zeilenanzahl")
    # With no window manager here, the test gives the window back the
    # keyboard as one would when the dialog closes.
    focus_window(game_pid)
    next_speech = orca.wait_for("anything after the last prompt", lambda line: line.strip() != "Enter", since,
                                timeout=60)
    if next_speech is not None:
        silence = orca.lines[next_speech][0] - enter
        log(f"Orca spoke {silence:.2f} s after the last prompt's Enter: {orca.lines[next_speech][1]!r}"
            f" ({reference:.2f} s from the first prompt's Enter to the second prompt)")
        if not report:
            check(silence <= MAX_SILENCE, f"Orca speaks within {MAX_SILENCE} s of the last prompt "
                                          f"(after {silence:.2f} s)")

    board = find(app, "table", "Buchstabenfeld")
    deadline = time.monotonic() + TIMEOUT
    grid = {}
    while time.monotonic() < deadline:
        grid = read_grid(board) if board is not None else {}
        if len(grid) == 14 * 14:
            break
        time.sleep(0.1)
    if not check(len(grid) == 14 * 14, f"the board shows 14 x 14 letters (has {len(grid)})"):
        return
    orca.quiet()

    # 3. F6 and a few arrows.
    player = Player(orca, board)
    since = orca.mark()
    keys("F6")
    orca.said(since, f"{grid[(1, 1)]}, Spalte 1, Zeile 1")
    orca.quiet()
    # Left and Right name the new cell alone; Up and Down read its row
    # (Orca's choice for tables, which its own settings change).  Row 1 and
    # column 1 never hold a word, so each of these cells is unmarked.
    for target, alone in (((2, 1), True), ((1, 1), True), ((1, 2), False)):
        since = orca.mark()
        player.go_to(target)
        orca.quiet()
        if not report:
            heard = [text for _, text in orca.lines[since:]]
            name = f"{grid[target]}, Spalte {target[0]}, Zeile {target[1]}."
            if alone:
                check(heard[:2] == [name, "nicht markiert."], f"after the move Orca names {name!r}: {heard}")
            else:
                check(name in heard and heard[-1] == "nicht markiert.", f"after the move Orca reads {name!r}: {heard}")

    # 4. Space on a filler: column 1 never holds a word.
    for state in ("ausgewählt", "nicht ausgewählt"):
        since = orca.mark()
        keys("space")
        orca.wait_for(f"the filler {state}", lambda line: line.strip(" .").endswith(state)
                      and (state != "ausgewählt" or "nicht" not in line), since, timeout=10)
        orca.quiet()
        if not report:
            heard = [text for _, text in orca.lines[since:]]
            check(sum(state in text and (state != "ausgewählt" or "nicht" not in text) for text in heard) == 1,
                  f"Space on the filler is heard once as {state!r}: {heard}")

    # 5. The rest of the words, found by ear alone.
    solve(orca, app)


# "Spalte 5, Zeile 3: rechts: H, A, U, S, unten: H, Q, schräg: H, M", after
# Orca's own word for a notification.
READOUT = re.compile(r"Spalte (\d+), Zeile (\d+): rechts: ([A-Z, ]*), unten: ([A-Z, ]*), schräg: ([A-Z, ]*)")
STATE = re.compile(r"^(nicht )?markiert\.?$")
FOUND = re.compile(r"\b([A-Z]+) gefunden\b")
# Along a direction: the keys of one step, and its way in columns and rows.
STEPS = {"rechts": (["Right"], (1, 0)), "unten": (["Down"], (0, 1)), "schräg": (["Right", "Down"], (1, 1))}
BACK = {"rechts": ["Left"], "unten": ["Up"], "schräg": ["Left", "Up"]}


class Solver:
    """Finds the words on the board knowing only the list it typed and what
    Orca says: a letter key jumps to the word's first letter, Enter tells the
    letters from there in the three directions, and where one of them starts
    with the word, the solver walks along it and marks what Orca does not
    call marked, until Orca says the word is found."""

    def __init__(self, orca):
        self.orca = orca
        self.keys = 0
        self.since = orca.mark()  # everything Orca said while solving

    def press(self, *names):
        self.keys += len(names)
        keys(*names)

    def found(self, word):
        self.orca.poll()
        return any(word in FOUND.findall(text) for _, text in self.orca.lines[self.since:])

    def state_after(self, since, name=None):
        """Whether Orca called a cell marked: the first state it said after
        the cell's name (any cell's when name is None), or None."""
        lines = [text.strip() for _, text in self.orca.lines[since:]]
        if name is not None:
            named = [i for i, text in enumerate(lines) if text.endswith(", " + name)]
            if not named:
                return None
            lines = lines[named[0]:]
        states = [text for text in lines if STATE.match(text)]
        return (not states[0].startswith("nicht")) if states else None

    def step(self, names, cell, what):
        """Presses keys that take the cursor to cell; whether Orca calls it
        marked.  A step down reads the whole row, a diagonal one the cell
        passed on the way too: the state is the one said after the cell's
        own name."""
        name = f"Spalte {cell[0]}, Zeile {cell[1]}."
        since = self.orca.mark()
        self.press(*names)
        self.orca.wait_for(what, lambda _: self.state_after(since, name) is not None, since)
        return self.state_after(since, name)

    def space(self, what):
        since = self.orca.mark()
        self.press("space")
        self.orca.wait_for(what, lambda line: line.strip(" .") in ("ausgewählt", "nicht ausgewählt"), since,
                           timeout=10)
        # The found word comes right after the marking that found it.
        self.orca.wait_for("a found word", FOUND.search, since, timeout=1.0, required=False)

    def jump(self, letter):
        """The letter key: whether Orca calls the cell it lands on marked, or
        None when it says there is no other such letter."""
        since = self.orca.mark()
        self.press(letter.lower())
        self.orca.wait_for(f"the jump to {letter}",
                           lambda line: STATE.match(line.strip()) or "Kein" in line, since)
        self.orca.quiet(0.3)
        heard = [text for _, text in self.orca.lines[since:]]
        if any(f"Kein weiteres {letter}" in text for text in heard):
            return None
        if any(f"Kein {letter}" in text for text in heard):
            check(False, f"Orca finds {letter} on the board: {heard}")
        # A jump to another row reads the row, then the cell's state.
        states = [text for text in heard if STATE.match(text.strip())]
        return bool(states) and not states[-1].startswith("nicht")

    def readout(self):
        since = self.orca.mark()
        self.press("Return")
        index = self.orca.wait_for("the letters from the cursor on", READOUT.search, since)
        self.orca.quiet(0.3)
        if index is None:
            return None
        match = READOUT.search(self.orca.lines[index][1])
        lines = {name: match.group(group).replace(",", " ").split()
                 for name, group in (("rechts", 3), ("unten", 4), ("schräg", 5))}
        return (int(match.group(1)), int(match.group(2))), lines

    def find(self, word):
        tried = set()
        while not self.found(word) and not failures:
            state = self.jump(word[0])
            told = self.readout()
            if told is None or told[0] in tried:
                # Every cell with the word's first letter was tried.
                return self.found(word)
            start, lines = told
            tried.add(start)
            if state is None:
                # The cursor stayed on the only such letter, whose state was
                # not said: a step aside and back says it.
                aside = (start[0] - 1, start[1]) if start[0] > 1 else (start[0] + 1, start[1])
                self.step(["Left" if aside[0] < start[0] else "Right"], aside, "the step aside")
                state = self.step(["Right" if aside[0] < start[0] else "Left"], start, "the step back")
            for direction, letters in lines.items():
                if letters[:len(word)] != list(word):
                    continue
                keys_of_step, (dc, dr) = STEPS[direction]
                cells = [(start[0] + dc * i, start[1] + dr * i) for i in range(len(word))]
                marked_here = []
                since = self.orca.mark()
                for index, cell in enumerate(cells):
                    marked = state if index == 0 else self.step(keys_of_step, cell, f"the step to {word[index]}")
                    if not marked:
                        self.space(f"marking {word[index]} of {word}")
                        marked_here.append(index)
                        if self.found(word):
                            return True
                if self.orca.wait_for(f"{word} found", lambda line: word in FOUND.findall(line), since,
                                      timeout=2.0, required=False) is not None:
                    return True
                # The letters spell the word by chance: what was marked for
                # it is unmarked again on the way back to its start.
                log(f"{word} is not at {start} {direction}; searching on")
                for index in range(len(word) - 1, -1, -1):
                    if index in marked_here:
                        self.space(f"unmarking {word[index]}")
                    if index:
                        self.step(BACK[direction], cells[index - 1], "the way back")
        return self.found(word)


def solve(orca, app):
    solver = Solver(orca)
    since = orca.mark()
    started = time.monotonic()
    for word in WORDS[1:]:
        keys_before, word_started = solver.keys, time.monotonic()
        found = solver.find(word)
        log(f"solver: {word} in {solver.keys - keys_before} keys and {time.monotonic() - word_started:.1f} s")
        if not check(found, f"Orca says {word} is found"):
            return
    log(f"solver: {len(WORDS) - 1} words in {solver.keys} keys and {time.monotonic() - started:.1f} s")
    if orca.said(since, "Gratuliere, du hast es geschafft !!!") is not None:
        # Closing the box ends the game, which the caller waits for.  By the
        # button's action, not a key: Qt's accessibility bridge holds a copy
        # of each key event until the screen reader's registry answers, and
        # a key that ends the program leaves its copy behind, which the
        # sanitizer build reports as a leak at exit.
        ok = find(app, "push button", "OK") or find(app, "push button", "&OK")
        if check(ok is not None, "the win box has an OK button"):
            ok.queryAction().doAction(0)


def main():
    game = sys.argv[1]
    # A missing tool fails the test with the package to install: a test that
    # skipped itself would hide a broken build.
    for tool, package in (("orca", "orca"), ("xdotool", "xdotool")):
        if shutil.which(tool) is None:
            log(f"FAIL: '{tool}' not found; install the Debian package {package}")
            return 1
    report = "--report" in sys.argv
    work = tempfile.mkdtemp(prefix="kelmarin-orca.")
    # Stopped from outside (ctest's limit): still report what Orca said.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: stopped from outside"))
    no_key_repeat()
    orca = Orca(work)
    game_process = None
    try:
        first = orca.wait_for("its first words", lambda line: True, 0, timeout=60)
        if first is None:
            return 1
        orca.quiet()
        log(f"Orca is up after {orca.lines[-1][0]:.1f} s")
        game_log = os.path.join(work, "game.log")
        game_process = subprocess.Popen([game], stdout=open(game_log, "w"), stderr=subprocess.STDOUT)
        play(orca, game_process.pid, report)
        if not failures:
            # The win box closed: the game ends by itself.
            try:
                status = game_process.wait(30)
                check(status == 0, f"the game ended with status {status} after the win box")
            except subprocess.TimeoutExpired:
                check(False, "the game ended within 30 s of the win box")
    finally:
        orca.poll()
        log("---- what Orca said (seconds since it started) ----")
        for at, text in orca.lines:
            log(f"{at:7.2f}  {text}")
        if game_process is not None and game_process.poll() is None:
            game_process.kill()
            game_process.wait()
        orca.stop()
        # What the game said (a sanitizer's report, say) when it failed.
        if failures and game_process is not None and os.path.getsize(game_log):
            log("---- the game's output ----")
            with open(game_log, errors="replace") as output:
                log(output.read())
        keep = os.environ.get("KELMARIN_ORCA_DEBUG")
        if keep and os.path.exists(orca.debug_file):
            shutil.copy(orca.debug_file, keep)
            shutil.copy(os.path.join(work, "orca.log"), keep + ".log")
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        log(f"FAIL: {len(failures)} check(s) failed")
        return 1
    log("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
