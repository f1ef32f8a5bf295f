#!/usr/bin/env python3
"""Checks that every relative link in README.md and docs/*.md leads somewhere.

    scripts/check-links.py [REPOSITORY_ROOT]

A link to a file or folder must name one that is in the repository; a link
with an anchor (#...) must name a heading of the Markdown file it leads to,
or of its own file for a bare #anchor, spelt as GitHub spells the anchors of
headings: the heading's text in lower case, without punctuation, every blank
a hyphen, and -1, -2, ... after a second and third heading of the same text.
Links to web addresses are left alone, and so is whatever stands in code.
Prints each file with the links it holds and every link that leads nowhere,
and ends with status 1 when there is one.  Python 3 alone, nothing else.
"""

import functools
import pathlib
import re
import sys
import unicodedata
import urllib.parse

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})(.*)$")
HEADING = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)(?:[ \t]+#+)?[ \t]*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
# [text](target) and ![alt](target); the text may hold one level of brackets
# (an image inside a link), the target may stand in <...> and have a title.
INLINE_LINK = re.compile(r"\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*(<[^>]*>|[^)\s]+)(?:\s+(?:\"[^\"]*\"|'[^']*'))?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
HTML_TARGET = re.compile(r"<(?:a|img)\b[^>]*?\b(?:href|src)\s*=\s*\"([^\"]*)\"", re.IGNORECASE)
HTML_ANCHOR = re.compile(r"<[a-z][^>]*?\b(?:id|name)\s*=\s*\"([^\"]*)\"", re.IGNORECASE)
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:|^//")
CODE_LINE_ANCHOR = re.compile(r"^L\d+(?:-L\d+)?$")


def prose_lines(text):
    """The lines outside fenced code, numbered from 1, as they stand and with
    their code spans blanked."""
    fence = None
    for number, line in enumerate(text.splitlines(), start=1):
        opening = FENCE.match(line)
        if fence:
            # Only a bare run of the same marks, as long or longer, closes it.
            if (opening and not opening.group(2).strip() and opening.group(1)[0] == fence[0]
                    and len(opening.group(1)) >= len(fence)):
                fence = None
            continue
        if opening:
            fence = opening.group(1)
            continue
        yield number, line, CODE_SPAN.sub(lambda m: "`" + " " * len(m.group(2)) + "`", line)


def heading_text(markdown):
    """A heading as GitHub shows it: links by their text, no markup."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", markdown)
    text = re.sub(r"<[^>]+>", "", text)
    return text.replace("`", "").replace("*", "")


def slug(text):
    kept = "".join(c for c in text.lower()
                   if c in " -" or unicodedata.category(c)[0] in "LMN" or unicodedata.category(c) == "Pc")
    return kept.replace(" ", "-")


@functools.lru_cache(maxsize=None)
def anchors_of(path):
    found, seen = set(), {}
    for _, line, prose in prose_lines(path.read_text(encoding="utf-8")):
        found.update(HTML_ANCHOR.findall(prose))
        heading = HEADING.match(line)
        if not heading:
            continue
        base = slug(heading_text(heading.group(2)))
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else f"{base}-{count}")
    return found


def targets(text):
    for number, _, line in prose_lines(text):
        for match in INLINE_LINK.finditer(line):
            yield number, match.group(1).strip("<>")
        reference = REFERENCE.match(line)
        if reference:
            yield number, reference.group(1).strip("<>")
        for target in HTML_TARGET.findall(line):
            yield number, target


def check(root, page):
    """The number of relative links on a page and what is wrong with them."""
    problems, count = [], 0
    for number, target in targets(page.read_text(encoding="utf-8")):
        if not target or SCHEME.match(target):
            continue
        count += 1
        where = f"{page.relative_to(root)}:{number}: ({target})"
        path_part, _, anchor = target.partition("#")
        path_part = urllib.parse.unquote(path_part)
        anchor = urllib.parse.unquote(anchor)
        if path_part.startswith("/"):
            destination = (root / path_part.lstrip("/")).resolve()
        elif path_part:
            destination = (page.parent / path_part).resolve()
        else:
            destination = page
        if destination != root and root not in destination.parents:
            problems.append(f"{where} leads out of the repository")
            continue
        if not destination.exists():
            problems.append(f"{where} names {destination.relative_to(root)}, which does not exist")
            continue
        if not anchor:
            continue
        if destination.suffix.lower() == ".md" and destination.is_file():
            if anchor not in anchors_of(destination):
                problems.append(f"{where} names #{anchor}, which is no heading of {destination.relative_to(root)}")
        elif not (destination.is_file() and CODE_LINE_ANCHOR.match(anchor)):
            problems.append(f"{where} has an anchor, but {destination.relative_to(root)} is no Markdown page")
    return count, problems


def links(count):
    return f"{count} relative link" + ("" if count == 1 else "s")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent).resolve()
    pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    problems, total = [], 0
    for page in pages:
        if not page.is_file():
            problems.append(f"{page.relative_to(root)} is missing")
            continue
        count, found = check(root, page)
        total += count
        problems += found
        print(f"{page.relative_to(root)}: {links(count)}, " + (f"{len(found)} broken" if found else "all resolve"))
    for problem in problems:
        print(f"BROKEN: {problem}")
    print(f"{links(total)} in {len(pages)} page{'' if len(pages) == 1 else 's'}: "
          + (f"{len(problems)} broken" if problems else "every one resolves"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
