#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The game installed into a prefix of its own (with a blank in its name),
# started from an unrelated folder by a player with a fresh home folder: the
# menu entry names the program, it finds its data, shows the attract screen,
# and a game played to its end stores the score in the player's data folder,
# not in the installed one nor where it was started. Uninstalling then leaves
# the prefix as it found it.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/screen.bash"
game=$1
build=$(dirname "$(dirname "$game")")

work=$(mktemp -d)
cleanup_installed() {
  cleanup
  rm -rf "$work"
}
trap cleanup_installed EXIT
prefix="$work/pre fix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }
[ -x "$prefix/games/orbiant3d" ] || fail "no program in $prefix/games"
[ -f "$prefix/share/games/orbiant3d/x/hood/hood.x" ] || fail "no data in $prefix/share/games/orbiant3d"
grep -qxF "Exec=\"$prefix/games/orbiant3d\" %f" "$prefix/share/applications/io.github.orbiant3d.desktop" ||
  fail "the menu entry does not start $prefix/games/orbiant3d"
echo "install: ok"

# Both ways the play below can end finish with this check.
uninstalled() {
  cmake --build "$build" --target uninstall >"$work/uninstall.log" 2>&1 || { cat "$work/uninstall.log"; fail "uninstall"; }
  left=$(find "$prefix" -mindepth 1)
  [ -z "$left" ] || fail "the uninstall left: $left"
  echo "uninstall: ok"
}

mkdir "$work/home" "$work/elsewhere"
folder=$work/elsewhere
cd "$folder" || exit 1
run_game() {
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$work/home" "$prefix/games/orbiant3d" 2>game.err &
  pid=$!
  find_window
  wait_drawn
}
run_game
# The first start shows the controls until fire is pressed, and then keeps
# the settings, so that the next start goes straight to the attract screen.
# shellcheck disable=SC2086
[ "$(most 2 "$RED" $PRESS_FIRE)" -lt 10 ] || fail "no controls card on the first start"
settings=$work/home/.config/orbiant3d/settings.ini
for _ in $(seq 1 20); do
  click 1
  for _ in $(seq 1 10); do
    [ -f "$settings" ] && break 2
    sleep 0.2
  done
done
[ -f "$settings" ] || fail "fire on the first start's card wrote no $settings"
echo "first start: the controls card, then the settings kept: ok"
attract_shown || fail "no attract screen"
echo "attract screen from an unrelated folder: ok"

# Only a game that scored is saved, and whether the bombs dropped on the
# resting ship wreck a station is up to where the wave stands: play up to
# three games for one that scored.
for game in 1 2 3; do
  start_play
  wait_game_end 600 "of game $game"
  [ "$game_end" = entry ] && break
  echo "game $game scored nothing; another"
done
if [ "$game_end" != entry ]; then
  leftovers=$(find "$prefix" "$folder" "$work/home" -name 'hiscore.dat*')
  [ -z "$leftovers" ] || fail "games that scored nothing wrote a table: $leftovers"
  echo "no game of three scored, so no table to look for: ok, the table's place not checked"
  stop_game
  uninstalled
  exit 0
fi
timeout 20 xdotool type --delay 150 "Home 1"
press Return
table=$work/home/.local/share/orbiant3d/hiscore.dat
for _ in $(seq 1 50); do
  [ -f "$table" ] && break
  sleep 0.2
done
[ -f "$table" ] || fail "no $table"
[ "$(stat -c %s "$table")" -eq 492 ] || fail "the table is $(stat -c %s "$table") bytes"
[ "$(head -c 32 "$table" | tr '\0' '\n' | head -n 1)" = "Home 1" ] || fail "the table holds another name"
[ "$(stat -c %a "$work/home/.local/share/orbiant3d")" = 700 ] || fail "the player's folder is not private"
leftovers=$(find "$prefix" "$folder" -name 'hiscore.dat*')
[ -z "$leftovers" ] || fail "a table written elsewhere: $leftovers"
echo "score stored in the home folder: ok"
stop_game
uninstalled
