#!/usr/bin/env bash
# Validates the metainfo file, or an installed tree, with the release's own
# appstreamcli as strictly as it goes (--strict: infos fail too), allowing
# only what the file must carry to be read by both Debian 12 and 13:
#
#   scripts/validate-metainfo.sh FILE
#   scripts/validate-metainfo.sh --tree DIR
#
# The file names its developer twice: <developer_name> for AppStream 0.16
# (Debian 12), whose software centres know nothing else, and <developer>,
# which AppStream 1.0 (Debian 13) asks for.  Each validator finds fault with
# the other release's entry, and 1.0 also misses a homepage, which the game
# does not have; 1.0 allows lowering exactly these two to pedantic for such
# cases.  0.16 can only lower all unknown tags at once, so its report is read
# to see that <developer> is the only one, and what is inside <developer> is
# checked here.
set -euo pipefail
command -v appstreamcli >/dev/null || {
  echo "appstreamcli is missing: run scripts/install-deps.sh test" >&2
  exit 1
}
mode=validate
if [ "${1:-}" = --tree ]; then
  mode=validate-tree
  shift
fi
target=${1:?usage: scripts/validate-metainfo.sh [--tree] PATH}

# What the file says of its developer, which AppStream 0.16 does not read
# at all: one <developer> with a reverse-DNS id and one untranslated <name>,
# the same as <developer_name>, and nothing else in it.  Checked on every
# release, so that both read the same file the same way.
developer_problems() {
  /usr/bin/python3 - "$1" <<'PY'
import re
import sys
import xml.etree.ElementTree as ET

LANG = "{http://www.w3.org/XML/1998/namespace}lang"
root = ET.parse(sys.argv[1]).getroot()
problems = []
developers = root.findall("developer")
old_name = [e.text.strip() for e in root.findall("developer_name") if LANG not in e.attrib and e.text]
if len(developers) != 1:
    problems.append(f"{len(developers)} <developer> elements, not 1")
for developer in developers:
    if set(developer.attrib) != {"id"}:
        problems.append(f"<developer> has the attributes {sorted(developer.attrib)}, not id alone")
    if not re.fullmatch(r"[a-z][a-z0-9-]*(\.[A-Za-z0-9_-]+)+", developer.get("id", "")):
        problems.append(f"<developer id> is {developer.get('id')!r}, not a reverse-DNS name")
    if (developer.text or "").strip() or any((child.tail or "").strip() for child in developer):
        problems.append("<developer> holds text outside its <name>")
    names = [child for child in developer if child.tag == "name" and LANG not in child.attrib]
    others = [child.tag for child in developer if child.tag != "name"]
    if others:
        problems.append(f"<developer> holds {others} besides its <name>")
    if len(names) != 1 or not (names[0].text or "").strip():
        problems.append(f"<developer> has {len(names)} untranslated <name> with text, not 1")
    elif [names[0].text.strip()] != old_name:
        problems.append(f"<developer><name> is {names[0].text.strip()!r}, <developer_name> {old_name}")
for problem in problems:
    print(f"{sys.argv[1]}: {problem}")
sys.exit(1 if problems else 0)
PY
}
if [ "$mode" = validate-tree ]; then
  files=("$target"/share/metainfo/*.metainfo.xml)
else
  files=("$target")
fi
for file in "${files[@]}"; do developer_problems "$file" || exit 1; done

version=$(appstreamcli --version | sed -n 's/^AppStream version: *//p')
case "$version" in
  0.*)
    output=$(appstreamcli "$mode" --no-net --strict --pedantic --override=unknown-tag=pedantic "$target") || {
      echo "$output"
      exit 1
    }
    echo "$output"
    unknown=$(grep -o 'unknown-tag [^ ]*' <<<"$output" | sort -u)
    if [ -n "$unknown" ] && [ "$unknown" != "unknown-tag developer" ]; then
      echo "AppStream $version does not know these tags: $unknown" >&2
      exit 1
    fi
    ;;
  *)
    # One --override, the tags separated by commas: a second option replaces the first.
    appstreamcli "$mode" --no-net --strict \
      --override=developer-name-tag-deprecated=pedantic,url-homepage-missing=pedantic "$target"
    ;;
esac
