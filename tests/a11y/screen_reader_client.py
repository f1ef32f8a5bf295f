#!/usr/bin/python3
"""Plays Kelmarin over AT-SPI the way a screen-reader user would, and checks
what a screen reader hears on the way.

Run by run_bus_test.sh on a private X server, session bus and accessibility
bus.  The client registers what it listens for before the game starts: it
says so by creating the file --ready-file, and then reads the game's process
id from --pid-file once the runner has started the game (or takes --pid for
a game started already).  The client
  - types three short words into the word boxes and hides them in a 14 x 14
    board, answering both size dialogs;
  - reads the board's letters through the table;
  - moves onto the board with F6, walks it with the arrow keys and marks with
    Space, hearing a focus event for every cell the cursor reaches and a
    checked event for every mark;
  - toggles a cell through its accessible action;
  - leaves the board with F6 for the control it came from, and comes back;
  - finds the hidden words and marks them with the keyboard, hearing
    "gefunden" on each word's box, until the game congratulates;
  - closes the congratulation box, after which the game ends by itself.
Every wait is for an event or a state, bounded by a timeout.  Exits 0 when
every check passed; otherwise prints the failed check and what it heard.
"""

import argparse
import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orca_player import role_name  # noqa: E402

# Generous: the same test runs against a sanitizer build on a busy machine.
TIMEOUT = 20.0
# How long a key may take to change what the game reports: as long as the
# run allows (run_bus_test.sh stops the client after 150 s).  A key goes
# from the registry through the X server to the game, and on a busy machine
# all three may wait their turn for many seconds; the events that the change
# brings are then checked as soon as it has come.
KEY_EFFECT = 120.0
# A call of an action is answered once the game has queued what it does:
# milliseconds.  A marking that opened the win box inside the call kept the
# caller waiting until the box was closed (15 s, the call's time limit).
# Only a guard that tells the two apart on a busy machine.
ACTION_REPLY = 5.0

WORDS = ["HAUS", "MAUS", "MOND"]
SIZE = 14

KEY_F6 = 0xFFC3
KEY_LEFT = 0xFF51
KEY_UP = 0xFF52
KEY_RIGHT = 0xFF53
KEY_DOWN = 0xFF54
KEY_SPACE = 0x0020

CELL_NAME = re.compile(r"^(.+), Spalte (\d+), Zeile (\d+)$")
# Words run right, down or diagonally down-right.
DIRECTIONS = [(1, 0), (0, 1), (1, 1)]

START = time.monotonic()


def log(message):
    print(f"[{time.monotonic() - START:7.3f}] {message}", flush=True)


class CheckFailed(Exception):
    pass


def check(condition, message, quiet=False):
    if not condition:
        raise CheckFailed(message)
    if not quiet:
        log(f"ok: {message}")


def safe(call, default=None):
    """What a call on a remote object returns, or `default` when the object is
    gone (a closed dialog, the game ending)."""
    try:
        return call()
    except Exception:  # noqa: BLE001 - any D-Bus error means "not there"
        return default


def described(obj):
    """An object's name, and for a cell of the board its place in the table,
    as a screen reader's table commands tell it: "Q, Spalte 3, Zeile 2".  A
    cell's own name is its letter."""
    name = obj.name
    if role_name(obj) == "table cell":
        table = obj.parent.queryTable()
        index = obj.getIndexInParent()
        name += f", Spalte {table.getColumnAtIndex(index) + 1}, Zeile {table.getRowAtIndex(index) + 1}"
    return name


class Event:
    """An event as heard, with what a screen reader would read out at once
    (the source's name, with a cell's place, and role), fetched while the
    source still exists."""

    def __init__(self, raw, index):
        self.index = index
        self.type = raw.type
        self.detail1 = raw.detail1
        self.detail2 = raw.detail2
        self.source = raw.source
        self.name = safe(lambda: described(raw.source), "?")
        self.role = safe(lambda: role_name(raw.source), "?")
        self.data = safe(lambda: raw.any_data)

    def __str__(self):
        data = self.data if isinstance(self.data, (str, int)) else ""
        return f"#{self.index} {self.type} [{self.role} | {self.name!r}] {self.detail1} {self.detail2} {data!r}"


class Listener:
    """Records every event of interest; waits pump the GLib main loop, which
    is where pyatspi delivers them."""

    TYPES = [
        "focus:",
        "object:state-changed:focused",
        "object:state-changed:checked",
        "object:property-change:accessible-description",
        "object:property-change:accessible-name",
        "object:children-changed",
        "object:model-changed",
        "object:row-inserted",
        "object:row-deleted",
        "object:column-inserted",
        "object:column-deleted",
        "object:active-descendant-changed",
        "window:create",
        "window:activate",
        "window:destroy",
    ]

    def __init__(self):
        self.pid = None  # the game's, once it runs: events from others are dropped
        self.events = []
        self.context = GLib.MainContext.default()
        # A timer that fires now and then, so that a blocking iteration always
        # comes back to look at the clock, also when nothing is heard.
        GLib.timeout_add(50, lambda: True)
        pyatspi.Registry.registerEventListener(self._heard, *self.TYPES)

    def _heard(self, raw):
        # Only our game: the registry daemon and the bus itself send events too.
        if safe(lambda: raw.source.get_process_id()) != self.pid:
            return
        event = Event(raw, len(self.events))
        self.events.append(event)
        # A new puzzle renames every cell and changes the table's children:
        # hundreds of events, counted in hide_words, not printed.
        if not (event.type.startswith("object:children-changed") and event.role == "table") and \
                not (event.type == "object:property-change:accessible-name" and event.role == "table cell"):
            log(f"heard {event}")

    def mark(self):
        return len(self.events)

    def game_running(self):
        try:
            os.kill(self.pid, 0)
            return True
        except ProcessLookupError:
            return False

    def wait_event(self, what, predicate, since, timeout=TIMEOUT):
        """The first event from `since` on that satisfies `predicate`."""
        end = time.monotonic() + timeout
        position = since
        while True:
            while position < len(self.events):
                event = self.events[position]
                position += 1
                if predicate(event):
                    return event
            if not self.game_running():
                raise CheckFailed(f"the game ended while waiting for {what}")
            if time.monotonic() >= end:
                heard = "\n".join(f"    {e}" for e in self.events[since:]) or "    nothing"
                raise CheckFailed(f"no {what} within {timeout:.0f} s; heard since:\n{heard}")
            self.context.iteration(True)

    def settle(self, probe):
        """Makes sure that every event the game sent before now has been
        heard.  `probe` makes a call that the game itself answers; the game
        answers it only after the events it sent before, and once the answer
        is in, those events are waiting in the main loop."""
        probe()
        while self.context.pending():
            self.context.iteration(False)

    def wait_until(self, what, condition, timeout=TIMEOUT, game_may_end=False):
        """Polls `condition` between main-loop iterations until it returns
        something true."""
        end = time.monotonic() + timeout
        while True:
            result = condition()
            if result:
                return result
            if not game_may_end and not self.game_running():
                raise CheckFailed(f"the game ended while waiting for {what}")
            if time.monotonic() >= end:
                raise CheckFailed(f"{what} did not happen within {timeout:.0f} s")
            self.context.iteration(True)


def children(obj):
    count = safe(lambda: obj.childCount, 0)
    return [c for c in (safe(lambda i=i: obj.getChildAtIndex(i)) for i in range(count)) if c is not None]


def find(obj, role, name, depth=6):
    """The first descendant with this role and name (a callable name matches
    by test)."""
    for child in children(obj):
        child_role = safe(lambda: role_name(child))
        child_name = safe(lambda: child.name)
        if child_role == role and (name(child_name) if callable(name) else child_name == name):
            return child
        if depth > 1 and child_role != "table":
            found = find(child, role, name, depth - 1)
            if found is not None:
                return found
    return None


def press(obj, action_name):
    """Runs the object's action of that name.  Qt names its standard actions
    with a capital ("Press", "Toggle"), so the name is matched in any case."""
    action = obj.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    matching = [i for i, name in enumerate(names) if name.lower() == action_name.lower()]
    check(matching, f"{obj.name!r} offers the action {action_name!r} (has {names})", quiet=True)
    action.doAction(matching[0])


def key(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


def has_state(obj, state):
    return safe(lambda: obj.getState().contains(state), False)


class Game:
    def __init__(self, listener, pid):
        self.listener = listener
        self.pid = pid
        self.app = None
        self.window = None
        self.board = None
        self.letters = {}  # (column, row) -> letter
        self.checked = {}  # (column, row) -> what the board shows
        self.cursor = None

    # ---- finding the game ----

    def find_app(self):
        def app():
            desktop = pyatspi.Registry.getDesktop(0)
            for candidate in children(desktop):
                if safe(lambda: candidate.get_process_id()) == self.pid:
                    return candidate
            return None

        self.app = self.listener.wait_until("the game appearing on the accessibility bus", app, 30)
        log(f"application {self.app.name!r}")

    def top_level(self, title):
        for window in children(self.app):
            if safe(lambda: window.name) == title:
                return window
        return None

    def find_window(self):
        self.window = self.listener.wait_until(
            "the window 'Kelmarinspiel'", lambda: self.top_level("Kelmarinspiel"), 30)
        check(role_name(self.window) in ("frame", "window", "filler"),
              f"the top level 'Kelmarinspiel' is a window (role {role_name(self.window)!r})")
        self.board = find(self.window, "table", "Buchstabenfeld")
        check(self.board is not None, "the window holds the table 'Buchstabenfeld'")

    def word_box(self, number):
        box = find(self.window, "text", f"Wort {number}")
        check(box is not None, f"the text box 'Wort {number}' is there", quiet=True)
        return box

    def button(self, name):
        button = find(self.window, "push button", name)
        check(button is not None, f"the button {name!r} is there", quiet=True)
        return button

    # ---- setting up a puzzle ----

    def enter_words(self):
        for number in range(1, 21):
            box = self.word_box(number)
            check("EditableText" in pyatspi.listInterfaces(box), f"'Wort {number}' is editable")
        for number, word in enumerate(WORDS + [""], start=1):
            box = self.word_box(number)
            check(box.queryEditableText().setTextContents(word), f"'Wort {number}' accepts {word!r}")
            self.listener.wait_until(f"'Wort {number}' reading {word!r}",
                                     lambda: box.queryText().getText(0, -1) == word)

    def answer_size_dialog(self, title, size):
        dialog = self.listener.wait_until(f"the dialog {title!r}", lambda: self.top_level(title))
        field = self.listener.wait_until(
            f"the text field of {title!r}",
            lambda: find(dialog, "text", lambda name: True))
        proposed = field.queryText().getText(0, -1)
        log(f"dialog {title!r} proposes {proposed!r}")
        check(proposed.strip().isdigit(), f"{title!r} is prefilled with a number")
        check(field.queryEditableText().setTextContents(str(size)), f"{title!r} accepts {size}")
        ok = find(dialog, "push button", lambda name: name in ("OK", "&OK"))
        check(ok is not None, f"{title!r} has an OK button")
        press(ok, "Press")
        self.listener.wait_until(f"the dialog {title!r} closing", lambda: self.top_level(title) is None)

    def hide_words(self):
        since = self.listener.mark()
        press(self.button("Wörter verstecken"), "Press")
        self.answer_size_dialog("Spaltenanzahl", SIZE)
        self.answer_size_dialog("Zeilenanzahl", SIZE)

        def puzzle_shown():
            if safe(lambda: self.board.childCount) != SIZE * SIZE:
                return False
            last = safe(lambda: described(self.board.getChildAtIndex(SIZE * SIZE - 1)), "")
            match = CELL_NAME.match(last)
            return match is not None and match.group(1) != "leer"

        self.listener.wait_until(f"a {SIZE} x {SIZE} board with letters", puzzle_shown)
        # What the table said about the new puzzle.  The cells are new
        # objects that a screen reader reads when it meets them; a message
        # per cell kept Orca busy for seconds.
        self.settle()
        changes = {}
        for event in self.listener.events[since:]:
            if safe(lambda: event.source == self.board, False) or event.role == "table cell":
                changes[event.type] = changes.get(event.type, 0) + 1
        log(f"events on the table and its cells while the puzzle came: {changes or 'none'}")
        check(sum(changes.values()) <= 5, "the new puzzle reaches the bus in a handful of events, "
                                          f"not one per cell ({sum(changes.values())})")

    def read_board(self):
        table = self.board.queryTable()
        check(table.nRows == SIZE and table.nColumns == SIZE,
              f"the table has {SIZE} rows and {SIZE} columns (has {table.nRows} x {table.nColumns})")
        self.letters.clear()
        self.checked.clear()
        for cell in children(self.board):
            if len(cell.name) != 1:
                raise CheckFailed(f"the cell name {cell.name!r} is not its letter alone")
            name = described(cell)
            match = CELL_NAME.match(name)
            if match is None:
                raise CheckFailed(f"the cell {name!r} has no place '<letter>, Spalte <n>, Zeile <n>' in the table")
            letter, column, row = match.group(1), int(match.group(2)), int(match.group(3))
            if not (len(letter) == 1 and "A" <= letter <= "Z"):
                raise CheckFailed(f"the cell {name!r} shows no letter A..Z")
            self.letters[(column, row)] = letter
            self.checked[(column, row)] = has_state(cell, pyatspi.STATE_CHECKED)
        check(len(self.letters) == SIZE * SIZE, f"the board names all {SIZE * SIZE} cells")
        corner = table.getAccessibleAt(0, 0)
        check(CELL_NAME.match(described(corner)) and described(corner).endswith(", Spalte 1, Zeile 1"),
              f"the table's cell at row 0, column 0 is {described(corner)!r}")
        check(role_name(corner) == "table cell", "a cell has the role table cell")
        states = sorted(str(s.value_nick) for s in corner.getState().getStates())
        log(f"states of {corner.name!r}: {states}")
        # Qt 6.4's AT-SPI bridge drops the checkable state of an accessible
        # (only checked gets through), so it is reported, not required.
        if not has_state(corner, pyatspi.STATE_CHECKABLE):
            log("note: the cells do not report the state checkable on this Qt")
        rows = ["".join(self.letters[(c, r)] for c in range(1, SIZE + 1)) for r in range(1, SIZE + 1)]
        log("the board:\n    " + "\n    ".join(rows))

    def placements(self, word):
        """Every place the word can be read in the board, each a list of
        (column, row).  The game never starts a word in column 1 or row 1."""
        found = []
        for column in range(2, SIZE + 1):
            for row in range(2, SIZE + 1):
                for dc, dr in DIRECTIONS:
                    cells = [(column + k * dc, row + k * dr) for k in range(len(word))]
                    if all(self.letters.get(cell) == word[k] for k, cell in enumerate(cells)):
                        found.append(cells)
        return found

    # ---- the board by keyboard ----

    def cell_name(self, cell):
        column, row = cell
        return f"{self.letters[cell]}, Spalte {column}, Zeile {row}"

    def cell(self, cell):
        column, row = cell
        return self.board.queryTable().getAccessibleAt(row - 1, column - 1)

    def settle(self):
        self.listener.settle(lambda: safe(lambda: self.board.queryTable().nRows))

    def expect_settled_focus(self, since, name, what, quiet=False):
        """A screen reader speaks what it hears take the focus: both the focus
        event and the focused state must come for `name`, and once everything
        the key caused has been heard, it must be the last object that took
        the focus; otherwise the screen reader speaks that one instead."""
        self.listener.wait_event(
            f"focus event on {name!r} ({what})",
            lambda e: e.type.startswith("focus") and e.name == name, since)
        event = self.listener.wait_event(
            f"state-changed:focused = 1 on {name!r} ({what})",
            lambda e: e.type == "object:state-changed:focused" and e.detail1 == 1 and e.name == name, since)
        check(True, f"{what}: {name!r} took the focus", quiet)
        self.settle()
        heard = self.listener.events[since:]
        last_focus = [e for e in heard if e.type.startswith("focus")][-1]
        last_focused = [e for e in heard if e.type == "object:state-changed:focused" and e.detail1 == 1][-1]
        check(last_focus.name == name and last_focused.name == name,
              f"{what}: after everything the key caused, the focus is on {name!r} "
              f"(last focus event: {last_focus.name!r}, last focused state: {last_focused.name!r})", quiet)
        return event

    def expect_focus(self, since, cell, what, quiet=False):
        """The cursor reached `cell`, and the screen reader says so."""
        name = self.cell_name(cell)
        event = self.expect_settled_focus(since, name, what, quiet)
        check(event.role == "table cell", f"{name!r} is a table cell", quiet)
        check(has_state(self.cell(cell), pyatspi.STATE_FOCUSED), f"{name!r} reports the state focused", quiet)
        if quiet:
            log(f"{what}: heard {name!r}")
        self.cursor = cell

    def move(self, keysym, step, what, quiet=False):
        since = self.listener.mark()
        key(keysym)
        target = (self.cursor[0] + step[0], self.cursor[1] + step[1])
        self.expect_focus(since, target, what, quiet)

    def go_to(self, target):
        while self.cursor[0] < target[0]:
            self.move(KEY_RIGHT, (1, 0), "Right", quiet=True)
        while self.cursor[0] > target[0]:
            self.move(KEY_LEFT, (-1, 0), "Left", quiet=True)
        while self.cursor[1] < target[1]:
            self.move(KEY_DOWN, (0, 1), "Down", quiet=True)
        while self.cursor[1] > target[1]:
            self.move(KEY_UP, (0, -1), "Up", quiet=True)

    def expect_checked(self, since, cell, what):
        """The board flips the cell's mark; a screen reader hears the new state.
        The mark comes whenever the key or the action reaches the game; the
        game tells its listeners before it answers the next call, so once the
        cell reports the new state and the game has answered once more, the
        event must have been heard."""
        name = self.cell_name(cell)
        now = not self.checked[cell]
        self.listener.wait_until(
            f"{name!r} reporting checked = {int(now)} ({what})",
            lambda: has_state(self.cell(cell), pyatspi.STATE_CHECKED) == now, timeout=KEY_EFFECT)
        self.settle()
        heard = [e for e in self.listener.events[since:]
                 if e.type == "object:state-changed:checked" and e.name == name]
        if not heard:
            told = "\n".join(f"    {e}" for e in self.listener.events[since:]) or "    nothing"
            raise CheckFailed(f"{name!r} reports checked = {int(now)} ({what}), but no state-changed:checked "
                              f"came for it; heard since:\n{told}")
        event = heard[-1]
        check(event.detail1 == int(now), f"{what}: {name!r} is now {'checked' if now else 'unchecked'}")
        self.checked[cell] = now
        description = self.cell(cell).description
        check(description == ("markiert" if now else "nicht markiert"),
              f"{name!r} is described as {description!r}")

    def space(self, what):
        since = self.listener.mark()
        key(KEY_SPACE)
        self.expect_checked(since, self.cursor, what)

    def focus_window(self):
        """Gives the game's window the keyboard, as a window manager would on
        a desktop.  Qt only reports focus changes in the active window."""
        result = subprocess.run(
            ["xdotool", "search", "--sync", "--pid", str(self.pid), "--name", "^Kelmarinspiel$",
             "windowfocus", "--sync"],
            capture_output=True, text=True, timeout=TIMEOUT)
        check(result.returncode == 0, f"xdotool gave the window the focus ({result.stderr.strip()})")
        self.listener.wait_until("the window becoming active",
                                 lambda: has_state(self.window, pyatspi.STATE_ACTIVE))

    # ---- finding words ----

    def toggle_last(self, cell):
        """The cell's toggle action, as switch access or voice control runs
        it.  The call must come back at once: the marking, and the win box
        it may bring, come after it, or the caller would wait for the box
        to be closed."""
        started = time.monotonic()
        press(self.cell(cell), "toggle")
        took = time.monotonic() - started
        log(f"the toggle action on {self.cell_name(cell)!r} returned after {took:.3f} s")
        check(took < ACTION_REPLY, f"the toggle action returns within {ACTION_REPLY} s (took {took:.3f} s)")

    def win_box(self):
        return next((w for w in children(self.app)
                     if find(w, "label", lambda n: n and "Gratuliere, du hast es geschafft !!!" in n)), None)

    def mark_word(self, number, last_by_action=False):
        """Marks one placement after the other with the keyboard until the box
        of the word says "gefunden"; with last_by_action the last letter of
        each through the cell's toggle action instead.  Another reading of the word made by
        chance from the filler letters is no placement; marking it changes
        nothing but its colours."""
        word = WORDS[number - 1]
        box = self.word_box(number)
        candidates = self.placements(word)
        log(f"{word} can be read at {candidates}")
        check(candidates, f"{word} can be read in the board")
        for cells in candidates:
            since = self.listener.mark()
            to_mark = [cell for cell in cells if not self.checked[cell]]
            for cell in cells:
                self.go_to(cell)
                # A cell the board shows marked is marked already: Space
                # would only take its colour away.
                if cell not in to_mark:
                    continue
                if last_by_action and cell == to_mark[-1]:
                    marked = self.listener.mark()
                    self.toggle_last(cell)
                    self.expect_checked(marked, cell, f"the toggle action marking {word}")
                else:
                    self.space(f"marking {word}")
            # The box's description is set in the same key press as the last
            # mark, and the game answers after it has sent the events of that
            # press, so reading it now is enough to know.
            if safe(lambda: box.description) == "gefunden":
                event = self.listener.wait_event(
                    f"description change to 'gefunden' on 'Wort {number}'",
                    lambda e: e.type == "object:property-change:accessible-description"
                    and e.name == f"Wort {number}", since)
                # The event carries no value on Qt 6.4 (its data is empty); a
                # screen reader reads the new description from the box.
                log(f"'Wort {number}' ({word}) is found: {event}")
                return
            log(f"{word} is not at {cells}; trying the next place")
        raise CheckFailed(f"marking every place of {word} never made 'Wort {number}' say gefunden")


def play(listener, pid):
    game = Game(listener, pid)
    game.find_app()
    game.find_window()
    for name in ("Wörter verstecken", "Aufgeben", "Hilfe"):
        game.button(name)
    start_cell = safe(lambda: described(game.board.getChildAtIndex(0)), "")
    check(start_cell == "leer, Spalte 1, Zeile 1", f"before a puzzle the first cell reads {start_cell!r}")

    log("== entering the words and hiding them")
    game.enter_words()
    game.hide_words()
    game.read_board()
    for number in range(1, len(WORDS) + 1):
        log(f"'Wort {number}' reads {game.word_box(number).queryText().getText(0, -1)!r}, "
            f"described {game.word_box(number).description!r}")
    check(game.word_box(2).description != "gefunden", "'Wort 2' is not found yet")

    log("== onto the board with F6")
    game.focus_window()
    # The control F6 leaves, to which F6 on the board gives the focus back.
    game.settle()
    came_from = [e for e in listener.events if e.type.startswith("focus")][-1]
    log(f"the focus is on {came_from.name!r} ({came_from.role})")
    since = listener.mark()
    key(KEY_F6)
    game.cursor = None
    game.expect_focus(since, (1, 1), "F6")
    game.move(KEY_RIGHT, (1, 0), "Right")
    game.move(KEY_DOWN, (0, 1), "Down")
    game.space("Space")
    game.space("Space again")

    log("== the toggle action")
    # A cell that lies on no reading of any word is a filler letter for
    # certain, so toggling it can neither find a word nor end the game.
    word_cells = {cell for word in WORDS for cells in game.placements(word) for cell in cells}
    filler = next(cell for cell in sorted(game.letters, key=lambda c: (-c[1], -c[0]))
                  if cell not in word_cells and cell != game.cursor)
    for what in ("toggle action", "toggle action again"):
        since = listener.mark()
        press(game.cell(filler), "toggle")
        game.expect_checked(since, filler, what)
    # The action left the keyboard where it was.
    check(has_state(game.cell(game.cursor), pyatspi.STATE_FOCUSED),
          f"{game.cell_name(game.cursor)!r} still has the focus")

    log("== F6 back to the word boxes, and onto the board again")
    since = listener.mark()
    key(KEY_F6)
    game.expect_settled_focus(since, came_from.name, "F6 on the board")
    check(came_from.role == "text", f"F6 gave the focus back to the text box {came_from.name!r}")
    since = listener.mark()
    key(KEY_F6)
    # Where the cursor stands now is the game's choice; whichever cell it
    # is, the screen reader must hear it.
    cell_event = listener.wait_event("focus event on a cell (F6 again)",
                                     lambda e: e.type.startswith("focus") and e.role == "table cell", since)
    match = CELL_NAME.match(cell_event.name)
    check(match is not None, f"F6 again: the focus went to the cell {cell_event.name!r}")
    game.expect_focus(since, (int(match.group(2)), int(match.group(3))), "F6 again")

    log("== finding the words with the keyboard")
    word_one = game.word_box(1).description
    log(f"'Wort 1' is described {word_one!r} before any word is marked")
    for number in range(1, len(WORDS) + 1):
        if game.word_box(number).description != "gefunden":
            game.mark_word(number, last_by_action=number == len(WORDS))
        else:
            log(f"'Wort {number}' is found already")

    log("== the congratulation")
    box = listener.wait_until("the box 'Gratuliere, du hast es geschafft !!!'", game.win_box)
    ok = find(box, "push button", lambda name: name in ("OK", "&OK"))
    check(ok is not None, "the box has an OK button")
    press(ok, "Press")
    # The game ends: it leaves the bus.
    listener.wait_until("the game leaving the accessibility bus",
                        lambda: all(safe(lambda: c.get_process_id()) != pid
                                    for c in children(pyatspi.Registry.getDesktop(0))),
                        game_may_end=True)
    log("the game left the bus")


def game_pid(args):
    """The game's process id: --pid, or what the runner writes into
    --pid-file once it has started the game."""
    if args.pid is not None:
        return args.pid
    end = time.monotonic() + 60
    while time.monotonic() < end:
        try:
            with open(args.pid_file) as text:
                return int(text.read())
        except (FileNotFoundError, ValueError):
            time.sleep(0.05)
    raise CheckFailed(f"the runner wrote no process id into {args.pid_file} within 60 s")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    game = parser.add_mutually_exclusive_group(required=True)
    game.add_argument("--pid", type=int, help="process id of a game that runs already")
    game.add_argument("--pid-file", help="a file the runner writes the game's process id into once it started it")
    parser.add_argument("--ready-file", help="a file created once every listener is registered")
    args = parser.parse_args()
    # libatspi gives up on a call after 0.8 s by default; a sanitizer build on
    # a busy machine can take longer to answer, which is no fault.
    Atspi.set_timeout(10000, 15000)
    # Qt's bridge reads the registered listeners once as it starts, and
    # only then subscribes to the registry's news of further ones: a
    # listener registered in between is never sent anything.  On a busy
    # machine the game started beside the client reached that moment while
    # the client was registering, and the focus came while no checked
    # state ever did.  So every listener is registered before the game
    # starts.
    listener = Listener()
    if args.ready_file:
        open(args.ready_file, "w").close()
    try:
        pid = game_pid(args)
        listener.pid = pid
        play(listener, pid)
    except CheckFailed as failure:
        log(f"FAIL: {failure}")
        return 1
    log("PASS: the game was played through the accessibility bus")
    return 0


if __name__ == "__main__":
    sys.exit(main())
