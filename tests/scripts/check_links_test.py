#!/usr/bin/python3
"""Checks scripts/check-links.py against anchors as GitHub makes them.

    python3 tests/scripts/check_links_test.py

Builds a small repository of a README and one page in docs/, with headings
that repeat, and links to them from both pages, each on a line of its own.
GitHub gives a heading's second and third namesakes the anchors -1 and -2,
the first none; a link to an anchor no heading has, on its own page or on
another, leads nowhere.  The checker must call broken exactly the links that
are, and no other.
"""

import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-links.py"

README_HEADINGS = """# Kelmarin

## Setup

## Setup

## Setup

## Über `man` und F5!

"""

PAGE = """# Notes

## Notes

## Keys

Back to the [start](../README.md#setup-1).
"""

# (the link as it stands in the README, whether GitHub finds its target)
LINKS = [
    ("#setup", True),                   # the first heading of that text
    ("#setup-1", True),                 # the second
    ("#setup-2", True),                 # the third
    ("#setup-3", False),                # there is no fourth
    ("#über-man-und-f5", True),         # lower case, code marks and punctuation gone
    ("#nowhere", False),                # no heading of this page at all
    ("#keys", False),                   # a heading of the other page, not of this one
    ("docs/page.md#notes", True),
    ("docs/page.md#notes-1", True),     # the second "Notes" there
    ("docs/page.md#notes-2", False),
    ("docs/page.md#setup", False),      # a heading of the README, not of the page
    ("docs/page.md", True),
    ("docs/missing.md", False),
]


class CheckLinks(unittest.TestCase):
    def test_calls_broken_exactly_the_links_github_finds_no_heading_for(self):
        with tempfile.TemporaryDirectory() as root:
            root = pathlib.Path(root)
            (root / "docs").mkdir()
            (root / "docs" / "page.md").write_text(PAGE, encoding="utf-8")
            readme = README_HEADINGS + "".join(f"Link [{n}]({target}).\n\n" for n, (target, _) in enumerate(LINKS))
            (root / "README.md").write_text(readme, encoding="utf-8")
            result = subprocess.run([sys.executable, str(CHECKER), str(root)], capture_output=True, text=True,
                                    timeout=30)
            broken = set(re.findall(r"^BROKEN: README\.md:\d+: \((.*?)\)", result.stdout, re.MULTILINE))
            for target, resolves in LINKS:
                with self.subTest(link=target):
                    if resolves:
                        self.assertNotIn(target, broken, f"a right link called broken:\n{result.stdout}")
                    else:
                        self.assertIn(target, broken, f"a link to nowhere passed:\n{result.stdout}")
            self.assertNotIn("BROKEN: docs/page.md:", result.stdout,
                             "the page's link to the README's second Setup is right")
            self.assertEqual(result.returncode, 1, "there are broken links, so the status is 1")


if __name__ == "__main__":
    unittest.main()
