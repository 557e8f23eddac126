#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Assets damaged to claim absurd sizes: a texture header of 65535 x 65535
# pixels and a ship mesh whose vertex count says a hundred million. Each is
# refused like a missing file: the game opens, shows its attract screen,
# plays and ends on Escape, and its peak memory stays that of a game with
# intact files.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/screen.bash"
trap cleanup EXIT
game=$1

# peak_kb: the running game's peak resident memory.
peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$pid/status"; }

make_folder "$game"
run_game
attract_shown || fail "no attract screen with intact assets"
intact_peak=$(peak_kb)
stop_game
echo "intact assets: peak ${intact_peak} kB"

# 18 bytes: true colour, 65535 x 65535, 32 bits, nothing after the header.
printf '\0\0\2\0\0\0\0\0\0\0\0\0\377\377\377\377\040\050' >tga/effects/dotblue.tga
[ "$(stat -c %s tga/effects/dotblue.tga)" -eq 18 ] || fail "the damaged header is not 18 bytes"
sed -i '0,/^  [0-9]*;$/s//  100000000;/' x/bigship1_01.x
grep -q '^  100000000;$' x/bigship1_01.x || fail "the mesh's count was not changed"

run_game
attract_shown || fail "no attract screen with damaged assets"
# shellcheck disable=SC2086
grab score.png 0 0 100 15
[ "$(count score.png "$WHITE")" -gt 10 ] || fail "no HUD with damaged assets"
damaged_peak=$(peak_kb)
start_play
stop_game
echo "damaged assets: peak ${damaged_peak} kB"
[ "$damaged_peak" -lt $((intact_peak + 100 * 1024)) ] ||
  fail "peak memory grew from ${intact_peak} kB to ${damaged_peak} kB"
echo "damaged assets refused: ok"
