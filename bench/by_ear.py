#!/usr/bin/python3
"""How long a blind player listens to win: the project's speech-only solver
plays one puzzle while Debian's Orca listens, and every line Orca says that
the player has to hear is timed as spoken.

    tests/support/a11y_session.sh /usr/bin/python3 bench/by_ear.py GAME_BINARY --puzzle=long|sample|four [--quick]

  long    twenty words of 6 to 12 letters (LONG below), on the proposed
          size (22 x 22);
  sample  the ten sample words in the boxes at start, on the proposed size
          (23 x 23);
  four    HAUS, MAUS, MOND and BROT on the proposed 14 x 14.

Runs inside the private desktop of tests/support/a11y_session.sh, with Orca
set up as the Orca test sets it up (tests/a11y/orca_player.py), with its
defaults or, with --quick, the README's preferences for the game (no whole
rows in tables, no echo of letters, digits and Space).  The solver knows
only what Orca says: F5 tells it the words still to find at the start, and each
word found names the rest.  What the
player has to hear of each key is kept by the solver (see Solver there): the
key's own echo, then after a pair of letters the directions up to the letter
that decides, after a jump or Enter the next letters up to the direction
that decides, after a direction key the readout up to the letter that
decides, after an arrow its first line, after Space the state word or the
word found and the first word left it names, after F5 the words left up to
the first.  Orca stops speaking at
every key, so the rest is cut off.  Each such text is synthesized on its
own with espeak-ng at Orca's default rate (German voice, 175 words a minute,
as speech-dispatcher gives Orca's rate 50) and its length taken with soxi.

Prints one line per word and one for the whole puzzle:
  WORD|<word>|<keys>|<enter presses>|<direction reads>|<wall s>|<listening s>
  RUN|<puzzle>|<keys>|<enter presses>|<direction reads>|<wall s>|<listening s>|<listening without arrows s>
one line per kind of key (pair, jump, enter, read, arrow, space, words) with
how many there were and the listening they needed,
  KIND|<kind>|<keys>|<listening s>
and, with --report, every key with what was heard of it.  A figure, not a
test: nothing here fails on a time, but a puzzle the solver does not win
ends with status 1.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "a11y"))
from orca_player import (STATE, TIMEOUT, Orca, Solver, check, children, failures, find,  # noqa: E402
                         focus_window, game_app, key_closing_box, keys, log, no_key_repeat, read_grid, safe_name,
                         type_text, win_box_ok)

FOUR = ["HAUS", "MAUS", "MOND", "BROT"]
# Twenty words of 6 to 12 letters that no test of the game uses, so nothing
# was tuned to them; the longest makes the proposal 22 x 22.
LONG = ["KANINCHEN", "GEWITTER", "BLUMENTOPF", "ROTKEHLCHEN", "FAHRRAD", "SCHNEEFLOCKE", "WASSERFALL",
        "BIBLIOTHEK", "ELEFANT", "HAUSTUER", "MONDSCHEIN", "PFERDESTALL", "SONNENBLUME", "KOFFER", "DRACHEN",
        "LEUCHTTURM", "APFELBAUM", "NACHTIGALL", "ORANGENSAFT", "VOGELNEST"]
WORDS = {"four": FOUR, "long": LONG}
SIDE = {"four": 14, "long": 22, "sample": 23}
RETRY_TITLE = "Schwerer Ausnahmefehler !"
ESPEAK = ["espeak-ng", "-v", "de", "-s", "175"]


class Speech:
    """Seconds each text takes to say, synthesized once."""

    def __init__(self, work):
        self.work, self.seconds = work, {}

    def __call__(self, text):
        if text not in self.seconds:
            wav = os.path.join(self.work, "line.wav")
            subprocess.run(ESPEAK + ["-w", wav, text], check=True, timeout=TIMEOUT)
            out = subprocess.run(["soxi", "-D", wav], check=True, capture_output=True, text=True, timeout=TIMEOUT)
            self.seconds[text] = float(out.stdout)
        return self.seconds[text]


def hide_words(orca, game_pid, puzzle):
    """Types the words (or keeps the samples), presses the button and takes
    both proposals.  Returns the game's application on the bus."""
    app = game_app(game_pid)
    if not check(app is not None, "the game is on the accessibility bus"):
        return None
    focus_window(game_pid)
    orca.said(0, "Wort 1")
    orca.quiet()
    back = 3  # from the first box back to the button: Hilfe, Aufgeben, Wörter verstecken
    if puzzle in WORDS:
        for word in WORDS[puzzle]:
            # Each box is filled whole (the sample words are selected as
            # the box takes the focus, and typing replaces them).
            type_text(word)
            since = orca.mark()
            keys("Tab")
        if len(WORDS[puzzle]) < 20:
            keys("BackSpace")
            back = len(WORDS[puzzle]) + 3
        else:
            # From the last box Tab goes on to the first button, which
            # Orca may have named before the Tab's call returned.
            back = 0
    if back:
        since = orca.mark()
        keys(*["shift+Tab"] * back)
    orca.said(since, "Wörter verstecken")
    orca.quiet()
    since = orca.mark()
    keys("space")
    # Twenty long words do not always fit the proposal at the first go; a
    # player then retries with the same sizes, as the box offers.
    for _ in range(5):
        if orca.said(since, "Spaltenanzahl") is None:
            return None
        orca.quiet()
        since = orca.mark()
        key_closing_box("Return", app, "Spaltenanzahl")
        if orca.said(since, "Zeilenanzahl") is None:
            return None
        orca.quiet()
        since = orca.mark()
        key_closing_box("Return", app, "Zeilenanzahl")
        deadline = time.monotonic() + TIMEOUT
        retry = False
        while time.monotonic() < deadline:
            if any(safe_name(window) == RETRY_TITLE for window in children(app)):
                retry = True
                break
            if len(read_grid(find(app, "table", "Buchstabenfeld"))) == SIDE[puzzle] ** 2:
                break
            time.sleep(0.2)
        if not retry:
            break
        log("the words did not fit at the first go: Wiederholen")
        orca.quiet()
        since = orca.mark()
        key_closing_box("Return", app, RETRY_TITLE)
    focus_window(game_pid)
    return app


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("--puzzle", choices=("long", "sample", "four"), required=True)
    parser.add_argument("--report", action="store_true")
    parser.add_argument("--quick", action="store_true", help="Orca with the README's preferences for the game")
    args = parser.parse_args()
    for tool, package in (("orca", "orca"), ("xdotool", "xdotool"), ("espeak-ng", "espeak-ng"), ("soxi", "sox")):
        if shutil.which(tool) is None:
            log(f"FAIL: '{tool}' not found; install the Debian package {package}")
            return 1

    work = tempfile.mkdtemp(prefix="kelmarin-by-ear.")
    no_key_repeat()
    orca = Orca(work, quick=args.quick)
    game = None
    try:
        if orca.wait_for("its first words", lambda line: True, 0, timeout=60) is None:
            return 1
        orca.quiet()
        game = subprocess.Popen([args.game], stdout=open(os.path.join(work, "game.log"), "w"),
                                stderr=subprocess.STDOUT)
        app = hide_words(orca, game.pid, args.puzzle)
        if app is None:
            return 1
        board = find(app, "table", "Buchstabenfeld")
        side = SIDE[args.puzzle]
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline and len(read_grid(board) if board else {}) < side * side:
            time.sleep(0.1)
        if not check(board is not None and len(read_grid(board)) == side * side, f"the board shows {side} x {side}"):
            return 1
        orca.quiet()
        since = orca.mark()
        keys("F6")
        orca.wait_for("the first cell's state", lambda line: STATE.match(line.strip()), since)
        orca.quiet()

        speech = Speech(work)
        solver = Solver(orca)
        totals = [0, 0, 0, 0.0, 0.0]
        started = time.monotonic()
        rows = []
        # The player asks which words are left first; after that each word
        # found names the rest, and F5 is asked only where it does not.
        # After the last one the win box has the keyboard.
        first = 0
        left = solver.words_left()
        if not check(bool(left), f"F5 names the words left: {left}"):
            return 1
        while left:
            word, word_started = left[0], time.monotonic()
            solver.left_told = None
            found = solver.find(word, left)
            named = " ".join(w for w in left if solver.found(w))
            asked = False
            if found and any(not solver.found(w) for w in left):
                left, asked = solver.left_told, solver.left_told is None
                if asked:
                    left = solver.words_left()
                if left is None:
                    return 1
            else:
                left = []
            solver.finish()
            # An F5 that named the next word belongs to it.
            upto = len(solver.pressed) - (1 if left and asked else 0)
            rows.append((named or word, solver.pressed[first:upto], time.monotonic() - word_started))
            first = upto
            if not check(found, f"Orca says {word} is found"):
                return 1
        wall = time.monotonic() - started
        ok = win_box_ok(app) if orca.said(since, "Gratuliere") is not None else None
        if ok is not None:
            ok.queryAction().doAction(0)

        for word, pressed, seconds in rows:
            listening = sum(speech(text) for key in pressed for text in key.needed)
            enters = sum(key.kind == "enter" for key in pressed)
            reads = sum(key.kind == "read" for key in pressed)
            print(f"WORD|{word}|{len(pressed)}|{enters}|{reads}|{seconds:.1f}|{listening:.1f}", flush=True)
            for i, value in enumerate((len(pressed), enters, reads, seconds, listening)):
                totals[i] += value
            if args.report:
                for key in pressed:
                    log(f"  {key.name:9} needed {key.needed} heard {key.heard}")
        arrows = sum(speech(text) for _, pressed, _ in rows for key in pressed if key.kind == "arrow"
                     for text in key.needed)
        print(f"RUN|{args.puzzle}|{totals[0]}|{totals[1]}|{totals[2]}|{wall:.1f}|{totals[4]:.1f}"
              f"|{totals[4] - arrows:.1f}", flush=True)
        # Where the listening goes, by kind of key.
        kinds = {}
        for _, pressed, _ in rows:
            for key in pressed:
                count, seconds = kinds.get(key.kind, (0, 0.0))
                kinds[key.kind] = (count + 1, seconds + sum(speech(text) for text in key.needed))
        for kind, (count, seconds) in sorted(kinds.items()):
            print(f"KIND|{kind}|{count}|{seconds:.1f}", flush=True)
        try:
            game.wait(30)
        except subprocess.TimeoutExpired:
            pass
    finally:
        if failures:
            orca.poll()
            log("---- the last things Orca said (seconds since it started) ----")
            for at, text in orca.lines[-40:]:
                log(f"{at:7.2f}  {text}")
        if game is not None and game.poll() is None:
            game.kill()
            game.wait()
        orca.stop()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
