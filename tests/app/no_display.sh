#!/usr/bin/env bash
# Without any display the game says why on stderr and fails.
set -u
game=$1
output=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$game" 2>&1)
status=$?
[ $status -ne 0 ] || { echo "exit code 0 without a display"; exit 1; }
echo "$output" | grep -q "orbiant3d: cannot open a window" || { echo "unclear error: $output"; exit 1; }
[ "$(echo "$output" | wc -l)" -eq 1 ] || { echo "more than one line: $output"; exit 1; }
echo "no display: ok"
