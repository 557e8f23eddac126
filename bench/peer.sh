#!/usr/bin/env bash
# Measures our game beside chromium-bsu, Debian's SDL2 + OpenGL arcade
# shooter, in one run and under the same conditions: a virtual X server of
# its own at 1024 x 768, Mesa's llvmpipe with four threads, both programs
# pinned to the same four cores, each alone in turn. For each it prints the
# time from start to the first frame on the screen, the CPU seconds a minute
# on its first screen (our attract screen, chromium-bsu's menu), and the
# peak resident memory after that minute.
#
#   bash bench/peer.sh [seconds]     (60 by default)
#
# It installs nothing. It needs chromium-bsu (apt-get install chromium-bsu),
# xvfb, g++ and libx11-dev, and our game built optimised in
# build/release/game (bash scripts/play.sh builds it there), or the program
# named by ORB_GAME. Neither game gets a sound card: each loads its sounds
# and mixes them into a null output (SDL's dummy driver, OpenAL's null one).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SECONDS_MEASURED=${1:-60}
GAME=${ORB_GAME:-$ROOT/build/release/game/orbiant3d}
PEER=/usr/games/chromium-bsu
CORES=0-3
# Start-up work (shader compiles, the first frames) is left out of the CPU
# figure.
SETTLE_SECONDS=3

if [ ! -x "$PEER" ]; then
  echo "chromium-bsu is not installed: apt-get install chromium-bsu" >&2
  exit 1
fi
if [ ! -x "$GAME" ]; then
  echo "no optimised build of the game at $GAME: run bash scripts/play.sh, or name it in ORB_GAME" >&2
  exit 1
fi

# Everything below runs in an X server of our own.
if [ -z "${ORB_PEER_INNER:-}" ]; then
  exec env ORB_PEER_INNER=1 ORB_GAME="$GAME" xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
g++ -O2 -o "$WORK/first_frame" "$ROOT/bench/peer/first_frame.cpp" -lX11

# Clock ticks of user and system time the process has used.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

peak_kb() {
  awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
}

# measure <name> <folder to start in> <program> [arguments...]
measure() {
  local name=$1 folder=$2
  shift 2
  local output pid first
  output=$(cd "$folder" && env HOME="$WORK/home-$name" LP_NUM_THREADS=4 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
    taskset -c "$CORES" "$WORK/first_frame" "$@" 2>"$WORK/$name.log") || {
    echo "$name: $(cat "$WORK/$name.log")" >&2
    return 1
  }
  pid=$(sed -n 1p <<<"$output")
  first=$(sed -n 2p <<<"$output")
  sleep "$SETTLE_SECONDS"
  local before after ticks
  before=$(cpu_ticks "$pid")
  sleep "$SECONDS_MEASURED"
  after=$(cpu_ticks "$pid")
  ticks=$(getconf CLK_TCK)
  local peak
  peak=$(peak_kb "$pid")
  kill "$pid"
  while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  awk -v name="$name" -v first="$first" -v cpu=$((after - before)) -v hz="$ticks" -v s="$SECONDS_MEASURED" \
    -v peak="$peak" 'BEGIN { printf "%-14s %8.2f s %10.1f %10.1f MB\n", name, first, cpu / hz * 60 / s, peak / 1024 }'
}

mkdir -p "$WORK/home-orbiant3d" "$WORK/home-chromium-bsu"
# The game keeps its table in its folder: a copy of the folder keeps the
# build's own table untouched.
cp -r "$(dirname "$GAME")" "$WORK/game"
printf "%-14s %10s %10s %13s\n" program "first frame" "CPU s/min" "peak memory"
measure orbiant3d "$WORK/game" ./"$(basename "$GAME")"
measure chromium-bsu "$WORK" "$PEER" --fullscreen --vidmode 3
