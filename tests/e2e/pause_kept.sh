#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A game paused with P, then another window takes the focus and gives it
# back: the game is still paused when the player comes back, and P goes on
# with it.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/screen.bash"
trap cleanup EXIT

make_folder "$1"
run_game
start_play

# still <seconds>: whether the world stands still over that time.
still() {
  # shellcheck disable=SC2086
  grab still1.png $WORLD
  sleep "$1"
  # shellcheck disable=SC2086
  grab still2.png $WORLD
  last_change=$(differ still1.png still2.png)
  [ "$last_change" -lt 20000 ]
}

# until_still and until_moving: the world comes to stand still, or starts
# to move, within a generous limit.
until_still() {
  for _ in $(seq 1 40); do still 0.5 && return 0; done
  return 1
}
until_moving() {
  for _ in $(seq 1 40); do still 0.3 || return 0; done
  return 1
}

# The ship starts high above the ground and falls for several seconds.
until_moving || fail "the ship does not fall at the start ($last_change pixels changed)"
press p
until_still || fail "P does not pause the game ($last_change pixels changed)"
echo "P pauses: ok"

# A small window in the corner, clear of the HUD and the world, takes the
# focus; no window manager runs, so it is given directly.
xmessage -geometry 120x40-0-0 away 2>/dev/null &
away=$(timeout 30 xdotool search --sync --name '^xmessage$' | head -n 1)
[ -n "$away" ] || fail "no other window"
timeout 10 xdotool windowfocus "$away"
timeout 10 xdotool windowfocus "$window"
# Back in the window: the world stays still, look after look.
for _ in $(seq 1 6); do
  still 0.5 || fail "the game runs on after the focus came back ($last_change pixels changed)"
done
echo "coming back, the game is still paused: ok"

# The first ship lands on the pod below it unharmed, and on a loaded
# machine it can have done so before the first P was taken: Up held lifts
# it off again, so that the world moves once the game goes on, and only
# then.
press p
timeout 10 xdotool keydown Up
until_moving
moving=$?
timeout 10 xdotool keyup Up
[ $moving -eq 0 ] || fail "P does not go on with the game ($last_change pixels changed)"
echo "P goes on: ok"

stop_game
echo "pause kept: ok"
