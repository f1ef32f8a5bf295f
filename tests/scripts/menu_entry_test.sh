#!/usr/bin/env bash
# Checks scripts/check-menu-entry.sh, the check of the menu entry every
# package build runs: on packages that hold the game's menu entry and icons
# (empty files, as the check reads only names), once as the game installs
# them and once for each slip, it must pass the first and name each slip.
# A slip that desktop-file-validate, appstreamcli and lintian let pass would
# otherwise reach the menu.  Needs dpkg-deb (Debian's dpkg).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/../../scripts/check-menu-entry.sh"
source_entry="$here/../../data/de.kelmarin.Kelmarin.desktop"
app_id=de.kelmarin.Kelmarin
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# Builds a package whose menu entry is the installed one with the sed
# script applied, and runs the check on it; prints what the check said.
package_with() {
  local tree="$work/tree" deb="$work/kelmarin.deb"
  rm -rf "$tree" "$deb"
  mkdir -p "$tree/DEBIAN" "$tree/usr/games" "$tree/usr/share/applications"
  printf 'Package: kelmarin\nVersion: 1.0\nArchitecture: all\nMaintainer: Kelmarin-Team <kelmarin@example.org>\nDescription: fixture\n' \
    >"$tree/DEBIAN/control"
  : >"$tree/usr/games/kelmarin"
  for size in 32x32 48x48 64x64 128x128; do
    mkdir -p "$tree/usr/share/icons/hicolor/$size/apps"
    : >"$tree/usr/share/icons/hicolor/$size/apps/$app_id.png"
  done
  mkdir -p "$tree/usr/share/icons/hicolor/scalable/apps"
  : >"$tree/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  # As cmake --install writes it for the package: the game by its full path.
  sed -e 's|^Exec=kelmarin$|Exec=/usr/games/kelmarin|' -e "$1" "$source_entry" \
    >"$tree/usr/share/applications/$app_id.desktop"
  dpkg-deb -Znone --root-owner-group --build "$tree" "$deb" >/dev/null || { echo "dpkg-deb failed"; return 2; }
  "$check" "$deb"
}

# The entry as the game installs it passes, and says nothing.
said="$(package_with '')"
status=$?
if [ "$status" -ne 0 ] || [ -n "$said" ]; then
  echo "FAIL: the game's own menu entry: status $status, '$said'" >&2
  failures=$((failures + 1))
else
  echo "ok   the game's own menu entry passes"
fi

# Each slip (a sed script on the installed entry), and what the check must
# say of it.
while IFS='|' read -r slip edit expected; do
  said="$(package_with "$edit")"
  status=$?
  if [ "$status" -ne 1 ] || [[ "$said" != *"$expected"* ]]; then
    echo "FAIL: $slip: status $status (1 expected), the check said '$said', not '...$expected...'" >&2
    failures=$((failures + 1))
  else
    echo "ok   $slip: $said"
  fi
done <<'CASES'
an icon of another name|s/^Icon=.*/Icon=kelmarin/|names the icon 'kelmarin', which the package holds in the sizes ''
an icon whose name the package's begins with|s/^Icon=.*/Icon=de.kelmarin/|names the icon 'de.kelmarin', which the package holds in the sizes ''
an icon named with dashes for the dots|s/^Icon=.*/Icon=de-kelmarin-Kelmarin/|names the icon 'de-kelmarin-Kelmarin'
an icon named with its file's extension|s/^Icon=.*/Icon=de.kelmarin.Kelmarin.png/|names the icon 'de.kelmarin.Kelmarin.png'
no icon at all|/^Icon=/d|names the icon ''
the game by its bare name|s#^Exec=.*#Exec=kelmarin#|starts 'kelmarin', not /usr/games/kelmarin
a terminal beside the game|s/^Terminal=.*/Terminal=true/|says Terminal=true
CASES

if ((failures)); then
  echo "FAIL: $failures case(s)" >&2
  exit 1
fi
echo "PASS"
