#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Another window takes the focus for twenty seconds in the middle of a game:
# the game pauses, and when the player comes back it goes on from where it
# was, with the same ships and the ship still falling, instead of playing
# the time away unattended in a moment.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/screen.bash"
trap cleanup EXIT

make_folder "$1"
run_game
start_play

# Picture rectangles: x y w h.
WORLD="100 430 800 270"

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

# The ship starts high above the ground and falls for several seconds; on
# a loaded machine a frame can take longer than one look.
falling=""
for _ in $(seq 1 60); do
  if ! still 0.3; then
    falling=yes
    break
  fi
done
[ -n "$falling" ] || fail "the ship does not fall at the start ($last_change pixels changed)"

# A small window in the corner, clear of the HUD and the world, takes the
# focus; no window manager runs, so it is given directly.
xmessage -geometry 120x40-0-0 away 2>/dev/null &
away=$(timeout 30 xdotool search --sync --name '^xmessage$' | head -n 1)
[ -n "$away" ] || fail "no other window"
timeout 10 xdotool windowfocus "$away"
paused=""
for _ in $(seq 1 40); do
  if still 0.5; then
    paused=yes
    break
  fi
done
[ -n "$paused" ] || fail "the game plays on behind another window ($last_change pixels changed)"
echo "another window pauses the game: ok"
# The ships as the player left them (a station's shot may take one in play).
# shellcheck disable=SC2086
grab ships.png $SHIPS_COUNT
keep ships.png "$GREEN_CORE"

sleep 20

timeout 10 xdotool windowfocus "$window"
falling=""
for _ in $(seq 1 60); do
  if ! still 0.3; then
    falling=yes
    break
  fi
done
[ -n "$falling" ] || fail "the ship is not falling any more after coming back ($last_change pixels changed)"
# shellcheck disable=SC2086
grab now.png $SHIPS_COUNT
keep now.png "$GREEN_CORE"
changed=$(differ now.png ships.png)
[ "$changed" -le 8 ] || fail "the ship count changed while the game was away ($changed pixels of its digit)"
echo "coming back, the game goes on from where it was: ok"

stop_game
echo "focus away: ok"
