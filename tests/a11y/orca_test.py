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
     each prompt's question heard ("Bitte geben Sie die Spaltenanzahl
     ein!") and its proposal read whole ("14"); both answered with Enter;
     Orca speaks again within MAX_SILENCE of the last Enter (the figures
     from the button to the first prompt, between the prompts and from the
     last Enter on are printed);
  3. F6 and a few arrows: the cursor cell's letter and state after each
     move, the whole row, letter by letter, where the row changed;
  4. Space on a filler cell: its new state, once;
  5. the keypad: keypad 2 and keypad Enter are Orca's (its desktop
     layout's review and where-am-I), with Num Lock off and on alike; a key
     that Qt's bridge passed to the game because Orca answered too late
     is pressed again;
  6. letters as typed, though Qt's bridge holds each key for Orca: two
     letters 1.5 s apart are two jumps, two typed together a pair, and a
     lone letter and then a pair 1.5 s later the jump and that pair;
  7. the other words found by ear alone (see Solver in orca_player.py): a
     word's first two letters typed as one, whose answer (the directions
     that go on with the second letter, told before Orca reads the cell)
     says where the word runs, the arrows and Space along a direction that
     spells it, until Orca tells it found; then the win box, closed by its
     button's action, and the game ends by itself.  The solver's keys and
     seconds are printed, per word and in all, as figures, not checks.
With --report it prints every speech line with its time and asserts only
that the steps can be played; with KELMARIN_ORCA_DEBUG=FILE it keeps Orca's
whole debug file there (and its output in FILE.log).  With
KELMARIN_ORCA_UNTIL=keypad it stops after step 5, for running the keypad
case many times, and with KELMARIN_ORCA_UNTIL=prompts after step 2.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orca_player import (CELL_LINE, LINE, NEXT_LETTERS, NO_PAIR, PAIR, STATE, TIMEOUT, Orca, Player, Solver,  # noqa: E402
                         check, children, failures, find, focus_window, game_app, key_closing_box, keys, log,
                         no_key_repeat, read_grid, safe_name, type_text, win_box_ok)

# From the last prompt's Enter to Orca's next speech: about 0.4 s on a quiet
# machine, up to 4.6 s seen under the sanitizers with other builds running;
# a new board sent as a thousand events kept Orca silent for 6 to 32 s.
# Only a guard: the figure itself is printed, and the events a new board
# sends are counted in the board's event tests.
MAX_SILENCE = 10.0
WORDS = ["HAUS", "MAUS", "MOND", "BROT"]
# How often a keypad key is pressed again when Qt's bridge gave up waiting
# for Orca's answer (see step 5).
KEYPAD_TRIES = 5


def bridge_timeouts(game_log):
    """How often Qt's accessibility bridge has so far given up waiting for
    the screen reader's answer to a key, by the game's output."""
    with open(game_log, errors="replace") as output:
        return output.read().count("QSpiApplication::keyEventError")


def play(orca, game_pid, game_log, report):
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
    # Orca 48 says the selected text and "ausgewählt" now in one line, now
    # in two.
    field = re.compile(r"\d+( ausgewählt\.)?$")
    since = orca.mark()
    pressed = time.monotonic() - orca.start
    keys("space")
    prompt = orca.said(since, "Spaltenanzahl")
    if prompt is None:
        return
    # Each prompt's question, whichever way Orca comes to the box: with
    # the box, or with its field.
    orca.wait_for("the first prompt's question", lambda line: "Bitte geben Sie die Spaltenanzahl ein!" in line,
                  since, timeout=10)
    # How long the command kept Orca from the first prompt.  Only told: the
    # dialog itself comes late on a loaded machine.
    log(f"the first prompt was spoken {orca.lines[prompt][0] - pressed:.2f} s after the button")
    proposal = orca.wait_for("the proposal", field.match, prompt)
    if proposal is not None and not report:
        check(orca.lines[proposal][1] in ("14 ausgewählt.", "14"),
              f"the prompt's proposal is read whole: {orca.lines[proposal][1]!r}")
    since = orca.mark()
    between = time.monotonic() - orca.start
    key_closing_box("Return", app, "Spaltenanzahl")
    # On a loaded machine Orca may hear the second box's field take the
    # focus before the box itself comes up: it then reads the field's
    # selected proposal ("14", "ausgewählt") and never names the box (seen
    # in 2 of 10 sanitized runs beside six busy loops).  With the box on the
    # bus, that is the second prompt heard all the same.
    prompt = orca.wait_for("the second prompt",
                           lambda line: "Zeilenanzahl" in line or line.strip(" .") == "ausgewählt", since)
    if prompt is None or not check(any(safe_name(window) == "Zeilenanzahl" for window in children(app)),
                                   "the second prompt is on the accessibility bus"):
        return
    if "Zeilenanzahl" in orca.lines[prompt][1] and orca.wait_for("the proposal", field.match, prompt) is None:
        return
    # Where Orca named the box, its question must be heard too.  Where it
    # heard only the field (a loaded machine, above), Orca 43 may leave the
    # question out with the box (seen once in four twenty-word games beside
    # two other Orcas); that is told, not failed.
    named = "Zeilenanzahl" in orca.lines[prompt][1]
    if orca.wait_for("the second prompt's question", lambda line: "Bitte geben Sie die Zeilenanzahl ein!" in line,
                     since, timeout=10, required=named) is None:
        if named:
            return
        log("the second prompt came without its box, and its question was not heard")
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

    if os.environ.get("KELMARIN_ORCA_UNTIL") == "prompts":
        log("KELMARIN_ORCA_UNTIL=prompts: stopping after the size prompts")
        return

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
    orca.wait_for("the first cell's state", lambda line: STATE.match(line.strip()), since)
    orca.quiet()
    # A cell's name is its letter.  Left and Right name the new cell alone;
    # F6, Up and Down read its row, each cell its own line (Orca's choice for
    # tables, which its own settings change): Orca 43 then the cell's state,
    # Orca 48 the cursor's cell and its state first, then the rest of the
    # row.  Row 1 and column 1 never hold a word, so each of these cells is
    # unmarked, and the cursor is in column 1 for each row read.
    def row(r):
        return [f"{grid[(c, r)]}." for c in range(1, 15)]

    def state_read(heard):
        if orca.version < (44,):
            return heard[-1] == "nicht markiert."
        first = next((i for i, text in enumerate(heard) if CELL_LINE.match(text)), len(heard))
        return heard[first + 1:first + 2] == ["nicht markiert."]

    if not report:
        heard = [text.strip() for _, text in orca.lines[since:]]
        letters = [text for text in heard if CELL_LINE.match(text)]
        check(letters == row(1) and state_read(heard), f"F6 reads row 1 and the state: {heard}")
    for target, alone in (((2, 1), True), ((1, 1), True), ((1, 2), False)):
        since = orca.mark()
        player.go_to(target)
        # The state ends what Orca says of the cell itself; a busy machine
        # may keep it back longer than a pause in speech lasts.
        orca.wait_for("the cell's state", lambda line: line.strip() == "nicht markiert.", since,
                      timeout=TIMEOUT if orca.version < (44,) else 3, required=False)
        orca.quiet()
        if not report:
            heard = [text.strip() for _, text in orca.lines[since:]]
            if alone:
                # Orca 48 leaves out a description the cell it leaves has
                # too, for as long as it keeps what it generated (2 s).
                name = f"{grid[target]}."
                check(heard[:2] == [name, "nicht markiert."] or orca.version >= (44,) and heard == [name],
                      f"after the move Orca names {grid[target]!r}: {heard}")
            else:
                letters = [text for text in heard if CELL_LINE.match(text)]
                check(letters == row(target[1]) and state_read(heard),
                      f"after the move Orca reads row {target[1]}: {heard}")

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

    # 5. The keypad.  In Orca's desktop layout (its default) the keypad is
    # Orca's: keypad 2 (Down) reads the character under Orca's review
    # cursor, keypad Enter says where the focus is, and the game never gets
    # them.  Orca lets the keypad through while Num Lock is on, but learns
    # that from the key's modifiers.  Orca 43 hears the keys through Qt's
    # accessibility bridge, which sends none for Num Lock: so with Num Lock
    # on too the keypad stays Orca's.  Orca 48 hears them from the X server
    # with Num Lock, and lets its digits through to the game (Enter stays
    # its where-am-I), whose answer must then be heard as the top row's is,
    # with nothing in front.
    #
    # Qt's bridge holds each key until the screen reader's registry has
    # answered whether a screen reader takes it, and gives up after a tenth
    # of a second: then it hands the key to the game and says so on its
    # output ("QSpiApplication::keyEventError").  On a busy machine Orca may
    # answer later than that, and the key is the game's for that reason
    # alone.  So each key is judged by what happened to it: one the game
    # answered while the bridge said it gave up is taken back (the game
    # moved down for keypad 2 with Num Lock off) and pressed again once
    # Orca is quiet, up to KEYPAD_TRIES times.
    through = orca.version >= (44,)
    for key, numlock in (("KP_Down", False), ("KP_Enter", False), ("KP_2", True), ("KP_Enter", True)):
        if numlock != player.numlock:
            keys("Num_Lock")
            player.numlock = numlock
            orca.quiet()
        for attempt in range(1, KEYPAD_TRIES + 1):
            since = orca.mark()
            bridge_gave_up = bridge_timeouts(game_log)
            keys(key)
            # Orca took more than 10 s to answer a keypad key beside six
            # busy loops and a build.
            orca.wait_for(f"anything for {key}", lambda line: True, since, timeout=TIMEOUT)
            orca.quiet(1.0)
            heard = [text.strip() for _, text in orca.lines[since:]]
            # The game's answers: one direction's letters, the next letters,
            # or a move down, which reads row 3 (Orca's where-am-I names the
            # cursor's cell and its place, "Spalte 1 von 14 Zeile 2 von 14").
            from_game = [text for text in heard if LINE.match(text.strip(" .")) or NEXT_LETTERS.search(text)]
            if [text for text in heard if CELL_LINE.match(text)] == row(3):
                from_game.append("row 3")
            # Only a key the game answered can have been passed on: the
            # bridge also gives up on the release of a key Orca took.
            if numlock and through and key == "KP_2" or not from_game or \
                    bridge_timeouts(game_log) == bridge_gave_up:
                break
            log(f"Num Lock {'on' if numlock else 'off'}, {key}: Qt's bridge gave up waiting for Orca and passed "
                f"the key to the game (try {attempt} of {KEYPAD_TRIES}); Orca said {heard}")
            if key == "KP_Down" and not numlock:
                keys("Up")
            orca.quiet()
        log(f"Num Lock {'on' if numlock else 'off'}, {key}: Orca said {heard}")
        if report:
            continue
        if numlock and through and key == "KP_2":
            answered = [text for text in heard if LINE.match(text.strip(" ."))]
            check(answered and not any("Benachrichtigung" in text for text in heard),
                  f"with Num Lock on, Orca {orca.version_text} lets {key} through, and the game's answer is "
                  f"heard alone: {heard}")
        else:
            check(heard and not from_game, f"with Num Lock {'on' if numlock else 'off'}, {key} is Orca's, "
                                           f"not the game's: {heard}")
    if player.numlock:
        keys("Num_Lock")
        orca.quiet()
    if os.environ.get("KELMARIN_ORCA_UNTIL") == "keypad":
        log("KELMARIN_ORCA_UNTIL=keypad: stopping after the keypad")
        return

    # 6. Letters as the player typed them.  Orca has Qt's accessibility
    # bridge hold every key until it has said it does not want it; the key
    # the game then gets is a copy, without the time the key was pressed.
    # Two letters 1.5 s apart must still be two jumps, two typed together a
    # pair, and a pair typed after a lone letter the pair of its own two.
    apart(orca, grid, report)

    # 7. The rest of the words, found by ear alone.
    solve(orca, app, report)


def apart(orca, grid, report):
    # Letters on two cells at least, so that a jump never finds the frame on
    # the only one.
    values = list(grid.values())
    letters = sorted(letter for letter in set(values) if values.count(letter) >= 2)
    first, second = letters[0], letters[1]
    # A pair that some cell starts: a letter and the other one to its right.
    pair = next((grid[(c, r)], grid[(c + 1, r)]) for (c, r) in sorted(grid)
                if (c + 1, r) in grid and grid[(c, r)] != grid[(c + 1, r)] and grid[(c, r)] in letters)
    lone = next(letter for letter in letters if letter not in pair)

    def heard(since):
        orca.poll()
        return [text.strip() for _, text in orca.lines[since:]]

    kinds = (("jump", NEXT_LETTERS), ("pair", PAIR), ("no pair", NO_PAIR))

    def answers(since):
        """The game's answers since `since`: a jump's next letters, a pair's
        directions, or no pair."""
        return [(kind, text.strip(" .")) for text in heard(since) for kind, pattern in kinds
                if pattern.search(text.strip(" ."))]

    # The first letter of a pair jumps on its own, and its answer may be
    # heard before the second letter's key cuts it off.
    def two_jumps(told):
        return [kind for kind, _ in told] == ["jump", "jump"]

    def pair_after(jumps):
        def heard_right(told):
            before, last = told[:-1], told[-1:]
            return (last and last[0][0] == "pair" and re.search(rf": {pair[1]}\b", last[0][1]) is not None
                    and all(kind == "jump" for kind, _ in before) and jumps <= len(before) <= jumps + 1)
        return heard_right

    cases = (
        (f"{first}, then {second} 1.5 s later: two jumps", [[first], [second]], two_jumps, 2),
        (f"{pair[0]}{pair[1]} typed together: one pair", [list(pair)], pair_after(0), 1),
        (f"{lone}, then {pair[0]}{pair[1]} together 1.5 s later: the jump, then the pair of those two",
         [[lone], list(pair)], pair_after(1), 2),
    )
    for what, groups, right, expected in cases:
        since = orca.mark()
        for i, group in enumerate(groups):
            if i:
                time.sleep(1.5)
            keys(*(letter.lower() for letter in group))
        # Done once the last group's answer came: the second jump, or a
        # pair's (found or not).  A fault fails within seconds.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            told = answers(since)
            if len(told) >= expected and (expected == 2 and len(groups[-1]) == 1 or told[-1][0] != "jump"):
                break
            time.sleep(0.05)
        orca.quiet()
        told = answers(since)
        log(f"{what}: Orca said {heard(since)}")
        if not report:
            check(right(told), f"{what}: the game answered {told}")

def solve(orca, app, report):
    solver = Solver(orca)
    since = orca.mark()
    started = time.monotonic()
    left = solver.words_left()
    if not report:
        check(left == WORDS[1:], f"F5 names the words left in the list's order: {solver.heard_after(since)}")
    keys_before = len(solver.pressed) - 1  # the first word's F5 is its own
    while left and not failures:
        word = left[0]
        word_started = time.monotonic()
        solver.left_told = None
        found = solver.find(word, left)
        log(f"solver: {word} in {len(solver.pressed) - keys_before} keys and {time.monotonic() - word_started:.1f} s")
        keys_before = len(solver.pressed)
        if not check(found, f"Orca says {word} is found"):
            return
        expected = [w for w in left if not solver.found(w)]
        if not expected:
            # "alle Wörter gefunden", and the win box has the keyboard.
            break
        # The news of the word found names the words left, as F5 does.
        if not check(solver.left_told == expected, f"the news of {word} found names the words left: "
                                                   f"{solver.left_told}"):
            return
        left = solver.left_told
    solver.finish()
    log(f"solver: {len(WORDS) - 1} words in {len(solver.pressed)} keys and {time.monotonic() - started:.1f} s")
    if not report:
        # A pair's answer comes right after the second letter's echo, before
        # Orca reads the cell it landed on (the cell, or its whole row):
        # between the echo and the answer Orca reads no cell.  The first
        # letter's own jump and its cell come before the second letter.
        # Orca 48 takes up a focus before anything else it has queued, and
        # so reads the cell first; the answer then cuts that reading off,
        # and must be the last it says for the key.
        before = orca.version < (44,)
        checked, late = 0, []
        for key in solver.pressed:
            heard = [text.strip() for text in key.heard]
            told = [i for i, text in enumerate(heard) if PAIR.match(text.strip(" ."))]
            if key.kind != "pair" or not told:
                continue
            second = key.name.split("+")[1]
            echo = [i for i, text in enumerate(heard[:told[0]]) if text.lower() == second]
            if not echo:
                continue
            checked += 1
            if before and any(CELL_LINE.match(text) or STATE.match(text) for text in heard[echo[-1] + 1:told[0]]) \
                    or not before and told[-1] != len(heard) - 1:
                late.append(heard)
        order = "came before Orca read the cell" if before else "cut off Orca's reading of the cell"
        check(checked > 0 and not late, f"after each of {checked} pairs the directions {order}"
                                        f"{': not in ' + str(late[0]) if late else ''}")
    if orca.said(since, "Gratuliere, du hast es geschafft !!!") is not None:
        # Closing the box ends the game, which the caller waits for.  By the
        # button's action, not a key: Qt's accessibility bridge holds a copy
        # of each key event until the screen reader's registry answers, and
        # a key that ends the program leaves its copy behind, which the
        # sanitizer build reports as a leak at exit.
        ok = win_box_ok(app)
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
        play(orca, game_process.pid, game_log, report)
        if not failures and os.environ.get("KELMARIN_ORCA_UNTIL") not in ("keypad", "prompts"):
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
