#!/usr/bin/env bash
# CPU seconds a minute that the game takes where a player leaves it idle: on
# its attract screen and paused in play. With chromium-bsu installed
# (apt-get install chromium-bsu; this script installs nothing), its menu is
# measured the same way, beside it.
#
#   bash bench/idle_cpu.sh build/release/game/orbiant3d [seconds]
#
# Each figure is the process's user and system time over the given time
# (20 s by default) after its screen is up, scaled to a minute. Every program
# runs pinned to cores 0-3 with four llvmpipe threads, under an X server of
# its own at 1024 x 768 when there is no display.
set -u
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
game=$(realpath "$1")
seconds=${2:-20}
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/screen.bash"
trap cleanup EXIT
export LP_NUM_THREADS=4 SDL_AUDIODRIVER=dummy
ticks=$(getconf CLK_TCK)

# cpu_ticks <pid>: user plus system time so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# per_minute <pid> <label>: measures for $seconds and prints the figure.
per_minute() {
  local before after
  before=$(cpu_ticks "$1")
  sleep "$seconds"
  after=$(cpu_ticks "$1")
  awk -v d=$((after - before)) -v t="$ticks" -v s="$seconds" -v l="$2" \
    'BEGIN {printf "%-32s %6.1f CPU seconds a minute\n", l, d / t / s * 60}'
}

make_folder "$game"
taskset -c 0-3 ./orbiant3d 2>game.err &
pid=$!
find_window
wait_drawn
sleep 2
per_minute "$pid" "orbiant3d, attract screen"

start_play
press p
# Paused once the world under the HUD stands still.
for _ in $(seq 1 20); do
  grab still1.png 100 430 800 270
  sleep 0.5
  grab still2.png 100 430 800 270
  [ "$(differ still1.png still2.png)" -lt 20 ] && break
done
per_minute "$pid" "orbiant3d, paused game"
stop_game
pid=""

bsu=/usr/games/chromium-bsu
if [ ! -x "$bsu" ]; then
  echo "chromium-bsu is not installed (apt-get install chromium-bsu): no side-by-side figure"
  exit 0
fi
# Its own settings and scores go to a home of its own.
HOME=$folder taskset -c 0-3 "$bsu" >bsu.log 2>&1 &
pid=$!
timeout 30 xdotool search --sync --pid "$pid" >/dev/null || { echo "chromium-bsu shows no window"; exit 1; }
sleep 5
per_minute "$pid" "chromium-bsu, menu"
kill "$pid"
wait "$pid" 2>/dev/null
pid=""
