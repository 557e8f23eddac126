#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures our game beside two Debian peers under the same conditions:
# chromium-bsu (an SDL2 + OpenGL arcade shooter) and neverball (an SDL2 +
# OpenGL 3D arcade game whose title screen draws a 3D level). Each program
# runs alone, full screen in a virtual X server of its own at each size,
# pinned to the same four cores with four llvmpipe threads, the programs
# taking turns (A B C A B C ...). For each it prints:
#   - CPU ms per drawn frame: user and system time over the frames it showed
#     (counted by bench/peer/swap_counter.c, an LD_PRELOAD stand-in for the
#     swap calls), on its first screen and, where a key starts one, in play;
#   - frames a second it showed;
#   - peak resident memory above a bare SDL2 + OpenGL 3.3 window of the same
#     size (bench/peer/bare_window.c), measured the same way;
#   - start to first swap: the first frame it asked to show, not the first
#     change of the screen (under a window manager that is the decoration);
#     with openbox installed, under openbox too (each round).
#
#   bash bench/peer.sh [seconds]     (20 a measurement by default)
#
# ORB_PEER_SIZES (default "1024x768 1920x1080"), ORB_PEER_ROUNDS (2),
# ORB_PEER_CORES (0-3), ORB_PEER_PROGRAMS ("orbiant3d chromium-bsu
# neverball") and ORB_GAME (build/release/game/orbiant3d) change what is
# run. The bare window's row gives its own memory. It installs nothing: it needs chromium-bsu and neverball
# (apt-get install chromium-bsu neverball; a missing one is left out), xvfb,
# xdotool, xprop (x11-utils), a C compiler, libsdl2-dev and libepoxy-dev. No program gets a
# sound card: each mixes into a null output.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SECONDS_MEASURED=${1:-20}
GAME=$(realpath "${ORB_GAME:-$ROOT/build/release/game/orbiant3d}")
SIZES=${ORB_PEER_SIZES:-1024x768 1920x1080}
ROUNDS=${ORB_PEER_ROUNDS:-2}
CORES=${ORB_PEER_CORES:-0-3}
# Start-up work (shader compiles, the first frames) is left out.
SETTLE_SECONDS=3

if [ ! -x "$GAME" ]; then
  echo "no optimised build of the game at $GAME: run bash scripts/play.sh, or name it in ORB_GAME" >&2
  exit 1
fi

# Everything below runs in an X server of our own, one for each size.
if [ -z "${ORB_PEER_SIZE:-}" ]; then
  printf "%-12s %-9s %-6s %12s %8s %13s %12s\n" program size screen "CPU ms/frame" "frames/s" "memory above" "first swap"
  for size in $SIZES; do
    ORB_PEER_SIZE=$size ORB_GAME="$GAME" xvfb-run -a -s "-screen 0 ${size}x24" bash "$0" "$@"
  done
  exit 0
fi

WORK=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$WORK"' EXIT
cc -O2 -shared -fPIC -o "$WORK/swap_counter.so" "$ROOT/bench/peer/swap_counter.c" -ldl
# shellcheck disable=SC2046
cc -O2 -o "$WORK/bare_window" "$ROOT/bench/peer/bare_window.c" $(pkg-config --cflags --libs sdl2 epoxy)
width=${ORB_PEER_SIZE%x*}
height=${ORB_PEER_SIZE#*x}
hz=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
# swaps <counter file>: the frames shown so far and the first one's time.
swaps() { od -An -t u8 -N 16 "$1" 2>/dev/null | awk '{ print $1, $2 }'; }

# launch <name> <folder> <program> [arguments...]: starts it under the
# counter; sets pid, counter and first (seconds to the first swap).
launch() {
  local name=$1 folder=$2
  shift 2
  counter=$WORK/$name.swaps
  rm -f "$counter"
  local start_ns
  start_ns=$(date +%s%N)
  (cd "$folder" && exec env HOME="$WORK/home-$name" LP_NUM_THREADS=4 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
    SWAP_COUNTER_FILE="$counter" LD_PRELOAD="$WORK/swap_counter.so" taskset -c "$CORES" "$@" \
    >>"$WORK/$name.log" 2>&1) &
  pid=$!
  local count first_ns
  for _ in $(seq 1 300); do
    read -r count first_ns < <(swaps "$counter" || echo "0 0")
    [ "${count:-0}" -gt 0 ] && break
    kill -0 "$pid" 2>/dev/null || { echo "$name ended before its first frame: $(tail -3 "$WORK/$name.log")" >&2; exit 1; }
    sleep 0.1
  done
  [ "${count:-0}" -gt 0 ] || { echo "$name showed no frame in 30 s" >&2; exit 1; }
  first=$(awk -v a="$start_ns" -v b="$first_ns" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
}

finish() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# sample <name> <screen>: CPU and frames over the measured time; prints a row.
sample() {
  local name=$1 screen=$2 frames0 frames1 ticks0 ticks1 ignored
  sleep "$SETTLE_SECONDS"
  read -r frames0 ignored < <(swaps "$counter")
  ticks0=$(cpu_ticks "$pid")
  sleep "$SECONDS_MEASURED"
  read -r frames1 ignored < <(swaps "$counter")
  ticks1=$(cpu_ticks "$pid")
  local peak
  peak=$(peak_kb "$pid")
  awk -v n="$name" -v sz="$ORB_PEER_SIZE" -v sc="$screen" -v t=$((ticks1 - ticks0)) -v f=$((frames1 - frames0)) \
    -v hz="$hz" -v s="$SECONDS_MEASURED" -v peak="$peak" -v bare="${bare_kb:-0}" -v first="$first" \
    'BEGIN { ms = f > 0 ? t / hz * 1000 / f : 0
             printf "%-12s %-9s %-6s %12.1f %8.1f %10.1f MB %10.3f s\n", n, sz, sc, ms, f / s, (peak - bare) / 1024, first }'
}

# Starts a game on each program's first screen.
press_start() {
  local window
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || return 1
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool mousemove --window "$window" $((width / 2)) $((height / 2))
  case $1 in
    # A click shorter than a frame can fall between two reads of the mouse.
    orbiant3d) xdotool mousedown 1 && sleep 0.3 && xdotool mouseup 1 ;;
    chromium-bsu) xdotool key Return ;;
  esac
}

# measure <name> <folder> <program...>: first screen, then play where a
# click or a key starts a game.
measure() {
  local name=$1
  launch "$@"
  sample "$name" first
  finish
  case $name in
    orbiant3d | chromium-bsu)
      launch "$@"
      sleep "$SETTLE_SECONDS"
      press_start "$name"
      sample "$name" play
      finish
      ;;
  esac
}

mkdir -p "$WORK/home-orbiant3d/.config/orbiant3d" "$WORK/home-chromium-bsu" "$WORK/home-neverball/.neverball" "$WORK/home-bare"
# The default settings, without the first start's card, which would take
# the click that starts play.
: >"$WORK/home-orbiant3d/.config/orbiant3d/settings.ini"
# Each peer sized as we are: full screen at the X server's size.
printf "full_screen 1\nscreenWidth %s\nscreenHeight %s\n" "$width" "$height" >"$WORK/home-chromium-bsu/.chromium-bsu"
printf "fullscreen 1\nwidth %s\nheight %s\n" "$width" "$height" >"$WORK/home-neverball/.neverball/neverballrc"
# The game keeps its table in its folder: a copy keeps the build's own
# table untouched.
cp -r "$(dirname "$GAME")" "$WORK/game"

programs=()
for program in ${ORB_PEER_PROGRAMS:-orbiant3d chromium-bsu neverball}; do
  case $program in
    orbiant3d) programs+=("$program") ;;
    *) [ -x "/usr/games/$program" ] && programs+=("$program") ;;
  esac
done

launch bare "$WORK" "$WORK/bare_window"
bare_kb=0
sample bare first
sleep 0.1
bare_kb=$(peak_kb "$pid")
finish

for _ in $(seq 1 "$ROUNDS"); do
  for program in "${programs[@]}"; do
    case $program in
      orbiant3d) measure orbiant3d "$WORK/game" "./$(basename "$GAME")" ;;
      chromium-bsu) measure chromium-bsu "$WORK" /usr/games/chromium-bsu --fullscreen ;;
      neverball) measure neverball "$WORK" /usr/games/neverball ;;
    esac
  done
done

# Start to first swap under a window manager, where one is installed, the
# programs again taking turns.
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm=$!
  # The manager is up once it has named itself on the root window.
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  for _ in $(seq 1 "$ROUNDS"); do
    for program in "${programs[@]}"; do
      case $program in
        orbiant3d) launch orbiant3d "$WORK/game" "./$(basename "$GAME")" ;;
        chromium-bsu) launch chromium-bsu "$WORK" /usr/games/chromium-bsu --fullscreen ;;
        neverball) launch neverball "$WORK" /usr/games/neverball ;;
      esac
      printf "%-12s %-9s %-6s %12s %8s %13s %10.3f s\n" "$program" "$ORB_PEER_SIZE" openbox - - - "$first"
      finish
    done
  done
  kill "$wm"
fi
