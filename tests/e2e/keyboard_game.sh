#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A game from the keyboard alone, through the real binary and real X keys,
# as the HUD shows it: Z starts it, E and Page Down choose the next weapon
# and Q and Page Up the previous one, Up thrusts (the fuel falls), X drops a
# bomb (the count falls), and the menu's End game brings the attract
# screen back, through name entry if the bomb scored.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/screen.bash"
trap cleanup EXIT

make_folder "$1"
run_game

# The weapon line (blue "BFB 005", "CLUSTER 005") and the fuel's digits.
WEAPON_LINE="880 0 144 15"
FUEL_LINE="940 15 84 15"
BLUE='b>0.8&&r<0.2&&g<0.2'

# changes <file> <test> <rect...>: waits until the kept pixels of the rect
# differ from those in the file.
changes() {
  local file=$1 test=$2
  shift 2
  for _ in $(seq 1 40); do
    grab now.png "$@"
    keep now.png "$test"
    [ "$(differ now.png "$file")" -gt 8 ] && return 0
    sleep 0.25
  done
  return 1
}

snapshot() {
  local file=$1 test=$2
  shift 2
  grab "$file" "$@"
  keep "$file" "$test"
}

# key_changes <key> <test> <rect...>: presses the key and waits until the
# kept pixels of the rect change. The stations' guns can wreck the ship at
# any moment, and a wreck takes no keys; the ship count falls as the next
# ship comes, which then gets the key again.
key_changes() {
  local key=$1 test=$2
  shift 2
  for _ in 1 2 3 4 5 6; do
    # shellcheck disable=SC2086
    snapshot ships.png "$GREEN_CORE" $SHIPS_COUNT
    snapshot before.png "$test" "$@"
    press "$key"
    for _ in $(seq 1 40); do
      snapshot now.png "$test" "$@"
      [ "$(differ now.png before.png)" -gt 8 ] && return 0
      # shellcheck disable=SC2086
      snapshot ships_now.png "$GREEN_CORE" $SHIPS_COUNT
      [ "$(differ ships_now.png ships.png)" -gt 8 ] && continue 2
      sleep 0.25
    done
    return 1
  done
  return 1
}

press z
for _ in $(seq 1 20); do
  # shellcheck disable=SC2086
  [ "$(most 1 "$RED" $PRESS_FIRE)" -lt 10 ] && break
done
# shellcheck disable=SC2086
[ "$(most 4 "$RED" $PRESS_FIRE)" -lt 10 ] || fail "Z does not start a game"
echo "Z starts the game: ok"

# shellcheck disable=SC2086
snapshot bombs.png "$BLUE" $WEAPON_LINE
for key in e Next q Prior; do
  # shellcheck disable=SC2086
  key_changes "$key" "$BLUE" $WEAPON_LINE || fail "$key does not change the weapon"
done
# Two steps forward and two back: the bombs again, as they were.
# shellcheck disable=SC2086
snapshot now.png "$BLUE" $WEAPON_LINE
[ "$(differ now.png bombs.png)" -le 8 ] || fail "Q and Page Up do not come back to the bombs"
echo "E, Page Down, Q and Page Up choose the weapon: ok"

# shellcheck disable=SC2086
snapshot fuel.png "$GREEN_CORE" $FUEL_LINE
timeout 10 xdotool keydown Up
# shellcheck disable=SC2086
changes fuel.png "$GREEN_CORE" $FUEL_LINE || { timeout 10 xdotool keyup Up; fail "Up burns no fuel"; }
timeout 10 xdotool keyup Up
echo "Up thrusts: ok"

# shellcheck disable=SC2086
key_changes x "$BLUE" $WEAPON_LINE || fail "X drops no bomb (the count stays)"
echo "X drops a bomb: ok"

press Escape
# Keys pressed before the menu shows belong to the game, not to the menu.
shown "$RESUME_ROW" || fail "Escape in play shows no menu"
press Up
press Up
press Return
# The bomb can have wrecked a station on its way down: a game that scored
# asks for a name, typed from the keyboard too, before the attract screen.
attract_after_end "Keys"
echo "End game from the keyboard: ok"
stop_game
