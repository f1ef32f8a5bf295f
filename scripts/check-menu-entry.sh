#!/usr/bin/env bash
# Checks the menu entry a Kelmarin package installs, as a desktop's menu
# reads it from the package's files:
#
#   scripts/check-menu-entry.sh DEB
#
# The entry must start /usr/games/kelmarin by its full path, name an icon
# the package holds in every size the icon theme looks it up in, and open no
# terminal: a game started from the menu with Terminal=true gets a terminal
# window beside it, which desktop-file-validate, appstreamcli and lintian
# all accept.  Prints what is wrong and ends with status 1; prints nothing
# and ends with 0 when the entry is right.  package.sh runs it on every
# package it builds.
set -euo pipefail
deb=${1:?usage: scripts/check-menu-entry.sh DEB}
app_id=de.kelmarin.Kelmarin
problems=0
problem() {
  printf 'the menu entry %s\n' "$*"
  problems=$((problems + 1))
}

entry="$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./usr/share/applications/$app_id.desktop")" ||
  { echo "the package holds no menu entry /usr/share/applications/$app_id.desktop"; exit 1; }
# The keys of the entry's own group, as a menu reads them: a later group
# (an action's) has keys of the same names.
key() { awk -v key="$1" '/^\[/ {group = $0} group == "[Desktop Entry]" && index($0, key "=") == 1 {print substr($0, length(key) + 2)}' <<<"$entry"; }

menu_exec="$(key Exec)"
[ "$menu_exec" = /usr/games/kelmarin ] || problem "starts '$menu_exec', not /usr/games/kelmarin"

# The icon theme looks the name up as a file name: NAME.png in each size,
# NAME.svg in scalable.
menu_icon="$(key Icon)"
menu_icon_sizes="$(dpkg-deb -c "$deb" | awk -v icon="$menu_icon" '$1 ~ /^-/ {
    n = split($6, part, "/")
    if (n == 8 && part[4] == "icons" && part[5] == "hicolor" && part[7] == "apps" &&
        (part[8] == icon ".png" || part[8] == icon ".svg")) print part[6]
  }' | sort | tr '\n' ' ')"
[ "$menu_icon_sizes" = "128x128 32x32 48x48 64x64 scalable " ] ||
  problem "names the icon '$menu_icon', which the package holds in the sizes '$menu_icon_sizes', not in 128x128 32x32 48x48 64x64 scalable"

menu_terminal="$(key Terminal)"
[ -z "$menu_terminal" ] || [ "$menu_terminal" = false ] || problem "says Terminal=$menu_terminal: started from the menu, the game would open a terminal beside it"

((problems == 0))
