#!/usr/bin/env bash
# Checks scripts/validate-metainfo.sh, which ctest's metainfo_valid and
# installed_tree_valid run: the game's metainfo file must pass, and each
# slip in what it says of its developer must fail, named.  AppStream 0.16
# (Debian 12) does not read <developer> at all, so there only this check
# stands between such a slip and a software centre.  Needs appstreamcli.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
validate="$here/../../scripts/validate-metainfo.sh"
source_file="$here/../../data/de.kelmarin.Kelmarin.metainfo.xml"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# Validates the game's metainfo file with the sed script applied; prints
# what the validation said.
validate_with() {
  local file="$work/de.kelmarin.Kelmarin.metainfo.xml"
  sed -e "$1" "$source_file" >"$file"
  "$validate" "$file" 2>&1
}

said="$(validate_with '')"
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: the game's own metainfo file: status $status, '$said'" >&2
  failures=$((failures + 1))
else
  echo "ok   the game's own metainfo file passes"
fi

while IFS='|' read -r slip edit expected; do
  said="$(validate_with "$edit")"
  status=$?
  if [ "$status" -eq 0 ] || [[ "$said" != *"$expected"* ]]; then
    echo "FAIL: $slip: status $status (not 0 expected), the check said '$said', not '...$expected...'" >&2
    failures=$((failures + 1))
  else
    echo "ok   $slip: ${said##*: }"
  fi
done <<'CASES'
a developer without an id|s#<developer id="de.kelmarin">#<developer>#|<developer id> is None, not a reverse-DNS name
an empty id|s#<developer id="de.kelmarin">#<developer id="">#|<developer id> is '', not a reverse-DNS name
an id that is no reverse-DNS name|s#<developer id="de.kelmarin">#<developer id="Kelmarin-Team">#|<developer id> is 'Kelmarin-Team', not a reverse-DNS name
another element beside the name|s#<name>Kelmarin-Team</name>#<name>Kelmarin-Team</name><url>x</url>#|<developer> holds ['url'] besides its <name>
text beside the name|s#^  </developer>#  Kelmarin</developer>#|<developer> holds text outside its <name>
no name|/<name>Kelmarin-Team<\/name>/d|<developer> has 0 untranslated <name> with text, not 1
a name other than the developer_name|s#<name>Kelmarin-Team</name>#<name>Kelmarin Team</name>#|<developer><name> is 'Kelmarin Team', <developer_name> ['Kelmarin-Team']
no developer|/<developer id=/,/<\/developer>/d|0 <developer> elements, not 1
CASES

if ((failures)); then
  echo "FAIL: $failures case(s)" >&2
  exit 1
fi
echo "PASS"
