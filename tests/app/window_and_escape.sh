#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real game under X: the window carries the title, a second start
# on the same desktop is refused while the first runs (exit code 1, at once
# on a stop signal), one on another desktop is not, and a tap of Escape ends
# the first with exit code 0.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/xserver.bash"
game=$1
title="O R B I A N T   3 D"
folder=$(mktemp -d)
pid=""
second_pid=""
other_pid=""
other_server=""
# The message box runs in a child of the refused start; end it too.
own_server=""
trap 'for p in $other_pid $second_pid $pid $other_server $own_server; do pkill -P "$p"; kill "$p"; done 2>/dev/null; rm -rf "$folder"' EXIT
cp -r "$(dirname "$game")"/. "$folder"/
cd "$folder"

# An X server of this script's own: the test programs that run beside this
# script open windows on the shared display, and each would take the focus
# this script checks and types into.
start_xvfb 1024x768 || { echo "no X server of its own"; exit 1; }
own_server=$server
export DISPLAY=$server_display

./orbiant3d 2>first.err &
pid=$!
window=$(timeout 30 xdotool search --sync --name "^${title}\$" | head -n 1)
[ -n "$window" ] || { echo "no window titled '$title'"; cat first.err; exit 1; }
[ "$(xdotool getwindowname "$window")" = "$title" ] || { echo "wrong title"; exit 1; }

# The box of a refused start: the window with the game's title that is not
# the game's (SDL gives it no WM_CLASS, and xdotool cannot match its UTF-8
# name). Where the X server has no core fonts, SDL opens none.
box_window() {
  xwininfo -root -tree | grep -F "\"$title\": ()" | awk '{print $1}' | head -n 1
}

# Starts a second game on this desktop, the display spelt as $2 says, with
# SIGINT as a launcher leaves it (a script's background jobs would ignore
# it); sets refused_pid.
start_refused() {
  set -m
  DISPLAY=${2:-$DISPLAY} timeout -s KILL 120 ./orbiant3d >"$1.out" 2>"$1.err" &
  refused_pid=$!
  set +m
  for _ in $(seq 1 600); do
    grep -q "A game is already in progress" "$1.err" && return 0
    kill -0 "$refused_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q "A game is already in progress" "$1.err" || { echo "no refusal message"; cat "$1.err"; exit 1; }
}

# Waits for the refused start to end, within a minute; fails unless it
# ended with 1 and left no box behind.
expect_refused_end() {
  for _ in $(seq 1 600); do
    kill -0 "$refused_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$refused_pid" 2>/dev/null && { echo "$1: the refused start did not end"; exit 1; }
  wait "$refused_pid"
  local status=$?
  [ $status -eq 1 ] || { echo "$1: the refused start exited $status"; exit 1; }
  for _ in $(seq 1 600); do
    [ -z "$(box_window)" ] && return 0
    sleep 0.1
  done
  echo "$1: the box outlived the refused start"
  exit 1
}

# A second start says why on stderr and in a box where the server can show
# one, leaves the focus with the game, and ends with 1 once the box is
# answered.
timeout 10 xdotool windowfocus "$window"
focus=$(xdotool getwindowfocus)
second_pid=""
start_refused second
second_pid=$refused_pid
box=""
for _ in $(seq 1 600); do
  box=$(box_window)
  [ -n "$box" ] && break
  kill -0 "$second_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -n "$box" ]; then
  [ "$(xdotool getwindowfocus)" = "$focus" ] || { echo "the box took the focus"; exit 1; }
  timeout 10 xdotool key --window "$box" Return
fi
expect_refused_end "answered"
second_pid=""

# A launcher that gives up on a refused start ends it, box and all; the
# display spelt otherwise is still the same desktop.
number=${DISPLAY#*:}
number=${number%%.*}
declare -A spelling=([TERM]="unix:$number" [INT]=":0$number" [HUP]=":$number.0")
for signal in TERM INT HUP; do
  start_refused "$signal" "${spelling[$signal]}"
  second_pid=$refused_pid
  kill -"$signal" "$second_pid" 2>/dev/null
  expect_refused_end "SIG$signal"
  second_pid=""
done
kill -0 "$pid" 2>/dev/null || { echo "the first game did not survive the second starts"; exit 1; }

# A start on another desktop (an X server of its own) is a game of its own.
start_xvfb 1024x768 || { echo "no second X server"; exit 1; }
other_server=$server
other=$server_display
DISPLAY=$other ./orbiant3d 2>other.err &
other_pid=$!
DISPLAY=$other timeout 60 xdotool search --sync --name "^${title}\$" >/dev/null ||
  { echo "a start on another desktop was refused"; cat other.err; exit 1; }
# SDL turns SIGTERM into a quit request.
kill -TERM "$other_pid"
wait "$other_pid"
status=$?
[ $status -eq 0 ] || { echo "the game on the other desktop exited $status"; cat other.err; exit 1; }
other_pid=""

# No window manager runs under Xvfb: give the window the focus directly and
# tap Escape through XTEST, down and up at once: a press shorter than a
# frame still counts.
# SDL reconciles the keyboard state when the focus arrives, so the key
# waits a moment after it.
# The game reads no keys while it is still building its world, so tap
# again until it has gone.
for _ in $(seq 1 30); do
  kill -0 "$pid" 2>/dev/null || break
  timeout 10 xdotool windowfocus "$window" 2>/dev/null
  sleep 1
  timeout 10 xdotool key --delay 0 Escape
  sleep 1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "Escape did not end the game"
  exit 1
fi
wait "$pid"
status=$?
[ $status -eq 0 ] || { echo "exit code $status"; cat first.err; exit 1; }
[ ! -e debuglog.txt ] || { echo "debuglog.txt left behind"; exit 1; }
echo "window, single instance per desktop and a tap of Escape: ok"
