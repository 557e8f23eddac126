#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game started where things are missing or broken: no audio
# device, a "hiscore.dat" of random bytes, one that is a folder, one that is
# a FIFO no one writes to. Each time it opens, shows its attract screen with the HUD, starts
# a game on a click, and ends on Escape with exit code 0. Without any asset
# folder it refuses to start.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/screen.bash"
trap cleanup EXIT
game=$1

SCORE_LINE="0 0 100 15"
RADAR_SHIP="472 45 80 60"

# check_run <what> <radar blip expected: yes or no> [environment...]
check_run() {
  local what=$1 radar=$2
  shift 2
  run_game "$@"
  attract_shown || fail "$what: no attract screen"
  # shellcheck disable=SC2086
  grab score.png $SCORE_LINE
  [ "$(count score.png "$WHITE")" -gt 10 ] || fail "$what: no HUD"
  start_play
  if [ "$radar" = yes ]; then
    # shellcheck disable=SC2086
    [ "$(most 2 "$YELLOW" $RADAR_SHIP)" -gt 0 ] || fail "$what: no game after the click"
  fi
  stop_game
  echo "$what: ok"
}

make_folder "$game"
check_run "no audio device" yes SDL_AUDIODRIVER=no-such-driver

# With no data beside the program and none installed, the game says so in
# one line and fails, touching nothing in the folder it was started from.
rm -rf x tga snd
mkdir start
echo "the player's own notes" >start/debuglog.txt
output=$(cd start && timeout 60 ../orbiant3d 2>&1)
status=$?
[ $status -eq 1 ] || fail "no asset folders: exit code $status: $output"
echo "$output" | grep -q "orbiant3d: the game data is missing" || fail "no asset folders: unclear error: $output"
[ "$(echo "$output" | wc -l)" -eq 1 ] || fail "no asset folders: more than one line: $output"
[ "$(cat start/debuglog.txt)" = "the player's own notes" ] || fail "no asset folders: debuglog.txt touched"
[ "$(ls -A start)" = debuglog.txt ] || fail "no asset folders: files made: $(ls -A start)"
echo "no asset folders: ok"
cd / && rm -rf "$folder"

make_folder "$game"

head -c 492 /dev/urandom >hiscore.dat
cp hiscore.dat random.dat
check_run "random hiscore.dat" yes
cmp -s hiscore.dat random.dat || fail "hiscore.dat changed without a game ending"

rm hiscore.dat
mkdir hiscore.dat
check_run "hiscore.dat a folder" yes

rmdir hiscore.dat
mkfifo hiscore.dat
check_run "hiscore.dat a FIFO" yes
[ -p hiscore.dat ] || fail "the FIFO was replaced without a game ending"
