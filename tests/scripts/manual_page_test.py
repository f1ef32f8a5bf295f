#!/usr/bin/python3
"""Checks the keys of the manual page as `man kelmarin` shows them.

    python3 tests/scripts/manual_page_test.py MANUAL_PAGE

Renders the page (the build's kelmarin.6.gz, as it is installed) with man
itself, 80 columns wide, and reads its section TASTATUR as a player does:
each key, then what it does.  Every key the game has on the board must be
there, named by the key the game takes for it, and 1, 2 and 3 each with the
direction the game reads for it.  Needs man (Debian: man-db).
"""

import os
import re
import subprocess
import sys
import unittest

MANUAL_PAGE = None

# The key as the page names it, and the start of what it does there.
KEYS = [
    ("F6", "bringt den Tastaturfokus auf das Buchstabenfeld"),
    ("Pfeiltasten", "bewegen den Rahmen um einen Buchstaben"),
    ("Pos1, Ende", "springen zum ersten und zum letzten Buchstaben der Zeile"),
    ("Strg+Pos1, Strg+Ende", "springen zum ersten und zum letzten Buchstaben des ganzen Feldes"),
    ("A bis Z", "springt zum nächsten Feld mit diesem Buchstaben"),
    ("Leertaste", "markiert den Buchstaben im Rahmen wie ein Mausklick"),
    ("Eingabetaste", "lässt einen Bildschirmleser den nächsten Buchstaben nach rechts"),
    ("1, 2, 3", "(auch auf dem Ziffernblock) lassen einen Bildschirmleser die Buchstaben ab dem Rahmen"),
    ("F5", "lässt einen Bildschirmleser die Wörter nennen, die noch zu finden sind"),
    ("Esc", "bricht die Suche nach Plätzen für die Wörter ab"),
]

# What each number key reads, as the page says it: the directions the
# game's 1, 2 and 3 read in.
DIRECTIONS = [("1", "nach rechts"), ("2", "nach unten"), ("3", "schräg nach rechts unten")]


def rendered():
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    result = subprocess.run(["man", "-P", "cat", "-l", MANUAL_PAGE], capture_output=True, text=True, env=env,
                            timeout=30)
    if result.returncode != 0:
        raise RuntimeError(f"man could not render {MANUAL_PAGE}: {result.stderr}")
    return result.stdout


class ManualPage(unittest.TestCase):
    def test_names_each_key_of_the_board_with_what_it_does(self):
        page = rendered()
        section = re.search(r"^TASTATUR\n(.*?)^\S", page, re.MULTILINE | re.DOTALL)
        self.assertIsNotNone(section, f"no section TASTATUR in what man shows:\n{page}")
        # As one line: man fills and justifies the text.
        text = " ".join(section.group(1).split())
        for key, does in KEYS:
            with self.subTest(key=key):
                at = text.find(does)
                self.assertNotEqual(at, -1, f"the page never says that a key {does}")
                shown = text[max(0, at - len(key) - 1):at].strip()
                self.assertEqual(shown, key, f"the key that {does} is not {key}: ...{text[max(0, at - 40):at]}")

    def test_says_which_way_each_number_key_reads(self):
        page = " ".join(rendered().split())
        start = page.find(KEYS[7][1])
        self.assertNotEqual(start, -1, "the page never says what 1, 2 and 3 do")
        entry = page[start:page.find(" F5 ", start)]
        for digit, way in DIRECTIONS:
            with self.subTest(key=digit):
                said = re.search(rf"\b{digit} (schräg nach rechts unten|nach rechts|nach unten)\b", entry)
                self.assertIsNotNone(said, f"the page never says which way {digit} reads: {entry}")
                self.assertEqual(said.group(1), way, f"the page says {digit} reads {said.group(1)}: {entry}")


if __name__ == "__main__":
    MANUAL_PAGE = sys.argv.pop(1) if len(sys.argv) > 1 else None
    if not MANUAL_PAGE:
        sys.exit(f"usage: {sys.argv[0]} MANUAL_PAGE")
    unittest.main()
