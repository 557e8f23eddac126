#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A game played through real X input is kept in replays/ beside the table;
# --replay plays it to the same score line and exits 0, and a damaged copy
# exits 3 with one line naming the file.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/screen.bash"
trap cleanup EXIT

SCORE_LINE="0 0 100 15"
make_folder "$1"
run_game

start_play
# Thrust, turns, a shot, a bomb: whatever the ship meets.
for _ in 1 2 3; do
  timeout 10 xdotool mousedown 3
  timeout 10 xdotool mousemove_relative -- 40 0
  sleep 0.4
  timeout 10 xdotool mouseup 3
  click 1
  timeout 10 xdotool mousemove_relative -- -60 0
  sleep 0.3
done
click 2
sleep 1
# shellcheck disable=SC2086
grab played.png $SCORE_LINE
keep played.png "$WHITE"
stop_game

replay=""
for _ in $(seq 1 100); do
  replay=$(ls replays/*.orbreplay 2>/dev/null | head -n 1)
  [ -n "$replay" ] && break
  sleep 0.1
done
[ -n "$replay" ] || fail "no replay in replays/ after the game"
echo "the game was recorded: ok ($(stat -c %s "$replay") bytes)"

# The replay runs to its end on its own; the last score line it draws is
# the one the game ended with.
env ./orbiant3d --replay "$replay" 2>replay.err &
pid=$!
find_window
same=""
while kill -0 "$pid" 2>/dev/null; do
  # shellcheck disable=SC2086
  grab shown.png $SCORE_LINE
  # The window closing shows nothing: the last line drawn counts.
  [ "$(count shown.png "$WHITE")" -gt 10 ] || continue
  keep shown.png "$WHITE"
  if [ "$(differ shown.png played.png)" -le 8 ]; then same=yes; else same=""; fi
done
wait "$pid"
status=$?
[ $status -eq 0 ] || fail "the replay exited with $status: $(cat replay.err)"
[ ! -s replay.err ] || fail "the replay said: $(cat replay.err)"
[ -n "$same" ] || fail "the replay did not end on the game's score line"
echo "the replay plays to the same score: ok"

# A damaged copy: the packed data altered near its end.
cp "$replay" damaged.orbreplay
size=$(stat -c %s damaged.orbreplay)
printf '\x55\xAA\x55' | dd of=damaged.orbreplay bs=1 seek=$((size - 8)) conv=notrunc status=none
status=0
./orbiant3d --replay damaged.orbreplay 2>damaged.err || status=$?
[ $status -eq 3 ] || fail "a damaged replay exited with $status"
[ "$(wc -l <damaged.err)" -eq 1 ] || fail "a damaged replay said: $(cat damaged.err)"
grep -q "damaged.orbreplay" damaged.err || fail "the message does not name the file: $(cat damaged.err)"
echo "a damaged replay exits 3 with one line: ok ($(cat damaged.err))"
