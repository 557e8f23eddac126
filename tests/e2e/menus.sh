#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The pause menu and the options screen through the real binary, X input
# and what the screen shows: Escape in play opens the menu over a world
# that stands still and Resume lets it go on; the pointer works the row
# under it, whichever row the keys chose; the volume is heard at each
# level it is set to (SDL's disk audio driver); a key rebound works at once,
# is kept in settings.ini and works again after a restart; End game returns
# to the attract screen; Quit asks first and then exits with 0; a FIFO in
# the settings file's place neither blocks the start nor is written over.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/screen.bash"
trap cleanup EXIT

make_folder "$1"
settings=$XDG_CONFIG_HOME/orbiant3d/settings.ini
audio=$folder/audio.raw
run_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio"

# Picture rectangles of the menu's rows (the chosen one is yellow), the
# quit question's and the options screen's.
QUIT_ROW="412 432 200 20"
NO_ROW="412 402 200 20"
YES_ROW="412 372 200 20"
VOLUME_ROW="270 148 480 20"
FIRE_KEY_ROW="270 460 480 20"
END_GAME_ROW="412 402 200 20"
# The pause menu's cyan title, "- P A U S E D -".
PAUSED_TITLE="412 262 200 20"
CYAN='r<0.3&&g>0.7&&b>0.7'

# menu_closed: waits until the pause menu has gone: its title, or the
# yellow of its chosen row. A wreck burning behind the row stays yellow
# for many seconds after the menu went, and the ship's cyan lights can
# stand behind the title, but neither passes for the other.
menu_closed() {
  for _ in $(seq 1 40); do
    # shellcheck disable=SC2086
    [ "$(count_yellow $RESUME_ROW)" -lt 5 ] && return 0
    # shellcheck disable=SC2086
    grab title.png $PAUSED_TITLE
    [ "$(count title.png "$CYAN")" -lt 10 ] && return 0
    sleep 0.25
  done
  return 1
}

# point_at <x> <y> <w> <h>: the pointer to the middle of that rectangle of
# the picture.
point_at() {
  local x y w h
  read -r x y w h < <(on_screen "$@")
  timeout 10 xdotool mousemove $((x + w / 2)) $((y + h / 2))
}


start_play
press Escape
shown "$RESUME_ROW" || fail "Escape in play shows no menu with Resume chosen"
# shellcheck disable=SC2086
grab menu1.png $WORLD
sleep 1
# shellcheck disable=SC2086
grab menu2.png $WORLD
moved=$(differ menu1.png menu2.png)
[ "$moved" -lt 20 ] || fail "the world moves under the menu ($moved pixels changed)"
echo "Escape in play: the menu over a still world: ok"

press Return
menu_closed || fail "Return on Resume does not close the menu"
# shellcheck disable=SC2086
grab running1.png $WORLD
sleep 0.5
# shellcheck disable=SC2086
grab running2.png $WORLD
moved=$(differ running1.png running2.png)
[ "$moved" -gt 500 ] || fail "Resume does not let the world go on ($moved pixels changed)"
echo "Resume: ok"

# Over the menu the pointer is free and works the row under it: moved onto
# Quit it chooses Quit; Up then chooses End game, and a click where the
# pointer rests works Quit, not the row chosen. Off the question's rows a
# click works nothing; on No it goes back, and on Resume play goes on.
press Escape
shown "$RESUME_ROW" || fail "no menu for the pointer"
# shellcheck disable=SC2086
point_at $QUIT_ROW
shown "$QUIT_ROW" || fail "the pointer moved onto Quit does not choose it"
press Up
shown "$END_GAME_ROW" || fail "Up from Quit under the pointer does not choose End game"
click 1
shown "$NO_ROW" || fail "a click on Quit, End game chosen, does not ask whether to quit"
click 1
sleep 1
kill -0 "$pid" 2>/dev/null || fail "a click off the question's rows ended the program"
shown "$NO_ROW" || fail "a click off the question's rows changed the choice"
# shellcheck disable=SC2086
point_at $NO_ROW
click 1
shown "$QUIT_ROW" || fail "a click on No does not go back to the menu"
# shellcheck disable=SC2086
point_at $RESUME_ROW
click 1
menu_closed || fail "a click on Resume does not close the menu"
echo "the pointer works the row under it: ok"

# Audio bytes written so far, and the loudest sample written after an offset
# once a second more has been written (44.1 kHz, 16-bit stereo).
size() { stat -c %s "$audio"; }
loudest_after() {
  local from=$1 now
  for _ in $(seq 1 100); do
    now=$(size)
    [ $((now - from)) -ge 176400 ] && break
    sleep 0.1
  done
  tail -c +$((from + 1)) "$audio" | head -c $((now - from)) | od -An -v -td2 -w2 |
    awk '{v = $1 < 0 ? -$1 : $1; if (v > m) m = v} END {print m + 0}'
}

press Escape
shown "$RESUME_ROW" || fail "no menu the second time"
press Down
press Return
shown "$VOLUME_ROW" || fail "Options shows no options screen with the volume chosen"
from=$(size)
press Left
at9=$(loudest_after "$from")
for _ in 1 2 3; do press Left; done
loudest_after "$(size)" >/dev/null  # the clicks before have died away
from=$(size)
press Left
at5=$(loudest_after "$from")
for _ in 1 2 3 4; do press Left; done
loudest_after "$(size)" >/dev/null
from=$(size)
press Left
at0=$(loudest_after "$from")
[ "$at9" -gt 1000 ] || fail "no sound at volume 9 (loudest sample $at9)"
[ "$at0" -lt 50 ] || fail "sound at volume 0 (loudest sample $at0)"
[ "$at5" -lt $((at9 * 8 / 10)) ] && [ "$at5" -gt $((at9 * 3 / 10)) ] ||
  fail "volume 5 is not about 5/9 of volume 9 (loudest samples $at5 and $at9)"
for _ in $(seq 1 10); do
  grep -q '^volume = 0$' "$settings" 2>/dev/null && break
  sleep 0.2
done
grep -q '^volume = 0$' "$settings" || fail "settings.ini does not hold volume 0"
echo "volume heard as it changes: ok (loudest samples $at9 at 9, $at5 at 5, $at0 at 0)"

# On the volume row the wheel raises and lowers the value (button 4 a notch
# away from the player, 5 toward).
volume_is() {
  for _ in $(seq 1 20); do
    grep -q "^volume = $1\$" "$settings" 2>/dev/null && return 0
    sleep 0.2
  done
  return 1
}
click 4
volume_is 1 || fail "the wheel away does not raise the volume to 1"
click 4
volume_is 2 || fail "a second notch does not raise the volume to 2"
click 5
volume_is 1 || fail "the wheel toward does not lower the volume"
click 5
volume_is 0 || fail "the wheel does not lower the volume to 0"
shown "$VOLUME_ROW" || fail "the wheel left the volume row"
echo "the wheel on the volume row: ok"

for _ in $(seq 1 13); do press Down; done
shown "$FIRE_KEY_ROW" || fail "no fire key row"
press Return
press a
for _ in $(seq 1 20); do
  grep -q '^key_fire = A$' "$settings" 2>/dev/null && break
  sleep 0.2
done
grep -q '^key_fire = A$' "$settings" || fail "the key rebound is not in settings.ini"
echo "fire rebound to A: ok"

# Back, back: play goes on; then End game (Resume, Up twice).
press Escape
press Escape
press Escape
shown "$RESUME_ROW" || fail "no menu for End game"
press Up
press Up
press Return
# A station the ship knocks over as it comes down scores too: a game that
# scored asks for a name first.
attract_after_end "Menu"
echo "End game: ok"

# The rebound key starts the next game; the old one no longer does.
press z
# shellcheck disable=SC2086
[ "$(most 4 "$RED" $PRESS_FIRE)" -gt 40 ] || fail "Z still fires"
press a
for _ in $(seq 1 20); do
  # shellcheck disable=SC2086
  [ "$(most 1 "$RED" $PRESS_FIRE)" -lt 10 ] && break
done
# shellcheck disable=SC2086
[ "$(most 4 "$RED" $PRESS_FIRE)" -lt 10 ] || fail "A does not fire"
echo "the rebound key fires: ok"

# Quit asks, No goes back, Yes ends the program with 0.
press Escape
shown "$RESUME_ROW" || fail "no menu for Quit"
press Up
press Return
shown "$NO_ROW" || fail "Quit asks nothing (No should be chosen)"
press Return
shown "$QUIT_ROW" || fail "No does not go back to the menu"
press Return
shown "$NO_ROW" || fail "no question the second time"
press Left
shown "$YES_ROW" || fail "Left does not choose Yes"
press Return
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Yes does not end the program"
wait "$pid"
status=$?
[ $status -eq 0 ] || fail "Quit exits with $status"
echo "Quit asks, then exits with 0: ok"

# The restart keeps the key.
run_game
press z
# shellcheck disable=SC2086
[ "$(most 4 "$RED" $PRESS_FIRE)" -gt 40 ] || fail "Z fires after the restart"
press a
for _ in $(seq 1 20); do
  # shellcheck disable=SC2086
  [ "$(most 1 "$RED" $PRESS_FIRE)" -lt 10 ] && break
done
# shellcheck disable=SC2086
[ "$(most 4 "$RED" $PRESS_FIRE)" -lt 10 ] || fail "A does not fire after the restart"
echo "the rebound key after a restart: ok"
stop_game

rm "$settings"
mkfifo "$settings"
run_game
attract_shown || fail "no attract screen with a FIFO for settings"
grep -q "settings.ini is not a readable file" game.err || fail "the FIFO is not named on stderr"
stop_game
[ -p "$settings" ] || fail "the FIFO was written over"
echo "a FIFO for settings: the defaults, left alone: ok"
