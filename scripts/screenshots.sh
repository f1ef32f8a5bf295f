#!/usr/bin/env bash
# Takes the screenshots in docs/screenshots/ from the real game: it starts
# Kelmarin on a virtual X server with a small window manager (for the title
# bars), plays a short game with xdotool and saves
#
#   start.png       the window as it opens, with the sample words
#   puzzle.png      the sample words hidden in a 23 x 23 grid, one letter clicked
#   help.png        the help box over the window
#   give-up.png     the box after "Aufgeben", alone, with its whole title
#   puzzle-2x.png   the same game at QT_SCALE_FACTOR=2, as on a 200 % screen
#   puzzle-dark.png the same game on a dark desktop (qt6ct's "darker" colours),
#                   with the keyboard cursor on the clicked letter
#   puzzle-12pt.png the same game on a desktop with a 12-point font, with the
#                   cursor, and prompt-12pt.png: the size prompt over it
#
#   scripts/screenshots.sh [BUILD_DIR]    (BUILD_DIR defaults to ./build)
#
# The puzzle is new on every run: the game seeds its letters from the clock.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
out="$root/docs/screenshots"

say() { printf '== %s\n' "$*"; }
fail() {
  printf 'screenshots.sh: %s\n' "$*" >&2
  exit 1
}

"$root/scripts/install-deps.sh" play screenshots
if [ ! -f "$build/CMakeCache.txt" ]; then
  "$root/scripts/configure.sh" play "$build"
else
  cmake "$build" >/dev/null  # finds libxcb if it was only just installed
fi
cmake --build "$build" --target kelmarin screen_grab
game="$build/app/kelmarin"
grab="$build/tools/screen_grab"
mkdir -p "$out"

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Starts a virtual screen of the given size with a window manager on it and
# points DISPLAY there.
start_screen() {
  local size="$1"
  : >"$work/display"
  Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(tr -d '\n' <"$work/display")"
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  sleep 1
}

# Waits for a shown window with exactly this title and prints its id.
wait_window() {
  local id
  id="$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1)" || true
  [ -n "$id" ] || fail "no window \"$1\" came up"
  echo "$id"
}

# Clicks at a point of the game window given in the layout's own pixels; the
# scale factor turns them into screen pixels.
click_at() {
  xdotool mousemove --window "$window" $(($1 * scale)) $(($2 * scale)) click 1
  # Off the window again, so that no hover highlight shows in the picture.
  xdotool mousemove 0 0
  sleep 0.5
}

# Where the layout puts things (device-independent pixels).
hide_button=(648 429)
give_up_button=(648 461)
help_button=(648 493)
cell_centre() {  # column row -> x y of the cell's middle
  echo $((8 + ($1 - 1) * 16 + 8)) $((48 + ($2 - 1) * 16 + 8))
}

# A desktop's settings as qt6ct hands them to Qt, the way KDE or GNOME
# would: its font, and optionally a colour scheme.  Prints the folder to use
# as XDG_CONFIG_HOME.
desktop() {
  local name="$1" font="$2" colours="${3:-}" dir="$work/desktop-$1"
  mkdir -p "$dir/qt6ct"
  {
    echo "[Appearance]"
    echo "style=Fusion"
    if [ -n "$colours" ]; then
      echo "custom_palette=true"
      echo "color_scheme_path=/usr/share/qt6ct/colors/$colours.conf"
    else
      echo "custom_palette=false"
    fi
    echo "[Fonts]"
    echo "general=\"$font\""
    echo "fixed=\"Monospace,${font#*,}\""
  } >"$dir/qt6ct/qt6ct.conf"
  echo "$dir"
}

# One game: the sample words, the proposed sizes, one click on a letter.
# Saves the pictures named after the scale factor, or after the desktop
# given as the second argument (then F6 and two arrows put the keyboard
# cursor on the clicked letter first).
play() {
  scale="$1"
  local look="${2:-}"
  local -a theme=()
  if [ -n "$look" ]; then
    theme=(QT_QPA_PLATFORMTHEME=qt6ct "XDG_CONFIG_HOME=$3")
  fi
  env "${theme[@]}" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" "$game" >"$work/game.log" 2>&1 &
  local game_pid=$!
  pids+=($game_pid)
  window="$(wait_window Kelmarinspiel)"
  sleep 1
  if ((scale == 1)) && [ -z "$look" ]; then
    "$grab" "$out/start.png" "$window"
    say "start.png"
  fi

  click_at "${hide_button[@]}"
  wait_window Spaltenanzahl >/dev/null
  xdotool key Return  # the proposal: 23 columns
  wait_window Zeilenanzahl >/dev/null
  xdotool key Return  # and 23 rows
  sleep 1
  if xdotool search --onlyvisible --name '^Schwerer Ausnahmefehler !$' >/dev/null; then
    fail "the game could not hide the sample words this time; run the script again"
  fi
  click_at $(cell_centre 2 2)

  local suffix=""
  ((scale == 1)) || suffix="-${scale}x"
  if [ -n "$look" ]; then
    suffix="-$look"
    xdotool key F6 Right Down
    sleep 0.5
  fi
  "$grab" "$out/puzzle$suffix.png" "$window"
  say "puzzle$suffix.png"

  if [ "$look" = 12pt ]; then
    xdotool key F6  # back to the word box, then the button again
    click_at "${hide_button[@]}"
    local prompt
    prompt="$(wait_window Spaltenanzahl)"
    sleep 0.5
    "$grab" "$out/prompt$suffix.png" "$window" "$prompt"
    say "prompt$suffix.png"
    xdotool key Escape
  fi

  if ((scale == 1)) && [ -z "$look" ]; then
    click_at "${help_button[@]}"
    local box
    box="$(wait_window 'Kelmarin V1.0')"
    sleep 0.5
    "$grab" "$out/help.png" "$window" "$box"
    say "help.png"
    xdotool key Return

    click_at "${give_up_button[@]}"
    box="$(wait_window 'Na ja, macht ja nix!')"
    sleep 0.5
    "$grab" "$out/give-up.png" "$box"
    say "give-up.png"
    xdotool key Return  # ends the game
  fi
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
}

start_screen 1024x768
play 1
play 1 dark "$(desktop dark "Sans Serif,10,-1,5,50,0,0,0,0,0" darker)"
play 1 12pt "$(desktop 12pt "Sans Serif,12,-1,5,50,0,0,0,0,0")"
start_screen 1920x1440
play 2

ls -l "$out"
