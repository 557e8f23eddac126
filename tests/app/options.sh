#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real binary's options: help and version on stdout with exit code 0,
# an unknown option's usage on stderr with exit code 2, and --windowed
# opening a 1024 x 768 window on a larger screen.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/screen.bash"
trap cleanup EXIT
own_display
game=$1
make_folder "$game"

out=$("$game" --help 2>err.txt); status=$?
[ $status -eq 0 ] && echo "$out" | grep -q -- --windowed || fail "--help: $status '$out'"
[ -s err.txt ] && fail "--help wrote on stderr: $(cat err.txt)"
out=$("$game" --version 2>/dev/null); status=$?
[ $status -eq 0 ] && [[ "$out" =~ ^orbiant3d\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version: $status '$out'"
out=$("$game" --no-such-option 2>err.txt); status=$?
[ $status -eq 2 ] || fail "an unknown option exits with $status"
[ -z "$out" ] || fail "an unknown option wrote on stdout: $out"
grep -q "^Usage: orbiant3d" err.txt || fail "no usage on stderr: $(cat err.txt)"
rm -f err.txt
echo "help, version, unknown option: ok"

run_game() {
  ./orbiant3d --windowed 2>game.err &
  pid=$!
  find_window
}
run_game
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = 1024x768 ] || fail "--windowed opened a $size window"
stop_game
echo "windowed: ok"
