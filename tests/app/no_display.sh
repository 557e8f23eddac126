#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Without any display, as over ssh or from cron, the game says why in one
# line on stderr and fails at once, rather than run unseen.
set -u
game=$1
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$game" 2>&1)
status=$?
[ $status -ne 124 ] || { echo "still running after 60 s without a display"; exit 1; }
[ $status -eq 1 ] || { echo "exit code $status without a display: $output"; exit 1; }
echo "$output" | grep -q "orbiant3d: cannot open a window" || { echo "unclear error: $output"; exit 1; }
[ "$(echo "$output" | wc -l)" -eq 1 ] || { echo "more than one line: $output"; exit 1; }
echo "no display: ok"
