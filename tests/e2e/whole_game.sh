#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One whole game as a player sees it, through the real binary, real X input
# and the pixels on the screen: the attract screen, a click that starts the
# game, the pause key freezing the world under the HUD, the ship left alone
# falling and crashing until no ship is left, the new high score typed in and
# "hiscore.dat" written (or, when the bombs hit no station and the score is
# still 0, no name entry and no table), and Escape ending the game with exit
# code 0.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/screen.bash"
trap cleanup EXIT

orange_peak=$2
make_folder "$1"
run_game

# Picture rectangles: x y w h.
RADAR_SHIP="472 45 80 60"
SCORE_LINE="0 0 100 15"
CENTRE="262 150 500 460"

# shellcheck disable=SC2086
red=$(most 4 "$RED" $PRESS_FIRE)
[ "$red" -gt 40 ] || fail "no 'PRESS FIRE BUTTON TO PLAY' on the attract screen ($red red pixels)"
# shellcheck disable=SC2086
[ "$(most 1 "$YELLOW" $RADAR_SHIP)" -eq 0 ] || fail "the radar shows before a game"
echo "attract screen: ok"

# The score line of a game that has scored nothing: the attract screen's
# before the first game. Once play runs, a game left to itself can score
# before the first look on a loaded machine: a wreck's blast can take a
# station.
# shellcheck disable=SC2086
grab score.png $SCORE_LINE
keep score.png "$WHITE"

start_play
# shellcheck disable=SC2086
[ "$(most 2 "$YELLOW" $RADAR_SHIP)" -gt 0 ] || fail "no radar after the click"
echo "a click starts the game: ok"

# The first ship can crash while the pause is being tried: its explosion is
# watched for from the start of the game.
# shellcheck disable=SC2086
grab ships.png $SHIPS_COUNT
keep ships.png "$GREEN_TEXT"
# shellcheck disable=SC2046
"$orange_peak" $(on_screen $CENTRE) >peak.txt &
film=$!

# moved_in <seconds>: the pixels of the world that change over that time.
moved_in() {
  # shellcheck disable=SC2086
  grab moved1.png $WORLD
  sleep "$1"
  # shellcheck disable=SC2086
  grab moved2.png $WORLD
  differ moved1.png moved2.png
}

# The ship is falling: paused, the world stands still under the HUD. On a
# loaded machine the press can take a while to show.
press p
for _ in $(seq 1 30); do
  moved=$(moved_in 1)
  [ "$moved" -lt 20 ] && break
done
[ "$moved" -lt 20 ] || fail "the world moves while paused ($moved pixels changed)"
# shellcheck disable=SC2086
grab paused.png $SCORE_LINE
[ "$(count paused.png "$WHITE")" -gt 10 ] || fail "no score line while paused"
press p
for _ in $(seq 1 30); do
  moved=$(moved_in 0.5)
  [ "$moved" -gt 500 ] && break
done
[ "$moved" -gt 500 ] || fail "the world does not move again after the second P ($moved pixels changed)"
echo "pause: ok"

# Four spare ships: each wreck brings the next ship, and the ship count
# changes with it.
for ship in 1 2 3 4; do
  renewed=""
  for look in $(seq 1 80); do
    # shellcheck disable=SC2086
    grab now.png $SHIPS_COUNT
    keep now.png "$GREEN_TEXT"
    # A new digit, not the few letter edges the world behind shifts.
    if [ "$(differ now.png ships.png)" -gt 8 ]; then
      renewed=yes
      break
    fi
    [ "$look" -ge 20 ] && [ $((look % 5)) -eq 0 ] && bomb_resting_ship "$ship"
    sleep 0.25
  done
  [ -n "$renewed" ] || fail "no new ship after wreck $ship ($(bombing))"
  mv now.png ships.png
  if [ "$ship" -eq 1 ]; then
    kill "$film" 2>/dev/null
    wait "$film" 2>/dev/null
    read -r brightest reads <peak.txt
    # A flash or a cloud covers tens of thousands of these pixels or more; the
    # ship's ring and the stations' lamps a few hundred at most.
    [ "$brightest" -gt 1500 ] || fail "no explosion in $reads reads of the crash ($brightest orange pixels)"
    echo "the crash explodes: ok ($brightest orange pixels at most in $reads reads)"
  fi
  echo "wreck $ship, then a new ship: ok"
done

# The last ship goes down. A bomb that wrecked a station scored, and with an
# empty table any score above 0 is a high score; a score of 0 never is.
wait_game_end 100 5

# Whether the game scored: its score line against the one of a score of 0.
# shellcheck disable=SC2086
grab final.png $SCORE_LINE
keep final.png "$WHITE"
scored=$(differ final.png score.png)

if [ "$game_end" = attract ]; then
  [ "$scored" -le 8 ] || fail "a game that scored has no name entry ($scored pixels of the score line changed)"
  sleep 1
  [ ! -e hiscore.dat ] || fail "a score of 0 was written to hiscore.dat"
  echo "game over with a score of 0, no name entry and no table: ok"
else
  [ "$scored" -gt 8 ] || fail "name entry for a score of 0"
  echo "game over, name entry: ok"

  timeout 20 xdotool type --delay 150 "Ace 7"
  press Return
  for _ in $(seq 1 300); do
    [ -f hiscore.dat ] && break
    sleep 0.2
  done
  [ -f hiscore.dat ] || fail "no hiscore.dat"
  [ "$(stat -c %s hiscore.dat)" -eq 492 ] || fail "hiscore.dat is $(stat -c %s hiscore.dat) bytes"
  name=$(head -c 32 hiscore.dat | tr '\0' '\n' | head -n 1)
  [ "$name" = "Ace 7" ] || fail "hiscore.dat holds '$name'"
  for _ in $(seq 1 20); do
    # shellcheck disable=SC2086
    red=$(most 4 "$RED" $PRESS_FIRE)
    [ "$red" -gt 40 ] && break
  done
  [ "$red" -gt 40 ] || fail "no attract screen after the name"
  echo "high score stored: ok"
fi

stop_game
echo "whole game: ok"
