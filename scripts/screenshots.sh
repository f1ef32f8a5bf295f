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
#   gnome-prompt.png, gnome-help.png
#                   the column prompt and the help box over the window under
#                   GNOME's mutter on Wayland with XWayland, started as
#                   GNOME's session starts a program: on XWayland, with
#                   GNOME's title bars
#   wayland-prompt.png, wayland-give-up.png
#                   the column prompt and the give-up box there with the
#                   game on Wayland itself (QT_QPA_PLATFORM=wayland), where
#                   Qt draws the title bars and mutter puts the boxes beside
#                   the window
#   high-contrast.png
#                   a game there on a black, white and cyan palette (qt6ct,
#                   Fusion), the word boxes and buttons with their edges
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

# Starts a virtual screen of the given size with a window manager on it
# (none with "bare" as second argument) and points DISPLAY there.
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
  [ "${2:-}" = bare ] && return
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

# GNOME's compositor on the screen, as a window of 1200 x 900 pixels,
# without XWayland, or with it given "xwayland" (then xdisplay and
# xauthority name XWayland's display).  The game's Wayland windows are not
# X windows, so pictures of them are of the whole of its screen.
start_mutter() {
  runtime="$work/runtime-${1:-wayland}"
  mkdir -p "$runtime"
  chmod 700 "$runtime"
  local -a x11=(--no-x11)
  [ "${1:-}" = xwayland ] && x11=()
  env XDG_RUNTIME_DIR="$runtime" GSETTINGS_BACKEND=memory MUTTER_DEBUG_DUMMY_MODE_SPECS=1200x900 \
    dbus-run-session -- mutter --nested --wayland "${x11[@]}" --wayland-display=kelmarin-shots \
    >"$work/mutter.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    [ -S "$runtime/kelmarin-shots" ] && break
    sleep 0.1
  done
  [ -S "$runtime/kelmarin-shots" ] || fail "mutter did not start: $(tail -n 5 "$work/mutter.log")"
  [ "${1:-}" = xwayland ] || return 0
  xdisplay=""
  for _ in $(seq 100); do
    xdisplay="$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/mutter.log")"
    xauthority="$(ls "$runtime"/.mutter-Xwaylandauth.* 2>/dev/null | head -n1)"
    [ -n "$xdisplay" ] && [ -n "$xauthority" ] && return 0
    sleep 0.1
  done
  fail "mutter started no XWayland: $(tail -n 5 "$work/mutter.log")"
}

# Sets screen to the X window that shows the compositor's screen, which
# comes up once a client has shown a window.
find_mutter() {
  local w
  screen=""
  for _ in $(seq 40); do
    # Named only in _NET_WM_NAME, which xdotool's search does not read.
    for w in $(xdotool search --name '' 2>/dev/null); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = mutter ] && screen="$w"
    done
    [ -n "$screen" ] && return
    sleep 0.5
  done
  fail "mutter showed no window"
}

# The game on Qt's Wayland platform inside that compositor, with a desktop's
# qt6ct settings when a folder for them is given.
start_wayland_game() {
  local -a theme=()
  if [ -n "${1:-}" ]; then
    theme=(QT_QPA_PLATFORMTHEME=qt6ct "XDG_CONFIG_HOME=$1")
  fi
  env -u DISPLAY "${theme[@]}" QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=kelmarin-shots \
    XDG_RUNTIME_DIR="$runtime" "$game" >"$work/game.log" 2>&1 &
  game_pid=$!
  pids+=($game_pid)
  sleep 3
}

# Clicks at a point of the compositor's screen.
click_in() {
  xdotool mousemove --window "$screen" "$1" "$2" click 1
  xdotool mousemove --window "$screen" 1190 890
  sleep 1
}

# mutter puts the game's first window at the same place each time; these are
# its buttons and first cell there, in the compositor's pixels.
wayland_hide=(864 558)
wayland_give_up=(864 590)
wayland_cell=(248 201)

wayland() {
  start_mutter
  start_wayland_game
  find_mutter
  click_in "${wayland_hide[@]}"
  "$grab" "$out/wayland-prompt.png" "$screen"
  say "wayland-prompt.png"
  xdotool key Return  # the proposal
  sleep 1
  xdotool key Return
  sleep 2
  click_in "${wayland_give_up[@]}"
  "$grab" "$out/wayland-give-up.png" "$screen"
  say "wayland-give-up.png"
  xdotool key Return  # ends the game
  wait "$game_pid" 2>/dev/null || true

  # Windows' "High Contrast Black": black window, fields and buttons, white
  # text, a cyan selection with black text on it.  The roles in qt6ct's order:
  # WindowText, Button, Light, Midlight, Dark, Mid, Text, BrightText,
  # ButtonText, Base, Window, Shadow, Highlight, HighlightedText, Link,
  # LinkVisited, AlternateBase, NoRole, ToolTipBase, ToolTipText,
  # PlaceholderText.
  local scheme="$work/high-contrast-black.conf" text
  local colours='#ff000000, #ff808080, #ff404040, #ff808080, #ff808080, #ffffffff, #ffffffff, #ffffffff, #ff000000, #ff000000, #ff000000, #ff1aebff, #ff000000, #ffffff00, #ff00ff00, #ff000000, #ff000000, #ff000000, #ffffffff, #ff808080'
  {
    echo "[ColorScheme]"
    for group in active disabled inactive; do
      text='#ffffffff'
      [ "$group" = disabled ] && text='#ff808080'
      echo "${group}_colors=$text, $colours"
    done
  } >"$scheme"
  local look
  look="$(desktop high-contrast "Sans Serif,10,-1,5,50,0,0,0,0,0")"
  sed -i "s|^custom_palette=false|custom_palette=true\ncolor_scheme_path=$scheme|" "$look/qt6ct/qt6ct.conf"
  start_wayland_game "$look"
  click_in "${wayland_hide[@]}"
  xdotool key Return
  sleep 1
  xdotool key Return
  sleep 2
  click_in "${wayland_cell[@]}"
  "$grab" "$out/high-contrast.png" "$screen"
  say "high-contrast.png"
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
}

# A command on XWayland's display.
on_xwayland() {
  env DISPLAY="$xdisplay" XAUTHORITY="$xauthority" "$@"
}

# The game as GNOME's Wayland session starts it from its menu: the
# session's variables and no QT_QPA_PLATFORM, so it runs on XWayland, where
# mutter draws GNOME's title bars and puts every box over the window.
gnome() {
  start_mutter xwayland
  env -u QT_QPA_PLATFORM WAYLAND_DISPLAY=kelmarin-shots DISPLAY="$xdisplay" XAUTHORITY="$xauthority" \
    XDG_RUNTIME_DIR="$runtime" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME \
    "$game" >"$work/game.log" 2>&1 &
  game_pid=$!
  pids+=($game_pid)
  local window prompt box
  window="$(on_xwayland timeout 30 xdotool search --sync --all --onlyvisible --pid "$game_pid" \
    --name '^Kelmarinspiel$' | head -n1)" || true
  [ -n "$window" ] || fail "the game showed no window on XWayland"
  find_mutter
  sleep 1
  on_xwayland xdotool mousemove --window "$window" "${hide_button[@]}" click 1
  prompt="$(on_xwayland timeout 20 xdotool search --sync --all --onlyvisible --pid "$game_pid" \
    --name '^Spaltenanzahl$' | head -n1)" || true
  [ -n "$prompt" ] || fail "no column prompt came up on XWayland"
  on_xwayland xdotool mousemove 1190 890
  sleep 1
  XAUTHORITY="$xauthority" "$grab" --nested "$xdisplay" "$screen" "$out/gnome-prompt.png" "$window" "$prompt"
  say "gnome-prompt.png"
  on_xwayland xdotool key Return  # the proposal: 23 columns
  on_xwayland timeout 20 xdotool search --sync --all --onlyvisible --pid "$game_pid" --name '^Zeilenanzahl$' \
    >/dev/null || fail "no row prompt came up on XWayland"
  on_xwayland xdotool key Return  # and 23 rows
  sleep 2
  on_xwayland xdotool mousemove --window "$window" $(cell_centre 2 2) click 1
  sleep 0.5
  on_xwayland xdotool mousemove --window "$window" "${help_button[@]}" click 1
  box="$(on_xwayland timeout 20 xdotool search --sync --all --onlyvisible --pid "$game_pid" \
    --name '^Kelmarin V1.0$' | head -n1)" || true
  [ -n "$box" ] || fail "no help box came up on XWayland"
  on_xwayland xdotool mousemove 1190 890
  sleep 1
  XAUTHORITY="$xauthority" "$grab" --nested "$xdisplay" "$screen" "$out/gnome-help.png" "$window" "$box"
  say "gnome-help.png"
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
}

start_screen 1024x768
play 1
play 1 dark "$(desktop dark "Sans Serif,10,-1,5,50,0,0,0,0,0" darker)"
play 1 12pt "$(desktop 12pt "Sans Serif,12,-1,5,50,0,0,0,0,0")"
start_screen 1920x1440
play 2
start_screen 1280x960 bare
wayland
start_screen 1280x960 bare
gnome

ls -l "$out"
