# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for the scripts that drive the real game under X and look at what
# it shows. Sourced, not run (the test list takes only *.sh files).
#
# The game draws a picture 768 high and as wide as the screen's shape makes
# it (from 5:4 to 32:9), scaled to the screen; rectangles here are in the
# pixels of the 1024 x 768 picture of a 4:3 screen and are read back from
# the X server's root window, each moved with what it stands by in the
# wider or narrower picture: the left edge, the middle or the right edge.

title="O R B I A N T   3 D"
source "$(dirname "${BASH_SOURCE[0]}")/xserver.bash"

# make_folder <game binary>: a fresh copy of the game's folder, entered;
# sets $folder and $XDG_CONFIG_HOME.
make_folder() {
  folder=$(mktemp -d)
  cp -r "$(dirname "$1")"/. "$folder"/
  cd "$folder" || exit 1
  # The player's settings of this game alone; an empty file is the
  # defaults, without the first start's card.
  export XDG_CONFIG_HOME=$folder/config
  mkdir -p "$XDG_CONFIG_HOME/orbiant3d"
  : >"$XDG_CONFIG_HOME/orbiant3d/settings.ini"
}

# run_game [environment assignments...]: starts the game in the current
# folder; sets $pid and $window.
run_game() {
  env "$@" ./orbiant3d 2>game.err &
  pid=$!
  find_window
  wait_drawn
}

# The window opens before the world is built: wait for the HUD's score line.
wait_drawn() {
  for _ in $(seq 1 120); do
    grab drawn.png 0 0 100 15
    [ "$(count drawn.png "$WHITE")" -gt 10 ] && return
    sleep 0.5
  done
  fail "nothing drawn"
}

find_window() {
  window=$(timeout 30 xdotool search --sync --name "^${title}\$" | head -n 1)
  [ -n "$window" ] || fail "no window titled '$title'"
  # No window manager runs under Xvfb: give the window the focus directly.
  timeout 10 xdotool windowfocus "$window"
  read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
}

fail() {
  echo "FAIL: $*"
  [ -f "${folder:-/nonexistent}/game.err" ] && cat "$folder/game.err"
  exit 1
}

# press <key> and click <button>: held as long as a hand holds them (a tap
# shorter than a frame counts too; tests/app/window_and_escape.sh taps).
press() {
  timeout 10 xdotool keydown "$1"
  sleep 0.3
  timeout 10 xdotool keyup "$1"
}

click() {
  timeout 10 xdotool mousedown "$1"
  sleep 0.3
  timeout 10 xdotool mouseup "$1"
}

PRESS_FIRE="312 318 400 26"

# start_play: a click on the attract screen, then a wait until its "PRESS
# FIRE BUTTON TO PLAY" has gone. On a loaded machine the screen lags
# behind by seconds; a click again before it shows the game would be a
# shot in play, which can wreck a station and score.
start_play() {
  for _ in 1 2; do
    click 1
    for _ in $(seq 1 10); do
      # shellcheck disable=SC2086
      [ "$(most 4 "$RED" $PRESS_FIRE)" -lt 10 ] && return
    done
  done
  fail "a click does not start the game"
}

# The pause menu's Resume row, in picture units: yellow while it is chosen.
RESUME_ROW="412 312 200 20"

# shown <rect>: waits until that row is the chosen one (drawn yellow).
shown() {
  for _ in $(seq 1 40); do
    # shellcheck disable=SC2086
    [ "$(count_yellow $1)" -gt 20 ] && return 0
    sleep 0.25
  done
  return 1
}

count_yellow() {
  grab row.png "$@"
  count row.png "$YELLOW"
}

# stop_game: Escape, then the exit code must be 0. In play Escape opens
# the menu, whose Quit (Up from Resume) asks first (Left is Yes). Tried
# again while the game runs on, in case the focus had not arrived.
stop_game() {
  timeout 10 xdotool windowfocus "$window"
  for _ in $(seq 1 10); do
    press Escape
    for _ in $(seq 1 10); do
      kill -0 "$pid" 2>/dev/null || break 2
      sleep 0.1
    done
    # In play Escape opened the menu: Quit, then Yes, once it shows.
    shown "$RESUME_ROW" && for key in Up Return Left Return; do
      press "$key"
    done
    for _ in $(seq 1 10); do
      kill -0 "$pid" 2>/dev/null || break 2
      sleep 0.1
    done
  done
  kill -0 "$pid" 2>/dev/null && fail "Escape did not end the game"
  wait "$pid"
  local status=$?
  [ $status -eq 0 ] || fail "exit code $status"
}

cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  # Whatever the script still reads the screen with.
  jobs -p | xargs -r kill 2>/dev/null
  [ -n "${folder:-}" ] && rm -rf "$folder"
  [ -n "${own_server:-}" ] && kill "$own_server" 2>/dev/null
}

# own_display [WxH]: an X server of this script's own, as large as the
# display it was started on (1280x1024 without one) unless given; every
# script that reads this file starts in one. The game
# pauses whenever its window loses the focus, so a test program opening its
# window on a shared display would freeze the game this script is watching,
# and take the keys it types.
own_display() {
  local size=${1:-${own_display_size:-}}
  [ -z "$size" ] && [ -n "${DISPLAY:-}" ] &&
    size=$(xwininfo -root 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {if (w && h) print w "x" h}')
  start_xvfb "${size:-1280x1024}" || fail "no X server of its own"
  own_server=$server
  export DISPLAY=$server_display
}

# on_screen <x> <y> <w> <h>: that rectangle of the picture in screen
# pixels, as "x y w h".
on_screen() {
  awk -v sw="$screen_w" -v sh="$screen_h" -v x="$1" -v y="$2" -v w="$3" -v h="$4" 'BEGIN {
    pw = int(768 * sw / sh + 0.5)
    if (pw < 960) pw = 960
    if (pw > 2731) pw = 2731
    s = sw / pw < sh / 768 ? sw / pw : sh / 768
    ox = (sw - pw * s) / 2; oy = (sh - 768 * s) / 2
    centre = x + w / 2
    dx = centre < 1024 / 3 ? 0 : centre > 2048 / 3 ? pw - 1024 : (pw - 1024) / 2
    printf "%d %d %d %d", ox + (x + dx) * s, oy + y * s, w * s, h * s }'
}

# grab <file> <x> <y> <w> <h>: that rectangle of the picture, as the screen
# shows it now.
grab() {
  local file=$1 x y w h
  shift
  read -r x y w h < <(on_screen "$@")
  # A grab that hangs (seen once when the X server was slow to answer under
  # load) must not hang the test: give it up, and the caller looks again.
  timeout -s KILL 20 import -window root -crop "${w}x${h}+${x}+${y}" +repage "$file"
}

# count <file> <fx test>: how many pixels pass the test (r, g, b in 0..1).
count() {
  convert "$1" -fx "$2" -format '%[fx:round(mean*w*h)]' info:
}

# keep <file> <fx test>: the grab reduced to the pixels that pass the test,
# white on black: a text without the moving world behind it.
keep() {
  convert "$1" -fx "($2) ? 1 : 0" "$1"
}

# differ <a> <b>: how many pixels differ between two grabs.
differ() {
  compare -metric AE "$1" "$2" null: 2>&1 | awk '{print int($1)}'
}

RED='r>0.75&&g<0.25&&b<0.25'
WHITE='r>0.8&&g>0.8&&b>0.8'
YELLOW='r>0.7&&g>0.7&&b<0.35'
# Only the cores of green letters: the world behind cannot pass this.
GREEN_CORE='g>0.85&&r<0.2&&b<0.2'
# Green letters with their blended edges, for a digit whose change must
# stand well clear of the world's flicker: one ship digit for the next
# differs in 17 to 20 of these pixels (11 to 14 of the cores alone), and the
# sand and sky behind moved at most 3 in our runs.
GREEN_TEXT='g>0.5&&r<0.35&&b<0.35'

# most <count> <fx test> <x> <y> <w> <h>: the largest count of passing
# pixels over several grabs of the rectangle spread over 1.6 s, for texts
# whose opacity pulses.
most() {
  local n=$1 test=$2 best=0 c
  shift 2
  for _ in $(seq 1 "$n"); do
    grab most.png "$@"
    c=$(count most.png "$test")
    [ "$c" -gt "$best" ] && best=$c
    sleep $(awk -v n="$n" 'BEGIN {print 1.6 / n}')
  done
  echo "$best"
}

# attract_shown: waits until the attract screen's pulsing "PRESS FIRE
# BUTTON TO PLAY" shows; a loaded machine can take seconds to get there.
attract_shown() {
  for _ in $(seq 1 10); do
    # shellcheck disable=SC2086
    [ "$(most 4 "$RED" $PRESS_FIRE)" -gt 40 ] && return 0
  done
  return 1
}

WORLD="100 430 800 270"
# The count of "SHIPS %ld", without the word.
SHIPS_COUNT="28 15 24 15"
NEW_HIGH_SCORE="312 346 400 22"
# The name typed so far and its green cursor, centred below the prompt.
NAME_LINE="312 398 400 24"

# A new ship starts 750 above the ground, where the last one ended; the
# first starts above the pod that stands at x = -5000 and lands on it
# unharmed (it is only killed by a touch faster than 250), and a later one
# may come down on a pod or a station too. Such a ship drops a bomb (the
# middle button): it goes off on what the ship stands on, a few dozen units
# from the ship, and a bomb's blast wrecks a ship within 133. Flying it off
# is not as sure: it can come down on the next pod or station, or stay in
# the air. A game has five bombs, one for each ship.
# Bombs are few, so one is dropped only when the world stands still: the
# camera follows the ship, and a falling ship moves the ground behind it.
# A wreck or a ship still to come stands still too, but launches nothing.
bomb_resting_ship() {
  # shellcheck disable=SC2086
  grab still1.png $WORLD
  sleep 0.3
  # shellcheck disable=SC2086
  grab still2.png $WORLD
  local changed
  changed=$(differ still1.png still2.png)
  last_change="$changed pixels in 0.3 s"
  [ "$changed" -lt 20000 ] || return 0
  echo "ship $1 stands still; dropping a bomb"
  drops=$((drops + 1))
  click 2
}

# A failure tells how many bombs were dropped and how still the world was
# when last looked at.
drops=0
last_change="never looked at"
bombing() { echo "$drops bombs dropped in all; the world's last change: $last_change"; }

# wait_game_end <looks> <ship>: watches, after the last ship, for the end of
# the game, bombing the ship where it rests (see bomb_resting_ship) so that it
# does not sit out its fuel. A game that scored asks for a name (the prompt
# with the green name cursor, since a white flash behind the prompt alone once
# passed for it; read with its blended edges, as the cursor's line, a texel
# high, is stretched over two rows on a 1280 x 1024 screen and keeps only 2
# core pixels); a score of 0 never enters the table and the attract screen
# comes back. Sets $game_end to "entry" or "attract".
wait_game_end() {
  local look
  for look in $(seq 1 "$1"); do
    # shellcheck disable=SC2086
    grab entry.png $NEW_HIGH_SCORE
    # shellcheck disable=SC2086
    grab cursor.png $NAME_LINE
    if [ "$(count entry.png "$WHITE")" -gt 30 ] && [ "$(count cursor.png "$GREEN_TEXT")" -gt 3 ]; then
      game_end=entry
      return 0
    fi
    # shellcheck disable=SC2086
    if [ "$(most 1 "$RED" $PRESS_FIRE)" -gt 40 ]; then
      game_end=attract
      return 0
    fi
    [ "$look" -ge 20 ] && [ $((look % 5)) -eq 0 ] && bomb_resting_ship "$2"
    sleep 0.3
  done
  fail "neither name entry nor the attract screen at the end of the game ($(bombing))"
}

# attract_after_end <name>: after End game, waits for the end of the game;
# one that scored asks for a name first, which is typed, and then the
# attract screen must come back.
attract_after_end() {
  wait_game_end 40 1
  [ "$game_end" = entry ] || return 0
  timeout 20 xdotool type --delay 150 "$1"
  press Return
  attract_shown || fail "no attract screen after the name"
}

own_display
