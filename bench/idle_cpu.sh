#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU seconds a minute that the game takes where a player leaves it idle: on
# its attract screen and paused in play. With chromium-bsu installed
# (apt-get install chromium-bsu; this script installs nothing), its menu is
# measured the same way, beside it.
#
#   bash bench/idle_cpu.sh build/release/game/orbiant3d [seconds]
#
# Each figure is the process's user and system time over the given time
# (20 s by default) once its screen stands still, scaled to a minute, beside the
# frames it showed and the CPU time each took. Every program runs pinned to
# cores 0-3 with four llvmpipe threads, full screen in an X server of the
# script's own at 1024 x 768 (ORB_IDLE_SIZE, for example 1920x1080, for
# another size). Until both were sized so, the attract figure read about 1.8
# times every other measurement: the screen helpers' X server is 1280 x 1024
# (1.67 times the pixels) and chromium-bsu opened its 800 x 600 window.
set -u
game=$(realpath "$1")
seconds=${2:-20}
own_display_size=${ORB_IDLE_SIZE:-1024x768}
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/screen.bash"
trap cleanup EXIT
export LP_NUM_THREADS=4 SDL_AUDIODRIVER=dummy
ticks=$(getconf CLK_TCK)

counter_lib=$(mktemp --suffix=.so)
cc -O2 -shared -fPIC -o "$counter_lib" "$(dirname "${BASH_SOURCE[0]}")/peer/swap_counter.c" -ldl
counter=$(mktemp)

# cpu_ticks <pid>: user plus system time so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
frames() { od -An -t u8 -N 8 "$counter" | tr -d ' '; }

# per_minute <pid> <label>: measures for $seconds and prints the figure,
# with the frames shown (bench/peer/swap_counter.c) and the CPU each cost.
per_minute() {
  local before after shown_before shown_after
  before=$(cpu_ticks "$1")
  shown_before=$(frames)
  sleep "$seconds"
  after=$(cpu_ticks "$1")
  shown_after=$(frames)
  awk -v d=$((after - before)) -v f=$((shown_after - shown_before)) -v t="$ticks" -v s="$seconds" -v l="$2" \
    'BEGIN {printf "%-32s %6.1f CPU seconds a minute, %5.1f frames a second, %5.1f ms a frame\n", l, d / t / s * 60, f / s, (f > 0 ? d / t * 1000 / f : 0)}'
}

# run_counted <program...>: in the background, its frames counted afresh.
run_counted() {
  : >"$counter"
  SWAP_COUNTER_FILE=$counter LD_PRELOAD=$counter_lib "$@" &
}

make_folder "$game"
run_counted taskset -c 0-3 ./orbiant3d 2>game.err
pid=$!
find_window
wait_drawn
# The attract screen's camera glides for a few seconds before it settles:
# measured once the terrain beside the table stands still.
wait_still() {
  for _ in $(seq 1 40); do
    grab still1.png "$@"
    sleep 0.5
    grab still2.png "$@"
    [ "$(differ still1.png still2.png)" -lt 20 ] && return
  done
}
wait_still 20 430 200 270
per_minute "$pid" "orbiant3d, attract screen"

start_play
press p
# Paused once the world under the HUD stands still.
wait_still 100 430 800 270
per_minute "$pid" "orbiant3d, paused game"
stop_game
pid=""

bsu=/usr/games/chromium-bsu
if [ ! -x "$bsu" ]; then
  echo "chromium-bsu is not installed (apt-get install chromium-bsu): no side-by-side figure"
  exit 0
fi
# Its own settings and scores go to a home of its own, and it is sized as
# we are: full screen at the X server's size (on its own it opens an
# 800 x 600 window).
read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
printf "full_screen 1\nscreenWidth %s\nscreenHeight %s\n" "$screen_w" "$screen_h" >"$folder/.chromium-bsu"
HOME=$folder run_counted taskset -c 0-3 "$bsu" --fullscreen >bsu.log 2>&1
pid=$!
timeout 30 xdotool search --sync --pid "$pid" >/dev/null || { echo "chromium-bsu shows no window"; exit 1; }
sleep 5
per_minute "$pid" "chromium-bsu, menu"
kill "$pid"
wait "$pid" 2>/dev/null
pid=""
